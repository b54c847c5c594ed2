#include "engine/data/data.h"
#include "engine/data/data_local.h"
#include "engine/data/record_pack.h"

#include "draw/sprite_frame.h"
#include "engine/bytes/byte_reader.h"
#include "engine/file/file.h"
#include "engine/heap/tagged_heap.h"
#include "engine/log/error_box.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr const char* KZFILE = "KZFILE";
constexpr const char* FILE_NOT_FOUND = "File not found %s\n";
constexpr const char* DAMAGED_FILE = "Damaged file %s\n";
constexpr uint32_t READ_CHUNK = 65536;
// A file size that only reading the file can tell (gzip-packed files); sizes below 0 skip the checks
// against the size, and the short reads catch what they would have.
constexpr int64_t SIZE_UNKNOWN = -1;

// Reads up to `limit` bytes to the end of the stream; false when there are more.
bool readRest(Stream& stream, std::vector<uint8_t>& out, uint32_t limit) {
    out.clear();
    for (;;) {
        size_t have = out.size();
        out.resize(have + READ_CHUNK);
        int32_t got = stream.read(out.data() + have, READ_CHUNK);
        out.resize(have + (got > 0 ? static_cast<size_t>(got) : 0));
        if (out.size() > limit)
            return false;
        if (got <= 0)
            return true;
    }
}

// The bytes from the current position to the end: a gzip-packed file shows its length only when
// it is read, so it is read whole into `content`.
bool restOfFile(ResourceStream& stream, std::vector<uint8_t>& content, int32_t& rest, uint32_t limit) {
    if (stream.isGzipPacked()) {
        if (!readRest(stream, content, limit))
            return false;
        rest = static_cast<int32_t>(content.size());
        return true;
    }
    int32_t size = stream.size();
    int32_t position = stream.tell();
    if (size < 0 || position < 0 || position > size)
        return false;
    rest = size - position;
    return true;
}

bool openData(const char* name, ResourceStream& stream) {
    return KZ_file_open(name, stream, FILE_OPEN_SHOW_ERROR) != 0;
}

bool seekTo(Stream& stream, int32_t offset) {
    return offset == FILE_OFFSET_CURRENT || stream.seek(offset, STREAM_SEEK_START) == offset;
}

void reportDamaged(const char* name) {
    showError(KZFILE, DAMAGED_FILE, name);
}

// Reads n little-endian words from the stream.
bool readWords(Stream& stream, uint32_t* words, uint32_t n) {
    std::vector<uint8_t> bytes(size_t{n} * 4);
    if (n > 0 &&
        stream.read(bytes.data(), static_cast<uint32_t>(bytes.size())) != static_cast<int32_t>(bytes.size()))
        return false;
    ByteReader reader(bytes.data(), bytes.size());
    for (uint32_t i = 0; i < n; ++i)
        words[i] = reader.readU32();
    return reader.ok();
}

// Offsets of a pack: the first where the table ends, none going back, the last inside the file.
bool offsetsValid(const uint32_t* offsets, uint32_t n, uint32_t tableEnd, int64_t fileSize) {
    if (offsets[0] != tableEnd)
        return false;
    for (uint32_t i = 0; i < n; ++i)
        if (offsets[i + 1] < offsets[i])
            return false;
    return fileSize < 0 || offsets[n] <= fileSize;
}

// The item's bytes hold the whole frame its encoding tag announces.
bool frameIsWhole(const uint8_t* item, size_t size) {
    if (size < SPRITE_HEADER_BYTES)
        return false;
    switch (static_cast<SpriteEncoding>(item[8])) {
    case SpriteEncoding::RLE7:
    case SpriteEncoding::RLE6:
    case SpriteEncoding::SHADOW:
    case SpriteEncoding::DIRECT:
    case SpriteEncoding::ALPHA:
        return checkSpriteFrame(item, size, static_cast<SpriteEncoding>(item[8])) != 0;
    default:
        return false;
    }
}

// A stream's size when the format needs it for a check.
int64_t knownSize(ResourceStream& stream) {
    return stream.isGzipPacked() ? SIZE_UNKNOWN : stream.size();
}
} // namespace

uint32_t KZ_file_open(const char* name, Stream& stream, uint32_t quiet) {
    if (stream.open(name, OPEN_READ))
        return 1;
    if (!quiet)
        showError(KZFILE, FILE_NOT_FOUND, name);
    return 0;
}

uint32_t KZ_file_read(const char* name, int32_t offset, void* buffer, int32_t capacity, int32_t count) {
    ResourceStream stream;
    if (!openData(name, stream))
        return 0;
    if (!seekTo(stream, offset) || capacity < 0 || count < FILE_COUNT_REST)
        return 0;
    if (count == FILE_COUNT_REST) {
        std::vector<uint8_t> content;
        int32_t rest = 0;
        if (!restOfFile(stream, content, rest, static_cast<uint32_t>(capacity)) || rest > capacity)
            return 0;
        if (stream.isGzipPacked()) {
            std::memcpy(buffer, content.data(), content.size());
            return 1;
        }
        count = rest;
    }
    if (count > capacity)
        return 0;
    return stream.read(buffer, static_cast<uint32_t>(count)) == count ? 1 : 0;
}

void* KZ_file_load(const char* name, int32_t offset, int32_t count, uint32_t* loadedSize) {
    char tag[MEM_TAG_SIZE + 1];
    std::snprintf(tag, sizeof tag, "fl %s", name);
    return loadFileBlock(name, offset, count, loadedSize, tag);
}

void* loadFileBlock(const char* name, int32_t offset, int32_t count, uint32_t* loadedSize, const char* tag) {
    if (loadedSize)
        *loadedSize = 0;
    if (count == 0 || count < FILE_COUNT_REST)
        return nullptr;
    ResourceStream stream;
    if (!openData(name, stream) || !seekTo(stream, offset))
        return nullptr;
    std::vector<uint8_t> content;
    bool whole = count == FILE_COUNT_REST;
    if (whole) {
        int32_t rest = 0;
        if (!restOfFile(stream, content, rest, STREAM_MAX_TRANSFER))
            return nullptr;
        count = rest;
        if (count == 0)
            return nullptr;
    }
    auto* block = static_cast<uint8_t*>(KZ_mem_alloc(static_cast<uint32_t>(count), "%s", tag));
    if (block == nullptr)
        return nullptr;
    bool read = whole && stream.isGzipPacked() ? (std::memcpy(block, content.data(), content.size()), true)
                                               : stream.read(block, static_cast<uint32_t>(count)) == count;
    if (!read) {
        KZ_mem_free(block);
        return nullptr;
    }
    if (loadedSize)
        *loadedSize = static_cast<uint32_t>(count);
    return block;
}

void* KZ_pck_load(const char* name, const uint8_t** items, int32_t n) {
    ResourceStream stream;
    if (!openData(name, stream))
        return nullptr;
    if (n < 0 || n > (INT32_MAX - 4) / 4) {
        reportDamaged(name);
        return nullptr;
    }
    const uint32_t count = static_cast<uint32_t>(n);
    std::vector<uint32_t> offsets(count + 1);
    const uint32_t tableEnd = 4 * count + 4;
    if (!readWords(stream, offsets.data(), count + 1) ||
        !offsetsValid(offsets.data(), count, tableEnd, knownSize(stream))) {
        reportDamaged(name);
        return nullptr;
    }
    uint32_t dataSize = offsets[count] - tableEnd;
    auto* block = static_cast<uint8_t*>(KZ_mem_alloc(dataSize, "pck %s", name));
    if (block == nullptr) {
        if (dataSize > 0)
            showErrorById(KZFILE, STR_OUT_OF_MEMORY);
        return nullptr;
    }
    if (stream.read(block, dataSize) != static_cast<int32_t>(dataSize)) {
        KZ_mem_free(block);
        reportDamaged(name);
        return nullptr;
    }
    // Drawers read frames in place and trust their rows: every item must be a whole frame of the
    // runs its tag names before anyone may draw it. An empty item is no frame at all.
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* item = block + (offsets[i] - tableEnd);
        const size_t itemSize = offsets[i + 1] - offsets[i];
        if (itemSize == 0) {
            items[i] = nullptr;
            continue;
        }
        if (!frameIsWhole(item, itemSize)) {
            KZ_mem_free(block);
            reportDamaged(name);
            return nullptr;
        }
        items[i] = item;
    }
    return block;
}

uint8_t** KZ_rs2_load(const char* name, uint32_t* countOut) {
    ResourceStream stream;
    if (!openData(name, stream))
        return nullptr;
    uint32_t count = 0;
    int64_t fileSize = knownSize(stream);
    if (!readWords(stream, &count, 1) || count > RECORD_PACK_MAX_COUNT ||
        (fileSize >= 0 && recordPackDataStart(count) > fileSize)) {
        reportDamaged(name);
        return nullptr;
    }
    std::vector<uint32_t> offsets(size_t{count} + 1);
    const uint32_t tableEnd = recordPackDataStart(count);
    if (!readWords(stream, offsets.data(), count + 1) ||
        !offsetsValid(offsets.data(), count, tableEnd, fileSize)) {
        reportDamaged(name);
        return nullptr;
    }
    // The record pointers sit in front of the data in the same block.
    const uint32_t dataSize = offsets[count] - tableEnd;
    const uint64_t pointerBytes = (uint64_t{count} + 1) * sizeof(uint8_t*);
    if (pointerBytes + dataSize > UINT32_MAX - 64) {
        reportDamaged(name);
        return nullptr;
    }
    auto** block =
        static_cast<uint8_t**>(KZ_mem_alloc(static_cast<uint32_t>(pointerBytes + dataSize), "rs2 %s", name));
    if (block == nullptr)
        return nullptr;
    uint8_t* data = reinterpret_cast<uint8_t*>(block) + pointerBytes;
    if (dataSize > 0 && stream.read(data, dataSize) != static_cast<int32_t>(dataSize)) {
        KZ_mem_free(block);
        reportDamaged(name);
        return nullptr;
    }
    for (uint32_t i = 0; i <= count; ++i)
        block[i] = data + (offsets[i] - tableEnd);
    if (countOut)
        *countOut = count;
    return block;
}

namespace {
// The size to check offsets against.
int64_t checkableSize(Stream& stream) {
    if (auto* resource = dynamic_cast<ResourceStream*>(&stream))
        return knownSize(*resource);
    int32_t size = stream.size();
    return size > 0 ? size : SIZE_UNKNOWN;
}

// Offsets of record `index` of an open record pack: the record lies in [begin, end).
bool recordRange(Stream& stream, int32_t index, uint32_t& begin, uint32_t& end) {
    uint32_t count = 0;
    if (index < 0 || stream.seek(0, STREAM_SEEK_START) != 0 || !readWords(stream, &count, 1) ||
        static_cast<uint32_t>(index) >= count || count > RECORD_PACK_MAX_COUNT)
        return false;
    uint32_t pair[2];
    const auto at = static_cast<int32_t>(recordPackOffsetPosition(static_cast<uint32_t>(index)));
    if (stream.seek(at, STREAM_SEEK_START) != at || !readWords(stream, pair, 2))
        return false;
    begin = pair[0];
    end = pair[1];
    int64_t size = checkableSize(stream);
    return begin >= recordPackDataStart(count) && begin <= end && (size < 0 || end <= size) &&
           end <= INT32_MAX;
}
} // namespace

int32_t KZ_rs2_readRecord(const char* name, int32_t index, void* buffer, int32_t capacity) {
    ResourceStream stream;
    if (!openData(name, stream))
        return 0;
    uint32_t begin = 0, end = 0;
    if (!recordRange(stream, index, begin, end)) {
        reportDamaged(name);
        return 0;
    }
    if (begin == end || capacity <= 0)
        return 0;
    uint32_t want =
        end - begin < static_cast<uint32_t>(capacity) ? end - begin : static_cast<uint32_t>(capacity);
    if (stream.seek(static_cast<int32_t>(begin), STREAM_SEEK_START) != static_cast<int32_t>(begin))
        return 0;
    int32_t got = stream.read(buffer, want);
    return got > 0 ? got : 0;
}

uint32_t KZ_rs2_loadRecords(Stream& stream, uint8_t** records, const uint8_t* wanted, int32_t count) {
    uint32_t intact = 1;
    for (int32_t i = 0; i < count; ++i) {
        records[i] = nullptr;
        if (!wanted[i])
            continue;
        uint32_t begin = 0, end = 0;
        if (!recordRange(stream, i, begin, end)) {
            intact = 0;
            continue;
        }
        if (begin == end)
            continue;
        auto* record = static_cast<uint8_t*>(KZ_mem_alloc(end - begin, "rec#%i", i));
        if (record == nullptr)
            continue;
        if (stream.seek(static_cast<int32_t>(begin), STREAM_SEEK_START) != static_cast<int32_t>(begin) ||
            stream.read(record, end - begin) != static_cast<int32_t>(end - begin)) {
            KZ_mem_free(record);
            intact = 0;
            continue;
        }
        records[i] = record;
    }
    return intact;
}

int32_t readFileBytes(const char* name, int32_t offset, void* buffer, int32_t count) {
    if (count < 0)
        return -1; // the caller's buffer size is not known: a whole-file read has no place here
    FileStream stream;
    return readNamedFile(stream, name, offset, buffer, count);
}
