/*
 * Turns mouse and key events into state bits, and the bits into a frame through refresh. A press
 * takes the owner's focus and the click is posted on release: for the mouse if the button still
 * has the focus and the pointer, for the key if the mouse does not hold the button as well. Losing
 * the focus drops both presses, so a later release posts nothing.
 */
#include "game/view/controls/push_button.h"

#include "engine/input/input.h"
#include "game/view/screen/window.h"

namespace {
constexpr uint8_t PRESSED = BUTTON_MOUSE_PRESSED | BUTTON_KEY_PRESSED;

bool isHotKeyEvent(const InputEvent& event, uint32_t hotKey) {
    return event.code >= KBD_KEY_DOWN && (event.code & 0xFFu) == hotKey;
}
} // namespace

void PushButton::refresh() {
    const bool pressed = (state & PRESSED) != 0;
    int32_t frame = 0;
    // Hovering shows only with three frames or more. There a press wins over the pointer: both
    // bits set give frame 1, not 2.
    if (frameCount < 3)
        frame = frameCount == 2 && pressed ? 1 : 0;
    else if (pressed)
        frame = 1;
    else if ((state & BUTTON_POINTER_OVER) != 0)
        frame = 2;
    setFrame(frame);
}

void PushButton::reset() {
    state = 0;
    refresh();
}

void PushButton::onMouse(const InputEvent& event) {
    switch (event.code) {
    case REGION_ENTER:
        state |= BUTTON_POINTER_OVER;
        // Dragged on while the hot key holds it: the mouse holds it too, so the release reports.
        if (mouseInput.leftButton != 0 && (state & BUTTON_KEY_PRESSED) != 0) {
            state |= BUTTON_MOUSE_PRESSED;
            if (owner != nullptr)
                owner->setFocus(this, false);
        }
        break;
    case REGION_LEAVE:
        state &= static_cast<uint8_t>(~BUTTON_POINTER_OVER);
        break;
    case REGION_LEFT_DOWN:
        // The pointer bit is set as well, so a press that came without REGION_ENTER still counts
        // as over the button on release.
        state |= BUTTON_MOUSE_PRESSED | BUTTON_POINTER_OVER;
        if (owner != nullptr)
            owner->setFocus(this, false);
        break;
    case REGION_LEFT_UP:
        state &= static_cast<uint8_t>(~BUTTON_MOUSE_PRESSED);
        if (owner != nullptr && owner->focus == this) {
            owner->releaseFocus(false);
            // Released off the button: no click.
            if ((state & BUTTON_POINTER_OVER) != 0) {
                playClickSound();
                owner->postControlEvent(*this, 0, 0);
            }
        }
        break;
    default:
        break;
    }
    refresh();
}

int32_t PushButton::onKey(const InputEvent& event) {
    if (!isHotKeyEvent(event, hotKey))
        return 0;
    if ((event.code & UTF_KEY_DOWN) != 0) {
        state |= BUTTON_KEY_PRESSED;
        if (owner != nullptr)
            owner->setFocus(this, false);
    } else if ((event.code & UTF_KEY_UP) != 0 && (state & BUTTON_KEY_PRESSED) != 0) {
        state &= static_cast<uint8_t>(~BUTTON_KEY_PRESSED);
        // While the mouse holds the button its release reports the click instead.
        if ((state & BUTTON_MOUSE_PRESSED) == 0 && owner != nullptr) {
            owner->releaseFocus(false);
            owner->postControlEvent(*this, 0, 0);
        }
    }
    refresh();
    return 1;
}

void PushButton::onFocusLost(Control*) {
    // The pointer bit stays: a hovered button goes back to its hover frame.
    state &= static_cast<uint8_t>(~PRESSED);
    refresh();
}
