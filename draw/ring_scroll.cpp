// Scrolling the three rings: the view moves by moving the ring origin, not the pixels; the spare
// rows and the depth keys are kept in step so that only the newly exposed strips need drawing.
#include "draw/clip.h"
#include "draw/draw_local.h"

#include <cstring>

void shiftDepthKeys(int32_t x, int32_t y, int32_t w, int32_t h, int32_t delta) {
    if (!clipRect(x, y, w, h, wholeScreen()))
        return;
    // Keys live in bits 5 to 15; the shift carries no flag bits and wraps modulo 65536 word by word.
    const uint16_t step = static_cast<uint16_t>(static_cast<uint32_t>(delta) * 32u);
    uint16_t* depth = ringBuffer(DEPTH_RING);
    for (int32_t row = y; row < y + h; ++row) {
        uint16_t* word = ringRow(depth, row) + x;
        for (int32_t i = 0; i < w; ++i)
            word[i] = static_cast<uint16_t>(word[i] + step);
    }
}

void scrollRing(int32_t dx, int32_t dy) {
    ScreenDesc& desc = screenDesc();
    const int64_t oldOrigin = desc.ringOrigin;
    int64_t origin = (oldOrigin + 2 * (int64_t{dy} * SCREEN_WIDTH + dx)) % RING_SCREEN_BYTES;
    if (origin < 0)
        origin += RING_SCREEN_BYTES;

    // When the origin's column crosses a row boundary, the buffer's first row and its spare row swap
    // roles: carry the pixels that stay on screen to where the new addressing looks for them.
    const int64_t column = (oldOrigin / 2) % SCREEN_WIDTH;
    const int32_t rings[] = {BACKGROUND_RING, WORK_RING, DEPTH_RING};
    for (int32_t ring : rings) {
        uint16_t* start = ringBuffer(ring);
        uint16_t* spare = start + RING_SCREEN_BYTES / 2;
        if (column + dx < 0)
            std::memcpy(spare, start, SCREEN_PITCH);
        else if (column + dx >= SCREEN_WIDTH)
            std::memcpy(start, spare, SCREEN_PITCH);
    }

    desc.ringOrigin = static_cast<int32_t>(origin);
    desc.wrapRow = SCREEN_HEIGHT - static_cast<int32_t>((origin / 2) / SCREEN_WIDTH);

    // Terrain keys are screen rows: the part that stays on screen now lies dy rows higher.
    if (dy == 0)
        return;
    const int64_t keptWidth = SCREEN_WIDTH - (dx < 0 ? -int64_t{dx} : int64_t{dx});
    const int64_t keptHeight = SCREEN_HEIGHT - (dy < 0 ? -int64_t{dy} : int64_t{dy});
    if (keptWidth <= 0 || keptHeight <= 0)
        return;
    const int32_t left = dx > 0 ? 0 : -dx;
    const int32_t top = dy > 0 ? 0 : -dy;
    shiftDepthKeys(left, top, static_cast<int32_t>(keptWidth), static_cast<int32_t>(keptHeight), -dy);
}
