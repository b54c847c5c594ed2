// Fuzz target of the pack reader. Mounting must refuse the pack or accept it without reading out of
// bounds, and every member it accepts must read back at most its size, from the start and from the
// middle.
//
// An input that begins with "FZFS" is the pack file itself. Mutations rarely get through the zlib
// streams of a pack's directory, so an input that begins with "fzfs" gives the directory unpacked
// and the target packs it: "fzfs", u32 data length, the data, then for each of the three blocks
// u32 item count, u32 item size and up to count x size bytes of items.
#include "tests/fuzz/fuzz_folder.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/file/file.h"
#include "engine/file/file_local.h"
#include "engine/frame/module_frame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

const char MODULE_LOG_PREFIX[] = "fuzz: ";

namespace {
constexpr char PACK_NAME[] = "input.pak";

// The pack file of an input with an unpacked directory.
std::vector<uint8_t> packDirectory(const uint8_t* data, size_t size) {
    ByteReader in(data + 4, size - 4);
    uint32_t dataLength = std::min<uint32_t>(in.readU32(), static_cast<uint32_t>(in.remaining()));
    ByteWriter out;
    writeFzfsHeader(out, {.magic = FZFS_MAGIC, .directoryOffset = dataLength});
    out.writeBytes(data + 4 + in.position(), dataLength);
    in.skip(dataLength);
    for (int block = 0; block < 3; ++block) {
        uint32_t count = in.readU32();
        uint32_t itemSize = in.readU32();
        size_t length = static_cast<size_t>(std::min<uint64_t>(uint64_t{count} * itemSize, in.remaining()));
        std::vector<uint8_t> items(length);
        in.readBytes(items.data(), length);
        uLongf packedSize = compressBound(static_cast<uLong>(length));
        std::vector<uint8_t> packed(packedSize);
        if (compress(packed.data(), &packedSize, items.data(), static_cast<uLong>(length)) != Z_OK)
            std::abort();
        writeFzfsBlockHead(
            out, {.packedSize = static_cast<uint32_t>(packedSize), .count = count, .itemSize = itemSize});
        out.writeBytes(packed.data(), packedSize);
    }
    return out.take();
}

// Reads the open stream to its end; the bytes read.
int64_t readToEnd(ResourceStream& stream) {
    uint8_t buffer[4096];
    int64_t total = 0;
    for (int32_t got; (got = stream.read(buffer, sizeof buffer)) > 0;)
        total += got;
    return total;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    clearFuzzFolder();
    std::string pack;
    if (size >= 4 && std::memcmp(data, "fzfs", 4) == 0) {
        const std::vector<uint8_t> packed = packDirectory(data, size);
        pack = writeFuzzFile(PACK_NAME, packed.data(), packed.size());
    } else {
        pack = writeFuzzFile(PACK_NAME, data, size);
    }
    if (pack.empty())
        std::abort();

    if (mountPack(pack.c_str(), "")) {
        for (int32_t index = 0; index < FILE_INDEX_SIZE; ++index) {
            const FileIndexEntry& entry = fileIndex.entry(index);
            if (entry.kind == FILE_KIND_EMPTY)
                continue;
            std::string name = entry.name;
            ResourceStream stream;
            if (!stream.open(name.c_str(), OPEN_READ))
                continue;
            int64_t memberSize = stream.size();
            if (readToEnd(stream) > memberSize)
                std::abort();
            int32_t middle = static_cast<int32_t>(memberSize / 2);
            if (stream.seek(middle, STREAM_SEEK_START) != middle || readToEnd(stream) > memberSize - middle)
                std::abort();
            if (stream.seek(-1, STREAM_SEEK_START) != -1)
                std::abort();
        }
    }
    unmountAll();
    return 0;
}
