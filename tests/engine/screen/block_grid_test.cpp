/*
 * Checks BlockGrid, whose cells are bytes of flag bits that each stand for 16 by 8 pixels. A test
 * fills the fixture's grid through draw or markRect, runs one operation and compares picture() or
 * a search record with hand-worked values. Positions go in as pixels, while search ranges are in
 * blocks and found rectangles come back as inclusive pixel edges. A search begins with a first
 * call and goes on with next calls on the same record, until one returns 0. Taken blocks are
 * changed in the grid itself, so a test that looks for them again has to mark them again or keep
 * their bits.
 */
#include "engine/screen/block_grid.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A grid of 8 by 6 blocks (a 128 by 48 pixel screen), drawn as text rows for comparisons.
class BlockGridTest : public ::testing::Test {
  protected:
    void SetUp() override {
        grid_ = std::make_unique<BlockGrid>();
        grid_->setSize(8, 6);
    }

    // One string per row, a hex digit per block ('.' for 0).
    std::vector<std::string> picture() const {
        std::vector<std::string> rows;
        for (int r = 0; r < grid_->heightInBlocks(); ++r) {
            std::string row;
            for (int c = 0; c < grid_->widthInBlocks(); ++c) {
                const uint8_t cell = grid_->cell(c, r);
                // The test for '.' uses the whole byte but the digit shows just the low four bits,
                // so a cell of 0x10 would print as '0'. The tests here stay below 16.
                row += cell == 0 ? '.' : "0123456789ABCDEF"[cell & 0xF];
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Passes the same pixel as both corners, which marks exactly one block because the edges are
    // inclusive: a '3' in column 1 of row 1 becomes markRect(3, 16, 8, 16, 8). Dots are skipped,
    // not cleared, so earlier contents stay unless the caller clears the grid first.
    void draw(const std::vector<std::string>& rows) {
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < static_cast<int>(rows[r].size()); ++c)
                if (rows[r][c] != '.')
                    grid_->markRect(static_cast<uint8_t>(std::stoi(std::string(1, rows[r][c]), nullptr, 16)),
                                    16 * c, 8 * r, 16 * c, 8 * r);
    }

    // The range is wider than the grid on all four sides, so these searches also depend on the
    // first call clamping it. A taken block is left with its old value ANDed with keep: 3 with
    // 0xFE becomes 2.
    static BlockRunSearch search(uint8_t test, uint8_t keep) {
        BlockRunSearch s{};
        s.testMask = test;
        s.keepMask = keep;
        s.rangeLeft = -5;
        s.rangeTop = -5;
        s.rangeRight = 1000;
        s.rangeBottom = 1000;
        return s;
    }

    std::unique_ptr<BlockGrid> grid_;
};

using Rows = std::vector<std::string>;

// Corners are in pixels, and both belong to the rectangle.
struct MarkCase {
    const char* name;
    int32_t x1, y1, x2, y2;
    Rows expected;
};

// The "inside" case runs from x 17 to 48, columns 1 to 3, and from y 9 to 16, rows 1 to 2. The
// last case needs division that rounds down: -1 / 16 truncated to 0 would wrongly mark column 0.
TEST_F(BlockGridTest, MarkRectClipsToTheGrid) {
    const Rows empty(6, "........");
    const MarkCase cases[] = {
        {"wholly left", -40, 0, -1, 20, empty},
        {"wholly above", 0, -30, 50, -1, empty},
        {"starts at the right edge", 128, 0, 200, 20, empty},
        {"starts at the bottom edge", 0, 48, 20, 90, empty},
        {"crossed corners", 40, 20, 10, 10, empty},
        {"inside", 17, 9, 48, 16, {"........", ".111....", ".111....", "........", "........", "........"}},
        {"overhangs left and top",
         -100,
         -100,
         15,
         7,
         {"1.......", "........", "........", "........", "........", "........"}},
        {"overhangs right and bottom",
         120,
         40,
         999,
         999,
         {"........", "........", "........", "........", "........", ".......1"}},
        {"a right edge of -1 pixel is block -1", -20, 0, -1, 7, empty},
    };
    for (const MarkCase& c : cases) {
        grid_->clear();
        grid_->markRect(1, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(picture(), c.expected) << c.name;
    }
}

TEST_F(BlockGridTest, MarkSpriteRectCoversTheFrameAtItsOffsets) {
    // x offset -20, y offset 4, width 40, height 9: pixels 30..69 by 14..22 when drawn at (50, 10).
    const uint8_t header[9] = {0xEC, 0xFF, 0x04, 0x00, 40, 0, 9, 0, 0xA1};
    // The first two header bytes are the little-endian value 0xFFEC, which is -20. Pixels 30 to 69
    // touch columns 1 to 4, and 14 to 22 touch rows 1 and 2.
    grid_->markSpriteRect(2, 50, 10, reinterpret_cast<const SpriteFrame*>(header));
    EXPECT_EQ(picture(), (Rows{"........", ".2222...", ".2222...", "........", "........", "........"}));
}

// The rectangle is the single block at column 1, row 1, which drops from 3 to 2. clearPlane takes
// a bit mask, not a bit number, so 2 then empties that block and leaves 1 in the others.
TEST_F(BlockGridTest, ClearRectAndClearPlaneRemoveOnlyTheirBits) {
    grid_->markRect(3, 0, 0, 127, 47);
    grid_->clearRect(1, 16, 8, 31, 15);
    grid_->clearPlane(2);
    EXPECT_EQ(picture(), (Rows{"11111111", "1.111111", "11111111", "11111111", "11111111", "11111111"}));
}

TEST_F(BlockGridTest, SetSizeKeepsWithinTheCapacity) {
    grid_->setSize(100, 200);
    EXPECT_EQ(grid_->widthInBlocks(), BLOCK_GRID_COLUMNS);
    EXPECT_EQ(grid_->heightInBlocks(), BLOCK_GRID_ROWS);
    // This starts at column 62, row 87, far outside the fixture's 8 by 6, so the marked cell shows
    // that clipping follows the new size.
    grid_->markRect(1, 1000, 700, 5000, 5000);
    EXPECT_EQ(grid_->cell(63, 95), 1);
    grid_->setSize(-1, 3);
    EXPECT_EQ(grid_->widthInBlocks(), 0);
}

struct ScrollCase {
    const char* name;
    int32_t dx, dy;
    Rows expected;
};

// Pixel distances become whole blocks: -8 rounds down to one column left, and 15 down is one row.
// Blocks pushed over an edge are lost and the vacated ones are empty, as in "one column right",
// where the 5 disappears.
TEST_F(BlockGridTest, ScrollMovesTheContentsWithThePicture) {
    const Rows start = {"12......", ".3......", "........", "........", "......45", ".......6"};
    const ScrollCase cases[] = {
        {"no move", 0, 0, start},
        {"a whole width right", 16 * 8, 0, Rows(6, "........")},
        {"more than the height down", 0, 8 * 7, Rows(6, "........")},
        {"minus 8 is one column left",
         -8,
         0,
         {"2.......", "3.......", "........", "........", ".....45.", "......6."}},
        {"one column right", 16, 0, {".12.....", "..3.....", "........", "........", ".......4", "........"}},
        {"one row down", 0, 8, {"........", "12......", ".3......", "........", "........", "......45"}},
        {"a row up and two columns right",
         32,
         -8,
         {"...3....", "........", "........", "........", "........", "........"}},
        {"a row down and a column left",
         -16,
         15,
         {"........", "2.......", "3.......", "........", "........", ".....45."}},
    };
    for (const ScrollCase& c : cases) {
        grid_->clear();
        draw(start);
        grid_->scroll(c.dx, c.dy);
        EXPECT_EQ(picture(), c.expected) << c.name;
    }
}

// The run starts with columns 2 and 3 of row 0 and cannot grow down, because row 1 also has marked
// blocks beside them. The base is therefore found whole by the next call, as columns 0 to 5 of
// rows 1 and 2.
TEST_F(BlockGridTest, UpsideDownTComesOutAsTheBarThenTheBase) {
    draw({"..11....", "111111..", "111111..", "........", "........", "........"});
    BlockRunSearch s = search(1, 0xFE);
    ASSERT_EQ(grid_->firstRunAny(&s), 1u);
    EXPECT_EQ((std::vector<int32_t>{s.left, s.top, s.right, s.bottom}), (std::vector<int32_t>{32, 0, 63, 7}));
    ASSERT_EQ(grid_->nextRunAny(&s), 1u);
    EXPECT_EQ((std::vector<int32_t>{s.left, s.top, s.right, s.bottom}), (std::vector<int32_t>{0, 8, 95, 23}));
    EXPECT_EQ(grid_->nextRunAny(&s), 0u);
    EXPECT_EQ(picture(), Rows(6, "........"));
    // A fresh record finds nothing since keep mask 0xFE removed the tested bit. Another first call
    // on the same record restarts the search and sees the newly marked block at column 6, row 5.
    BlockRunSearch again = search(1, 0xFE);
    EXPECT_EQ(grid_->firstRunAny(&again), 0u);
    grid_->markRect(1, 100, 40, 100, 40);
    ASSERT_EQ(grid_->firstRunAny(&again), 1u);
    EXPECT_EQ(again.left, 96);
    EXPECT_EQ(again.top, 40);
}

TEST_F(BlockGridTest, RunStopsAboveARowThatWidensOnEitherSide) {
    draw({".11.....", ".11.....", ".111....", "........", "........", "........"});
    BlockRunSearch s = search(1, 0);
    ASSERT_EQ(grid_->firstRunAny(&s), 1u);
    EXPECT_EQ((std::vector<int32_t>{s.left, s.top, s.right, s.bottom}),
              (std::vector<int32_t>{16, 0, 47, 15}));
    ASSERT_EQ(grid_->nextRunAny(&s), 1u);
    EXPECT_EQ((std::vector<int32_t>{s.left, s.top, s.right, s.bottom}),
              (std::vector<int32_t>{16, 16, 63, 23}));
}

// The right end of the range is exclusive, so 1 to 3 means columns 1 and 2. Row 1 is also marked
// in columns 0 and 3, but those lie outside the range and the run still covers both rows. They
// also stay in the grid.
TEST_F(BlockGridTest, NeighboursOutsideTheRangeDoNotStopARun) {
    draw({".11.....", "1111....", "........", "........", "........", "........"});
    BlockRunSearch s = search(1, 0);
    s.rangeLeft = 1;
    s.rangeRight = 3;
    ASSERT_EQ(grid_->firstRunAny(&s), 1u);
    EXPECT_EQ((std::vector<int32_t>{s.left, s.top, s.right, s.bottom}),
              (std::vector<int32_t>{16, 0, 47, 15}));
    EXPECT_EQ(picture(), (Rows{"........", "1..1....", "........", "........", "........", "........"}));
}

// The record is clamped even when nothing is found. Right and bottom become the grid's size, one
// past the last block.
TEST_F(BlockGridTest, FirstRunClampsTheRangeIntoTheRecord) {
    BlockRunSearch s = search(1, 0);
    EXPECT_EQ(grid_->firstRunAny(&s), 0u);
    EXPECT_EQ((std::vector<int32_t>{s.rangeLeft, s.rangeTop, s.rangeRight, s.rangeBottom}),
              (std::vector<int32_t>{0, 0, 8, 6}));
}

TEST_F(BlockGridTest, KeepMaskDecidesWhatATakenBlockKeeps) {
    draw({"3.......", "........", "........", "........", "........", "........"});
    // Keeping all bits leaves the block at 3, which is why the second search can find it again.
    BlockRunSearch s = search(1, 0xFF);
    ASSERT_EQ(grid_->firstRunAny(&s), 1u);
    EXPECT_EQ(grid_->cell(0, 0), 3);
    BlockRunSearch cleared = search(1, 0xFE);
    ASSERT_EQ(grid_->firstRunAny(&cleared), 1u);
    EXPECT_EQ(grid_->cell(0, 0), 2);
}

// The block holding 1 lacks bit 2, so the run begins at column 1. Row 1 has just column 2 marked,
// which is too narrow to extend the run and becomes a run of its own.
TEST_F(BlockGridTest, AllSearchNeedsEveryTestBit) {
    draw({"1333....", "..3.....", "........", "........", "........", "........"});
    BlockRunSearch s = search(3, 0);
    ASSERT_EQ(grid_->firstRunAll(&s), 1u);
    EXPECT_EQ((std::vector<int32_t>{s.left, s.top, s.right, s.bottom}), (std::vector<int32_t>{16, 0, 63, 7}));
    ASSERT_EQ(grid_->nextRunAll(&s), 1u);
    EXPECT_EQ((std::vector<int32_t>{s.left, s.top, s.right, s.bottom}),
              (std::vector<int32_t>{32, 8, 47, 15}));
    EXPECT_EQ(grid_->nextRunAll(&s), 0u);
    EXPECT_EQ(grid_->cell(0, 0), 1);
}

TEST_F(BlockGridTest, EitherRunFollowsTheBitsOfItsFirstBlock) {
    // Mask A = 1, mask B = 2. The first block has only A: the run takes A blocks (clearing B in
    // them too) and stops at a block with only B.
    draw({"1321....", "33......", "2.......", "........", "........", "........"});
    // Zeroing the record puts the left and top of the range at 0, so the right and bottom are all
    // that is left to set.
    BlockEitherSearch s{};
    s.maskA = 1;
    s.maskB = 2;
    s.rangeRight = 8;
    s.rangeBottom = 6;
    ASSERT_EQ(grid_->firstRunEither(&s), 1u);
    EXPECT_EQ(s.foundBits, 1);
    EXPECT_EQ((std::vector<int32_t>{s.left, s.top, s.right, s.bottom}), (std::vector<int32_t>{0, 0, 31, 15}));
    EXPECT_EQ(picture(), (Rows{"..21....", "........", "2.......", "........", "........", "........"}));
    ASSERT_EQ(grid_->nextRunEither(&s), 1u);
    EXPECT_EQ(s.foundBits, 2);
    EXPECT_EQ((std::vector<int32_t>{s.left, s.top, s.right, s.bottom}), (std::vector<int32_t>{32, 0, 47, 7}));
    // This is the block at column 3 of row 0, which ended the previous run because it has only
    // mask A.
    ASSERT_EQ(grid_->nextRunEither(&s), 1u);
    EXPECT_EQ(s.foundBits, 1);
    ASSERT_EQ(grid_->nextRunEither(&s), 1u);
    EXPECT_EQ((std::vector<int32_t>{s.left, s.top, s.right, s.bottom}),
              (std::vector<int32_t>{0, 16, 15, 23}));
    EXPECT_EQ(grid_->nextRunEither(&s), 0u);
}

// Row 1 is wider than the run on both sides, which would stop an "any" search after row 0. Here
// the run goes on through column 1 of row 1, down to pixel 15.
TEST_F(BlockGridTest, EitherRunHasNoNeighbourTest) {
    draw({".1......", "111.....", "........", "........", "........", "........"});
    BlockEitherSearch s{};
    s.maskA = 1;
    s.rangeRight = 8;
    s.rangeBottom = 6;
    ASSERT_EQ(grid_->firstRunEither(&s), 1u);
    EXPECT_EQ((std::vector<int32_t>{s.left, s.top, s.right, s.bottom}),
              (std::vector<int32_t>{16, 0, 31, 15}));
}

} // namespace
