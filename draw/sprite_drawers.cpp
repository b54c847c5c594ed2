// The first group of sprite drawers: one frame into the work or background ring. Each drawer is the
// shared frame walk with five choices made at compile time: the encoding, where the colours come
// from, the target ring, the depth rule and the pixel operation.
#include "draw/draw_local.h"
#include "draw/pixel_copy.h"
#include "draw/pixel_ops.h"
#include "draw/sprite_depth.h"
#include "draw/sprite_walk.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Direct-colour runs are little-endian words copied as they stand.
static_assert(std::endian::native == std::endian::little);

namespace {

// Target rules: what a drawn pixel of colour s does to the target and the depth plane. put draws an
// opaque pixel, putMean the mean of s and the pixel under it, fill count opaque pixels of s.
// PLAIN_COPY marks the rule under which a literal run is nothing but palette lookups.

// No depth rule; one-colour runs are block stores.
struct CopyRule {
    static constexpr bool PLAIN_COPY = true;
    PixelMasks masks;
    void put(const SpriteRow& row, int32_t c, uint16_t s) const { row.pixels[c] = s; }
    void putMean(const SpriteRow& row, int32_t c, uint16_t s) const {
        row.pixels[c] = meanPixel(s, row.pixels[c], masks);
    }
    void fill(const SpriteRow& row, int32_t c, uint16_t s, int32_t n) const {
        fillPixels(row.pixels + c, s, n);
    }
};

// Stamps the key into the depth word, keeping flag bits 0 and 1, and shades where bit 1 is set.
struct StampRule {
    static constexpr bool PLAIN_COPY = false;
    PixelMasks masks;
    uint16_t key;
    void put(const SpriteRow& row, int32_t c, uint16_t s) const {
        const uint16_t word = row.depth[c];
        row.depth[c] = static_cast<uint16_t>((word & DEPTH_FLAGS_KEPT_BY_STAMP) | key);
        row.pixels[c] = (word & DEPTH_FLAG_SHADED) != 0 ? shadePixel(s, masks) : s;
    }
    void putMean(const SpriteRow& row, int32_t c, uint16_t s) const {
        put(row, c, meanPixel(s, row.pixels[c], masks));
    }
    void fill(const SpriteRow& row, int32_t c, uint16_t s, int32_t n) const {
        for (int32_t i = 0; i < n; ++i)
            put(row, c + i, s);
    }
};

// Sets the depth word to the key, flags cleared.
struct SetRule {
    static constexpr bool PLAIN_COPY = false;
    PixelMasks masks;
    uint16_t key;
    void put(const SpriteRow& row, int32_t c, uint16_t s) const {
        row.depth[c] = key;
        row.pixels[c] = s;
    }
    void putMean(const SpriteRow& row, int32_t c, uint16_t s) const {
        put(row, c, meanPixel(s, row.pixels[c], masks));
    }
    void fill(const SpriteRow& row, int32_t c, uint16_t s, int32_t n) const {
        fillPixels(row.depth + c, key, n);
        fillPixels(row.pixels + c, s, n);
    }
};

// Draws only the pixels whose depth word passes the test; the depth plane is not written.
struct TestRule {
    static constexpr bool PLAIN_COPY = false;
    PixelMasks masks;
    uint16_t key;
    void put(const SpriteRow& row, int32_t c, uint16_t s) const {
        if (depthPasses(row.depth + c, key))
            row.pixels[c] = s;
    }
    void putMean(const SpriteRow& row, int32_t c, uint16_t s) const {
        if (depthPasses(row.depth + c, key))
            row.pixels[c] = meanPixel(s, row.pixels[c], masks);
    }
    void fill(const SpriteRow& row, int32_t c, uint16_t s, int32_t n) const {
        for (int32_t i = 0; i < n; ++i)
            put(row, c + i, s);
    }
};

// The test, except on the ring-anchored checkerboard where x + y + ringOrigin / 2 is even: there the
// pixel is drawn whatever the depth says, so a hidden sprite shows as every second pixel.
struct SeeThroughRule {
    static constexpr bool PLAIN_COPY = false;
    PixelMasks masks;
    uint16_t key;
    uint32_t phase; // ringOrigin / 2, of which only the parity matters
    bool shows(const SpriteRow& row, int32_t c) const {
        return ((static_cast<uint32_t>(c + row.y) + phase) & 1u) == 0 || depthPasses(row.depth + c, key);
    }
    void put(const SpriteRow& row, int32_t c, uint16_t s) const {
        if (shows(row, c))
            row.pixels[c] = s;
    }
    void putMean(const SpriteRow& row, int32_t c, uint16_t s) const {
        if (shows(row, c))
            row.pixels[c] = meanPixel(s, row.pixels[c], masks);
    }
    void fill(const SpriteRow& row, int32_t c, uint16_t s, int32_t n) const {
        for (int32_t i = 0; i < n; ++i)
            put(row, c + i, s);
    }
};

// The colour weighted with the pixel under it: factor for the pixel, 31 - factor for the colour.
struct WeightedRule {
    static constexpr bool PLAIN_COPY = false;
    PixelMasks masks;
    uint32_t factor;
    void put(const SpriteRow& row, int32_t c, uint16_t s) const {
        row.pixels[c] = weightedPixel(row.pixels[c], s, factor, masks);
    }
    void fill(const SpriteRow& row, int32_t c, uint16_t s, int32_t n) const {
        for (int32_t i = 0; i < n; ++i)
            put(row, c + i, s);
    }
};

// Palette colours of n indices, four pixels to a store where the run is long enough.
inline void lookupPixels(uint16_t* to, const uint8_t* items, int32_t n, const uint16_t* palette) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint64_t four = uint64_t{palette[items[i]]} | (uint64_t{palette[items[i + 1]]} << 16) |
                              (uint64_t{palette[items[i + 2]]} << 32) |
                              (uint64_t{palette[items[i + 3]]} << 48);
        std::memcpy(to + i, &four, sizeof(four));
    }
    for (; i < n; ++i)
        to[i] = palette[items[i]];
}

// Palette runs of either encoding: each index byte selects a palette colour for the rule.
template <typename Rule> struct PaletteRuns {
    const uint16_t* palette;
    Rule rule;
    void literal(const SpriteRow& row, int32_t c, const uint8_t* items, int32_t n) const {
        if constexpr (Rule::PLAIN_COPY) {
            lookupPixels(row.pixels + c, items, n, palette);
        } else {
            for (int32_t i = 0; i < n; ++i)
                rule.put(row, c + i, palette[items[i]]);
        }
    }
    void blended(const SpriteRow& row, int32_t c, const uint8_t* items, int32_t n) const {
        for (int32_t i = 0; i < n; ++i)
            rule.putMean(row, c + i, palette[items[i]]);
    }
    void fill(const SpriteRow& row, int32_t c, const uint8_t* item, int32_t n) const {
        rule.fill(row, c, palette[*item], n);
    }
};

// 7-bit runs through an alpha palette, depth-tested: an entry of weight 31 leaves the pixel alone.
struct AlphaRuns {
    const uint32_t* palette;
    PixelMasks masks;
    uint16_t key;
    void put(const SpriteRow& row, int32_t c, uint32_t entry) const {
        if (alphaWeight(entry) != 31 && depthPasses(row.depth + c, key))
            row.pixels[c] = alphaPixel(row.pixels[c], entry, masks);
    }
    void literal(const SpriteRow& row, int32_t c, const uint8_t* items, int32_t n) const {
        for (int32_t i = 0; i < n; ++i)
            put(row, c + i, palette[items[i]]);
    }
    void fill(const SpriteRow& row, int32_t c, const uint8_t* item, int32_t n) const {
        const uint32_t entry = palette[*item];
        if (alphaWeight(entry) == 31)
            return;
        for (int32_t i = 0; i < n; ++i)
            put(row, c + i, entry);
    }
};

// Direct-colour runs: literal colours are copied as they are, 0xF81F included.
struct DirectRuns {
    void literal(const SpriteRow& row, int32_t c, const uint8_t* items, int32_t n) const {
        copyPixels(row.pixels + c, items, n);
    }
    void fill(const SpriteRow& row, int32_t c, const uint8_t* item, int32_t n) const {
        fillPixels(row.pixels + c, spriteReadU16(item), n);
    }
};

template <typename Rule> PaletteRuns<Rule> paletteRuns(const uint16_t* palette, Rule rule) {
    return PaletteRuns<Rule>{palette, rule};
}

// 6-bit frame through a palette into a ring, with the copy and mean operations only.
void drawRle6Copy(int32_t ring, int32_t x, int32_t y, const uint16_t* palette, const SpriteFrame* frame) {
    if (palette == nullptr)
        return;
    auto drawer = paletteRuns(palette, CopyRule{PixelMasks::current()});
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
    auto drawer = paletteRuns(screenDesc().fixedPalette0, StampRule{PixelMasks::current(), depthKey(depth)});
    walkRle6(BACKGROUND_RING, x, y, frame, drawer);
}

void drawSpriteRle7StampShaded(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                               const SpriteFrame* frame) {
    if (palette == nullptr)
        return;
    auto drawer = paletteRuns(palette, StampRule{PixelMasks::current(), depthKey(depth)});
    walkRle7(BACKGROUND_RING, x, y, frame, drawer);
}

void drawSpriteRle6Stamp(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                         const SpriteFrame* frame) {
    if (palette == nullptr)
        return;
    auto drawer = paletteRuns(palette, SetRule{PixelMasks::current(), depthKey(depth)});
    walkRle6(BACKGROUND_RING, x, y, frame, drawer);
}

void drawSpriteRle6C(int32_t x, int32_t y, const uint16_t* palette, const SpriteFrame* frame) {
    drawRle6Copy(BACKGROUND_RING, x, y, palette, frame);
}

void drawSpriteRle7(int32_t x, int32_t y, const uint16_t* palette, const SpriteFrame* frame) {
    if (palette == nullptr)
        return;
    auto drawer = paletteRuns(palette, CopyRule{PixelMasks::current()});
    walkRle7(WORK_RING, x, y, frame, drawer);
}

void drawSpriteRle7Direct(int32_t x, int32_t y, const SpriteFrame* frame) {
    DirectRuns drawer;
    walkRle7Direct(WORK_RING, x, y, frame, drawer);
}

void drawSpriteRle6D(int32_t x, int32_t y, const uint16_t* palette, const SpriteFrame* frame) {
    drawRle6Copy(WORK_RING, x, y, palette, frame);
}

void drawSpriteRle7Sorted(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                          const SpriteFrame* frame) {
    if (palette == nullptr)
        return;
    auto drawer = paletteRuns(palette, TestRule{PixelMasks::current(), depthKey(depth)});
    walkRle7(WORK_RING, x, y, frame, drawer);
}

void drawSpriteRle6Sorted(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                          const SpriteFrame* frame) {
    if (palette == nullptr)
        return;
    auto drawer = paletteRuns(palette, TestRule{PixelMasks::current(), depthKey(depth)});
    walkRle6(WORK_RING, x, y, frame, drawer);
}

void drawSpriteRle6SortedSeeThrough(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                                    const SpriteFrame* frame) {
    if (palette == nullptr)
        return;
    const uint32_t phase = static_cast<uint32_t>(screenDesc().ringOrigin) / 2;
    auto drawer = paletteRuns(palette, SeeThroughRule{PixelMasks::current(), depthKey(depth), phase});
    walkRle6(WORK_RING, x, y, frame, drawer);
}

void drawSpriteRle7SortedAlpha(int32_t x, int32_t y, int32_t depth, const uint32_t* alphaPalette,
                               const SpriteFrame* frame) {
    if (alphaPalette == nullptr)
        return;
    AlphaRuns drawer{alphaPalette, PixelMasks::current(), depthKey(depth)};
    walkRle7(WORK_RING, x, y, frame, drawer);
}

void drawSpriteRle7Blend(int32_t x, int32_t y, int32_t factor, const uint16_t* palette,
                         const SpriteFrame* frame) {
    if (palette == nullptr)
        return;
    // Factors outside 0 to 31 would weigh the colour negatively; they are held to the range.
    const uint32_t weight = static_cast<uint32_t>(std::clamp(factor, 0, 31));
    auto drawer = paletteRuns(palette, WeightedRule{PixelMasks::current(), weight});
    walkRle7(WORK_RING, x, y, frame, drawer);
}
