#include "game/world/land/land_record_table.h"

#include "engine/bytes/byte_reader.h"

namespace {
// The u32 at a byte offset of the file; false when it does not lie inside.
bool fileWord(const uint8_t* file, size_t fileSize, size_t offset, uint32_t& value) {
    if (offset > fileSize || fileSize - offset < 4)
        return false;
    ByteReader in(file + offset, 4);
    value = in.readU32();
    return true;
}
} // namespace

const char* findTableRecord(const uint8_t* file, size_t fileSize, size_t tableOffset, int32_t index,
                            uint32_t& start, uint32_t& end) {
    const size_t entry = tableOffset + 4 * static_cast<size_t>(index);
    if (!fileWord(file, fileSize, entry, start) || !fileWord(file, fileSize, entry + 4, end))
        return "past the offset table";
    if (start == end)
        return "no record";
    if (end < start || end > fileSize)
        return "record outside the file";
    return nullptr;
}
