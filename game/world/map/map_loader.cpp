// Loading the map from XCHNG\TOGAME into the grid, and freeing it at session end.
#include "engine/bytes/byte_reader.h"
#include "engine/file/file_stream.h"
#include "engine/log/debug_log.h"
#include "engine/log/error_box.h"
#include "engine/palette/palette.h"
#include "game/world/land/clipped_land.h"
#include "game/world/land/land.h"
#include "game/world/map/map.h"
#include "game/world/map/map_exchange.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/togame_file.h"
#include "game/world/mission/mission.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
constexpr uint32_t WORD_BYTES = 4; // a 32-bit cell record
constexpr uint32_t HALF_WORD_BYTES = 2;
constexpr uint8_t FLAGS2_LANDING_GROUND = 0x01;
constexpr uint8_t ZONE_FILE_MASK = 0x3F;
// map_mines cells: bit 0 mine present, bits 1-4 known to sides 0-3 (cellFlags bits 19-23 in the same
// order), bits 5-6 the mine kind (cellMarks bits 4-5).
constexpr uint8_t MINE_FILE_CELL_MASK = 0x1F;
constexpr uint32_t MINE_FILE_CELL_SHIFT = 19;
constexpr uint8_t MINE_FILE_KIND_SHIFT = 5;
constexpr uint8_t MINE_FILE_KIND_MASK = 0x03;
// Every side has seen what the map holds at the start.
constexpr uint8_t MAP_PLACED_SIDES = 15;
// The three outermost border rings also block sight; the fourth keeps its own bit.
constexpr int32_t BORDER_SIGHT_RINGS = 3;
constexpr uint32_t OBJECT_BATCH_RECORDS = 1024;

// The land type index of each of the file's land type numbers, LAND_TYPE_NONE when unnamed.
using FileLandTypes = int32_t[MAP_FILE_LAND_TYPES];

uint32_t mapCellCount() {
    return static_cast<uint32_t>(mapInfo.width) * static_cast<uint32_t>(mapInfo.height);
}

// Calls apply(x, y, cell index) for every map cell, row by row: the order of the per-cell files.
template <typename Apply> void forEachMapCell(Apply apply) {
    for (int32_t y = 0; y < mapInfo.height; ++y)
        for (int32_t x = 0; x < mapInfo.width; ++x)
            apply(x, y, cellIndex(x, y));
}

// The header, checked: a map that the layers cannot hold or that has no room for its border rings
// would make every later step write outside the grid.
bool readMapInfo(MapInfo& info) {
    FileStream file;
    if (!file.open(TOGAME_MAP_INFO, OPEN_READ)) {
        showError(MAP_LOAD_TAG, "%s", MAP_INFO_MISSING);
        return false;
    }
    uint8_t bytes[MAP_INFO_SIZE] = {};
    const uint32_t got = readUpTo(file, bytes, MAP_INFO_SIZE);
    if (got < MAP_INFO_SIZE) {
        showError(MAP_LOAD_TAG, MAP_INFO_SHORT, static_cast<int>(got), MAP_INFO_SIZE);
        return false;
    }
    ByteReader in(bytes, sizeof bytes);
    info.mapNumber = in.readU32();
    info.originX = in.readI32();
    info.originY = in.readI32();
    info.width = in.readI32();
    info.height = in.readI32();
    info.weather = in.readU32();
    if (info.weather >= WEATHER_KIND_COUNT)
        info.weather = 0;
    const auto sizeFits = [](int32_t size) { return size >= MAP_MIN_SIZE && size <= MAP_MAX_SIZE; };
    if (!sizeFits(info.width) || !sizeFits(info.height)) {
        showError(MAP_LOAD_TAG, MAP_INFO_BAD_SIZE, info.width, info.height, MAP_MIN_SIZE, MAP_MAX_SIZE);
        return false;
    }
    return true;
}

void readRhombsAndFlags() {
    std::vector<uint8_t> bytes;
    if (readTogameFile(TOGAME_MAP_RHOMBS, mapCellCount() * WORD_BYTES, bytes) == TogameRead::WHOLE) {
        ByteReader in(bytes.data(), bytes.size());
        forEachMapCell([&](int32_t, int32_t, int32_t cell) { mapGrid.cellRhombs[cell] = in.readU32(); });
    }
    if (readTogameFile(TOGAME_MAP_FLAGS, mapCellCount() * WORD_BYTES, bytes) == TogameRead::WHOLE) {
        ByteReader in(bytes.data(), bytes.size());
        forEachMapCell([&](int32_t, int32_t, int32_t cell) { mapGrid.cellFlags[cell] = in.readU32(); });
    }
}

void readLandingGround() {
    std::vector<uint8_t> bytes;
    if (readTogameFile(TOGAME_MAP_FLAGS2, mapCellCount(), bytes) != TogameRead::WHOLE)
        return;
    ByteReader in(bytes.data(), bytes.size());
    forEachMapCell([&](int32_t, int32_t, int32_t cell) {
        if ((in.readU8() & FLAGS2_LANDING_GROUND) != 0)
            mapGrid.cellMarks[cell] &= static_cast<uint8_t>(~MARK_NO_LANDING);
    });
}

// Stored scrambled: each value XOR the low 16 bits of its column plus row.
void readObstacles() {
    std::vector<uint8_t> bytes;
    if (readTogameFile(TOGAME_MAP_OBSTACLES, mapCellCount() * HALF_WORD_BYTES, bytes) != TogameRead::WHOLE)
        return;
    ByteReader in(bytes.data(), bytes.size());
    forEachMapCell([&](int32_t x, int32_t y, int32_t cell) {
        mapGrid.cellObstacles[cell] = static_cast<uint16_t>(in.readU16() ^ ((x + y) & 0xFFFF));
    });
}

void readLandNames(FileLandTypes& fileTypes) {
    std::fill(std::begin(fileTypes), std::end(fileTypes), LAND_TYPE_NONE);
    FileStream file;
    if (!file.open(TOGAME_MAP_LANDNAMES, OPEN_READ)) {
        logf(MAP_FILE_MISSING, exchangeFileName(TOGAME_MAP_LANDNAMES));
        noteMapFile(MAP_FILE_MISSING, exchangeFileName(TOGAME_MAP_LANDNAMES));
        return;
    }
    // The game writes back only the names of its own land types (fewer than the file's 32 numbers),
    // and a campaign's next mission reads that file: every whole field names its number, the numbers
    // past the file stay unnamed. Only a field cut in the middle is worth a word.
    constexpr uint32_t needed = MAP_FILE_LAND_TYPES * LAND_NAME_FIELD_SIZE;
    std::vector<uint8_t> bytes(needed, 0);
    const uint32_t got = readUpTo(file, bytes.data(), needed);
    if (got % LAND_NAME_FIELD_SIZE != 0) {
        logf(MAP_FILE_SHORT, exchangeFileName(TOGAME_MAP_LANDNAMES), got, needed);
        noteMapFile(MAP_FILE_SHORT, exchangeFileName(TOGAME_MAP_LANDNAMES), got, needed);
    }
    const auto named = static_cast<int32_t>(got / LAND_NAME_FIELD_SIZE);
    for (int32_t number = 0; number < named; ++number) {
        const char* field = reinterpret_cast<const char*>(bytes.data() + number * LAND_NAME_FIELD_SIZE);
        fileTypes[number] = landTypeIndexByName(field, LAND_NAME_FIELD_SIZE);
    }
}

// Hands every record whose land type has a name to its type; records of unnamed numbers are dropped.
void placeMapObjects(const FileLandTypes& fileTypes) {
    // A file that cannot be made is logged; the records refused then cannot be set aside and are
    // counted when the file is closed.
    (void)createClippedLandFile();
    FileStream file;
    uint32_t count = 0;
    if (file.open(TOGAME_MAP_OBJECTS, OPEN_READ))
        count = static_cast<uint32_t>(std::max(file.size(), 0)) / LAND_OBJECT_RECORD_SIZE;
    else {
        logf(MAP_FILE_MISSING, exchangeFileName(TOGAME_MAP_OBJECTS));
        noteMapFile(MAP_FILE_MISSING, exchangeFileName(TOGAME_MAP_OBJECTS));
    }
    // A pool that cannot be made is reported by the list; the load goes on and every placement is
    // refused.
    (void)mapGrid.objects.init(mapObjectCapacityFor(count));
    std::vector<uint8_t> batch(OBJECT_BATCH_RECORDS * LAND_OBJECT_RECORD_SIZE);
    for (uint32_t left = count; left > 0;) {
        const uint32_t wanted = std::min(left, OBJECT_BATCH_RECORDS) * LAND_OBJECT_RECORD_SIZE;
        const uint32_t got = readUpTo(file, batch.data(), wanted);
        ByteReader in(batch.data(), got);
        LandObjectRecord record;
        while (readLandObjectRecord(in, record)) {
            const int32_t type = record.type < MAP_FILE_LAND_TYPES ? fileTypes[record.type] : LAND_TYPE_NONE;
            if (type == LAND_TYPE_NONE)
                continue;
            record.type = static_cast<uint8_t>(type);
            placeLandFromRecord(record, MAP_PLACED_SIDES);
        }
        if (got < wanted) // the file ended before its size said
            break;
        left -= wanted / LAND_OBJECT_RECORD_SIZE;
    }
    closeClippedLandFile();
}

void readZones() {
    std::vector<uint8_t> bytes;
    if (readTogameFile(TOGAME_MIS_ZONES, mapCellCount(), bytes) != TogameRead::WHOLE)
        return;
    ByteReader in(bytes.data(), bytes.size());
    forEachMapCell([&](int32_t, int32_t, int32_t cell) {
        const uint32_t zone = in.readU8() & ZONE_FILE_MASK;
        mapGrid.cellFlags[cell] = (mapGrid.cellFlags[cell] & ~CELL_ZONE_MASK) | zone << CELL_ZONE_SHIFT;
    });
}

void readMines() {
    std::vector<uint8_t> bytes;
    if (readTogameFile(TOGAME_MAP_MINES, mapCellCount(), bytes) != TogameRead::WHOLE)
        return;
    ByteReader in(bytes.data(), bytes.size());
    forEachMapCell([&](int32_t, int32_t, int32_t cell) {
        const uint8_t mine = in.readU8();
        const uint32_t bits = uint32_t{static_cast<uint8_t>(mine & MINE_FILE_CELL_MASK)}
                              << MINE_FILE_CELL_SHIFT;
        mapGrid.cellFlags[cell] = (mapGrid.cellFlags[cell] & ~CELL_MINE_BITS) | bits;
        const uint8_t kind = (mine >> MINE_FILE_KIND_SHIFT) & MINE_FILE_KIND_MASK;
        mapGrid.cellMarks[cell] = static_cast<uint8_t>((mapGrid.cellMarks[cell] & ~MARK_MINE_KIND_MASK) |
                                                       kind << MARK_MINE_KIND_SHIFT);
    });
}

// The border rings: impassable in every quarter, marked as border, without high ground, pontoon
// sites, mines or zone.
void markBorder() {
    forEachMapCell([](int32_t x, int32_t y, int32_t cell) {
        const int32_t ring = std::min({x, y, mapInfo.width - 1 - x, mapInfo.height - 1 - y});
        if (ring >= MAP_BORDER)
            return;
        uint32_t& flags = mapGrid.cellFlags[cell];
        flags = (flags & ~CELL_BORDER_CLEARED) | CELL_BLOCKED_QUARTERS | CELL_BORDER;
        if (ring < BORDER_SIGHT_RINGS)
            flags |= CELL_BLOCKS_SIGHT;
    });
}
} // namespace

bool loadMap() {
    MapInfo info{};
    if (!readMapInfo(info)) {
        mapInfo = MapInfo{};
        return false;
    }
    mapInfo = info;
    clearMapLayers();
    readRhombsAndFlags();
    readLandingGround();
    readObstacles();
    if (!registerPalette(PALETTE_KIND_MINIMAP, "", mapGrid.miniMapPixels))
        return false;
    FileLandTypes fileTypes;
    readLandNames(fileTypes);
    placeMapObjects(fileTypes);
    readZones();
    readMines();
    markBorder();
    computeSideMasks();
    if (!readMissionPhrases() || !readMissionObjects() || !loadAirfields())
        return false;
    logf("map %u loaded: %i x %i cells\n", mapInfo.mapNumber, mapInfo.width, mapInfo.height);
    return true;
}

void freeMap() {
    mapGrid.objects.free();
    freePhrases();
    // The cells' lists pointed into the pool just released.
    std::fill(std::begin(mapGrid.cellLand), std::end(mapGrid.cellLand), nullptr);
}
