// The terrain tile slots: the diamond's shape and placement, its clipping, the lit tile's shade table
// rows and checkerboard, and what the three work-ring slots do to the pixels under the diamond.
#include "tests/draw/ring_fixture.h"

#include <array>
#include <climits>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

// One pixel of the diamond at (x, y): its screen place, its tile byte and its place in its row.
struct DiamondPixel {
    int32_t x;
    int32_t y;
    int32_t tileIndex;
    int32_t indexInRow;
    int32_t half; // 0 top, 1 bottom
    int32_t rowInHalf;
};

// The diamond as its table of rows gives it: rows y + k of 3 + 4k pixels from x - 1 - 2k, then rows
// y + 16 + j of 61 - 4j pixels from x - 30 + 2j, the tile bytes in this order.
std::vector<DiamondPixel> diamond(int32_t x, int32_t y) {
    std::vector<DiamondPixel> pixels;
    // The index runs on from the top half into the bottom one: 3 + 7 + ... + 63 = 528 bytes, then
    // 61 + 57 + ... + 1 = 496, so the bottom half begins at byte 528 and the total is 1024.
    int32_t index = 0;
    for (int32_t k = 0; k < 16; ++k) {
        for (int32_t i = 0; i < 3 + 4 * k; ++i)
            pixels.push_back({x - 1 - 2 * k + i, y + k, index++, i, 0, k});
    }
    for (int32_t j = 0; j < 16; ++j) {
        for (int32_t i = 0; i < 61 - 4 * j; ++i)
            pixels.push_back({x - 30 + 2 * j + i, y + 16 + j, index++, i, 1, j});
    }
    return pixels;
}

// The light level of a diamond pixel, from the corners left, right, top, bottom.
int32_t levelOf(const DiamondPixel& p, int32_t l, int32_t r, int32_t t, int32_t b) {
    // Levels are in 1/256 steps here. Each row down moves the start by 1/16 of the way to the next
    // corner, so top row 15 begins at 256 * l and bottom row 15 at 256 * b. Top rows begin one
    // pixel step further right than bottom rows, hence the extra 4 * (r - l).
    const int32_t start = p.half == 0 ? 256 * t + 16 * (l - t) * (p.rowInHalf + 1) + 4 * (r - l)
                                      : 256 * l + 16 * (b - l) * (p.rowInHalf + 1);
    // Each pixel adds 1/64 of the left to right difference. With l 10, r 40, t 20, b 50 the left
    // corner gives 5120 - 2560 + 120 = 2680, and 2680 >> 8 = 10.
    return (start + 4 * (r - l) * p.indexInRow) >> 8;
}

// Fills the shade table and a tile with values that can be read back from a drawn pixel: the high
// byte is the table row the slot chose, the low byte the tile byte it looked up.
class TerrainTiles : public RingTest {
  protected:
    void SetUp() override {
        RingTest::SetUp();
        // Every entry tells its row and its index.
        for (int32_t row = 0; row < 64; ++row) {
            for (int32_t i = 0; i < 256; ++i)
                desc->shadeTable[row][i] = static_cast<uint16_t>(row * 256 + i);
        }
        // As 37 is odd, each run of 256 entries holds every byte value once, 0 included, and
        // neighbours differ, so a tile read one byte off shows up.
        for (int32_t i = 0; i < 1024; ++i)
            tile[i] = static_cast<uint8_t>((i * 37 + 11) % 256);
    }

    void TearDown() override {
        for (auto& row : desc->shadeTable)
            std::fill(std::begin(row), std::end(row), uint16_t{0});
        RingTest::TearDown();
    }

    // Places changed in a ring since `before`, by screen position.
    std::set<std::pair<int32_t, int32_t>> changed(const std::vector<uint16_t>& before, int32_t which) {
        // A pixel rewritten with its old value is not found, so the rings must first be filled
        // with something the slot cannot draw.
        std::set<std::pair<int32_t, int32_t>> places;
        const std::vector<uint16_t> now = screenView(ring(which));
        for (int32_t y = 0; y < SCREEN_HEIGHT; ++y) {
            for (int32_t x = 0; x < SCREEN_WIDTH; ++x) {
                const size_t i = static_cast<size_t>(y) * SCREEN_WIDTH + x;
                if (now[i] != before[i])
                    places.insert({x, y});
            }
        }
        return places;
    }

    std::array<uint8_t, 1024> tile{};
};

// The largest entry is 63 * 256 + 255 = 0x3FFF. An undrawn pixel reads as row 255, which fails the
// row checks as well.
constexpr uint16_t GROUND = 0xFFFF; // no shade table entry has this value

TEST_F(TerrainTiles, EqualLevelsGiveTheCheckerboardOfRowsLAndLPlus32) {
    // All three are below 32, so the partner row level + 32 stays within the 64 rows; 31 pairs
    // with the last one, 63.
    for (int32_t level : {0, 5, 31}) {
        SCOPED_TRACE(level);
        fillRings(0, GROUND, 0);
        desc->draw.drawTerrainTileA(200, 100, level, level, level, level, tile.data());
        int32_t plain = 0;
        for (const DiamondPixel& p : diamond(200, 100)) {
            const uint16_t v = background(p.x, p.y);
            ASSERT_EQ(v & 0xFF, tile[p.tileIndex]) << p.x << ", " << p.y;
            const int32_t row = v >> 8;
            ASSERT_TRUE(row == level || row == level + 32) << p.x << ", " << p.y;
            // The two rows alternate in a checkerboard of the screen.
            const bool sameSquare = ((p.x + p.y - 300) & 1) == 0;
            // Only the alternation is checked, relative to the pixel at (200, 100); which of the
            // two rows that pixel gets is left open.
            EXPECT_EQ(row == (background(200, 100) >> 8), sameSquare) << p.x << ", " << p.y;
            plain += row == level;
        }
        // Every row has an odd length, so one square colour has a pixel more in it, but that
        // colour changes from row to row and the surpluses cancel out over 1024 pixels.
        EXPECT_NEAR(plain, 512, 1);
    }
}

TEST_F(TerrainTiles, CornerLevelsAreInterpolatedAcrossTheDiamond) {
    fillRings(0, GROUND, 0);
    const int32_t l = 10, r = 40, t = 20, b = 50;
    desc->draw.drawTerrainTileA(300, 200, l, r, t, b, tile.data());
    for (const DiamondPixel& p : diamond(300, 200)) {
        const int32_t row = background(p.x, p.y) >> 8;
        const int32_t level = levelOf(p, l, r, t, b);
        // The partner row is found by flipping bit 5, which also holds for levels from 32 up:
        // level 10 pairs with 42, level 40 with 8.
        ASSERT_TRUE(row == level || row == (level ^ 32)) << p.x << ", " << p.y << " level " << level;
    }
    // The corners get their own levels' rows.
    EXPECT_EQ((background(300 - 31, 215) >> 8) & 31, l & 31);
    // The low five bits are the same in both partner rows. Top and right would not match this way:
    // the first pixel of the top row has level 5080 >> 8 = 19, not 20, and the rightmost 10120 >>
    // 8 = 39, not 40.
    EXPECT_EQ((background(300, 231) >> 8) & 31, b & 31);
}

TEST_F(TerrainTiles, LevelsOutsideTheShadeTableAreHeldToIt) {
    fillRings(0, GROUND, 0);
    desc->draw.drawTerrainTileA(300, 200, 1000, 1000, 1000, 1000, tile.data());
    for (const DiamondPixel& p : diamond(300, 200)) {
        const int32_t row = background(p.x, p.y) >> 8;
        ASSERT_TRUE(row == 63 || row == 31) << row;
    }
    // levelOf cannot supply the expected level here, as 256 * INT32_MIN overflows int32_t. The
    // tile goes over the previous one, so a skipped pixel still shows row 63 or 31 and fails.
    desc->draw.drawTerrainTileA(300, 200, -70000, -5, INT32_MIN, -1, tile.data());
    for (const DiamondPixel& p : diamond(300, 200)) {
        const int32_t row = background(p.x, p.y) >> 8;
        ASSERT_TRUE(row == 0 || row == 32) << row;
    }
}

TEST_F(TerrainTiles, DiamondCoversExactlyItsTableOfRows) {
    fillRings(0, GROUND, 0);
    const std::vector<uint16_t> before = screenView(ring(BACKGROUND_RING));
    desc->draw.drawTerrainTileA(200, 100, 7, 7, 7, 7, tile.data());
    std::set<std::pair<int32_t, int32_t>> expected;
    for (const DiamondPixel& p : diamond(200, 100))
        expected.insert({p.x, p.y});
    EXPECT_EQ(expected.size(), 1024u);
    // The tile contains zero bytes, so this also requires slot A to draw them instead of leaving
    // holes.
    EXPECT_EQ(changed(before, BACKGROUND_RING), expected);
}

TEST_F(TerrainTiles, NeighbouringTilesShareNoPixelAndLeaveNoGap) {
    // The tint halves what is under it, so a pixel drawn twice shows it.
    const uint16_t colour = 0x0842;
    desc->draw.drawTerrainTileD(200, 100, colour);
    // The next tile lies half a diamond to the right and half down. A second tint over 0x0842
    // would give 0x0021 + 0x0842 = 0x0863, which the loop below rejects.
    desc->draw.drawTerrainTileD(232, 116, colour);
    int32_t tinted = 0;
    for (int32_t y = 90; y < 150; ++y) {
        for (int32_t x = 150; x < 300; ++x) {
            const uint16_t v = work(x, y);
            ASSERT_TRUE(v == 0 || v == colour) << x << ", " << y << " drawn twice";
            tinted += v == colour;
        }
    }
    EXPECT_EQ(tinted, 2048);
    // Along the shared edge the two tiles meet: each row of their overlap band is one unbroken span.
    for (int32_t y = 116; y < 132; ++y) {
        // In row 116, for example, the first tile ends at x = 230 and the second begins at 231;
        // both borders move left by 2 with each row.
        int32_t first = -1, last = -1;
        for (int32_t x = 150; x < 300; ++x) {
            if (work(x, y) == colour) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        for (int32_t x = first; x <= last; ++x)
            ASSERT_EQ(work(x, y), colour) << "gap at " << x << ", " << y;
    }
}

TEST_F(TerrainTiles, ClippedTopHalfLeavesTheBottomHalfAsUnclipped) {
    fillRings(0, GROUND, 0);
    desc->draw.drawTerrainTileA(200, 100, 3, 9, 12, 20, tile.data());
    const std::vector<uint16_t> whole = screenView(ring(BACKGROUND_RING));
    // The bottom half starts at row 116, so the cuts fall exactly between the halves, one row into
    // the bottom half and nine rows into it. Light, tile bytes and checkerboard must all carry on
    // as if the hidden rows had been drawn.
    for (int32_t clipTop : {116, 117, 125}) {
        SCOPED_TRACE(clipTop);
        fillRings(0, GROUND, 0);
        setClip(0, clipTop, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
        desc->draw.drawTerrainTileA(200, 100, 3, 9, 12, 20, tile.data());
        const std::vector<uint16_t> clipped = screenView(ring(BACKGROUND_RING));
        for (int32_t y = 0; y < SCREEN_HEIGHT; ++y) {
            for (int32_t x = 150; x < 250; ++x) {
                const size_t i = static_cast<size_t>(y) * SCREEN_WIDTH + x;
                ASSERT_EQ(clipped[i], y < clipTop ? GROUND : whole[i]) << x << ", " << y;
            }
        }
    }
}

// The clip's edges are inclusive. The widest row, y + 15, reaches from x - 31 to x + 31 and the
// last row, y + 31, is one pixel; the first row is three pixels wide, so the bottom limit leaves
// three. The far away case needs a rejection that holds even where x - 31 or y + 31 does not fit
// in int32_t.
TEST_F(TerrainTiles, TilesAtTheRejectionLimitsDrawOnePixelOrNothing) {
    const ClipBox clip{100, 50, 400, 300};
    const struct {
        const char* name;
        int32_t x, y;
        std::set<std::pair<int32_t, int32_t>> drawn;
    } cases[] = {
        {"x = clipLeft - 31", clip.left - 31, 100, {{clip.left, 115}}},
        {"x = clipLeft - 32", clip.left - 32, 100, {}},
        {"x = clipRight + 31", clip.right + 31, 100, {{clip.right, 115}}},
        {"x = clipRight + 32", clip.right + 32, 100, {}},
        {"y = clipTop - 31", 200, clip.top - 31, {{200, clip.top}}},
        {"y = clipTop - 32", 200, clip.top - 32, {}},
        {"y = clipBottom", 200, clip.bottom, {{199, clip.bottom}, {200, clip.bottom}, {201, clip.bottom}}},
        {"y = clipBottom + 1", 200, clip.bottom + 1, {}},
        {"far away", INT32_MIN, INT32_MAX, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fillRings(0, GROUND, 0);
        setClip(clip.left, clip.top, clip.right, clip.bottom);
        const std::vector<uint16_t> before = screenView(ring(BACKGROUND_RING));
        desc->draw.drawTerrainTileA(c.x, c.y, 4, 4, 4, 4, tile.data());
        EXPECT_EQ(changed(before, BACKGROUND_RING), c.drawn);
    }
}

TEST_F(TerrainTiles, TileAcrossWrapRowShowsNoSeam) {
    fillRings(0, GROUND, 0);
    desc->draw.drawTerrainTileA(300, 200, 2, 30, 9, 14, tile.data());
    const std::vector<uint16_t> unsplit = screenView(ring(BACKGROUND_RING));
    fillRings(0, GROUND, 0);
    setOrigin(2 * ((SCREEN_HEIGHT - 212) * SCREEN_WIDTH + 2)); // wrapRow 212, inside the diamond
    // The diamond covers rows 200 to 231, so the wrap cuts it after 12 rows. With a wrap row
    // outside it the comparison below would say nothing about the seam.
    ASSERT_EQ(desc->wrapRow, 212);
    desc->draw.drawTerrainTileA(300, 200, 2, 30, 9, 14, tile.data());
    EXPECT_EQ(screenView(ring(BACKGROUND_RING)), unsplit);
}

TEST_F(TerrainTiles, WorkRingSlotsTintScaleAndBlacken) {
    fillRingsRandomly(5);
    for (int32_t i = 0; i < RING_BUFFER_WORDS; ++i)
        ring(WORK_RING)[i] |= 0x0821; // every channel at least 1, so black is a change
    const RingSnapshot start = snapshot();
    auto channels = [](uint16_t v) { return std::array<int32_t, 3>{v >> 11, (v >> 5) & 63, v & 31}; };
    // The tint's mask 0xF7DE drops the lowest bit of each channel so that the shift cannot push it
    // into the channel below: 0xFFFF becomes 0x7BEF, and adding 0x0085 gives 0x7C74.
    const struct {
        const char* name;
        std::function<void()> draw;
        std::function<uint16_t(uint16_t p, const DiamondPixel&)> expected;
    } cases[] = {
        {"tint", [&] { desc->draw.drawTerrainTileD(200, 100, 0x0085); },
         [](uint16_t p, const DiamondPixel&) { return static_cast<uint16_t>(((p & 0xF7DE) >> 1) + 0x0085); }},
        {"scale 0 is black", [&] { desc->draw.drawTerrainTileB(200, 100, 0, 0, 0, 0); },
         [](uint16_t, const DiamondPixel&) { return uint16_t{0}; }},
        {"scale 32 and above leaves the pixel",
         [&] { desc->draw.drawTerrainTileB(200, 100, 32, 90, 32, 40); },
         [](uint16_t p, const DiamondPixel&) { return p; }},
        {"scale 16 halves each channel", [&] { desc->draw.drawTerrainTileB(200, 100, 16, 16, 16, 16); },
         [&](uint16_t p, const DiamondPixel&) {
             const auto c = channels(p);
             return static_cast<uint16_t>(((c[0] / 2) << 11) | ((c[1] / 2) << 5) | (c[2] / 2));
         }},
        {"scale by interpolated levels", [&] { desc->draw.drawTerrainTileB(200, 100, 4, 28, 10, 20); },
         [&](uint16_t p, const DiamondPixel& d) {
             // All levels here are below 32, so every pixel is darkened. At the left corner f is
             // 1120 >> 8 = 4, which turns a full red of 31 into 3 and a full green of 63 into 7.
             const int32_t f = levelOf(d, 4, 28, 10, 20);
             const auto c = channels(p);
             return static_cast<uint16_t>(((c[0] * f / 32) << 11) | ((c[1] * f / 32) << 5) | (c[2] * f / 32));
         }},
        {"blacken where the tile is opaque",
         [&] { desc->draw.drawTerrainTileC(200, 100, 0, 0, 0, 0, tile.data()); },
         [&](uint16_t p, const DiamondPixel& d) { return tile[d.tileIndex] != 0 ? uint16_t{0} : p; }},
    };
    // The cases hold the tile by reference, so the holes made here reach both the drawing and the
    // expected pixels, though the table is already built.
    for (int32_t i = 0; i < 1024; i += 5)
        tile[i] = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restoreRings(start);
        c.draw();
        // Starting from a copy of everything means that a write outside the diamond, or to another
        // ring in the snapshot, fails too.
        RingSnapshot expected = start;
        for (const DiamondPixel& d : diamond(200, 100)) {
            const int32_t i = screenIndex(d.x, d.y);
            expected.work[i] = c.expected(start.work[i], d);
        }
        if (!ringsHold(expected)) {
            ASSERT_TRUE(sameRings(snapshot(), expected));
        }
    }
}

TEST_F(TerrainTiles, MissingTileDrawsNothing) {
    fillRingsRandomly(8);
    const RingSnapshot start = snapshot();
    desc->draw.drawTerrainTileA(200, 100, 1, 2, 3, 4, nullptr);
    desc->draw.drawTerrainTileC(200, 100, 1, 2, 3, 4, nullptr);
    EXPECT_TRUE(sameRings(snapshot(), start));
}

} // namespace
