/*
 * Reports a press of the left mouse button or the hot key to the owner on the way down and never
 * sets a frame itself. Its state matters only for the key, where it tells a new press from a held
 * one.
 */
#include "game/view/controls/check_button.h"

#include "engine/input/input.h"
#include "game/view/screen/window.h"

void CheckButton::reset() {
    state = 0;
}

void CheckButton::onMouse(const InputEvent& event) {
    if (event.code != REGION_LEFT_DOWN)
        return;
    playClickSound();
    if (owner != nullptr)
        owner->postControlEvent(*this, 0, 0);
}

int32_t CheckButton::onKey(const InputEvent& event) {
    if (event.code < KBD_KEY_DOWN || (event.code & 0xFFu) != hotKey)
        return 0;
    if ((event.code & UTF_KEY_DOWN) != 0) {
        // A held key repeats its press: only the first one reports.
        if ((state & BUTTON_KEY_PRESSED) == 0) {
            state |= BUTTON_KEY_PRESSED;
            playClickSound();
            if (owner != nullptr)
                owner->postControlEvent(*this, 0, 0);
        }
    } else if ((event.code & UTF_KEY_UP) != 0) {
        state &= static_cast<uint8_t>(~BUTTON_KEY_PRESSED);
    }
    // A repeat and a release answer 1 too, like the press that reported.
    return 1;
}
