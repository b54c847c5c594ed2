// The map state written back into XCHNG\FROMGAME at session end, from where a campaign carries it into
// the next mission. Every file is created anew and written whole; one that cannot be is reported,
// since the next mission would otherwise start from a map that silently lost its state.
#include "engine/bytes/byte_writer.h"
#include "engine/file/file_stream.h"
#include "engine/log/error_box.h"
#include "game/world/land/clipped_land.h"
#include "game/world/land/land.h"
#include "game/world/map/map.h"
#include "game/world/map/map_exchange.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/togame_file.h"

#include <cstring>
#include <vector>

namespace {
constexpr uint32_t CELL_MINE_FILE_SHIFT = 19; // cellFlags bits 19-23 are bits 0-4 of a map_mines cell
constexpr uint8_t MINE_FILE_CELL_MASK = 0x1F;
constexpr uint8_t MINE_FILE_KIND_SHIFT = 5; // cellMarks bits 4-5 are bits 5-6 of a map_mines cell

template <typename Write> void forEachMapCell(Write write) {
    for (int32_t y = 0; y < mapInfo.height; ++y)
        for (int32_t x = 0; x < mapInfo.width; ++x)
            write(x, y, cellIndex(x, y));
}

void reportFailedWrite(const char* path) {
    showError(MAP_SAVE_TAG, MAP_SAVE_FAILED, exchangeFileName(path));
}

[[nodiscard]] bool writeAll(Stream& stream, const std::vector<uint8_t>& bytes) {
    return bytes.empty() || stream.write(bytes.data(), static_cast<uint32_t>(bytes.size())) ==
                                static_cast<int32_t>(bytes.size());
}

// Creates a FROMGAME file (and its folder) with the bytes; reports a failure.
void writeFromgameFile(const char* path, const ByteWriter& out) {
    FileStream file;
    if (!file.open(path, OPEN_CREATE | OPEN_MAKE_FOLDER) || !writeAll(file, out.bytes()))
        reportFailedWrite(path);
}

ByteWriter encodeInfo() {
    ByteWriter out;
    out.writeI32(mapInfo.originX);
    out.writeI32(mapInfo.originY);
    out.writeI32(mapInfo.width);
    out.writeI32(mapInfo.height);
    out.writeU32(mapInfo.weather);
    return out;
}

ByteWriter encodeFlags() {
    ByteWriter out;
    forEachMapCell([&](int32_t, int32_t, int32_t cell) { out.writeU32(mapGrid.cellFlags[cell]); });
    return out;
}

// The system's land type names in index order, each in a zero-padded field.
ByteWriter encodeLandNames() {
    ByteWriter out;
    for (const char* name : LAND_TYPE_NAMES) {
        char field[LAND_NAME_FIELD_SIZE] = {};
        std::strncpy(field, name, sizeof field - 1);
        out.writeBytes(field, sizeof field);
    }
    return out;
}

ByteWriter encodeMines() {
    ByteWriter out;
    forEachMapCell([&](int32_t, int32_t, int32_t cell) {
        const uint32_t flags = mapGrid.cellFlags[cell];
        const uint8_t marks = mapGrid.cellMarks[cell];
        const uint8_t kind = (marks & MARK_MINE_KIND_MASK) >> MARK_MINE_KIND_SHIFT;
        out.writeU8(static_cast<uint8_t>(((flags >> CELL_MINE_FILE_SHIFT) & MINE_FILE_CELL_MASK) |
                                         kind << MINE_FILE_KIND_SHIFT));
    });
    return out;
}

// The whole records that the loader set aside, in their order.
void appendClippedRecords(ByteWriter& out) {
    FileStream clipped;
    if (!clipped.open(CLIPPED_LAND_FILE, OPEN_READ))
        return;
    const int32_t size = clipped.size();
    if (size <= 0)
        return;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    const uint32_t got = readUpTo(clipped, bytes.data(), static_cast<uint32_t>(size));
    out.writeBytes(bytes.data(), got - got % LAND_OBJECT_RECORD_SIZE);
}

// Every land object its type writes, cells row by row and each cell's list in order; images of dead
// units are never carried over.
void appendLandRecords(ByteWriter& out) {
    forEachMapCell([&](int32_t x, int32_t y, int32_t cell) {
        for (const LandObject* object = mapGrid.cellLand[cell]; object != nullptr; object = object->next) {
            if (object->type == LAND_UNIT)
                continue;
            LandObjectRecord record{};
            if (writeLandRecord(x, y, *object, record))
                writeLandObjectRecord(out, record);
        }
    });
}

void saveMapObjects() {
    ByteWriter out;
    appendClippedRecords(out);
    appendLandRecords(out);
    FileStream file;
    if (!file.open(FROMGAME_MAP_OBJECTS, OPEN_CREATE | OPEN_MAKE_FOLDER) || !writeAll(file, out.bytes()) ||
        !writeBridgeRecords(file))
        reportFailedWrite(FROMGAME_MAP_OBJECTS);
}
} // namespace

void saveMapFromGame() {
    writeFromgameFile(FROMGAME_MAP_INFO, encodeInfo());
    writeFromgameFile(FROMGAME_MAP_FLAGS, encodeFlags());
    writeFromgameFile(FROMGAME_MAP_LANDNAMES, encodeLandNames());
    saveMapObjects();
    writeFromgameFile(FROMGAME_MAP_MINES, encodeMines());
}
