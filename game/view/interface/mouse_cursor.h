#pragma once
// The mouse cursors: 31 named animated cursors read from "misc\mouse", and the software cursor drawn
// straight onto the locked display over a 64 x 64 save-under. The screen manager's present and window
// blits keep the cursor over what they copy (MouseCursor in game/view/view.h).
#include "game/view/screen/area.h"

#include <cstdint>

class AnimatDesc;
struct AniFile;
struct SpriteFrame;

constexpr int32_t MOUSE_CURSOR_COUNT = 31;
// The save-under holds at most this many rows and columns; larger sprites are clipped to it.
constexpr int32_t MOUSE_SAVE_SIZE = 64;
// Milliseconds a cursor frame stays.
constexpr uint32_t MOUSE_FRAME_MS = 40;

// The index of a cursor name ("interface" 0 .. "planechangeaf" 30), or -1.
int32_t mouseCursorIndex(const char* name);
// The animation of a cursor, or null when the index has none or lies outside the table.
const AnimatDesc* mouseCursorAnimation(int32_t index);

// The frame a cursor answer shows at a time in ms: the file and frame index, and the sprite. An
// answer whose cursor has no animation, or whose sub-animation, direction or frame lies outside it,
// falls back to cursor 0's first sub-animation and direction; null sprite when that fails too.
struct MouseCursorFrame {
    const AniFile* file = nullptr;
    int32_t index = -1;
    const SpriteFrame* sprite = nullptr;
};
MouseCursorFrame mouseCursorFrame(const CursorAnswer& answer, uint32_t timeMs);

namespace MouseCursor {
// Stores the choice for the next draw.
void set(int32_t index, int32_t subAnimation, int32_t direction);
// Forgets the animations, the choice and the drawn place (module load, session end).
void reset();
} // namespace MouseCursor
