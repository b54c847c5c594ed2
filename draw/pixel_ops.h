#pragma once
// The pixel operations of the drawers, on one display-format pixel at a time. Every mask comes from
// the record's pixel-format fields, so 5-6-5, 5-5-5 and swapped channel orders all work.
#include "draw/draw_local.h"

#include <cstdint>

// The pixel-format values a drawer needs, read once per call.
struct PixelMasks {
    uint32_t lowBits;    // lowest bit of each channel
    uint32_t notLowBits; // the rest
    uint32_t shadeTint;  // colour the shade adds
    uint32_t spread;     // middle channel in the upper half, the two outer ones in the lower

    static PixelMasks current() {
        const ScreenDesc& desc = screenDesc();
        return {desc.lowBits[0], desc.notLowBits[0], desc.shadeTint[0],
                (uint32_t{desc.greenMask[0]} << 16) | desc.redMask[0] | desc.blueMask[0]};
    }
};

// Each channel the floor of the mean of the two; the carry out of the top channel is kept.
inline uint16_t meanPixel(uint32_t s, uint32_t p, const PixelMasks& masks) {
    return static_cast<uint16_t>((s + p - ((s ^ p) & masks.lowBits)) >> 1);
}

// Half brightness with a fixed tint.
inline uint16_t shadePixel(uint32_t s, const PixelMasks& masks) {
    return static_cast<uint16_t>(((s & masks.notLowBits) >> 1) + masks.shadeTint);
}

// Half of each channel of p plus half of each channel of c.
inline uint16_t halfBlendPixel(uint32_t p, uint32_t c, const PixelMasks& masks) {
    return static_cast<uint16_t>(((p & masks.notLowBits) >> 1) + ((c & masks.notLowBits) >> 1));
}

// The pixel in the spread layout: every channel with room above it for a multiplication by up to 32.
inline uint32_t spreadPixel(uint32_t v, const PixelMasks& masks) {
    return ((v << 16) | v) & masks.spread;
}

inline uint32_t foldPixel(uint32_t v) {
    return (v | (v >> 16)) & 0xFFFFu;
}

// Every channel of v times factor / 32 (factor 0 to 32).
inline uint32_t scalePixel(uint32_t v, uint32_t factor, const PixelMasks& masks) {
    return foldPixel(((spreadPixel(v, masks) * factor) >> 5) & masks.spread);
}

// factor (0 to 31) is the weight of the pixel under the sprite, 31 - factor that of the colour.
inline uint16_t weightedPixel(uint32_t p, uint32_t s, uint32_t factor, const PixelMasks& masks) {
    return static_cast<uint16_t>(scalePixel(p, factor, masks) + scalePixel(s, 31 - factor, masks));
}

// Weight of the pixel under an alpha palette entry; 31 leaves the pixel alone.
inline uint32_t alphaWeight(uint32_t entry) {
    return entry >> 19;
}

// The pixel under an alpha entry scaled by the entry's weight, plus the entry's weighted colour.
inline uint16_t alphaPixel(uint32_t p, uint32_t entry, const PixelMasks& masks) {
    return static_cast<uint16_t>(scalePixel(p, alphaWeight(entry), masks) + (entry & 0xFFFFu));
}
