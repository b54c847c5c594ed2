// The game mode's countdowns on the screen: indexes 0..2 are the owners 1, 2 and 4 of the countdown
// timer at its usual place, so the highest index shown wins.
#include "game/flow/flow.h"
#include "game/view/screen/countdown_timer.h"

namespace {
constexpr int32_t GAME_MODE_COUNTDOWNS = 3;

bool isCountdownIndex(int32_t index) {
    return index >= 0 && index < GAME_MODE_COUNTDOWNS;
}
} // namespace

void showCountdown(int32_t index, int32_t ticks, uint32_t colourIndex) {
    if (isCountdownIndex(index))
        showCountdownTimer(1u << static_cast<uint32_t>(index), ticks, static_cast<int32_t>(colourIndex));
}

void hideCountdown(int32_t index) {
    if (isCountdownIndex(index))
        hideCountdownTimer(1u << static_cast<uint32_t>(index));
}
