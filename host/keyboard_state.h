#pragma once
// The host's side of the DirectInput keyboard: the key state and the focus that devices read,
// kept from the host's own key and window events. While the window has no focus every key reads
// up, and a device acquired before the focus went has lost its input.
#include "platform/dinput/dinput.h"

#include <SDL.h>

#include <cstdint>

enum class KeyboardChange { NONE, KEY_DOWN, KEY_UP, FOCUS_LOST, FOCUS_GAINED };

// What an event changed in the keyboard record.
struct KeyboardUpdate {
    KeyboardChange change = KeyboardChange::NONE;
    uint8_t key = 0; // the DirectInput key number of a key change
};

// Applies a key or focus event to the record. A key pressed while the window has no focus stays
// up; a key without a DirectInput number changes nothing.
KeyboardUpdate updateKeyboard(KeyboardHost& keyboard, const SDL_Event& event);

// The focus went elsewhere: keys read up, and devices acquired so far lose their input.
void loseKeyboardFocus(KeyboardHost& keyboard);
void gainKeyboardFocus(KeyboardHost& keyboard);
