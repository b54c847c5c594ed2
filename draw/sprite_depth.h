#pragma once
// The depth rules of the sprite drawers. A depth word holds a key in bits 5 to 15 (a terrain pixel
// its screen row, a stamped pixel its draw depth + 1088) and flags in bits 0 to 2.
#include <cstdint>

// Flag bit 1 of a depth word: stamping drawers draw the pixel shaded.
constexpr uint16_t DEPTH_FLAG_SHADED = 2;
// Flags that a stamp keeps (bit 2, the shadow mark, is cleared).
constexpr uint16_t DEPTH_FLAGS_KEPT_BY_STAMP = 3;

// The key a drawer call stamps or tests with.
inline uint16_t depthKey(int32_t depth) {
    return static_cast<uint16_t>((static_cast<uint32_t>(depth) + 1088u) * 32u);
}

// The test: the pixel is drawn when (word, word before it) is below (key, key) as one unsigned
// 32-bit number, so an equal word lets it through only when the word to its left is below the key.
// word points into the depth ring; the word before the ring's first word is the background ring's
// last spare word, in the same array.
inline bool depthPasses(const uint16_t* word, uint16_t key) {
    const uint32_t here = (uint32_t{word[0]} << 16) | word[-1];
    return here < ((uint32_t{key} << 16) | key);
}
