#pragma once
// Clipping shared by the drawing slots: the clip rectangle as far as it lies on the build's screen,
// and the cut of a span that runs through two pictures at once.
#include "draw/draw_local.h"

#include <algorithm>
#include <cstdint>

// An inclusive rectangle of screen pixels.
struct ClipBox {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The record's clip rectangle cut to the build's screen. Callers write the clip fields themselves;
// a rectangle reaching past the screen would address memory outside the rings, so no slot draws
// outside the screen whatever the fields say. False when nothing is left.
inline bool screenClip(ClipBox& box) {
    const ScreenDesc& desc = screenDesc();
    box.left = std::max(desc.clipLeft, 0);
    box.top = std::max(desc.clipTop, 0);
    box.right = std::min(desc.clipRight, SCREEN_WIDTH - 1);
    box.bottom = std::min(desc.clipBottom, SCREEN_HEIGHT - 1);
    return box.left <= box.right && box.top <= box.bottom;
}

// The whole build's screen.
inline ClipBox wholeScreen() {
    return {0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1};
}

// Cuts a span of len pixels that starts at a in one picture and at b in another so that it starts at
// 0 or later in both and ends before aLimit and bLimit; false when nothing is left.
inline bool clipSpan(int32_t& a, int32_t& b, int32_t& len, int64_t aLimit, int64_t bLimit) {
    int64_t from = a;
    int64_t to = b;
    int64_t count = len;
    const int64_t cut = std::max<int64_t>({0, -from, -to});
    from += cut;
    to += cut;
    count = std::min({count - cut, aLimit - from, bLimit - to});
    if (count <= 0)
        return false;
    a = static_cast<int32_t>(from);
    b = static_cast<int32_t>(to);
    len = static_cast<int32_t>(count);
    return true;
}

// Cuts the rectangle (x, y, w, h) to box; false when nothing is left. Works in 64 bits, so any
// arguments are safe.
inline bool clipRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h, const ClipBox& box) {
    const int64_t x0 = std::max<int64_t>(x, box.left);
    const int64_t y0 = std::max<int64_t>(y, box.top);
    const int64_t x1 = std::min<int64_t>(int64_t{x} + w - 1, box.right);
    const int64_t y1 = std::min<int64_t>(int64_t{y} + h - 1, box.bottom);
    if (w <= 0 || h <= 0 || x0 > x1 || y0 > y1)
        return false;
    x = static_cast<int32_t>(x0);
    y = static_cast<int32_t>(y0);
    w = static_cast<int32_t>(x1 - x0 + 1);
    h = static_cast<int32_t>(y1 - y0 + 1);
    return true;
}
