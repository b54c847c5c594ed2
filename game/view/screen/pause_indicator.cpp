/*
 * Blinks by system time instead of world ticks: tick flips phase between 0 and 1 and adds it to
 * the first picture's number. Showing places the first picture before adding the element, and
 * onAdded then restarts phase and clock to match.
 */
#include "game/view/screen/pause_indicator.h"

#include "game/view/screen/screen.h"
#include "game/view/screen/window_ids.h"
#include "platform/win32/win32.h"

PauseIndicator pauseIndicator;

void PauseIndicator::onAdded() {
    invalidate();
    phase = 0;
    lastSwitch = timeGetTime();
}

void PauseIndicator::tick(uint32_t) {
    const uint32_t now = timeGetTime();
    // Unsigned subtraction stays right when timeGetTime wraps: from 0xFFFFFF00 to 0x00000300 gives
    // 1024 ms, so the picture switches.
    if (now - lastSwitch <= PAUSE_BLINK_MS)
        return;
    phase ^= 1;
    lastSwitch = now;
    setPicture(panelPicture(PAUSE_PICTURE + phase), palette);
}

void showPauseIndicator() {
    // Repeated calls leave the running blink alone.
    if (pauseIndicator.onScreen())
        return;
    pauseIndicator.place(PAUSE_X, Screen::height() - PAUSE_ABOVE_BOTTOM, panelPicture(PAUSE_PICTURE),
                         interfacePalette());
    Screen::addElement(pauseIndicator, LAYER_PAUSE_INDICATOR);
}

void hidePauseIndicator() {
    Screen::removeElement(pauseIndicator);
}
