// Damaged TOGAME map files from the exchange folder writer: a header that is missing, short or gives a
// size the layers cannot hold fails the load with an error box; a missing or short layer file leaves its
// layer as cleared, says so in the log, and the load goes on.
#include "game/world/land/land_types.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "tests/game/world/map/map_fixture.h"

#include <functional>

namespace {

class MapDamageTest : public MapTest {};

TEST_F(MapDamageTest, AMissingOrShortHeaderFailsTheLoad) {
    struct Case {
        ExchangeCut cut;
        const char* error;
    };
    const Case cases[] = {
        {ExchangeCut::missing(), "can't open togame.map_info"},
        {ExchangeCut::firstBytes(23), "togame.map_info too short (23 of 24 bytes)"},
        {ExchangeCut::firstBytes(0), "togame.map_info too short (0 of 24 bytes)"},
    };
    for (const Case& c : cases) {
        log_.clear();
        EXPECT_FALSE(load(namedMap(16, 16), {{"map_info", c.cut}}));
        EXPECT_EQ(logged("MAP_LOAD"), std::vector<std::string>{c.error});
        EXPECT_EQ(mapInfo.width, 0);
        EXPECT_EQ(mapInfo.height, 0);
    }
}

TEST_F(MapDamageTest, ASizeTheLayersCannotHoldOrWithoutRoomForTheBorderIsRefused) {
    const std::pair<int32_t, int32_t> refused[] = {{513, 100}, {100, 513}, {7, 100},
                                                   {100, 7},   {-5, 100},  {0, 0}};
    for (auto [width, height] : refused) {
        log_.clear();
        MapFiles map = namedMap(16, 16); // layers of a small map: the header must stop the load first
        map.width = width;
        map.height = height;
        EXPECT_FALSE(load(map)) << width << " x " << height;
        EXPECT_EQ(logged("MAP_LOAD"),
                  std::vector<std::string>{"togame.map_info: map size " + std::to_string(width) + " x " +
                                           std::to_string(height) + " outside 8..512"});
        EXPECT_EQ(mapInfo.width, 0);
    }
}

TEST_F(MapDamageTest, TheSmallestAndLargestMapsLoad) {
    for (int32_t size : {8, 512}) {
        MapFiles map = namedMap(size, size);
        map.rhombs[map.cell(size - 1, size - 1)] = 0x00050009;
        ASSERT_TRUE(load(map)) << size;
        EXPECT_EQ(mapGrid.cellRhombs[cellIndex(size - 1, size - 1)], 0x00050009u);
        // Every cell of the smallest map is border; the middle of the largest is not.
        EXPECT_EQ(flagsAt(size / 2, size / 2) & CELL_BORDER, size == 8 ? CELL_BORDER : 0u);
    }
}

// One damaged layer file: its bytes when whole, what the load logs, and the loaded value of the cell
// (6, 6) that the file sets, with the file whole and damaged.
struct LayerCase {
    const char* file;
    uint32_t wholeSize;
    std::function<uint32_t()> probe;
    uint32_t loaded;
    uint32_t cleared;
};

void PrintTo(const LayerCase& layerCase, std::ostream* out) {
    *out << layerCase.file;
}

// A 12 by 12 map whose every layer file sets something at (6, 6).
MapFiles layeredMap() {
    MapFiles map = namedMap(12, 12);
    const size_t cell = map.cell(6, 6);
    map.rhombs[cell] = 0x00100005;
    map.flags[cell] = CELL_HIGH_GROUND;
    map.flags2[cell] = 0x01;
    map.obstacles[cell] = 0x00F0;
    map.zones[cell] = 9;
    map.mines[cell] = 0x01;
    return map;
}

const LayerCase LAYER_CASES[] = {
    {"map_rhombs", 12 * 12 * 4, [] { return mapGrid.cellRhombs[cellIndex(6, 6)]; }, 0x00100005u, 31u << 16},
    {"map_flags", 12 * 12 * 4, [] { return flagsAt(6, 6) & CELL_HIGH_GROUND; }, CELL_HIGH_GROUND, 0u},
    {"map_flags2", 12 * 12, [] { return uint32_t{marksAt(6, 6)}; }, 0u, MARK_NO_LANDING},
    {"map_obstacles", 12 * 12 * 2, [] { return uint32_t{mapGrid.cellObstacles[cellIndex(6, 6)]}; }, 0x00F0u,
     0u},
    {"mis_zones", 12 * 12, [] { return flagsAt(6, 6) & CELL_ZONE_MASK; }, 9u << 24, 0u},
    {"map_mines", 12 * 12, [] { return flagsAt(6, 6) & CELL_MINE_BITS; }, CELL_MINE, 0u},
};

class DamagedLayerTest : public MapTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(DamagedLayerTest, AWholeFileSetsTheCell) {
    ASSERT_TRUE(load(layeredMap()));
    EXPECT_EQ(GetParam().probe(), GetParam().loaded);
    EXPECT_TRUE(logged("MAP_LOAD").empty());
}

TEST_P(DamagedLayerTest, AMissingFileKeepsTheClearedLayer) {
    ASSERT_TRUE(load(layeredMap(), {{GetParam().file, ExchangeCut::missing()}}));
    EXPECT_EQ(GetParam().probe(), GetParam().cleared);
    EXPECT_EQ(logged("MAP_LOAD"),
              std::vector<std::string>{"can't open togame." + std::string(GetParam().file) +
                                       ", cleared values kept\n"});
}

TEST_P(DamagedLayerTest, AShortFileKeepsTheWholeClearedLayer) {
    // One byte short: everything up to the last cell is there, and still nothing is taken.
    const uint32_t size = GetParam().wholeSize;
    ASSERT_TRUE(load(layeredMap(), {{GetParam().file, ExchangeCut::firstBytes(size - 1)}}));
    EXPECT_EQ(GetParam().probe(), GetParam().cleared);
    EXPECT_EQ(logged("MAP_LOAD"),
              std::vector<std::string>{"togame." + std::string(GetParam().file) + " too short (" +
                                       std::to_string(size - 1) + " of " + std::to_string(size) +
                                       " bytes), cleared values kept\n"});
}

INSTANTIATE_TEST_SUITE_P(Layers, DamagedLayerTest, ::testing::ValuesIn(LAYER_CASES),
                         [](const ::testing::TestParamInfo<LayerCase>& info) {
                             return std::string(info.param.file);
                         });

TEST_F(MapDamageTest, LandNamesNameTheWholeFieldsThereAreAndAMissingFileNone) {
    // The tree's number is among the game's own twelve names, the form a campaign's next mission reads.
    struct Case {
        const char* what;
        ExchangeCut cut;
        bool treeKept;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"missing",
         ExchangeCut::missing(),
         false,
         {"can't open togame.map_landnames, cleared values kept\n"}},
        {"the game's twelve fields", ExchangeCut::firstBytes(12 * LAND_NAME_FIELD_SIZE), true, {}},
        {"the last field cut",
         ExchangeCut::firstBytes(511),
         true,
         {"togame.map_landnames too short (511 of 512 bytes), cleared values kept\n"}},
    };
    for (const Case& c : cases) {
        const size_t before = logged("MAP_LOAD").size();
        MapFiles map = namedMap(16, 16);
        map.objects = {landRecord(100, 100, LAND_TREE, 1)};
        ASSERT_TRUE(load(map, {{"map_landnames", c.cut}})) << c.what;
        saveMapFromGame();
        EXPECT_EQ(fromgame("map_objects").empty(), !c.treeKept) << c.what; // unnamed numbers are dropped
        const std::vector<std::string> lines = logged("MAP_LOAD");
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<ptrdiff_t>(before), lines.end()),
                  c.logged)
            << c.what;
    }
}

TEST_F(MapDamageTest, MissingObjectsLeaveAnEmptyListWithRoomForPlay) {
    ASSERT_TRUE(load(namedMap(16, 16), {{"map_objects", ExchangeCut::missing()}}));
    EXPECT_EQ(mapGrid.objects.capacity(), 16384u);
    EXPECT_EQ(logged("MAP_LOAD"),
              std::vector<std::string>{"can't open togame.map_objects, cleared values kept\n"});
}

} // namespace
