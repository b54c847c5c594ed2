// The light map: applied in place to the work ring (slots 28 and 50) and on the way to the screen
// (slot 48), both against a model that works every cell out channel by channel.
#include "tests/draw/ring_fixture.h"

#include <array>
#include <climits>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int32_t W = SCREEN_WIDTH;
constexpr int32_t H = SCREEN_HEIGHT;

// Channel layout of 5-6-5: shift and maximum of red, green and blue.
constexpr std::array<std::array<int32_t, 2>, 3> CHANNELS{{{11, 31}, {5, 63}, {0, 31}}};

class LightMap : public RingTest {
  protected:
    void SetUp() override {
        RingTest::SetUp();
        openScreen(W, H);
        // The model splits pixels with fixed 5-6-5 shifts, so the set-up stops here if the screen
        // reports other masks, before any comparison could fail for the wrong reason.
        ASSERT_EQ(desc->redMask[0], 0xF800);
        ASSERT_EQ(desc->greenMask[0], 0x07E0);
        ASSERT_EQ(desc->blueMask[0], 0x001F);
        // Level 128 in all corners leaves pixels unchanged, so a test that sets no light of its
        // own sees plain copies.
        setLight(128);
    }

    void TearDown() override {
        setLight(0);
        RingTest::TearDown();
    }

    void setLight(uint8_t value) {
        // The whole map is filled, including the rows and columns before offset 8 that lie outside
        // the screen cells.
        for (auto& row : desc->lightMap)
            std::fill(std::begin(row), std::end(row), value);
    }

    // Corner (column, row) of the screen cells: the light map byte at (row + 8, column + 8).
    uint8_t& corner(int32_t cx, int32_t cy) { return desc->lightMap[cy + 8][cx + 8]; }

    std::vector<uint16_t> screenPixels() {
        std::vector<uint16_t> pixels(static_cast<size_t>(W) * H);
        for (int32_t y = 0; y < H; ++y) {
            for (int32_t x = 0; x < W; ++x)
                pixels[static_cast<size_t>(y) * W + x] = surfacePixel(x, y);
        }
        return pixels;
    }

    // The screen view `pixels` with the cells of [x0, x1] x [y0, y1] lit, worked out per channel.
    std::vector<uint16_t> modelLit(std::vector<uint16_t> pixels, int32_t x0, int32_t y0, int32_t x1,
                                   int32_t y1) {
        // Both corners are inclusive: columns 48 to 191 give cells 3 to 11. Whole cells are lit,
        // so the rectangle must start and end on cell borders for the model to stay inside it.
        for (int32_t cy = y0 / 8; cy <= y1 / 8; ++cy) {
            for (int32_t cx = x0 / 16; cx <= x1 / 16; ++cx) {
                // Neighbouring cells share corners, so the last cell of a row or column reads one
                // map entry beyond the cells themselves.
                const int32_t tl = corner(cx, cy), tr = corner(cx + 1, cy);
                const int32_t bl = corner(cx, cy + 1), br = corner(cx + 1, cy + 1);
                // The remainders start at zero in each cell and then run on from pixel to pixel
                // and from row to row, separately for each channel.
                std::array<int32_t, 3> carry{};
                for (int32_t r = 0; r < 8; ++r) {
                    // Bilinear: the row's start and step, each moved on from row to row.
                    const int32_t stepGrowth =
                        static_cast<int32_t>(std::floor(static_cast<double>(br - tr - bl + tl) / 4.0));
                    // With the bias of 127, level 0 gives 127 * 32 >> 8 = 15, level 128 gives 31,
                    // and level 129 gives 32, the first factor that leaves a pixel alone. Going
                    // down, an eighth of the corner difference is added per row, which is 4 in
                    // units of 1/32.
                    const int32_t start = (tl + 127) * 32 + r * (bl - tl) * 4;
                    // Across 16 pixels the step is a sixteenth of the difference, or 2 in units of
                    // 1/32. Its change per row is rounded down, not towards zero: a corner sum of
                    // -3 gives -1, where integer division would give 0.
                    const int32_t step = (tr - tl) * 2 + r * stepGrowth;
                    for (int32_t c = 0; c < 16; ++c) {
                        const int32_t x = cx * 16 + c, y = cy * 8 + r;
                        uint16_t& p = pixels[static_cast<size_t>(y) * W + x];
                        const int32_t f = ((start + c * step) >> 8) & 255;
                        uint16_t out = 0;
                        for (size_t ch = 0; ch < 3; ++ch) {
                            const int32_t v = (p >> CHANNELS[ch][0]) & CHANNELS[ch][1];
                            int32_t lit = v;
                            // Full light needs its own case, as the formula would give factor 31
                            // and darken white from 31 to 30.
                            if (tl == 128 && tr == 128 && bl == 128 && br == 128) {
                                lit = v;
                            } else if ((tl | tr | bl | br) == 0) {
                                // A fully dark cell halves exactly, where the formula's factor of
                                // 15 would give slightly less than half.
                                lit = v / 2;
                            } else if (f < 32) {
                                // The five bits lost by the division are passed to the next pixel,
                                // so a flat colour keeps its average. With red 31 and factor 23
                                // the sums are 713, 722, 731 and 740, giving 22, 22, 22 and then
                                // 23.
                                const int32_t acc = v * f + carry[ch];
                                carry[ch] = acc & 31;
                                lit = acc >> 5;
                            }
                            out = static_cast<uint16_t>(out | (lit << CHANNELS[ch][0]));
                        }
                        // The pixel is stored only after all three channels have been read from
                        // it.
                        p = out;
                    }
                }
            }
        }
        return pixels;
    }

    // Random pixels in the work ring, all of it.
    void randomWork(uint32_t seed) {
        std::mt19937 random(seed);
        for (int32_t i = 0; i < RING_BUFFER_WORDS; ++i)
            ring(WORK_RING)[i] = static_cast<uint16_t>(random());
    }
};

// The light over a block of cells for one case.
struct LightCase {
    const char* name;
    std::array<uint8_t, 4> corners; // all cells alike (tl of each) unless random
    bool random;
};

const LightCase CASES[] = {
    {"full light", {128, 128, 128, 128}, false},
    {"dark", {0, 0, 0, 0}, false},
    {"level 64", {64, 64, 64, 64}, false},
    {"above full light", {255, 200, 255, 129}, false},
    {"random corners", {}, true},
};

// Rectangles of whole cells, inclusive, and ring origins that put wrapRow inside them or not.
struct LightRect {
    const char* name;
    // The corners are inclusive and fall on cell borders, 16 pixels wide and 8 high, as the model
    // requires.
    int32_t x0, y0, x1, y1;
    int32_t origin;
};

const LightRect RECTS[] = {
    {"one cell", 32, 16, 47, 23, 0},
    {"a block", 48, 40, 48 + 16 * 9 - 1, 40 + 8 * 7 - 1, 0},
    {"a block split by wrapRow inside a cell", 48, 40, 48 + 16 * 9 - 1, 40 + 8 * 7 - 1,
     2 * ((H - 61) * W + 37)},
    {"the whole screen", 0, 0, W - 1, H - 1, 2 * ((H / 3) * W + W / 2)},
};

TEST_F(LightMap, BothSlotsMatchTheModelOverEveryCaseAndRectangle) {
    // The seed runs from 1 to 20 over the combinations, and its parity picks the in-place slot
    // below. With five light cases per rectangle the parity flips from one rectangle to the next,
    // so each case meets both slots.
    uint32_t seed = 0;
    for (const LightRect& rect : RECTS) {
        for (const LightCase& c : CASES) {
            SCOPED_TRACE(testing::Message() << rect.name << " / " << c.name);
            // Each combination starts from a reset descriptor, so the origin set for an earlier
            // one does not carry over; an origin of 0 then needs no call.
            desc->draw.resetScreenDescriptor();
            if (rect.origin > 0)
                setOrigin(rect.origin);
            std::mt19937 random(++seed);
            for (auto& row : desc->lightMap) {
                for (uint8_t& value : row)
                    value = c.random ? static_cast<uint8_t>(random() % 3 == 0 ? 128 : random())
                                     : c.corners[random() % 4];
            }
            // This overwrites the mix from the loop above, so a fixed case is one level
            // everywhere: "above full light" means 255 in all corners, which gives factor 47 and
            // leaves the pixels alone.
            if (!c.random)
                setLight(c.corners[0]);
            randomWork(seed);
            // Ring and screen are both read before the call, since the expected picture is the old
            // screen with only the rectangle replaced.
            const std::vector<uint16_t> work = screenView(ring(WORK_RING));
            const std::vector<uint16_t> screen = screenPixels();

            desc->draw.presentRectLit(rect.x0, rect.y0, rect.x1, rect.y1);
            std::vector<uint16_t> expected = screen;
            const std::vector<uint16_t> lit = modelLit(work, rect.x0, rect.y0, rect.x1, rect.y1);
            for (int32_t y = rect.y0; y <= rect.y1; ++y) {
                for (int32_t x = rect.x0; x <= rect.x1; ++x)
                    expected[static_cast<size_t>(y) * W + x] = lit[static_cast<size_t>(y) * W + x];
            }
            ASSERT_EQ(screenPixels(), expected);
            EXPECT_EQ(desc->surfacePixels, nullptr);

            // In place the same pixels, and not a word anywhere else of the rings.
            RingSnapshot inPlace = snapshot();
            // screenIndex turns a screen position into its place in the ring, so the expected
            // words follow the origin even where the rectangle is split.
            for (int32_t y = rect.y0; y <= rect.y1; ++y) {
                for (int32_t x = rect.x0; x <= rect.x1; ++x)
                    inPlace.work[screenIndex(x, y)] = lit[static_cast<size_t>(y) * W + x];
            }
            (seed % 2 == 0 ? desc->draw.applyLightMap : desc->draw.applyLightMapAgain)(rect.x0, rect.y0,
                                                                                       rect.x1, rect.y1);
            // The comparison that explains the difference runs only once the quick check has
            // failed.
            if (!ringsHold(inPlace)) {
                ASSERT_TRUE(sameRings(snapshot(), inPlace));
            }
        }
    }
}

TEST_F(LightMap, KnownPixelsOfDarkAndHalfLitCells) {
    std::fill(ring(WORK_RING), ring(WORK_RING) + RING_BUFFER_WORDS, uint16_t{0xFFFF});
    setLight(0);
    desc->draw.presentRectLit(0, 0, 15, 7);
    // White halves to 15, 31 and 15, which is 0x7BEF.
    EXPECT_EQ(surfacePixel(0, 0), 0x7BEF);
    EXPECT_EQ(surfacePixel(15, 7), 0x7BEF);
    setLight(64); // (64 + 127) * 32 = 23.875 * 256: every channel times 23 / 32
    desc->draw.presentRectLit(0, 0, 15, 7);
    // The first pixel of a cell has no remainder yet: 31 * 23 / 32 gives 22 and 63 * 23 / 32 gives
    // 45.
    EXPECT_EQ(surfacePixel(0, 0), (22 << 11) | (45 << 5) | 22);
    EXPECT_EQ(desc->draw.applyLightMap, desc->draw.applyLightMapAgain);
}

TEST_F(LightMap, RectanglesPastTheScreenAreCutToIt) {
    randomWork(4);
    setLight(0);
    const RingSnapshot start = snapshot();
    desc->draw.applyLightMap(-64, -32, W + 200, H + 200);
    desc->draw.applyLightMap(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    RingSnapshot expected = start;
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            uint16_t& p = expected.work[screenIndex(x, y)];
            // The map was applied twice, and two halvings rounded down equal one quartering
            // rounded down. 0x39E7 removes the two bits each channel would receive from its
            // neighbour.
            p = static_cast<uint16_t>((p >> 2) & 0x39E7);
        }
    }
    if (!ringsHold(expected)) {
        ASSERT_TRUE(sameRings(snapshot(), expected));
    }
    desc->draw.presentRectLit(INT32_MIN, -8, INT32_MAX, H + 8);
    EXPECT_EQ(surfacePixel(W - 1, H - 1), static_cast<uint16_t>((work(W - 1, H - 1) >> 1) & 0x7BEF));
    // The first rectangle begins just right of the screen and the second has its corners reversed.
    // Both must leave the rings as they were, as must the presentation above.
    desc->draw.applyLightMap(W, 0, W + 15, 7);
    desc->draw.applyLightMap(16, 8, 0, 0);
    EXPECT_TRUE(sameRings(snapshot(), expected));
}

TEST_F(LightMap, PresentationOnASmallerModeStaysInsideTheSurface) {
    ASSERT_EQ(desc->draw.setVideoMode(320, 240), 1);
    randomWork(6);
    setLight(0);
    // The rectangle covers the full screen size although the mode is smaller, so the drawer has to
    // cut it to the surface.
    desc->draw.presentRectLit(0, 0, W - 1, H - 1);
    int32_t pitch = 0;
    ddrawTestPixels(desc->primarySurface, &pitch);
    // The pitch is in bytes: 320 pixels of two bytes each.
    EXPECT_EQ(pitch, 640);
    EXPECT_EQ(surfacePixel(319, 239), static_cast<uint16_t>((work(319, 239) >> 1) & 0x7BEF));
}

TEST_F(LightMap, PresentationLocksLikePresentRect) {
    randomWork(7);
    ddrawTestReset();
    desc->draw.presentRectLit(0, 0, 31, 15);
    EXPECT_EQ(ddrawTestCounts().locks, 1);
    EXPECT_EQ(ddrawTestCounts().unlocks, 1);
    // With the surface already locked by the caller, the presentation must use that lock: the
    // count stays at 2 and the pixel pointer is still set afterwards.
    ASSERT_EQ(desc->draw.lockPrimarySurface(), 1);
    desc->draw.presentRectLit(0, 0, 31, 15);
    EXPECT_NE(desc->surfacePixels, nullptr);
    EXPECT_EQ(ddrawTestCounts().locks, 2);
    desc->draw.unlockPrimarySurface();
    // Light 128 from the set-up makes the presentation a plain copy, so screen and work ring can
    // be compared directly.
    EXPECT_EQ(surfacePixel(31, 15), work(31, 15));
}

TEST_F(LightMap, FailedLockDrawsNothing) {
    randomWork(9);
    // Lost surfaces together with a failing restore leave the lock no way to succeed. The failure
    // is switched off again before the checks so that it does not reach later tests.
    ddrawTestLoseSurfaces();
    ddrawTestFailRestore(true);
    desc->draw.presentRectLit(0, 0, 31, 15);
    ddrawTestFailRestore(false);
    EXPECT_EQ(desc->surfacePixels, nullptr);
    EXPECT_EQ(surfacePixel(0, 0), 0);
}

} // namespace
