// Copies of pixels to the screen and between memory images. Every copy is cut to what it can reach:
// the screen (the build's, and no more than the primary surface), an image's row length (its pitch),
// and non-negative origins; any width is copied.
#include "draw/clip.h"
#include "draw/draw_local.h"
#include "draw/screen_access.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>

void presentRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    if (!screenExtent(screenWidth, screenHeight))
        return;
    int32_t dstX = x;
    int32_t dstY = y;
    if (!clipSpan(x, dstX, w, screenWidth, screenWidth) || !clipSpan(y, dstY, h, screenHeight, screenHeight))
        return;
    ScreenLock lock;
    if (!lock.held())
        return;
    uint16_t* work = screenDesc().workBuffer;
    for (int32_t row = y; row < y + h; ++row)
        std::memcpy(screenRow(row) + x, ringRow(work, row) + x, static_cast<size_t>(w) * 2);
}

void copyImageToScreen(int32_t srcX, int32_t srcY, int32_t w, int32_t h, int32_t dstX, int32_t dstY,
                       int32_t srcPitch, const uint16_t* src) {
    if (src == nullptr || srcPitch <= 0)
        return;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    if (!screenExtent(screenWidth, screenHeight))
        return;
    if (!clipSpan(srcX, dstX, w, srcPitch, screenWidth) || !clipSpan(srcY, dstY, h, INT32_MAX, screenHeight))
        return;
    ScreenLock lock;
    if (!lock.held())
        return;
    for (int32_t row = 0; row < h; ++row) {
        const uint16_t* from = src + (static_cast<ptrdiff_t>(srcY) + row) * srcPitch + srcX;
        std::memcpy(screenRow(dstY + row) + dstX, from, static_cast<size_t>(w) * 2);
    }
}

void copyImageRect(int32_t srcX, int32_t srcY, int32_t srcPitch, const uint16_t* src, int32_t dstX,
                   int32_t dstY, int32_t dstPitch, uint16_t* dst, int32_t w, int32_t h) {
    if (src == nullptr || dst == nullptr || srcPitch <= 0 || dstPitch <= 0)
        return;
    if (!clipSpan(srcX, dstX, w, srcPitch, dstPitch) || !clipSpan(srcY, dstY, h, INT32_MAX, INT32_MAX))
        return;
    const uint16_t* from = src + static_cast<ptrdiff_t>(srcY) * srcPitch + srcX;
    uint16_t* to = dst + static_cast<ptrdiff_t>(dstY) * dstPitch + dstX;
    // Within one image a copy downwards walks the rows from the bottom, so no row is read after it
    // was overwritten.
    const bool bottomUp = std::less<const uint16_t*>()(from, to);
    for (int32_t i = 0; i < h; ++i) {
        const int32_t row = bottomUp ? h - 1 - i : i;
        std::memmove(to + static_cast<ptrdiff_t>(row) * dstPitch,
                     from + static_cast<ptrdiff_t>(row) * srcPitch, static_cast<size_t>(w) * 2);
    }
}
