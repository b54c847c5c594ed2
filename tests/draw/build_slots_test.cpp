// Built once against each screen build: the ring, primitive, text and sprite slots work up to the
// build's last row and column, where the build's constants decide every address.
#include "draw/sprite_depth.h"
#include "tests/draw/drawer_table.h"
#include "tests/draw/ring_fixture.h"
#include "tests/draw/sprite_reference.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// Pasting with ## does not expand its operands, so the name takes two steps: the outer macro
// expands the width, the inner one joins it. A width defined as 800 gives BuildSlots800, and each
// screen width gets a suite name of its own.
#define ZQ_BUILD_SUITE_(name, width) name##width
#define ZQ_BUILD_SUITE(name, width) ZQ_BUILD_SUITE_(name, width)
#define BUILD_SLOTS_SUITE ZQ_BUILD_SUITE(BuildSlots, ZQ_SCREEN_WIDTH)

namespace {

constexpr int32_t W = SCREEN_WIDTH;
constexpr int32_t H = SCREEN_HEIGHT;

class BUILD_SLOTS_SUITE : public RingTest {};

// The origin is a byte offset with two bytes per pixel. One pixel left of 0 wraps to the ring's
// last word; the next call goes back right to 0 and then down to the start of the last row. At 800
// by 600 these are 959998 and 958400. In both places only screen row 0 starts before the ring's
// end, so the wrap row is 1.
TEST_F(BUILD_SLOTS_SUITE, ScrollingWrapsAtThisBuildsScreen) {
    desc->draw.scrollRing(-1, 0);
    EXPECT_EQ(desc->ringOrigin, W * H * 2 - 2);
    EXPECT_EQ(desc->wrapRow, 1);
    desc->draw.scrollRing(1, H - 1);
    EXPECT_EQ(desc->ringOrigin, (H - 1) * W * 2);
    EXPECT_EQ(desc->wrapRow, 1);
}

// Each slot draws at the bottom right pixel, from two ring origins. The pixel has to change, and
// the three rings have to keep their contents outside a small corner block, which catches a clip
// or a wrap that is off by one row or column.
TEST_F(BUILD_SLOTS_SUITE, EverySlotReachesTheLastPixelOfTheScreen) {
    std::array<uint16_t, 256> palette{};
    std::array<uint32_t, 256> alpha{};
    // 0x4444 differs from both grounds used below, 0x0000 in the work ring and 0x8888 in the
    // background ring, so a drawn pixel can be told from an untouched one.
    palette[3] = 0x4444;
    alpha[3] = 0x4444; // weight 0
    const std::vector<uint8_t> rle7 = makeFrame(0, 0, 4, SpriteEncoding::RLE7, {{0x84, 3}});
    const std::vector<uint8_t> rle6 = makeFrame(0, 0, 4, SpriteEncoding::RLE6, {{0x84, 3}});
    const std::vector<uint8_t> direct = makeFrame(0, 0, 4, SpriteEncoding::DIRECT, {{0x84, 0x44, 0x44}});
    const std::vector<uint8_t> shadow = makeFrame(0, 0, 4, SpriteEncoding::SHADOW, {{0x04}});
    std::array<uint8_t, 1024> tiles{};
    const uint8_t* tile = tiles.data();
    auto frame = [](const std::vector<uint8_t>& bytes) {
        return reinterpret_cast<const SpriteFrame*>(bytes.data());
    };
    const uint16_t* p = palette.data();
    for (uint16_t* fixed : {desc->fixedPalette0, desc->fixedPalette1, desc->fixedPalette2})
        fixed[3] = 0x4444;
    // A std::function rather than a plain function pointer, because the tile and sprite entries
    // capture data. The ring field says where the drawn pixel is looked up.
    struct Slot {
        const char* name;
        int32_t ring;
        std::function<void(const DrawTable&, int32_t x, int32_t y)> draw;
    };
    std::vector<Slot> slots = {
        {"putPixel", WORK_RING, [](const DrawTable& t, int32_t x, int32_t y) { t.putPixel(x, y, 0x4444); }},
        {"putPixelBackground", BACKGROUND_RING,
         [](const DrawTable& t, int32_t x, int32_t y) { t.putPixelBackground(x, y, 0x4444); }},
        {"fillRect", WORK_RING,
         [](const DrawTable& t, int32_t x, int32_t y) { t.fillRect(x, y, 9, 9, 0x4444); }},
        {"drawHLine", WORK_RING,
         [](const DrawTable& t, int32_t x, int32_t y) { t.drawHLine(x, y, 9, 0x4444); }},
        {"drawVLine", WORK_RING,
         [](const DrawTable& t, int32_t x, int32_t y) { t.drawVLine(x, y, 9, 0x4444); }},
        {"drawRectOutline", WORK_RING,
         [](const DrawTable& t, int32_t x, int32_t y) { t.drawRectOutline(x - 3, y - 3, 4, 4, 0x4444); }},
        {"drawRectFrame", WORK_RING,
         [](const DrawTable& t, int32_t x, int32_t y) { t.drawRectFrame(x, y, -4, -4, 0x4444); }},
        {"blendRect", WORK_RING,
         [](const DrawTable& t, int32_t x, int32_t y) { t.blendRect(x, y, 9, 9, 0x8888); }},
        {"drawEllipse", WORK_RING,
         [](const DrawTable& t, int32_t x, int32_t y) { t.drawEllipse(x, y - 1, 2, 0x4444, 0); }},
        {"restoreRectFromBackground", WORK_RING,
         [](const DrawTable& t, int32_t x, int32_t y) { t.restoreRectFromBackground(x, y, 9, 9); }},
        // The diamond's left corner row: x + 31 puts its last pixel on column x, y - 15 on row y.
        {"drawTerrainTileA", BACKGROUND_RING,
         [&](const DrawTable& t, int32_t x, int32_t y) {
             t.drawTerrainTileA(x + 31, y - 15, 4, 4, 4, 4, tile);
         }},
        {"drawTerrainTileD", WORK_RING,
         [&](const DrawTable& t, int32_t x, int32_t y) { t.drawTerrainTileD(x + 31, y - 15, 0x4444); }},
    };
    // Every sprite drawer with a frame of its runs, 4 pixels of entry 3; the light drawer is left out,
    // as it scales the pixel under it, which is 0 here.
    for (const RingDrawer& drawer : RING_DRAWERS) {
        if (drawer.operation == Operation::LIGHT)
            continue;
        // The four choices are lvalues of one type, so the reference binds to the chosen vector
        // and not to a temporary copy. The frame pointer kept in args therefore stays valid while
        // the slots run.
        const std::vector<uint8_t>& bytes = drawer.runs == Runs::RLE7     ? rle7
                                            : drawer.runs == Runs::RLE6   ? rle6
                                            : drawer.runs == Runs::DIRECT ? direct
                                                                          : shadow;
        const DrawArgs args{0, drawer.operation == Operation::SHADE ? 4 : 0, p, alpha.data(), frame(bytes)};
        slots.push_back(
            {drawer.name, drawer.target == Target::WORK ? WORK_RING : BACKGROUND_RING,
             [call = drawer.call, args](const DrawTable& t, int32_t x, int32_t y) { call(t, x, y, args); }});
    }
    // The second origin lies in the middle of a row halfway down the ring, so the last screen row
    // is past the wrap. At 800 by 600 it is 2 * (300 * 800 + 266) = 480532 bytes.
    for (int32_t origin : {0, 2 * ((H / 2) * W + W / 3)}) {
        for (const auto& slot : slots) {
            SCOPED_TRACE(testing::Message() << slot.name << " origin " << origin);
            fillRings(0, 0x8888, 0);
            setOrigin(origin);
            desc->draw.resetDepthPlane();
            // Taken after the depth reset, so that what the reset writes is not counted as the
            // slot's work.
            const RingSnapshot before = snapshot();
            slot.draw(desc->draw, W - 1, H - 1);
            uint16_t* words = ring(slot.ring);
            const uint16_t ground = slot.ring == WORK_RING ? 0x0000 : 0x8888;
            EXPECT_NE(words[screenIndex(W - 1, H - 1)], ground);
            // Nothing changed but the screen's bottom right corner.
            RingSnapshot allowed = before;
            // The block starts at row H - 4 because drawRectOutline is called with y - 3. The
            // actual values are copied into the allowed state, so the comparison only judges
            // pixels outside the block.
            for (int32_t y = H - 4; y < H; ++y) {
                for (int32_t x = W - 9; x < W; ++x) {
                    const int32_t i = screenIndex(x, y);
                    allowed.work[i] = ring(WORK_RING)[i];
                    allowed.background[i] = ring(BACKGROUND_RING)[i];
                    allowed.depth[i] = ring(DEPTH_RING)[i];
                }
            }
            // The second snapshot, needed for the report, is taken only after the check has
            // failed.
            if (!ringsHold(allowed)) {
                EXPECT_TRUE(sameRings(snapshot(), allowed));
            }
        }
    }
    // The fixed palettes belong to the record and not to this test, so the entry written above is
    // cleared again.
    for (uint16_t* fixed : {desc->fixedPalette0, desc->fixedPalette1, desc->fixedPalette2})
        fixed[3] = 0;
}

TEST_F(BUILD_SLOTS_SUITE, LightMapReachesTheLastCellOfTheScreen) {
    for (auto& row : desc->lightMap)
        std::fill(std::begin(row), std::end(row), uint8_t{0});
    for (int32_t origin : {0, 2 * ((H / 2) * W + W / 3)}) {
        SCOPED_TRACE(origin);
        fillRings(0xFFFF, 0x8888, 0);
        setOrigin(origin);
        RingSnapshot expected = snapshot();
        for (int32_t y = 0; y < H; ++y) {
            // Light cells of zero are expected to halve white in 5-6-5: red and blue go from 31 to
            // 15 and green from 63 to 31, which packs to 0x7BEF. The other two rings keep their
            // snapshot values.
            for (int32_t x = 0; x < W; ++x)
                expected.work[screenIndex(x, y)] = 0x7BEF;
        }
        // The corners are inclusive: with W and H in place of W - 1 and H - 1 the rectangle would
        // pass the screen.
        desc->draw.applyLightMap(0, 0, W - 1, H - 1);
        if (!ringsHold(expected)) {
            EXPECT_TRUE(sameRings(snapshot(), expected));
        }
    }
}

} // namespace
