// The effect sprite drawers: a frame drawn not as a picture but as an effect on what the rings hold.
// Shadows halve ground pixels once (slots 36 and 23), light factors scale each channel (slot 38),
// and glows add colour with a per-channel limit (slot 37). They share the frame walk of every drawer.
#include "draw/draw_local.h"
#include "draw/pixel_lanes.h"
#include "draw/pixel_ops.h"
#include "draw/run_drawers.h"
#include "draw/sprite_depth.h"
#include "draw/sprite_walk.h"

#include <cstdint>

namespace {

// Depth words that keep a shadow off: an object's key (bit 15) or any flag already set.
constexpr uint16_t SHADOW_BLOCKED = 0x8007;
// The flag bits of a depth word; the rest is the key, which a shadow never changes.
constexpr uint16_t DEPTH_FLAG_BITS = 7;

// Shades every shadow pixel over ground whose word carries no flag, and marks it with the flags.
struct ShadowOp {
    PixelMasks masks;
    uint16_t flags;
    void put(const SpriteRow& row, int32_t c) const {
        const uint16_t word = row.depth[c];
        if ((word & SHADOW_BLOCKED) != 0)
            return;
        row.depth[c] = static_cast<uint16_t>(word | flags);
        row.pixels[c] = shadePixel(row.pixels[c], masks);
    }
    // A run of shadow pixels, eight at a time; the pixels past the last eight one by one, since a
    // shadow without flags must not shade a pixel twice.
    void span(const SpriteRow& row, int32_t c, int32_t n) const {
        const PixelLanes blocked = everyLane(SHADOW_BLOCKED);
        const PixelLanes marks = everyLane(flags);
        const PixelLanes notLowBits = everyLane(masks.notLowBits);
        const PixelLanes tint = everyLane(masks.shadeTint);
        int32_t i = 0;
        for (; i + LANES <= n; i += LANES) {
            uint16_t* words = row.depth + c + i;
            uint16_t* pixels = row.pixels + c + i;
            const PixelLanes word = loadLanes(words);
            const PixelLanes open = laneMask((word & blocked) == everyLane(0));
            storeLanes(words, word | (marks & open));
            const PixelLanes p = loadLanes(pixels);
            storeLanes(pixels, selectLanes(open, ((p & notLowBits) >> 1) + tint, p));
        }
        for (; i < n; ++i)
            put(row, c + i);
    }
};

// Every channel of p times f / 16, held to the channel's maximum.
inline uint16_t lightPixel(uint32_t p, uint32_t f, const uint16_t (&channels)[3]) {
    uint32_t out = 0;
    for (const uint32_t mask : channels) {
        const uint32_t v = ((p & mask) * f) >> 4;
        out |= v > mask ? mask : (v & mask);
    }
    return static_cast<uint16_t>(out);
}

// Every channel of p plus that of c, held to the channel's maximum.
inline uint16_t addPixel(uint32_t p, uint32_t c, const uint16_t (&channels)[3]) {
    uint32_t out = 0;
    for (const uint32_t mask : channels) {
        const uint32_t v = (p & mask) + (c & mask);
        out |= v > mask ? mask : v;
    }
    return static_cast<uint16_t>(out);
}

// The three channel masks of the display format.
struct Channels {
    uint16_t masks[3];
    static Channels current() {
        const ScreenDesc& desc = screenDesc();
        return {{desc.redMask[0], desc.greenMask[0], desc.blueMask[0]}};
    }
};

// Light factors (bits 0 to 4 of each item), depth-tested.
struct LightOp {
    Channels channels;
    uint16_t key;
    void put(const SpriteRow& row, int32_t c, uint8_t factor) const {
        if (depthPasses(row.depth + c, key))
            row.pixels[c] = lightPixel(row.pixels[c], factor & 31u, channels.masks);
    }
};

// Palette colours added to the work ring, depth-tested.
struct AddOp {
    Channels channels;
    uint16_t key;
    void put(const SpriteRow& row, int32_t c, uint16_t colour) const {
        if (depthPasses(row.depth + c, key))
            row.pixels[c] = addPixel(row.pixels[c], colour, channels.masks);
    }
};

// Only the flag bits of the caller's value are ORed in: higher bits would change the depth key
// under the shadow and with it what sorts in front of the ground.
void drawShadow(int32_t ring, int32_t x, int32_t y, int32_t flags, const SpriteFrame* frame) {
    auto drawer = pixelDrawer(
        NoItems{}, ShadowOp{PixelMasks::current(), static_cast<uint16_t>(flags & DEPTH_FLAG_BITS)});
    walkShadow(ring, x, y, frame, drawer);
}

} // namespace

void drawSpriteShadowBackground(int32_t x, int32_t y, int32_t flags, const SpriteFrame* frame) {
    drawShadow(BACKGROUND_RING, x, y, flags, frame);
}

void drawSpriteShadow(int32_t x, int32_t y, int32_t flags, const SpriteFrame* frame) {
    drawShadow(WORK_RING, x, y, flags, frame);
}

void drawSpriteRle7Light(int32_t x, int32_t y, int32_t depth, const SpriteFrame* frame) {
    auto drawer = pixelDrawer(ByteItems{}, LightOp{Channels::current(), depthKey(depth)});
    walkRle7(WORK_RING, x, y, frame, drawer);
}

void drawSpriteRle7Additive(int32_t x, int32_t y, int32_t depth, const uint16_t* palette,
                            const SpriteFrame* frame) {
    if (palette == nullptr)
        return;
    auto drawer = pixelDrawer(PaletteItems<uint16_t>{palette}, AddOp{Channels::current(), depthKey(depth)});
    walkRle7(WORK_RING, x, y, frame, drawer);
}
