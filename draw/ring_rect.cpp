// Rectangle operations on the rings and the depth plane. Rows are walked top to bottom at their
// ring addresses, so a rectangle across wrapRow continues one screen earlier in the buffer. The
// rectangles are cut to the screen: a rectangle past it would reach memory outside the rings.
#include "draw/clip.h"
#include "draw/draw_local.h"

#include <cstring>

void restoreRectFromBackground(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!clipRect(x, y, w, h, wholeScreen()))
        return;
    uint16_t* work = ringBuffer(WORK_RING);
    uint16_t* background = ringBuffer(BACKGROUND_RING);
    for (int32_t row = y; row < y + h; ++row) {
        const int32_t offset = ringRowOffset(row) + x;
        std::memcpy(work + offset, background + offset, static_cast<size_t>(w) * 2);
    }
}

void copyRectToImage(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dstX, int32_t dstY, int32_t dstPitch,
                     uint16_t* dst) {
    if (dst == nullptr || dstPitch <= 0)
        return;
    // Cut to the screen on the work ring's side and to the image's rows (its pitch) on the other.
    if (!clipSpan(x, dstX, w, SCREEN_WIDTH, dstPitch) || !clipSpan(y, dstY, h, SCREEN_HEIGHT, INT32_MAX))
        return;
    uint16_t* work = ringBuffer(WORK_RING);
    for (int32_t row = 0; row < h; ++row) {
        uint16_t* to = dst + (static_cast<ptrdiff_t>(dstY) + row) * dstPitch + dstX;
        std::memcpy(to, ringRow(work, y + row) + x, static_cast<size_t>(w) * 2);
    }
}

void clearDepthFlag(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!clipRect(x, y, w, h, wholeScreen()))
        return;
    uint16_t* depth = ringBuffer(DEPTH_RING);
    for (int32_t row = y; row < y + h; ++row) {
        uint16_t* word = ringRow(depth, row) + x;
        for (int32_t i = 0; i < w; ++i)
            word[i] = static_cast<uint16_t>(word[i] & ~4u);
    }
}

void resetDepthPlane() {
    ClipBox box;
    if (!screenClip(box))
        return;
    uint16_t* depth = ringBuffer(DEPTH_RING);
    for (int32_t row = box.top; row <= box.bottom; ++row) {
        // The terrain key of a row is the row itself, flags clear.
        const uint16_t key = static_cast<uint16_t>(row * 32);
        uint16_t* word = ringRow(depth, row);
        std::fill(word + box.left, word + box.right + 1, key);
    }
}
