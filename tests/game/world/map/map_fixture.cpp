/*
 * Runs each map test in its own game folder with a fixed clock and a blank map header, and offers
 * helpers that build map files and read results back. Data goes from a MapFiles value through the
 * TOGAME files into the global grid, and from the FROMGAME files back into records.
 */
#include "tests/game/world/map/map_fixture.h"

#include "engine/bytes/byte_reader.h"
#include "game/world/land/land_types.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"

namespace {
DWORD fixedClock() {
    return MAP_TEST_NOW;
}
} // namespace

MapTest::MapTest() {
    makeFolder("game");
    working_ = std::make_unique<WorkingFolder>(gameFolder());
    setAlertClock(fixedClock);
    mapInfo = MapInfo{};
}

MapTest::~MapTest() {
    freeMap();
    mapInfo = MapInfo{};
    setAlertClock(nullptr);
    working_.reset();
}

void MapTest::writeMap(const MapFiles& map, const MapFileCuts& cuts) {
    std::string error;
    ASSERT_TRUE(writeMapFiles(gameFolder(), map, cuts, error)) << error;
}

// A failed write ends writeMap alone: the failure is recorded and loadMap still runs.
bool MapTest::load(const MapFiles& map, const MapFileCuts& cuts) {
    writeMap(map, cuts);
    return loadMap();
}

Bytes MapTest::fromgame(const std::string& name) const {
    return readExchangeFile(gameFolder(), FROMGAME_FOLDER, name);
}

// Cuts the tag and the two characters of ": ", so "MAP_LOAD: text" gives "text". A newline at the
// end of a line stays.
std::vector<std::string> MapTest::logged(const std::string& tag) const {
    std::vector<std::string> texts;
    for (const std::string& line : log_.linesStartingWith(tag + ": "))
        texts.push_back(line.substr(tag.size() + 2));
    return texts;
}

MapFiles namedMap(int32_t width, int32_t height) {
    MapFiles map = MapFiles::blank(width, height);
    map.landNames.assign(std::begin(LAND_TYPE_NAMES), std::end(LAND_TYPE_NAMES));
    return map;
}

LandObjectRecord landRecord(uint16_t x, uint16_t y, uint8_t type, uint16_t subType) {
    return {.x = x, .y = y, .type = type, .valueA = 0, .valueB = 0, .reserved = 0, .subType = subType};
}

// A record takes 10 bytes, so 25 bytes give two records and the last five are left.
std::vector<LandObjectRecord> landRecordsOf(const Bytes& bytes) {
    std::vector<LandObjectRecord> records;
    ByteReader in(bytes.data(), bytes.size());
    LandObjectRecord record;
    while (readLandObjectRecord(in, record))
        records.push_back(record);
    return records;
}

uint32_t flagsAt(int32_t x, int32_t y) {
    return mapGrid.cellFlags[cellIndex(x, y)];
}

uint8_t marksAt(int32_t x, int32_t y) {
    return mapGrid.cellMarks[cellIndex(x, y)];
}
