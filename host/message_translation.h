#pragma once
// SDL input and window events turned into the window messages the modules handle.
#include "platform/win32/messages.h"

#include <SDL.h>

#include <vector>

struct WindowMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const WindowMessage&) const = default;
};

// What the translation remembers between events and needs to know about the window.
struct InputState {
    int32_t windowWidth = 0; // window size in the coordinates of SDL mouse events
    int32_t windowHeight = 0;
    int32_t screenWidth = 0; // the game's screen size, the coordinates of mouse messages
    int32_t screenHeight = 0;
    WPARAM buttons = 0;   // MK_ flags of the mouse buttons held
    uint16_t keyMods = 0; // SDL modifier state of the last key event
    // The application is active while its window has the focus and is not minimised; the window
    // starts out active.
    bool focused = true;
    bool minimised = false;
    // While set, mouse positions are kept inside cursorClip (right and bottom exclusive).
    bool clipCursor = false;
    RECT cursorClip{};

    bool active() const { return focused && !minimised; }
};

// The messages one event stands for, in the order they are to be handled (often none). Reads and
// updates state; calls no SDL function.
std::vector<WindowMessage> translateEvent(const SDL_Event& event, InputState& state);
