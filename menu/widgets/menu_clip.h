#pragma once
// Clips the menu's drawing to a widget's box (x, y, w, h); resetMenuClip opens the whole screen again.
#include <cstdint>

void clipMenuBox(int32_t x, int32_t y, int32_t w, int32_t h);
