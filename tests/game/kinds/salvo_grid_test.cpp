// The rocket lorry's density grid by itself: its size for every map size up to 512 x 512 cells, where
// the cells of a large map land, the 3 x 3 weight, and the scan's limits and its choice among equal
// weights.
#include "game/kinds/transport/salvo_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct SizeCase {
    int32_t width, height;
    int32_t columns, rows;
    int32_t lastColumn, lastRow; // the last block scanned
};

TEST(SalvoGrid, CoversTheWholeMapInBlocksOfEightCellsRoundedUp) {
    const SizeCase cases[] = {
        {512, 512, 64, 64, 62, 62}, {256, 256, 32, 32, 30, 30}, {100, 60, 13, 8, 10, 5},
        {64, 40, 8, 5, 6, 3},       {511, 9, 64, 2, 61, -1},    {8, 8, 1, 1, -1, -1},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const SalvoGrid grid(c.width, c.height);
        EXPECT_EQ(grid.columns(), c.columns);
        EXPECT_EQ(grid.rows(), c.rows);
        EXPECT_EQ(grid.lastScannedColumn(), c.lastColumn);
        EXPECT_EQ(grid.lastScannedRow(), c.lastRow);
        // Every scanned block has its neighbours inside the grid.
        EXPECT_LT(c.lastColumn + 1, std::max(c.columns, 1));
        EXPECT_LT(c.lastRow + 1, std::max(c.rows, 1));
    }
}

TEST(SalvoGrid, EveryCellOfA512MapCountsInItsOwnBlock) {
    SalvoGrid grid(512, 512);
    for (int32_t y = 0; y < 512; ++y)
        for (int32_t x = 0; x < 512; ++x)
            grid.add(x, y, 1);
    for (int32_t row = 0; row < 64; ++row)
        for (int32_t column = 0; column < 64; ++column)
            ASSERT_EQ(grid.at(column, row), 64) << column << ", " << row;
    // Cells outside the map count nowhere, and blocks outside the grid read 0.
    grid.add(512, 0, 1);
    grid.add(0, 512, 1);
    grid.add(-1, 5, 1);
    EXPECT_EQ(grid.at(63, 0), 64);
    EXPECT_EQ(grid.at(0, 63), 64);
    EXPECT_EQ(grid.at(64, 0), 0);
    EXPECT_EQ(grid.at(0, 64), 0);
    EXPECT_EQ(grid.weightAround(62, 62), 9 * 64);
    EXPECT_EQ(grid.weightAround(63, 63), 4 * 64);
}

TEST(SalvoGrid, TheFarCornerOfA512MapIsReachedAndTheRingIsNot) {
    SalvoGrid grid(512, 512);
    grid.add(511, 511, 20); // block (63, 63): only (62, 62) is scanned around it
    SalvoBlock best;
    ASSERT_TRUE(grid.bestBlock(
        12, [](int32_t, int32_t) { return true; }, best));
    EXPECT_EQ(best.column, 62);
    EXPECT_EQ(best.row, 62);
    EXPECT_EQ(SalvoGrid::pointX(best), 62 * 256 + 144);
    EXPECT_EQ(SalvoGrid::pointY(best), 62 * 256 + 144);

    // With every block heavy enough, the scan asks about rows 1..62 and columns 1..62, row by row.
    for (int32_t row = 0; row < 64; ++row)
        for (int32_t column = 0; column < 64; ++column)
            grid.add(column * 8, row * 8, 13);
    std::vector<SalvoBlock> asked;
    (void)grid.bestBlock(
        12,
        [&asked](int32_t x, int32_t y) {
            asked.push_back({x / 256, y / 256});
            return false;
        },
        best);
    ASSERT_EQ(asked.size(), 62u * 62u);
    EXPECT_EQ(asked.front().column, 1);
    EXPECT_EQ(asked.front().row, 1);
    EXPECT_EQ(asked[1].column, 2);
    EXPECT_EQ(asked[1].row, 1);
    EXPECT_EQ(asked.back().column, 62);
    EXPECT_EQ(asked.back().row, 62);
}

TEST(SalvoGrid, TheFirstOfEqualWeightsWinsAndOnlyAWeightAboveTheLeastCounts) {
    SalvoGrid grid(128, 128);
    grid.add(5 * 8, 5 * 8, 13);
    grid.add(10 * 8, 3 * 8, 13);
    SalvoBlock best;
    ASSERT_TRUE(grid.bestBlock(
        12, [](int32_t, int32_t) { return true; }, best));
    EXPECT_EQ(best.column, 9); // row 2 comes before row 4
    EXPECT_EQ(best.row, 2);
    EXPECT_FALSE(grid.bestBlock(
        13, [](int32_t, int32_t) { return true; }, best));
    // Refused points are passed over.
    ASSERT_TRUE(grid.bestBlock(
        12, [](int32_t x, int32_t) { return x / 256 < 9; }, best));
    EXPECT_EQ(best.column, 4);
    EXPECT_EQ(best.row, 4);
}

TEST(SalvoGrid, NegativeCountsLowerTheWeight) {
    SalvoGrid grid(64, 64);
    grid.add(20, 20, 15);
    grid.add(21, 21, -2);
    grid.add(30, 30, -2);
    EXPECT_EQ(grid.at(2, 2), 13);
    EXPECT_EQ(grid.weightAround(2, 2), 11);
    EXPECT_EQ(grid.weightAround(1, 1), 13);
}

} // namespace
