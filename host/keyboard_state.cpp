/*
 * Applies key and focus events to the caller's KeyboardHost and reports only real changes.
 * Scancodes become DirectInput numbers, which index the key array.
 */
#include "host/keyboard_state.h"

#include "host/key_table.h"

#include <cstring>

void loseKeyboardFocus(KeyboardHost& keyboard) {
    keyboard.focused = 0;
    // Counts the losses, so that regaining the focus does not hide that one happened.
    ++keyboard.focusSerial;
    std::memset(keyboard.keys, 0, sizeof keyboard.keys);
}

void gainKeyboardFocus(KeyboardHost& keyboard) {
    keyboard.focused = 1;
}

KeyboardUpdate updateKeyboard(KeyboardHost& keyboard, const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        const uint8_t key = directInputKeyOf(event.key.keysym.scancode);
        if (key == 0)
            return {};
        const bool down = event.type == SDL_KEYDOWN;
        // Only presses need the focus; a release passes, finds its key already cleared and ends at
        // the comparison below.
        if (down && keyboard.focused == 0)
            return {};
        const uint8_t state = down ? DI_KEY_DOWN : 0;
        if (keyboard.keys[key] == state)
            return {}; // a repeat, or the release of a key cleared by a focus change
        keyboard.keys[key] = state;
        return {down ? KeyboardChange::KEY_DOWN : KeyboardChange::KEY_UP, key};
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        loseKeyboardFocus(keyboard);
        return {KeyboardChange::FOCUS_LOST, 0};
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        gainKeyboardFocus(keyboard);
        return {KeyboardChange::FOCUS_GAINED, 0};
    }
    return {};
}
