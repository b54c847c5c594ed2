/*
 * Checks the grid without loading a map: each test sets the size in mapInfo by hand, then calls
 * the clearing or the bounds checks. Clearing is tested on layers filled with junk beforehand, so
 * that a layer it skipped would show. The alert timers depend on the fixture's fixed clock and on
 * the state of the local generator.
 */
#include "engine/random/random.h"
#include "game/world/map/map_grid.h"
#include "tests/game/world/map/map_fixture.h"

namespace {

class MapGridTest : public MapTest {};

// Every layer dirty, inside the map and beyond it.
void dirtyEveryLayer() {
    // For the 16 by 24 map of the clearing test these are its first and last cells, the first cell
    // past its width and the last cell of the grid.
    for (int32_t cell : {cellIndex(0, 0), cellIndex(15, 23), cellIndex(16, 0), cellIndex(511, 511)}) {
        mapGrid.cellRhombs[cell] = 0xFFFFFFFFu;
        // Any address that is not null will do, as the test only compares the pointer with null.
        mapGrid.cellLand[cell] = reinterpret_cast<LandObject*>(&mapGrid);
        mapGrid.cellFlags[cell] = 0xFFFFFFFFu;
        mapGrid.cellOccupancy[cell] = 7;
        mapGrid.cellUnits[cell] = 1025;
        mapGrid.cellAnimats[cell] = 3;
        mapGrid.cellVisibility[cell] = 0xFF;
        mapGrid.cellBuildings[cell] = 251;
        mapGrid.cellReservations[cell] = 9;
        mapGrid.cellMarks[cell] = 0x3F;
        mapGrid.cellHugeCover[cell] = 4;
        mapGrid.cellObstacles[cell] = 15;
    }
    // The last block lies outside the 2 by 3 blocks of that map, so it must come back as 0 and not
    // as a start time.
    mapGrid.alertBlockTimers[ALERT_BLOCKS * ALERT_BLOCKS - 1] = 77;
    mapGrid.miniMapPixels[0] = 0xF800;
}

TEST_F(MapGridTest, ClearingLeavesMapCellsFullyLitWithoutLandingGroundAndEverythingElseEmpty) {
    mapInfo.width = 16;
    mapInfo.height = 24;
    dirtyEveryLayer();
    clearMapLayers();
    for (auto [x, y] : {std::pair{0, 0}, std::pair{15, 23}}) {
        const int32_t cell = cellIndex(x, y);
        // The value is 0x001F0000: light 31 in the upper half and 0 in the lower.
        EXPECT_EQ(mapGrid.cellRhombs[cell], 31u << 16) << x << "," << y;
        EXPECT_EQ(mapGrid.cellMarks[cell], MARK_NO_LANDING) << x << "," << y;
    }
    // Past the map's width and far off it: only zeros, and no animation anywhere.
    for (int32_t cell : {cellIndex(16, 0), cellIndex(511, 511)}) {
        EXPECT_EQ(mapGrid.cellRhombs[cell], 0u);
        EXPECT_EQ(mapGrid.cellMarks[cell], 0);
    }
    for (int32_t cell : {cellIndex(0, 0), cellIndex(15, 23), cellIndex(16, 0), cellIndex(511, 511)}) {
        EXPECT_EQ(mapGrid.cellLand[cell], nullptr);
        EXPECT_EQ(mapGrid.cellFlags[cell], 0u);
        EXPECT_EQ(mapGrid.cellOccupancy[cell], 0u);
        EXPECT_EQ(mapGrid.cellUnits[cell], 0);
        EXPECT_EQ(mapGrid.cellAnimats[cell], CELL_NO_ANIMAT);
        EXPECT_EQ(mapGrid.cellVisibility[cell], 0);
        EXPECT_EQ(mapGrid.cellBuildings[cell], 0);
        EXPECT_EQ(mapGrid.cellReservations[cell], 0);
        EXPECT_EQ(mapGrid.cellHugeCover[cell], 0);
        EXPECT_EQ(mapGrid.cellObstacles[cell], 0);
    }
    EXPECT_EQ(mapGrid.alertBlockTimers[ALERT_BLOCKS * ALERT_BLOCKS - 1], 0u);
    EXPECT_EQ(mapGrid.miniMapPixels[0], 0);
}

// A timer block is 8 by 8 cells and a row of the timer array holds 64 blocks, whatever the map's
// width.
TEST_F(MapGridTest, AlertBlocksOfTheMapStartUpTo16383MsBeforeNowFromTheLocalGenerator) {
    mapInfo.width = 16;  // 2 blocks a row
    mapInfo.height = 27; // 3 whole block rows; the last three rows make no block
    localRandom = 0x12345678u;
    clearMapLayers();
    // The generator worked by hand: state * 1103515245 + 12345, bits 17..30 of each new state.
    uint32_t state = 0x12345678u;
    // Blocks draw row by row, left to right. Another order would give the same six numbers to the
    // wrong blocks.
    for (int32_t by = 0; by < 3; ++by) {
        for (int32_t bx = 0; bx < 2; ++bx) {
            state = state * 1103515245u + 12345u;
            // The mask keeps 14 bits, at most 16383, so the earliest start is 4983617 and the
            // subtraction cannot wrap.
            const uint32_t headStart = (state >> 17) & 0x3FFFu;
            EXPECT_EQ(mapGrid.alertBlockTimers[by * 64 + bx], MAP_TEST_NOW - headStart) << bx << "," << by;
        }
        // The third column is the first one past the map, where no number is drawn.
        EXPECT_EQ(mapGrid.alertBlockTimers[by * 64 + 2], 0u) << by;
    }
    EXPECT_EQ(mapGrid.alertBlockTimers[3 * 64], 0u);
    EXPECT_EQ(localRandom, state); // six values drawn, one per block
}

// With 20 by 12 cells the margin covers columns 4 to 15 and rows 4 to 7. The cases step over each
// edge by one cell, such as (15, 7) inside against (16, 7) and (15, 8) outside, and negative
// coordinates are in neither area.
TEST_F(MapGridTest, MarginExcludesTheFourBorderRings) {
    mapInfo.width = 20;
    mapInfo.height = 12;
    struct Case {
        int32_t x, y;
        bool inMap, inMargin;
    };
    const Case cases[] = {
        {0, 0, true, false},   {3, 6, true, false},   {4, 4, true, true},    {15, 7, true, true},
        {16, 7, true, false},  {15, 8, true, false},  {19, 11, true, false}, {20, 5, false, false},
        {5, 12, false, false}, {-1, 5, false, false}, {5, -1, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isInsideMap(c.x, c.y), c.inMap) << c.x << "," << c.y;
        EXPECT_EQ(isInsideMargin(c.x, c.y), c.inMargin) << c.x << "," << c.y;
    }
}

} // namespace
