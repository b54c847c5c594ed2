/*
 * Reads menu files through a resource stream, either whole into a vector or just a head of known
 * length.
 */
#include "menu/graphics/menu_file.h"

#include "engine/data/data.h"
#include "engine/file/resource_stream.h"

namespace {
constexpr uint32_t READ_PIECE = 65536;
} // namespace

MenuFileResult loadMenuFile(const char* name, std::vector<uint8_t>& bytes) {
    bytes.clear();
    ResourceStream stream;
    if (name == nullptr || stream.open(name, 0) == 0)
        return MenuFileResult::MISSING;
    // A gzip-packed file tells no size: every file is read to its end.
    for (;;) {
        // The vector grows by one piece before each read and is cut back to what arrived. If 70000
        // bytes come as 65536 and 4464, a third read returns 0 and its piece is removed.
        const size_t at = bytes.size();
        bytes.resize(at + READ_PIECE);
        const int32_t got = stream.read(bytes.data() + at, READ_PIECE);
        if (got <= 0) {
            bytes.resize(at);
            break;
        }
        bytes.resize(at + static_cast<size_t>(got));
    }
    // The loop ends alike at the end of the file and on an error, so only this check tells a
    // complete file from a broken one.
    if (stream.failed()) {
        bytes.clear();
        reportDamagedFile(name);
        return MenuFileResult::DAMAGED;
    }
    return MenuFileResult::LOADED;
}

bool readMenuFileHead(const char* name, uint8_t* out, int32_t count) {
    ResourceStream stream;
    if (name == nullptr || count <= 0 || stream.open(name, 0) == 0)
        return false;
    const int32_t got = stream.read(out, static_cast<uint32_t>(count));
    return got == count && !stream.failed();
}
