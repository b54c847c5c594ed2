#include "engine/bytes/byte_reader.h"
#include "game/world/land/land_types.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "tests/game/world/map/map_fixture.h"

namespace {

class MapLoaderTest : public MapTest {};

TEST_F(MapLoaderTest, HeaderComesFromMapInfo) {
    MapFiles map = namedMap(40, 30);
    map.mapNumber = 17;
    map.originX = -96;
    map.originY = 64;
    map.weather = 2;
    ASSERT_TRUE(load(map));
    EXPECT_EQ(mapInfo.mapNumber, 17u);
    EXPECT_EQ(mapInfo.originX, -96);
    EXPECT_EQ(mapInfo.originY, 64);
    EXPECT_EQ(mapInfo.width, 40);
    EXPECT_EQ(mapInfo.height, 30);
    EXPECT_EQ(mapInfo.weather, 2u);
}

TEST_F(MapLoaderTest, WeatherOutsideTheFourKindsLoadsAsClear) {
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 0}, {3, 3}, {4, 0}, {7, 0}, {0xFFFFFFFFu, 0}};
    for (auto [stored, loaded] : cases) {
        MapFiles map = namedMap(16, 16);
        map.weather = stored;
        ASSERT_TRUE(load(map));
        EXPECT_EQ(mapInfo.weather, loaded) << stored;
    }
}

TEST_F(MapLoaderTest, CellsKeepTheirPlaceInRowsOf512WhateverTheMapWidth) {
    MapFiles map = namedMap(64, 64);
    map.rhombs[map.cell(63, 63)] = 0x001F0007;
    map.rhombs[map.cell(0, 1)] = 0x000A0003;
    ASSERT_TRUE(load(map));
    EXPECT_EQ(mapGrid.cellRhombs[63 * 512 + 63], 0x001F0007u);
    EXPECT_EQ(mapGrid.cellRhombs[512], 0x000A0003u);
    EXPECT_EQ(mapGrid.cellRhombs[64], 0u); // row 0 past the map: not a map cell
}

TEST_F(MapLoaderTest, BorderRingsAreMarkedAndLoseZonesMinesAndHighGround) {
    MapFiles map = namedMap(20, 20);
    map.flags[map.cell(3, 10)] = ~CELL_BLOCKS_SIGHT; // every bit but sight blocking
    map.flags[map.cell(3, 11)] = CELL_BLOCKS_SIGHT;
    map.zones[map.cell(3, 11)] = 5;
    map.mines[map.cell(3, 11)] = 0x1F;
    map.zones[map.cell(2, 10)] = 7;
    ASSERT_TRUE(load(map));
    struct Case {
        int32_t x, y;
        uint32_t flags;
    };
    const Case cases[] = {
        // The fourth ring keeps its own sight bit, bits 0-12 and 31; bits 13-29 go.
        {3, 10, 0xC00017FFu},
        {3, 11, 0x4000080Fu},
        {16, 10, 0x4000000Fu},
        {10, 16, 0x4000000Fu},
        // The three outer rings block sight whatever the file said.
        {2, 10, 0x4000080Fu},
        {0, 0, 0x4000080Fu},
        {17, 10, 0x4000080Fu},
        {10, 19, 0x4000080Fu},
        // Inside: nothing of the border.
        {4, 10, 0u},
        {15, 15, 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flagsAt(c.x, c.y), c.flags) << c.x << "," << c.y;
}

TEST_F(MapLoaderTest, ZonesMinesAndLandingGroundComeFromTheirOwnFiles) {
    MapFiles map = namedMap(20, 20);
    map.flags[map.cell(10, 10)] = 0x80002A05u | CELL_ZONE_MASK | CELL_MINE_BITS; // the files decide these
    map.zones[map.cell(10, 10)] = 0xC5;                                          // zone 5; bits 6-7 ignored
    map.mines[map.cell(10, 10)] = 0x2B; // mine, known to sides 0 and 2, kind 1
    map.flags2[map.cell(10, 10)] = 0x03;
    map.flags2[map.cell(11, 10)] = 0xFE; // only bit 0 counts
    ASSERT_TRUE(load(map));
    EXPECT_EQ(flagsAt(10, 10), 0x80002A05u | 5u << 24 | 0x0Bu << 19);
    EXPECT_EQ(marksAt(10, 10), 0x10); // landing ground, mine kind 1
    EXPECT_EQ(marksAt(11, 10), MARK_NO_LANDING);
}

TEST_F(MapLoaderTest, ObstaclesAreStoredXorTheirColumnPlusRow) {
    MapFiles map = namedMap(16, 16);
    map.obstacles[map.cell(10, 7)] = 0x1234;
    writeMap(map);
    // The writer stores the plain 0 of cell (3, 5) as 0x0008.
    const Bytes stored = readExchangeFile(gameFolder(), TOGAME_FOLDER, "map_obstacles");
    ASSERT_EQ(stored.size(), 16u * 16u * 2u);
    EXPECT_EQ(stored[(5 * 16 + 3) * 2], 0x08);
    EXPECT_EQ(stored[(5 * 16 + 3) * 2 + 1], 0x00);
    ASSERT_TRUE(loadMap());
    EXPECT_EQ(mapGrid.cellObstacles[cellIndex(3, 5)], 0x0000);
    EXPECT_EQ(mapGrid.cellObstacles[cellIndex(10, 7)], 0x1234);
}

TEST_F(MapLoaderTest, LandNamesTranslateFileNumbersExactlyAndRecordsOfUnknownNamesAreDropped) {
    MapFiles map = MapFiles::blank(16, 16);
    map.landNames.assign(32, "");
    map.landNames[2] = "tree";
    map.landNames[5] = "tree";
    map.landNames[7] = "palm";
    map.landNames[8] = "pontonXXXXXXXXXX"; // a full field: no terminator
    map.landNames[9] = "ponton";
    map.landNames[10] = "Tree";
    // Numbers 32 and up have no name field at all.
    map.objects = {landRecord(100, 200, 2, 1),   landRecord(110, 210, 5, 2),  landRecord(120, 220, 7, 3),
                   landRecord(130, 230, 40, 4),  landRecord(140, 240, 8, 5),  landRecord(150, 250, 9, 6),
                   landRecord(160, 260, 10, 7),  landRecord(170, 270, 31, 8), landRecord(180, 280, 32, 9),
                   landRecord(190, 290, 255, 10)};
    ASSERT_TRUE(load(map));
    saveMapFromGame();
    // Every record kept comes back with the system's land type index: the trees, whose cells lie
    // outside the margin, set aside as they were, the pontoon placed and written from its cell's corner.
    EXPECT_EQ(
        landRecordsOf(fromgame("map_objects")),
        (std::vector<LandObjectRecord>{landRecord(100, 200, LAND_TREE, 1), landRecord(110, 210, LAND_TREE, 2),
                                       landRecord(128, 224, LAND_PONTON, 6)}));
}

TEST_F(MapLoaderTest, ATrailingPartRecordIsIgnoredAndTheListHasRoomForPlay) {
    MapFiles map = namedMap(16, 16);
    map.objects = {landRecord(100, 100, LAND_TREE, 1), landRecord(132, 100, LAND_TREE, 2),
                   landRecord(164, 100, LAND_TREE, 3)};
    ASSERT_TRUE(load(map, {{"map_objects", ExchangeCut::firstBytes(25)}}));
    EXPECT_EQ(mapGrid.objects.capacity(), 16386u);
    saveMapFromGame();
    EXPECT_EQ(landRecordsOf(fromgame("map_objects")),
              (std::vector<LandObjectRecord>{landRecord(100, 100, LAND_TREE, 1),
                                             landRecord(132, 100, LAND_TREE, 2)}));
}

TEST_F(MapLoaderTest, TheListCapacityStopsAt260000) {
    struct Case {
        size_t records;
        uint32_t capacity;
    };
    const Case cases[] = {{0, 16384}, {260000 - 16384 - 1, 259999}, {260000 - 16384 + 1, 260000}};
    for (const Case& c : cases) {
        MapFiles map = namedMap(16, 16);
        // File number 31 has no name: the records are counted and dropped.
        map.objects.assign(c.records, landRecord(100, 100, 31, 0));
        ASSERT_TRUE(load(map));
        EXPECT_EQ(mapGrid.objects.capacity(), c.capacity) << c.records;
    }
}

TEST_F(MapLoaderTest, RefusedRecordsComeBackUnchangedAtTheHeadOfTheWrittenObjects) {
    MapFiles map = namedMap(16, 16);
    map.objects = {{.x = 0x0102,
                    .y = 0x0304,
                    .type = LAND_DOM,
                    .valueA = 5,
                    .valueB = 6,
                    .reserved = 7,
                    .subType = 0x0809},
                   {.x = 0x7FFF,
                    .y = 0x0010,
                    .type = LAND_ZABOR,
                    .valueA = 1,
                    .valueB = 3,
                    .reserved = 0,
                    .subType = 0xFFFF}};
    ASSERT_TRUE(load(map));
    saveMapFromGame();
    // The record layout spelled out: x, y, type, two values, the reserved byte, the sub-type.
    const Bytes expected = {0x02, 0x01, 0x04, 0x03, 7,  5, 6, 7, 0x09, 0x08,
                            0xFF, 0x7F, 0x10, 0x00, 10, 1, 3, 0, 0xFF, 0xFF};
    EXPECT_EQ(fromgame("map_objects"), expected);
}

TEST_F(MapLoaderTest, WithoutAClippedLandFileTheRefusedRecordsAreReportedLost) {
    makeFolder("game/XCHNG/tmpgame/clipedland"); // a folder where the file should go
    MapFiles map = namedMap(16, 16);
    map.objects = {landRecord(100, 100, LAND_TREE, 1), landRecord(132, 100, LAND_STAND, 2)};
    ASSERT_TRUE(load(map));
    EXPECT_EQ(
        logged("MAP_LOAD"),
        (std::vector<std::string>{"can't create xchng\\tmpgame\\clipedland\n",
                                  "2 refused land records lost: can't write xchng\\tmpgame\\clipedland\n"}));
    saveMapFromGame();
    EXPECT_TRUE(fromgame("map_objects").empty());
}

TEST_F(MapLoaderTest, ALaterLoadStartsFromClearedLayers) {
    MapFiles first = namedMap(16, 16);
    first.flags[first.cell(8, 8)] = CELL_HIGH_GROUND;
    first.mines[first.cell(8, 8)] = 0x61;
    first.objects = {landRecord(100, 100, LAND_TREE, 1)};
    ASSERT_TRUE(load(first));
    freeMap();
    ASSERT_TRUE(load(namedMap(16, 16)));
    EXPECT_EQ(flagsAt(8, 8), 0u);
    EXPECT_EQ(marksAt(8, 8), MARK_NO_LANDING);
    saveMapFromGame();
    EXPECT_TRUE(fromgame("map_objects").empty()); // the clipped-land file was made anew
}

} // namespace
