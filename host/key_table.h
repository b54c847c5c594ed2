#pragma once
// The keys of a PC keyboard as Windows names them. For each SDL scancode: the virtual-key code of
// that position on a US keyboard, the set-1 scan code and extended flag that key messages carry in
// lParam, and the DirectInput key number of the key state.
#include "platform/win32/messages.h"

#include <SDL.h>

#include <cstdint>

struct PcKey {
    SDL_Scancode scancode;
    UINT virtualKey;        // 0: Windows has no virtual key for it
    uint8_t scanCode;       // 0: not a key of a PC keyboard
    bool extended;          // an E0-prefixed key (bit 24 of the key messages' lParam)
    uint8_t directInputKey; // 0: none
};

// The key at a scancode; everything but the scancode zero for a key Windows does not know.
PcKey pcKeyOf(SDL_Scancode scancode);

// Every key of the table, for tests that check it as a whole.
const PcKey* pcKeysBegin();
const PcKey* pcKeysEnd();

// What a key message says about the key of an SDL key event.
struct WindowsKey {
    UINT virtualKey; // 0: the key has none and sends no key message
    uint8_t scanCode;
    bool extended;
};

// The virtual-key code and scan code of a key event. A key takes the code of what the layout makes
// of it where that has one: letters, digits, the keys Windows names by their character in every
// layout (+ , - .), control keys (Escape, Return, ...) and keys without a character (a Caps Lock
// mapped to Ctrl is Ctrl). Every other key takes the code of its position. Without Num Lock the
// numeric pad's digits and point are the cursor keys they are labelled with; Ctrl+Pause is Break
// (VK_CANCEL). The scan code is always the physical key's.
WindowsKey windowsKeyOf(const SDL_Keysym& key);

// The DirectInput key number of a physical key, 0 for a key without one.
uint8_t directInputKeyOf(SDL_Scancode scancode);
