// Rectangle operations on the rings: restoring the work ring from the background, copying the work
// ring into an image, and the depth plane's flag and reset. Each is cut to the screen and runs on
// across wrapRow.
#include "tests/draw/ring_fixture.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Rect {
    int32_t x, y, w, h;
};

// The rectangle as far as it lies on the screen; empty when w or h is not positive.
bool onScreen(Rect& r) {
    // The sums are taken in 64 bits because x + w can pass the 32-bit range, as INT32_MAX - 2 plus
    // INT32_MAX does. With x = -8 and w = 16, x0 is 0 and x1 is 8, so 8 columns are left.
    const int64_t x0 = std::max<int64_t>(r.x, 0);
    const int64_t y0 = std::max<int64_t>(r.y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{r.x} + r.w, SCREEN_WIDTH);
    const int64_t y1 = std::min<int64_t>(int64_t{r.y} + r.h, SCREEN_HEIGHT);
    if (r.w <= 0 || r.h <= 0 || x0 >= x1 || y0 >= y1)
        return false;
    // Written only when something is left; on false the rectangle keeps its uncut values.
    r = {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
         static_cast<int32_t>(y1 - y0)};
    return true;
}

// An operation under test and what it does to one word, given the word's index in the rings.
struct RectOperation {
    std::string name;
    std::function<void(ScreenDesc*, const Rect&)> call;
    // Applied to a snapshot, not to the live rings, once per pixel of the cut rectangle.
    std::function<void(RingSnapshot&, int32_t index)> expect;
};

// Both entries work on each word by itself, so the expected result does not depend on the order of
// the pixels. The depth flag is the bit of value 4: 0x0027 becomes 0x0023 and the other bits stay.
std::vector<RectOperation> operations() {
    return {
        {"restoreRectFromBackground",
         [](ScreenDesc* d, const Rect& r) { d->draw.restoreRectFromBackground(r.x, r.y, r.w, r.h); },
         [](RingSnapshot& s, int32_t i) { s.work[i] = s.background[i]; }},
        {"clearDepthFlag", [](ScreenDesc* d, const Rect& r) { d->draw.clearDepthFlag(r.x, r.y, r.w, r.h); },
         [](RingSnapshot& s, int32_t i) { s.depth[i] = static_cast<uint16_t>(s.depth[i] & ~4u); }},
    };
}

class RingRect : public RingTest {
  protected:
    // Works out the expected rings pixel by pixel through screenIndex, so the origin and wrapRow
    // must still be the ones the operation ran with. The rectangle is a copy, so cutting it here
    // leaves the caller's alone, and an empty cut expects no change at all.
    RingSnapshot expectOn(const RingSnapshot& before, Rect r, const RectOperation& operation) {
        RingSnapshot expected = before;
        if (!onScreen(r))
            return expected;
        for (int32_t y = r.y; y < r.y + r.h; ++y) {
            for (int32_t x = r.x; x < r.x + r.w; ++x)
                operation.expect(expected, screenIndex(x, y));
        }
        return expected;
    }
};

TEST_F(RingRect, OperationsChangeExactlyTheirRectangleCutToTheScreen) {
    // The rectangle at (-8, -8) is cut to 8 by 8 pixels, while INT32_MIN plus INT32_MAX ends at
    // -1, still off the screen. The rings are not refilled between rectangles, so changes pile up
    // in this order.
    const Rect rects[] = {
        {16, 10, 64, 20},
        {-8, -8, 16, 16},
        {SCREEN_WIDTH - 4, SCREEN_HEIGHT - 2, 64, 64},
        {-100, 5, SCREEN_WIDTH + 200, 3},
        {SCREEN_WIDTH, 0, 8, 8},
        {0, SCREEN_HEIGHT, 8, 8},
        {5, 5, 0, 10},
        {5, 5, -4, 10},
        {INT32_MAX - 2, INT32_MAX - 2, INT32_MAX, INT32_MAX},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
        {3, 4, 5, 6},
        {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}, // last: it leaves nothing for the others to change
    };
    for (const RectOperation& operation : operations()) {
        // Origin 0 has no wrap. The other starts at ring row 123, column 45, so wrapRow is
        // SCREEN_HEIGHT - 123 and the screen row just before it ends 45 words into the spare row.
        for (int32_t origin : {0, 2 * (123 * SCREEN_WIDTH + 45)}) {
            fillRingsRandomly(static_cast<uint32_t>(origin + 1));
            setOrigin(origin);
            for (const Rect& r : rects) {
                SCOPED_TRACE(testing::Message() << operation.name << " origin " << origin << " rect " << r.x
                                                << "," << r.y << " " << r.w << "x" << r.h);
                // Taken anew for each rectangle, since the earlier ones have already changed the
                // rings.
                const RingSnapshot before = snapshot();
                operation.call(desc, r);
                const RingSnapshot expected = expectOn(before, r, operation);
                // Comparing in place avoids copying the rings when they match; the snapshot for
                // the message is made only on a mismatch.
                if (!ringsHold(expected)) {
                    EXPECT_TRUE(sameRings(snapshot(), expected));
                }
            }
        }
    }
}

TEST_F(RingRect, RectangleAcrossWrapRowEqualsTheTwoOperationsSplitThere) {
    for (const RectOperation& operation : operations()) {
        SCOPED_TRACE(operation.name);
        const int32_t origin =
            2 * (200 * SCREEN_WIDTH + 77); // wrapRow lies mid-screen; rows use the spare row
        fillRingsRandomly(99);
        setOrigin(origin);
        const int32_t wrapRow = desc->wrapRow;
        const RingSnapshot start = snapshot();
        const Rect whole{40, wrapRow - 7, 120, 20};
        operation.call(desc, whole);
        const RingSnapshot once = snapshot();

        // The same seed gives the same words, so both runs start from one state; the assertion
        // below ends the test if they do not, as the comparison would then mean nothing.
        fillRingsRandomly(99);
        setOrigin(origin);
        ASSERT_TRUE(sameRings(snapshot(), start));
        // Rows wrapRow - 7 to wrapRow - 1 go first, then 13 rows from wrapRow on: together the 20
        // rows of the whole rectangle.
        operation.call(desc, {40, wrapRow - 7, 120, 7});
        operation.call(desc, {40, wrapRow, 120, 13});
        EXPECT_TRUE(sameRings(snapshot(), once));
        EXPECT_FALSE(sameRings(once, start)); // the operation did something
    }
}

TEST_F(RingRect, CopyToImageTakesTheWorkRingAcrossWrapRowAndIsCutToScreenAndImage) {
    // Counted in pixels, not bytes: image row iy starts at word iy * PITCH.
    constexpr int32_t PITCH = 50;
    constexpr int32_t ROWS = 40;
    const struct {
        Rect r;
        int32_t dstX, dstY;
    } cases[] = {
        {{10, 0, 30, 20}, 5, 3},
        {{-5, -6, 30, 20}, 0, 0},  // cut on the screen's side: the image shifts with it
        {{10, 10, 80, 10}, 10, 0}, // cut to the image's row length
        {{SCREEN_WIDTH - 8, SCREEN_HEIGHT - 4, 30, 30}, 0, 0},
        {{10, 10, 10, 10}, -3, -2},   // cut on the image's side
        {{10, 10, 10, 10}, PITCH, 0}, // wholly past the image's rows
        {{INT32_MIN, 0, INT32_MAX, 5}, 0, 0},
    };
    const int32_t origin = 2 * (300 * SCREEN_WIDTH + 11);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r.x << "," << c.r.y << " " << c.r.w << "x" << c.r.h << " to "
                                        << c.dstX << "," << c.dstY);
        fillRingsRandomly(5);
        setOrigin(origin);
        // The filling and the 64 words after the last row make a write outside the expected pixels
        // show up in the comparison.
        std::vector<uint16_t> image(static_cast<size_t>(PITCH) * ROWS + 64, 0xABCD);
        std::vector<uint16_t> expected = image;
        // The caps keep the INT32_MAX width from running the loop that long. They lose nothing:
        // with offsets no lower than -3 and -2, the image is passed after 53 columns and 42 rows.
        for (int32_t row = 0; row < c.r.h && row < 64; ++row) {
            for (int32_t column = 0; column < c.r.w && column < SCREEN_WIDTH + 64; ++column) {
                const int64_t sx = int64_t{c.r.x} + column;
                const int64_t sy = int64_t{c.r.y} + row;
                const int64_t ix = int64_t{c.dstX} + column;
                const int64_t iy = int64_t{c.dstY} + row;
                // A pixel is expected only when both its screen place and its image place exist.
                // For the rectangle at (-5, -6), screen pixel (0, 0) is column 5 of row 6, so it
                // lands at image (5, 6).
                if (sx < 0 || sx >= SCREEN_WIDTH || sy < 0 || sy >= SCREEN_HEIGHT || ix < 0 || ix >= PITCH ||
                    iy < 0 || iy >= ROWS)
                    continue;
                expected[iy * PITCH + ix] = work(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
            }
        }
        const RingSnapshot before = snapshot();
        // The image has ROWS rows; the rectangles keep to them by their heights.
        desc->draw.copyRectToImage(c.r.x, c.r.y, c.r.w, std::min(c.r.h, ROWS - std::max(c.dstY, 0)), c.dstX,
                                   c.dstY, PITCH, image.data());
        EXPECT_EQ(image, expected);
        EXPECT_TRUE(sameRings(snapshot(), before));
    }
}

// A zero pitch, a negative pitch and a null image are tried one at a time with an otherwise valid
// rectangle, so each must be refused for its own sake.
TEST_F(RingRect, CopyToImageWithoutImageOrPitchDoesNothing) {
    std::vector<uint16_t> image(64, 7);
    desc->draw.copyRectToImage(0, 0, 4, 4, 0, 0, 0, image.data());
    desc->draw.copyRectToImage(0, 0, 4, 4, 0, 0, -8, image.data());
    desc->draw.copyRectToImage(0, 0, 4, 4, 0, 0, 8, nullptr);
    EXPECT_EQ(image, std::vector<uint16_t>(64, 7));
}

TEST_F(RingRect, ResetDepthPlaneGivesTheClipAreaTerrainKeysAndNothingElse) {
    for (int32_t origin : {0, 2 * (250 * SCREEN_WIDTH + 3)}) {
        fillRingsRandomly(11);
        setOrigin(origin);
        // The clip bounds are inclusive. With origin 0, wrapRow equals SCREEN_HEIGHT and the
        // bottom is held to the last row; with the other origin the area covers 30 rows before
        // wrapRow and 31 from it on.
        setClip(20, desc->wrapRow - 30, 300, std::min(desc->wrapRow + 30, SCREEN_HEIGHT - 1));
        RingSnapshot expected = snapshot();
        for (int32_t y = desc->clipTop; y <= desc->clipBottom; ++y) {
            // The key comes from the screen row, not the ring row: row 100 gets 3200 wherever the
            // origin lies.
            for (int32_t x = desc->clipLeft; x <= desc->clipRight; ++x)
                expected.depth[screenIndex(x, y)] = static_cast<uint16_t>(y * 32);
        }
        desc->draw.resetDepthPlane();
        EXPECT_TRUE(sameRings(snapshot(), expected));
    }
}

TEST_F(RingRect, ResetDepthPlaneKeepsToTheScreenWhateverTheClipFieldsSay) {
    fillRingsRandomly(12);
    // setClip stores the fields as given, so the 50 pixels too many on each side reach
    // resetDepthPlane uncut.
    setClip(-50, -50, SCREEN_WIDTH + 50, SCREEN_HEIGHT + 50);
    RingSnapshot expected = snapshot();
    for (int32_t y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int32_t x = 0; x < SCREEN_WIDTH; ++x)
            expected.depth[screenIndex(x, y)] = static_cast<uint16_t>(y * 32);
    }
    desc->draw.resetDepthPlane();
    EXPECT_TRUE(sameRings(snapshot(), expected));
}

} // namespace
