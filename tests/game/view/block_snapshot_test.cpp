// Block snapshots: the picture shows what the grid holds, and comparisons find every changed block.
#include "tests/game/view/block_snapshot.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(BlockSnapshot, PictureShowsTheBlocksOfAMaskOnly) {
    auto grid = std::make_unique<BlockGrid>();
    grid->setSize(6, 3);
    // A block is 16 pixels wide and 8 high and the right and bottom edges are inclusive: 16 / 16 =
    // 1 and 47 / 16 = 2 give the columns, 0 / 8 and 7 / 8 both give row 0.
    grid->markRect(0x10, 16, 0, 47, 7);   // columns 1..2 of row 0
    grid->markRect(0x40, 80, 16, 95, 23); // column 5 of row 2
    const BlockSnapshot snapshot = BlockSnapshot::of(*grid);

    EXPECT_EQ(snapshot.picture(0x10), ".##...\n"
                                      "......\n"
                                      "......\n");
    // 0x50 joins 0x10 and 0x40, so one picture shows both marks, and the count below is 2 + 1 = 3.
    EXPECT_EQ(snapshot.rows(0x50), (std::vector<std::string>{".##...", "......", ".....#"}));
    EXPECT_EQ(snapshot.bytePicture(), ".. 10 10 .. .. ..\n"
                                      ".. .. .. .. .. ..\n"
                                      ".. .. .. .. .. 40\n");
    EXPECT_EQ(snapshot.countMarked(0x50), 3u);
    EXPECT_EQ(snapshot.countMarked(0x01), 0u);
}

TEST(BlockSnapshot, ARunSearchShowsAsTheBlocksItTook) {
    auto grid = std::make_unique<BlockGrid>();
    grid->setSize(4, 2);
    // Covers the whole grid: 64 / 16 = 4 columns and 16 / 8 = 2 rows.
    grid->markRect(0x01, 0, 0, 63, 15);
    // Has to be copied before the search runs, because the search clears the bits it takes.
    const BlockSnapshot before = BlockSnapshot::of(*grid);
    BlockRunSearch search{};
    search.testMask = 0x01;
    // The complement of testMask: a taken block goes from 0x01 to 0x01 & 0xFE = 0x00, which the
    // loop below expects.
    search.keepMask = 0xFE;
    // The range is given in blocks, while the left and right edges checked below are in pixels.
    search.rangeRight = 4;
    search.rangeBottom = 2;
    ASSERT_EQ(grid->firstRunAny(&search), 1u);

    const std::vector<BlockDifference> taken = blockDifferences(before, BlockSnapshot::of(*grid));
    // Without this the loop would pass without checking anything when no block had changed.
    ASSERT_FALSE(taken.empty());
    for (const BlockDifference& d : taken) {
        EXPECT_EQ(d.before, 0x01);
        EXPECT_EQ(d.after, 0x00);
        // Column 2, for example, spans pixels 32 to 47, and both ends must lie within the run that
        // was found.
        EXPECT_GE(d.column * 16, search.left);
        EXPECT_LE(d.column * 16 + 15, search.right);
    }
}

TEST(BlockSnapshot, PictureRoundTripsThroughAGrid) {
    const BlockSnapshot wanted = BlockSnapshot::fromPicture({"#..#", ".##.", "...."}, 0x24);
    auto grid = std::make_unique<BlockGrid>();
    restoreBlocks(*grid, wanted);
    EXPECT_EQ(grid->widthInBlocks(), 4);
    EXPECT_EQ(grid->heightInBlocks(), 3);
    // The column comes first: (3, 0) is the '#' that ends the first row, and (0, 1) is the '.'
    // that starts the second.
    EXPECT_EQ(grid->cell(3, 0), 0x24);
    EXPECT_EQ(grid->cell(0, 1), 0);
    EXPECT_TRUE(sameBlocks(wanted, BlockSnapshot::of(*grid)));
}

TEST(BlockSnapshot, ComparisonNamesEveryDifferenceUnderTheMask) {
    const BlockSnapshot a = BlockSnapshot::fromPicture({"#.", ".."}, 0x11);
    BlockSnapshot b = a;
    // Index 3 is row 1 * width 2 + column 1.
    b.cells[3] = 0x01; // (1, 1) gains a bit under 0x0F
    b.cells[0] = 0x10; // (0, 0) loses bit 0 and keeps bit 4

    // Under the high bits (0, 0) is 0x10 on both sides and (1, 1) is 0 on both, so neither edit
    // shows.
    EXPECT_TRUE(sameBlocks(a, b, 0xF0));
    const std::vector<BlockDifference> found = blockDifferences(a, b, 0x0F);
    // Stops the test here on a wrong count, as the lines below index both entries.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].column, 0);
    EXPECT_EQ(found[0].row, 0);
    EXPECT_EQ(found[0].before, 0x01);
    EXPECT_EQ(found[0].after, 0x00);
    EXPECT_EQ(found[1].column, 1);
    EXPECT_EQ(found[1].row, 1);

    const ::testing::AssertionResult result = sameBlocks(a, b, 0x0F);
    EXPECT_FALSE(result);
    const std::string message = result.message();
    // The expected picture still has its mark at (0, 0); the actual one, searched for next, has it
    // at (1, 1).
    EXPECT_NE(message.find("#.\n..\n"), std::string::npos) << message;
    EXPECT_NE(message.find("..\n.#\n"), std::string::npos) << message;
    EXPECT_NE(message.find("(1, 1): .. -> 01"), std::string::npos) << message;
}

TEST(BlockSnapshot, SnapshotsOfDifferentSizesDiffer) {
    const BlockSnapshot small = BlockSnapshot::fromPicture({".."}, 1);
    const BlockSnapshot large = BlockSnapshot::fromPicture({"...", "..#"}, 1);
    // Every block is zero on both sides, so only the heights, 1 and 2, make this comparison fail.
    EXPECT_FALSE(sameBlocks(small, BlockSnapshot::fromPicture({"..", ".."}, 1)));
    // The walk covers 3 x 2 blocks. Four of them lie outside the small snapshot, but only (2, 1)
    // is nonzero, so it alone is listed.
    const std::vector<BlockDifference> found = blockDifferences(small, large);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].column, 2);
    EXPECT_EQ(found[0].row, 1);
}

} // namespace
