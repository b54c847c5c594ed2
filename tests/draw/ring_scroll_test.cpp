// Scrolling the rings: the origin moves instead of the pixels, the spare rows and the depth keys
// follow, and what stays on screen keeps its place on the ground.
#include "tests/draw/ring_fixture.h"

#include <vector>

namespace {

// Origins are even byte offsets from 0 to S - 2, the last pixel of the ring.
constexpr int32_t S = SCREEN_WIDTH * SCREEN_HEIGHT * 2; // bytes per screen

class RingScroll : public RingTest {
  protected:
    // A value per screen pixel and ring that tells where it was.
    static uint16_t tag(int32_t x, int32_t y, int32_t which) {
        // The result is odd, so it never equals a zeroed word. Before the cut to 16 bits, a step
        // in x adds 14, a step in y 262 and the next ring 8198, so a shift by one pixel or a
        // mixed-up ring shows.
        return static_cast<uint16_t>((x * 7 + y * 131 + which * 4099) * 2 + 1);
    }

    // Writes through the screen accessors, so the origin must be set first. Words that are not on
    // the screen keep what they held.
    void tagScreen() {
        for (int32_t y = 0; y < SCREEN_HEIGHT; ++y) {
            for (int32_t x = 0; x < SCREEN_WIDTH; ++x) {
                work(x, y) = tag(x, y, 0);
                background(x, y) = tag(x, y, 1);
                // The row key is a multiple of 32, which leaves the low bits free for flags: x =
                // 10 in row 3 gives 96 + 2 = 98.
                depth(x, y) = static_cast<uint16_t>(y * 32 + (x & 7)); // terrain key and some flags
            }
        }
    }
};

TEST_F(RingScroll, ZeroScrollChangesNothing) {
    // The start, a place inside the first row, one in mid-ring and the last pixel, where wrapRow
    // is 1.
    for (int32_t origin : {0, 2 * 37, 100 * SCREEN_WIDTH * 2 + 2 * 5, S - 2}) {
        SCOPED_TRACE(origin);
        fillRingsRandomly(static_cast<uint32_t>(origin));
        setOrigin(origin);
        const RingSnapshot before = snapshot();
        const int32_t wrapRow = desc->wrapRow;
        desc->draw.scrollRing(0, 0);
        EXPECT_EQ(desc->ringOrigin, origin);
        EXPECT_EQ(desc->wrapRow, wrapRow);
        EXPECT_TRUE(sameRings(snapshot(), before));
    }
}

TEST_F(RingScroll, TwoScrollsLeaveTheOriginOfOneByTheirSum) {
    // Some sums carry over: SCREEN_WIDTH - 1 and then 1 to the right is a full row, the same
    // origin as one row down, and SCREEN_HEIGHT + 1 rows down come to one row after wrapping round
    // the ring.
    const struct {
        int32_t dx1, dy1, dx2, dy2;
    } cases[] = {
        {3, 4, 5, 6},
        {-1, 0, -1, 0},
        {-1, -1, 2, 2},
        {SCREEN_WIDTH - 1, 0, 1, 0},
        {0, SCREEN_HEIGHT - 1, 0, 2},
        {-SCREEN_WIDTH, -SCREEN_HEIGHT, 7, -3},
        {12345, -54321, -999, 777},
        {0, 3 * SCREEN_HEIGHT, -5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx1 << "," << c.dy1 << " then " << c.dx2 << "," << c.dy2);
        for (int32_t start : {0, 2 * 17 + 40 * SCREEN_WIDTH * 2, S - 2}) {
            setOrigin(start);
            desc->draw.scrollRing(c.dx1, c.dy1);
            desc->draw.scrollRing(c.dx2, c.dy2);
            const int32_t origin = desc->ringOrigin;
            const int32_t wrapRow = desc->wrapRow;
            // The single scroll has to begin at the same origin as the pair, whose result is saved
            // above.
            setOrigin(start);
            desc->draw.scrollRing(c.dx1 + c.dx2, c.dy1 + c.dy2);
            EXPECT_EQ(desc->ringOrigin, origin);
            EXPECT_EQ(desc->wrapRow, wrapRow);
            EXPECT_GE(origin, 0);
            EXPECT_LT(origin, S);
            // A pixel is two bytes, so an odd origin would split words.
            EXPECT_EQ(origin % 2, 0);
        }
    }
}

TEST_F(RingScroll, ScrollDownByEightMovesRowHundredToNinetyTwoWithItsKey) {
    // Gives row 100 the key 3200. After the scroll its pixels are in row 92, where the key has to
    // be 2944, so the scroll must rewrite the depth words and not just move the origin.
    desc->draw.resetDepthPlane();
    for (int32_t x = 0; x < SCREEN_WIDTH; ++x)
        background(x, 100) = static_cast<uint16_t>(0x1000 + x);
    desc->draw.scrollRing(0, 8);
    for (int32_t x = 0; x < SCREEN_WIDTH; ++x) {
        ASSERT_EQ(background(x, 92), 0x1000 + x) << x;
        ASSERT_EQ(depth(x, 92), 92 * 32) << x;
    }
}

TEST_F(RingScroll, OneLeftFromTheStartWrapsToTheLastPixelAndCopiesTheFirstRowToTheSpareRow) {
    fillRingsRandomly(7);
    setOrigin(0);
    const RingSnapshot before = snapshot();
    desc->draw.scrollRing(-1, 0);
    // Two bytes before 0 wraps to the last pixel. Screen pixel (0, 0) is then word S / 2 - 1, and
    // the rest of that row runs on into the spare row at S / 2.
    EXPECT_EQ(desc->ringOrigin, S - 2);
    EXPECT_EQ(desc->wrapRow, 1);
    const RingSnapshot after = snapshot();
    const std::vector<uint16_t>* rings[][2] = {
        {&before.work, &after.work}, {&before.background, &after.background}, {&before.depth, &after.depth}};
    // The depth ring can be compared unchanged like the others because dy is 0 and no key shifts.
    for (auto& pair : rings) {
        for (int32_t x = 0; x < SCREEN_WIDTH; ++x)
            ASSERT_EQ((*pair[1])[S / 2 + x], (*pair[0])[x]) << x;
    }
    // Screen pixel (1, 0) is the pixel that was at (0, 0).
    EXPECT_EQ(after.work[S / 2], before.work[0]);
}

TEST_F(RingScroll, PixelsThatStayOnScreenKeepTheirPlaceOnTheGroundAndTerrainKeysFollowTheirRows) {
    // In the last two cases a single pixel stays on screen, moving from one corner to the opposite
    // one.
    const struct {
        int32_t origin; // byte offset before the scroll
        int32_t dx, dy;
    } cases[] = {
        {0, 0, 8},
        {0, -1, 0},
        {0, -1, -1},
        {0, 5, 3},
        {2 * 3, -5, 2},                  // the origin's column crosses to the row before
        {2 * (SCREEN_WIDTH - 2), 4, -3}, // ... and to the row after
        {2 * (SCREEN_WIDTH - 1), 1, 0},  // exactly onto the next row's start
        {S - 2, 1, 1},                   // from the last pixel back to the start
        {2 * (50 * SCREEN_WIDTH + 300), -299, -40},
        {2 * (50 * SCREEN_WIDTH + 300), 400, 60},
        {2 * (SCREEN_HEIGHT - 1) * SCREEN_WIDTH + 2 * 10, -11, 1},
        {0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1},
        {0, 1 - SCREEN_WIDTH, 1 - SCREEN_HEIGHT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin << " by " << c.dx << "," << c.dy);
        // Filled at random before tagging, so words outside the tagged screen hold no known value
        // that could pass by accident.
        fillRingsRandomly(static_cast<uint32_t>(c.origin + c.dx));
        setOrigin(c.origin);
        tagScreen();
        desc->draw.scrollRing(c.dx, c.dy);
        int mismatches = 0;
        for (int32_t y = 0; y < SCREEN_HEIGHT; ++y) {
            for (int32_t x = 0; x < SCREEN_WIDTH; ++x) {
                // A positive scroll moves the view right and down, so a pixel now at (x, y) was at
                // (x + dx, y + dy).
                const int32_t fromX = x + c.dx;
                const int32_t fromY = y + c.dy;
                if (fromX < 0 || fromX >= SCREEN_WIDTH || fromY < 0 || fromY >= SCREEN_HEIGHT)
                    continue; // newly exposed: stale until the caller redraws it
                // The key follows the new row while the flags travel with the pixel. After
                // scrolling down by 8, pixel (4, 100) moves to (4, 92) and its depth word goes
                // from 3204 to 2948.
                const uint16_t key = static_cast<uint16_t>(y * 32 + (fromX & 7));
                // The counter rises only on a mismatch, through the short-circuit; five are
                // reported, and the check after the loops still sees the full count.
                if ((work(x, y) != tag(fromX, fromY, 0) || background(x, y) != tag(fromX, fromY, 1) ||
                     depth(x, y) != key) &&
                    ++mismatches <= 5)
                    ADD_FAILURE() << "screen (" << x << ", " << y << ") does not hold what was at (" << fromX
                                  << ", " << fromY << ")";
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(RingScroll, DepthKeyShiftWrapsModuloOneWordAndLeavesTheNeighbourAlone) {
    // 65504 is 2047 * 32, so one more row gives 65536, which is 0 in a 16-bit word. If two words
    // were added as one 32-bit number, the carry would turn the neighbour into 0x7FE8.
    depth(10, 20) = 65504;
    depth(11, 20) = 0x7FE7;
    depth(9, 20) = 0xFFFF;
    shiftDepthKeys(10, 20, 1, 1, 1);
    EXPECT_EQ(depth(10, 20), 0);
    EXPECT_EQ(depth(11, 20), 0x7FE7);
    EXPECT_EQ(depth(9, 20), 0xFFFF);

    // Scrolling the view up by one row shifts every kept key by +1 row, each word by itself.
    depth(10, 20) = 65504;
    // The neighbour's own shift gives 0x8007, with its low flag bits kept.
    depth(11, 20) = 0x7FE7;
    desc->draw.scrollRing(0, -1);
    EXPECT_EQ(depth(10, 21), 0);
    EXPECT_EQ(depth(11, 21), static_cast<uint16_t>(0x7FE7 + 32));
}

TEST_F(RingScroll, ScrollsOfAWholeScreenOrMoreShiftNoKeys) {
    // After a whole screen no earlier pixel is still visible, so there is no key to carry over.
    // The extreme values also check that the origin stays in range where dy * SCREEN_WIDTH would
    // overflow 32 bits.
    for (int32_t dy : {SCREEN_HEIGHT, -SCREEN_HEIGHT, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(dy);
        setOrigin(0);
        // With one value in the whole depth ring, copying a row to the spare row changes nothing,
        // but shifting a key would.
        fillRings(0, 0, 0x1234);
        desc->draw.scrollRing(0, dy);
        const RingSnapshot after = snapshot();
        for (uint16_t word : after.depth)
            ASSERT_EQ(word, 0x1234);
        EXPECT_GE(desc->ringOrigin, 0);
        EXPECT_LT(desc->ringOrigin, S);
    }
    // Only the origin's range is checked here, as dy = 1 would not leave the depth words out of
    // play.
    for (int32_t dx : {INT32_MIN, INT32_MAX}) {
        setOrigin(0);
        desc->draw.scrollRing(dx, 1);
        EXPECT_GE(desc->ringOrigin, 0);
        EXPECT_LT(desc->ringOrigin, S);
    }
}

} // namespace
