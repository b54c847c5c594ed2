#pragma once
// The system cursor's confinement while a mouse button is held in a window, in game screen pixels.
#include <cstdint>

// Confines the pointer to the rectangle; right and bottom are exclusive.
void clipCursorTo(int32_t left, int32_t top, int32_t rightExclusive, int32_t bottomExclusive);
// Frees the pointer.
void releaseCursorClip();
