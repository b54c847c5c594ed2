/*
 * Confines and frees the pointer through ClipCursor, whose RECT also excludes right and bottom, so
 * the edges pass unchanged.
 */
#include "game/view/screen/cursor_clip.h"

#include "platform/win32/win32.h"

void clipCursorTo(int32_t left, int32_t top, int32_t rightExclusive, int32_t bottomExclusive) {
    const RECT rect{left, top, rightExclusive, bottomExclusive};
    ClipCursor(&rect);
}

void releaseCursorClip() {
    ClipCursor(nullptr);
}
