#pragma once
// The host's input on its way to the module: each SDL event becomes the window messages it stands
// for, and the records a module reads between messages stay current with it (the DirectInput key
// state and focus, the cursor position in the game's screen). The window's own events and those
// of a test script take the same way.
#include "host/message_translation.h"

#include <SDL.h>

#include <vector>

class HostLog;

class InputFeed {
  public:
    // The program instance whose keyboard (null: none) and cursor the feed keeps.
    void attach(Win32Instance* instance) { instance_ = instance; }
    // Logs every change of the keyboard record there; null stops it.
    void setTrace(HostLog* log) { trace_ = log; }
    // The translation's state: window and screen sizes, buttons and modifiers held.
    InputState& translation() { return state_; }
    // Whether the instance's cursor clip holds the mouse positions delivered: on with a window,
    // off when headless (the clip is then only recorded).
    void setClipEnforced(bool on) { clipEnforced_ = on; }

    // Appends the messages of one event to out and updates the records.
    void deliver(const SDL_Event& event, std::vector<WindowMessage>& out);

  private:
    // Applies a key or focus event to the keyboard record and traces what changed.
    void updateKeyboardRecord(const SDL_Event& event);

    InputState state_;
    Win32Instance* instance_ = nullptr;
    HostLog* trace_ = nullptr;
    bool clipEnforced_ = false;
};
