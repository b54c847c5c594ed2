#pragma once
// The cursor state shared by the cursor table and the software cursor's drawing.
#include "game/view/interface/mouse_cursor.h"
#include "game/view/screen/screen_element.h"

#include <cstdint>

struct MouseCursorState {
    const AnimatDesc* animations[MOUSE_CURSOR_COUNT] = {};
    CursorAnswer choice;
    // What was drawn last: the sprite and its palette at the pointer position, and the screen
    // rectangle it covered (inclusive, at most 64 x 64, on the screen; empty when nothing is shown).
    const SpriteFrame* sprite = nullptr;
    const void* palette = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    bool drawn = false;
    PixelRect covered{0, 0, -1, -1};
    // The pixels under the cursor as drawn now (saved[current]) and the buffer of the next draw.
    uint16_t saved[2][MOUSE_SAVE_SIZE * MOUSE_SAVE_SIZE] = {};
    int32_t current = 0;
    // The row the sprite is composed in before it goes to the display or a picture.
    uint16_t scratch[MOUSE_SAVE_SIZE * MOUSE_SAVE_SIZE] = {};
};

extern MouseCursorState g_mouseCursor;
