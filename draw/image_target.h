#pragma once
// ImageTarget: a caller's off-screen picture that the image sprite drawers (slots 56 to 58) draw
// into instead of the rings. The record is the caller's; the back-end only reads it.
#include <cstddef>
#include <cstdint>

struct ImageTarget {
    uint16_t* pixels; // row 0 of a 16-bit image; pixel (x, y) at pixels[y * pitch + x]
    int32_t pitch;    // pixels per row (bytes per row of the 8-bit buffer of slot 58)
    int32_t clipLeft; // inclusive clip rectangle in image coordinates
    int32_t clipTop;
    int32_t clipRight;
    int32_t clipBottom;
};

// x86-64 layout: the pointer first, the five 32-bit fields after it.
static_assert(offsetof(ImageTarget, pitch) == 8);
static_assert(offsetof(ImageTarget, clipLeft) == 12);
static_assert(offsetof(ImageTarget, clipBottom) == 24);
static_assert(sizeof(ImageTarget) == 32);
