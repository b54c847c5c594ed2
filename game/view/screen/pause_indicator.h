#pragma once
// PauseIndicator: the blinking picture shown while the game is paused; it switches between two panel
// pictures once more than a second has passed.
#include "game/view/screen/screen_element.h"

#include <cstdint>

constexpr int32_t PAUSE_PICTURE = 13; // panel pictures 13 and 14
constexpr int32_t PAUSE_X = 10;
constexpr int32_t PAUSE_ABOVE_BOTTOM = 192;
constexpr uint32_t PAUSE_BLINK_MS = 1000; // switches when more than this has passed

class PauseIndicator : public ScreenElement {
  public:
    void tick(uint32_t tickRan) override;
    void onAdded() override;

    uint32_t lastSwitch = 0; // milliseconds
    int32_t phase = 0;       // 0 or 1
};

extern PauseIndicator pauseIndicator;

void showPauseIndicator();
void hidePauseIndicator();
