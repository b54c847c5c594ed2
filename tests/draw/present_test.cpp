// Copies to the screen (from the work ring, from a memory image) and between memory images.
#include "tests/draw/draw_fixture.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// A value that differs between neighbouring pixels, rows and pictures.
uint16_t tag(int32_t x, int32_t y, int32_t picture = 0) {
    // The cast wraps the sum to 16 bits. The leading 1 keeps pixel (0, 0) of picture 0 apart from
    // a black surface; tag(5, 6, 3) is 1 + 5 + 4866 + 23757 = 28629.
    return static_cast<uint16_t>(1 + x + y * 811 + picture * 7919);
}

// Base for the tests that write to the screen: it starts from a zeroed work ring and compares the
// whole surface afterwards. A test opens a screen, fills its source, copies, and then calls
// expectSurfaceRect.
class Presentation : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        // Runs after the base SetUp, because desc must exist by then. It clears the spare row as
        // well, which fillWorkRing does not write.
        std::fill(desc->workBuffer, desc->workBuffer + RING_BUFFER_WORDS, uint16_t{0});
    }

    // Work ring pixels of an unscrolled ring.
    void fillWorkRing() {
        for (int32_t y = 0; y < SCREEN_HEIGHT; ++y) {
            for (int32_t x = 0; x < SCREEN_WIDTH; ++x)
                desc->workBuffer[y * SCREEN_WIDTH + x] = tag(x, y);
        }
    }

    // Checks that exactly the rectangle [x0, x1) x [y0, y1) of the surface holds expected(x, y).
    template <typename Expected>
    void expectSurfaceRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Expected expected) {
        // The bounds come from the surface itself, so the check also fits a screen smaller than
        // the build. A failed ASSERT leaves just this helper, and the calling test goes on.
        DDSurfaceDesc surface;
        ASSERT_EQ(desc->primarySurface->GetSurfaceDesc(&surface), DD_OK);
        int mismatches = 0;
        for (int32_t y = 0; y < static_cast<int32_t>(surface.height); ++y) {
            for (int32_t x = 0; x < static_cast<int32_t>(surface.width); ++x) {
                const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                // Pixels outside the rectangle must still be 0, the black of a fresh surface, so a
                // stray write fails too. An empty rectangle such as (0, 0, 0, 0) therefore demands
                // a wholly black surface. expected is called for inside pixels alone and needs no
                // answer for others.
                const uint16_t want = inside ? expected(x, y) : 0;
                // The counter rises on each mismatch, but just the first five are printed, so a
                // badly wrong picture does not flood the log.
                if (surfacePixel(x, y) != want && ++mismatches <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << surfacePixel(x, y) << ", not "
                                  << want;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
};

using PresentRect = Presentation;

TEST_F(PresentRect, UnlockedSurfaceIsLockedAndUnlockedOnce) {
    openScreen(SCREEN_WIDTH, SCREEN_HEIGHT);
    fillWorkRing();
    desc->draw.presentRect(16, 10, 64, 20);
    EXPECT_EQ(ddrawTestCounts().locks, 1);
    EXPECT_EQ(ddrawTestCounts().unlocks, 1);
    // A null surfacePixels is how the record shows that no lock is held; the copy has to restore
    // that state after its own lock.
    EXPECT_EQ(desc->surfacePixels, nullptr);
    expectSurfaceRect(16, 10, 80, 30, [](int32_t x, int32_t y) { return tag(x, y); });
}

TEST_F(PresentRect, CallersLockStaysInPlace) {
    openScreen(SCREEN_WIDTH, SCREEN_HEIGHT);
    fillWorkRing();
    // With the lock taken beforehand, the copy must reuse the held pointer and leave the unlock to
    // the caller. Unlocking here would take the surface away while the caller still draws on it.
    ASSERT_EQ(desc->draw.lockPrimarySurface(), 1);
    uint16_t* held = desc->surfacePixels;
    desc->draw.presentRect(0, 0, 8, 8);
    EXPECT_EQ(desc->surfacePixels, held);
    EXPECT_EQ(ddrawTestCounts().locks, 1);
    EXPECT_EQ(ddrawTestCounts().unlocks, 0);
    expectSurfaceRect(0, 0, 8, 8, [](int32_t x, int32_t y) { return tag(x, y); });
}

TEST_F(PresentRect, FailedLockDrawsNothing) {
    openScreen(SCREEN_WIDTH, SCREEN_HEIGHT);
    fillWorkRing();
    ddrawTestLoseSurfaces();
    // A lost surface whose restore fails cannot be locked. The copy then has to return without
    // drawing and without an unlock, as there is no lock to pair it with.
    ddrawTestFailRestore(true);
    desc->draw.presentRect(0, 0, 64, 64);
    EXPECT_EQ(ddrawTestCounts().unlocks, 0);
    expectSurfaceRect(0, 0, 0, 0, [](int32_t, int32_t) { return uint16_t{0}; });
}

TEST_F(PresentRect, RowsFromWrapRowOnComeFromTheStartOfTheRing) {
    openScreen(SCREEN_WIDTH, SCREEN_HEIGHT);
    // Screen row 0 at ring row 100: screen rows 0..H-101 are ring rows 100..H-1, the rest ring rows 0...
    for (int32_t word = 0; word < SCREEN_WIDTH * SCREEN_HEIGHT; ++word)
        desc->workBuffer[word] = tag(word % SCREEN_WIDTH, word / SCREEN_WIDTH, 1);
    // ringOrigin is in bytes, hence the pitch, while wrapRow is in screen rows. The two must be
    // set together: for a height of 480, wrapRow is 380, screen row 379 reads ring row 479 and
    // screen row 380 reads ring row 0.
    desc->ringOrigin = 100 * SCREEN_PITCH;
    desc->wrapRow = SCREEN_HEIGHT - 100;
    // Starts ten rows above wrapRow, so the 20 rows of one call straddle the wrap and need two
    // source areas.
    const int32_t top = desc->wrapRow - 10;
    desc->draw.presentRect(8, top, 24, 20);
    expectSurfaceRect(8, top, 32, top + 20, [&](int32_t x, int32_t y) {
        const int32_t ringRowOfScreen = y < desc->wrapRow ? y + 100 : y - desc->wrapRow;
        return tag(x, ringRowOfScreen, 1);
    });
}

TEST_F(PresentRect, RowsOfAnOriginInsideARowRunIntoTheSpareRow) {
    openScreen(SCREEN_WIDTH, SCREEN_HEIGHT);
    for (int32_t word = 0; word < RING_BUFFER_WORDS; ++word)
        desc->workBuffer[word] = static_cast<uint16_t>(word * 3 + 1);
    // Origin at ring row 100, column 37: the row before wrapRow ends in the spare row.
    const int32_t originWord = 100 * SCREEN_WIDTH + 37;
    // Doubled because the origin counts bytes and a pixel takes two.
    desc->ringOrigin = originWord * 2;
    desc->wrapRow = SCREEN_HEIGHT - 100;
    desc->draw.presentRect(0, desc->wrapRow - 2, SCREEN_WIDTH, 4);
    const int32_t wrapRow = desc->wrapRow;
    expectSurfaceRect(0, wrapRow - 2, SCREEN_WIDTH, wrapRow + 2, [&](int32_t x, int32_t y) {
        const int32_t screenWords = SCREEN_WIDTH * SCREEN_HEIGHT;
        // Rows from wrapRow on step back by a whole screen of words. The first of them starts at
        // word (100 + H - 100) * W + 37 - W * H = 37, so the column offset survives the wrap.
        const int32_t word = originWord + y * SCREEN_WIDTH + x - (y >= wrapRow ? screenWords : 0);
        return static_cast<uint16_t>(word * 3 + 1);
    });
    // The last pixel before wrapRow is the spare row's 37th word; the first after it the ring's 37th.
    EXPECT_EQ(surfacePixel(SCREEN_WIDTH - 1, wrapRow - 1),
              static_cast<uint16_t>((SCREEN_WIDTH * SCREEN_HEIGHT + 36) * 3 + 1));
    EXPECT_EQ(surfacePixel(0, wrapRow), static_cast<uint16_t>(37 * 3 + 1));
}

TEST_F(PresentRect, RectanglesAreCutToTheScreenAndAnyWidthIsCopied) {
    const struct {
        int32_t x, y, w, h;     // asked
        int32_t x0, y0, x1, y1; // copied
    } cases[] = {
        {3, 5, 13, 2, 3, 5, 16, 7},
        {10, 10, 1, 1, 10, 10, 11, 11},
        {-5, -3, 20, 10, 0, 0, 15, 7},
        {SCREEN_WIDTH - 6, SCREEN_HEIGHT - 2, 40, 40, SCREEN_WIDTH - 6, SCREEN_HEIGHT - 2, SCREEN_WIDTH,
         SCREEN_HEIGHT},
        {-100, -100, SCREEN_WIDTH * 3, SCREEN_HEIGHT * 3, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT},
        {INT32_MIN, 0, INT32_MAX, 1, 0, 0, 0, 0},
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 0, 0, 0, 0},
    };
    openScreen(SCREEN_WIDTH, SCREEN_HEIGHT);
    fillWorkRing();
    // The edges are cut independently: x = -5 with width 20 leaves columns 0 to 14. In the last
    // two cases the arguments are extreme: INT32_MIN + INT32_MAX is -1, left of the screen, and
    // INT32_MAX + INT32_MAX does not fit in 32 bits, yet nothing may be drawn.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.w << " x " << c.h);
        openScreen(SCREEN_WIDTH, SCREEN_HEIGHT); // a fresh, black surface
        desc->draw.presentRect(c.x, c.y, c.w, c.h);
        expectSurfaceRect(c.x0, c.y0, c.x1, c.y1, [](int32_t x, int32_t y) { return tag(x, y); });
    }
}

TEST_F(PresentRect, EmptyRectanglesTakeNoLock) {
    openScreen(SCREEN_WIDTH, SCREEN_HEIGHT);
    for (const auto& [x, y, w, h] : {std::array{0, 0, 0, 8}, std::array{0, 0, 8, 0}, std::array{0, 0, -8, 8},
                                     std::array{SCREEN_WIDTH, 0, 8, 8}, std::array{0, -8, 8, 8}})
        desc->draw.presentRect(x, y, w, h);
    // The cut to the screen has to come before the lock, so a rectangle with nothing left costs no
    // lock. That covers negative sizes and rectangles that merely touch an edge, such as rows -8
    // to -1.
    EXPECT_EQ(ddrawTestCounts().locks, 0);
}

TEST_F(PresentRect, SurfaceSmallerThanTheBuildBoundsTheCopy) {
    openScreen(320, 200);
    fillWorkRing();
    // The copy stops at the surface's 320 x 200, while the ring rows it reads stay SCREEN_WIDTH
    // pixels apart.
    desc->draw.presentRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    expectSurfaceRect(0, 0, 320, 200, [](int32_t x, int32_t y) { return tag(x, y); });
}

TEST_F(PresentRect, PaddedSurfaceRowsFollowTheLockedPitch) {
    // Set before openScreen, so that the surface is created with the padding. Its rows are then
    // further apart than the visible width, and stepping by the width would shear the picture.
    ddrawTestSetPitchPadding(96);
    openScreen(SCREEN_WIDTH, SCREEN_HEIGHT);
    fillWorkRing();
    desc->draw.presentRect(0, 0, SCREEN_WIDTH, 4);
    expectSurfaceRect(0, 0, SCREEN_WIDTH, 4, [](int32_t x, int32_t y) { return tag(x, y); });
}

// A memory image of width x height pixels with pitch equal to its width.
std::vector<uint16_t> makeImage(int32_t width, int32_t height, int32_t picture) {
    std::vector<uint16_t> image(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x)
            image[static_cast<size_t>(y) * width + x] = tag(x, y, picture);
    }
    return image;
}

using CopyImageToScreen = Presentation;

TEST_F(CopyImageToScreen, RectanglesAreCutToImageAndScreenAndAnyWidthIsCopied) {
    constexpr int32_t W = 50;
    constexpr int32_t H = 40;
    // Cutting one side moves the other along with it. Source (-2, -1) drops two columns and a row,
    // so writing starts at (32, 31) instead of (30, 30). From source column 45 just five of ten
    // columns remain before the pitch of 50. The call passes no image height, so the caller must
    // keep the rows within the image.
    const struct {
        int32_t srcX, srcY, w, h, dstX, dstY;
        int32_t x0, y0, x1, y1; // screen rectangle written
    } cases[] = {
        {3, 2, 7, 5, 10, 20, 10, 20, 17, 25},
        {0, 0, W, H, 0, 0, 0, 0, W, H},
        {0, 0, 9, 3, SCREEN_WIDTH - 4, SCREEN_HEIGHT - 1, SCREEN_WIDTH - 4, SCREEN_HEIGHT - 1, SCREEN_WIDTH,
         SCREEN_HEIGHT},
        {0, 0, 9, 3, -4, -1, 0, 0, 5, 2},
        {-2, -1, 9, 3, 30, 30, 32, 31, 39, 33},
        {45, 0, 10, 2, 100, 100, 100, 100, 105, 102},
        {0, 0, 0, 5, 10, 10, 0, 0, 0, 0},
        {W, 0, 5, 5, 10, 10, 0, 0, 0, 0},
    };
    const std::vector<uint16_t> image = makeImage(W, H, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.srcX << ", " << c.srcY << ", " << c.w << " x " << c.h << " to "
                                        << c.dstX << ", " << c.dstY);
        openScreen(SCREEN_WIDTH, SCREEN_HEIGHT);
        desc->draw.copyImageToScreen(c.srcX, c.srcY, c.w, c.h, c.dstX, c.dstY, W, image.data());
        expectSurfaceRect(c.x0, c.y0, c.x1, c.y1, [&](int32_t x, int32_t y) {
            return tag(x - c.dstX + c.srcX, y - c.dstY + c.srcY, 2);
        });
    }
}

TEST_F(CopyImageToScreen, LocksOnlyWhenTheCallerHoldsNoLock) {
    const std::vector<uint16_t> image = makeImage(8, 8, 3);
    openScreen(SCREEN_WIDTH, SCREEN_HEIGHT);
    desc->draw.copyImageToScreen(0, 0, 8, 8, 0, 0, 8, image.data());
    EXPECT_EQ(ddrawTestCounts().locks, 1);
    EXPECT_EQ(ddrawTestCounts().unlocks, 1);
    EXPECT_EQ(desc->surfacePixels, nullptr);
    ASSERT_EQ(desc->draw.lockPrimarySurface(), 1);
    desc->draw.copyImageToScreen(0, 0, 8, 8, 8, 0, 8, image.data());
    EXPECT_NE(desc->surfacePixels, nullptr);
    // The second lock is the caller's own; a copy that locked again would make it three.
    EXPECT_EQ(ddrawTestCounts().locks, 2);
    EXPECT_EQ(ddrawTestCounts().unlocks, 1);
    EXPECT_EQ(surfacePixel(8 + 5, 6), tag(5, 6, 3));
}

TEST_F(CopyImageToScreen, MissingImageOrPitchCopiesNothing) {
    const std::vector<uint16_t> image = makeImage(8, 8, 3);
    openScreen(SCREEN_WIDTH, SCREEN_HEIGHT);
    desc->draw.copyImageToScreen(0, 0, 8, 8, 0, 0, 8, nullptr);
    desc->draw.copyImageToScreen(0, 0, 8, 8, 0, 0, 0, image.data());
    desc->draw.copyImageToScreen(0, 0, 8, 8, 0, 0, -8, image.data());
    // A null image and a pitch of zero or less are turned down before the surface is locked.
    EXPECT_EQ(ddrawTestCounts().locks, 0);
    expectSurfaceRect(0, 0, 0, 0, [](int32_t, int32_t) { return uint16_t{0}; });
}

using CopyImageRect = DrawTest;

TEST_F(CopyImageRect, RectanglesAreCutToOriginsAndPitchesAndAnyWidthIsCopied) {
    constexpr int32_t SRC_W = 30, SRC_H = 20, DST_W = 24, DST_H = 26;
    // The pitches double as the widths to cut against, and no heights are passed, so rows must fit
    // both images. Source (-3, -2) with 7 x 6 loses three columns and two rows, and 4 x 4 pixels
    // land at (8, 7).
    const struct {
        int32_t srcX, srcY, dstX, dstY, w, h;
        int32_t x0, y0, x1, y1; // destination rectangle written
    } cases[] = {
        {1, 2, 3, 4, 5, 7, 3, 4, 8, 11},    {0, 0, 0, 0, 1, 1, 0, 0, 1, 1},
        {-3, -2, 5, 5, 7, 6, 8, 7, 12, 11}, {4, 4, -2, -1, 6, 3, 0, 0, 4, 2},
        {25, 0, 0, 0, 10, 2, 0, 0, 5, 2},   {0, 0, 20, 0, 9, 2, 20, 0, 24, 2},
        {0, 0, 0, 0, -4, 5, 0, 0, 0, 0},    {0, 0, 0, 0, 4, INT32_MIN, 0, 0, 0, 0},
    };
    const std::vector<uint16_t> source = makeImage(SRC_W, SRC_H, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.srcX << ", " << c.srcY << " to " << c.dstX << ", " << c.dstY
                                        << ", " << c.w << " x " << c.h);
        // A new zeroed target for each case, so pixels of an earlier copy cannot hide a missing or
        // stray one.
        std::vector<uint16_t> target(static_cast<size_t>(DST_W) * DST_H, 0);
        desc->draw.copyImageRect(c.srcX, c.srcY, SRC_W, source.data(), c.dstX, c.dstY, DST_W, target.data(),
                                 c.w, c.h);
        for (int32_t y = 0; y < DST_H; ++y) {
            for (int32_t x = 0; x < DST_W; ++x) {
                const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                const uint16_t want = inside ? tag(x - c.dstX + c.srcX, y - c.dstY + c.srcY, 4) : 0;
                ASSERT_EQ(target[static_cast<size_t>(y) * DST_W + x], want) << "at " << x << ", " << y;
            }
        }
    }
}

TEST_F(CopyImageRect, OverlappingCopyWithinOneImageMovesThePixels) {
    constexpr int32_t W = 10, H = 10;
    // Moving down by 2 writes rows 5 to 8, and rows 5 and 6 are still to be read, so the copy must
    // run from the bottom up. Moving up by 2 needs the opposite order, so one fixed direction
    // would fail one of the two rounds.
    for (const int32_t shift : {2, -2}) {
        SCOPED_TRACE(shift);
        std::vector<uint16_t> image = makeImage(W, H, 5);
        // The source rows are partly overwritten by the move, so the expected values come from
        // this snapshot.
        const std::vector<uint16_t> before = image;
        // Rows 3..6 (columns 1..7) move by shift rows and one column.
        desc->draw.copyImageRect(1, 3, W, image.data(), 2, 3 + shift, W, image.data(), 7, 4);
        for (int32_t y = 3 + shift; y < 7 + shift; ++y) {
            for (int32_t x = 2; x < 9; ++x)
                ASSERT_EQ(image[y * W + x], before[(y - shift) * W + x - 1]) << "at " << x << ", " << y;
        }
    }
}

TEST_F(CopyImageRect, MissingImageOrPitchCopiesNothing) {
    const std::vector<uint16_t> source = makeImage(4, 4, 6);
    std::vector<uint16_t> target(16, 0);
    desc->draw.copyImageRect(0, 0, 4, nullptr, 0, 0, 4, target.data(), 4, 4);
    desc->draw.copyImageRect(0, 0, 4, source.data(), 0, 0, 4, nullptr, 4, 4);
    desc->draw.copyImageRect(0, 0, 0, source.data(), 0, 0, 4, target.data(), 4, 4);
    desc->draw.copyImageRect(0, 0, 4, source.data(), 0, 0, -4, target.data(), 4, 4);
    EXPECT_EQ(target, std::vector<uint16_t>(16, 0));
}

} // namespace
