#pragma once
// The save-progress window: while a savegame is written, a small window over the battlefield shows a
// bar revealed from the left in proportion to the percentage written. Its pictures come from
// "loadscr.dat"; without them (missing or damaged, logged) no window is shown and the save goes on.
#include "game/view/screen/window.h"
#include "game/view/screen/window_ids.h"

#include <cstdint>

constexpr uint32_t SAVE_PROGRESS_ID = fourCharId("SAVS");
constexpr int32_t LAYER_SAVE_PROGRESS = 545;
// The window stays this far above the bottom of the screen (the panel lies there).
constexpr int32_t SAVE_PROGRESS_BOTTOM_LIMIT = 180;
constexpr int32_t SAVE_PROGRESS_BOTTOM_GAP = 160;
// The layout rectangle of the bar (left, top, width, height); its picture is drawn this far above.
constexpr int32_t SAVE_PROGRESS_BAR_RECT = 4;
constexpr int32_t SAVE_PROGRESS_BAR_RAISE = 26;

// Where the window of a picture's size goes on a screen: centred horizontally on a multiple of 16
// pixels; vertically centred on a multiple of 8 unless its bottom would then lie below 180 pixels
// above the screen's bottom, then 160 pixels above it (not above the screen's top).
PixelRect saveProgressRect(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height);

// The part of the window picture where the bar shows at a percentage: from the bar rectangle's
// (left, top - 26), its width x percent / 100 pixels wide and its height high; the bar picture is
// drawn at the clip's top left.
PixelRect saveProgressBarClip(const PixelRect& rect, int32_t percent);

namespace SaveProgress {
void open();
void setPercent(int32_t percent); // 0..100; other values are held to that range
void close();
// The window, for the tests.
const Window& window();
int32_t percent();
} // namespace SaveProgress
