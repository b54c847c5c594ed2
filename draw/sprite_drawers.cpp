// The first group of sprite drawers: one frame into the work or background ring. Each drawer is the
// shared frame walk with five choices made at compile time: the encoding, where the colours come
// from, the target ring, the depth rule and the pixel operation.
#include "draw/draw_local.h"
#include "draw/pixel_copy.h"
#include "draw/pixel_lanes.h"
#include "draw/pixel_ops.h"
#include "draw/run_drawers.h"
#include "draw/sprite_depth.h"
#include "draw/sprite_forms.h"
#include "draw/sprite_walk.h"

#include <algorithm>
#include <bit>

// Direct-colour runs are little-endian words copied as they stand.
static_assert(std::endian::native == std::endian::little);

namespace {

// Depth rules: what drawing colour s at one pixel does to the target and the depth plane. Each is
// made a run drawer by PixelDrawer, with the palette's colours as its items.

// Stamps the key into the depth word, keeping flag bits 0 and 1, and shades where bit 1 is set.
struct StampOp {
    PixelMasks masks;
    uint16_t key;
    void put(const SpriteRow& row, int32_t c, uint16_t s) const {
        const uint16_t word = row.depth[c];
        row.depth[c] = static_cast<uint16_t>((word & DEPTH_FLAGS_KEPT_BY_STAMP) | key);
        row.pixels[c] = (word & DEPTH_FLAG_SHADED) != 0 ? shadePixel(s, masks) : s;
    }
};

// Sets the depth word to the key, flags cleared; one-colour runs are block stores.
struct SetOp {
    PixelMasks masks;
    uint16_t key;
    void put(const SpriteRow& row, int32_t c, uint16_t s) const {
        row.depth[c] = key;
        row.pixels[c] = s;
    }
    void fill(const SpriteRow& row, int32_t c, uint16_t s, int32_t n) const {
        fillPixels(row.depth + c, key, n);
        fillPixels(row.pixels + c, s, n);
    }
};

// Draws the n pixels of a span from column c on, each in its colour where `passes` lets it through,
// eight at a time. A span's last pixels that do not fill eight lanes are drawn as the eight that end
// the span: the result at a pixel depends only on the depth plane, which a tested drawer never writes,
// and on its colour, so a pixel drawn twice comes out the same.
template <typename Op, typename Colours>
inline void drawTestedSpan(const Op& op, const SpriteRow& row, int32_t c, int32_t n, Colours colours) {
    if (n < LANES) {
        for (int32_t i = 0; i < n; ++i) {
            if (op.passes(row, c + i))
                row.pixels[c + i] = colours.at(i);
        }
        return;
    }
    auto draw = [&](int32_t i) {
        uint16_t* at = row.pixels + c + i;
        storeLanes(at, selectLanes(op.passLanes(row, c + i), colours.lanes(i), loadLanes(at)));
    };
    int32_t i = 0;
    for (; i + LANES <= n; i += LANES)
        draw(i);
    if (i < n)
        draw(n - LANES);
}

// The colours of a literal span, looked up before the test.
struct SpanColours {
    const uint16_t* colours;
    uint16_t at(int32_t i) const { return colours[i]; }
    PixelLanes lanes(int32_t i) const { return loadLanes(colours + i); }
};

// The one colour of a one-colour span.
struct OneColour {
    uint16_t colour;
    uint16_t at(int32_t) const { return colour; }
    PixelLanes lanes(int32_t) const { return everyLane(colour); }
};

// The spans of a depth rule that only decides which pixels are drawn: one-colour spans and literal
// spans (their colours looked up first) go through drawTestedSpan. Rule defines passes(row, column)
// and passLanes(row, column).
template <typename Rule> struct TestedSpans {
    void put(const SpriteRow& row, int32_t c, uint16_t s) const {
        if (rule().passes(row, c))
            row.pixels[c] = s;
    }
    void fill(const SpriteRow& row, int32_t c, uint16_t s, int32_t n) const {
        drawTestedSpan(rule(), row, c, n, OneColour{s});
    }
    void copy(const SpriteRow& row, int32_t c, const uint16_t* colours, int32_t n) const {
        drawTestedSpan(rule(), row, c, n, SpanColours{colours});
    }

  private:
    const Rule& rule() const { return static_cast<const Rule&>(*this); }
};

// Draws only the pixels whose depth word passes the test; the depth plane is not written.
struct TestOp : TestedSpans<TestOp> {
    PixelMasks masks;
    uint16_t key;
    bool passes(const SpriteRow& row, int32_t c) const { return depthPasses(row.depth + c, key); }
    PixelLanes passLanes(const SpriteRow& row, int32_t c) const {
        return depthPassLanes(row.depth + c, everyLane(key));
    }
};

// The test, except on the ring-anchored checkerboard where x + y + ringOrigin / 2 is even: there the
// pixel is drawn whatever the depth says, so a hidden sprite shows as every second pixel.
struct SeeThroughOp : TestedSpans<SeeThroughOp> {
    PixelMasks masks;
    uint16_t key;
    uint32_t phase; // ringOrigin / 2, of which only the parity matters
    bool onBoard(const SpriteRow& row, int32_t c) const {
        return ((static_cast<uint32_t>(c + row.y) + phase) & 1u) == 0;
    }
    bool passes(const SpriteRow& row, int32_t c) const {
        return onBoard(row, c) || depthPasses(row.depth + c, key);
    }
    PixelLanes passLanes(const SpriteRow& row, int32_t c) const {
        const uint16_t ones = 0xFFFF;
        const PixelLanes evenFirst{ones, 0, ones, 0, ones, 0, ones, 0};
        const PixelLanes board = onBoard(row, c) ? evenFirst : ~evenFirst;
        return board | depthPassLanes(row.depth + c, everyLane(key));
    }
};

// An alpha palette entry over the pixel, depth-tested: an entry of weight 31 leaves the pixel alone.
struct AlphaTestOp {
    PixelMasks masks;
    uint16_t key;
    void put(const SpriteRow& row, int32_t c, uint32_t entry) const {
        if (alphaWeight(entry) != 31 && depthPasses(row.depth + c, key))
            row.pixels[c] = alphaPixel(row.pixels[c], entry, masks);
    }
};

// Direct-colour runs: literal colours are copied as they are, 0xF81F included, in blocks.
struct DirectCopy {
    void literal(const SpriteRow& row, int32_t c, const uint8_t* items, int32_t n) const {
        copyPixels(row.pixels + c, items, n);
    }
    void fill(const SpriteRow& row, int32_t c, const uint8_t* item, int32_t n) const {
        fillPixels(row.pixels + c, loadU16LE(item), n);
    }
};

// A depth rule with the colours of a palette.
template <typename Op> PixelDrawer<PaletteItems<uint16_t>, Op> paletteDrawer(const uint16_t* palette, Op op) {
    return pixelDrawer(PaletteItems<uint16_t>{palette}, op);
}

// 6-bit frame through a palette into a ring, with the copy and mean operations only.
void drawRle6Copy(int32_t ring, int32_t x, int32_t y, const uint16_t* palette, const SpriteFrame* frame) {
    if (palette == nullptr)
        return;
    PaletteCopy drawer{palette, PixelMasks::current()};
    walkRle6(ring, x, y, frame, drawer);
}

} // namespace

void drawSpriteRle6(int32_t x, int32_t y, const SpriteFrame* frame) {
    drawRle6Copy(BACKGROUND_RING, x, y, screenDesc().fixedPalette1, frame);
}

void drawSpriteRle6B(int32_t x, int32_t y, const SpriteFrame* frame) {
    drawRle6Copy(BACKGROUND_RING, x, y, screenDesc().fixedPalette2, frame);
}

void drawSpriteRle6StampShaded(int32_t x, int32_t y, int32_t depth, const SpriteFrame* frame) {
    auto drawer = paletteDrawer(screenDesc().fixedPalette0, StampOp{PixelMasks::current(), depthKey(depth)});
    walkRle6(BACKGROUND_RING, x, y, frame, drawer);
}

void drawSpriteRle7StampShaded(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                               const SpriteFrame* frame) {
    if (palette == nullptr)
        return;
    auto drawer = paletteDrawer(palette, StampOp{PixelMasks::current(), depthKey(depth)});
    walkRle7(BACKGROUND_RING, x, y, frame, drawer);
}

void drawSpriteRle6Stamp(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                         const SpriteFrame* frame) {
    if (palette == nullptr)
        return;
    auto drawer = paletteDrawer(palette, SetOp{PixelMasks::current(), depthKey(depth)});
    walkRle6(BACKGROUND_RING, x, y, frame, drawer);
}

void drawSpriteRle6C(int32_t x, int32_t y, const uint16_t* palette, const SpriteFrame* frame) {
    drawRle6Copy(BACKGROUND_RING, x, y, palette, frame);
}

void drawSpriteRle7(int32_t x, int32_t y, const uint16_t* palette, const SpriteFrame* frame) {
    if (palette == nullptr)
        return;
    if (spriteForms().draw(frame, palette, WORK_RING, x, y))
        return;
    PaletteCopy drawer{palette, PixelMasks::current()};
    walkRle7(WORK_RING, x, y, frame, drawer);
}

void drawSpriteRle7Direct(int32_t x, int32_t y, const SpriteFrame* frame) {
    DirectCopy drawer;
    walkRle7Direct(WORK_RING, x, y, frame, drawer);
}

void drawSpriteRle6D(int32_t x, int32_t y, const uint16_t* palette, const SpriteFrame* frame) {
    drawRle6Copy(WORK_RING, x, y, palette, frame);
}

void drawSpriteRle7Sorted(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                          const SpriteFrame* frame) {
    if (palette == nullptr)
        return;
    auto drawer = paletteDrawer(palette, TestOp{{}, PixelMasks::current(), depthKey(depth)});
    walkRle7(WORK_RING, x, y, frame, drawer);
}

void drawSpriteRle6Sorted(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                          const SpriteFrame* frame) {
    if (palette == nullptr)
        return;
    auto drawer = paletteDrawer(palette, TestOp{{}, PixelMasks::current(), depthKey(depth)});
    walkRle6(WORK_RING, x, y, frame, drawer);
}

void drawSpriteRle6SortedSeeThrough(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                                    const SpriteFrame* frame) {
    if (palette == nullptr)
        return;
    const uint32_t phase = static_cast<uint32_t>(screenDesc().ringOrigin) / 2;
    auto drawer = paletteDrawer(palette, SeeThroughOp{{}, PixelMasks::current(), depthKey(depth), phase});
    walkRle6(WORK_RING, x, y, frame, drawer);
}

void drawSpriteRle7SortedAlpha(int32_t x, int32_t y, int32_t depth, const uint32_t* alphaPalette,
                               const SpriteFrame* frame) {
    if (alphaPalette == nullptr)
        return;
    auto drawer = pixelDrawer(PaletteItems<uint32_t>{alphaPalette},
                              AlphaTestOp{PixelMasks::current(), depthKey(depth)});
    walkRle7(WORK_RING, x, y, frame, drawer);
}

void drawSpriteRle7Blend(int32_t x, int32_t y, int32_t factor, const uint16_t* palette,
                         const SpriteFrame* frame) {
    if (palette == nullptr)
        return;
    // Factors outside 0 to 31 would weigh the colour negatively; they are held to the range.
    const uint32_t weight = static_cast<uint32_t>(std::clamp(factor, 0, 31));
    auto drawer = paletteDrawer(palette, WeightedOp{PixelMasks::current(), weight});
    walkRle7(WORK_RING, x, y, frame, drawer);
}
