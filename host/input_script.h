#pragma once
// A test hook of the host: input written in a file and fed to the module at given frames, as if
// SDL had reported it (through the same translation as the window's events).
//
// One event a line: the frame, a verb and its arguments, separated by blanks. The frame is the
// number of frames played before the event arrives (0: before the first); frames never decrease.
// Blank lines and lines starting with # are skipped.
//   FRAME motion X Y                   the mouse moved to X, Y (window pixels)
//   FRAME press BUTTON X Y [CLICKS]    BUTTON left, right or middle; CLICKS of a series (default 1)
//   FRAME release BUTTON X Y [CLICKS]
//   FRAME keydown KEY [SYMBOL]         KEY an SDL key name, _ for a blank (A, Left, Left_Shift,
//   FRAME keyrepeat KEY [SYMBOL]       Keypad_7); SYMBOL what the layout makes of it (a character
//   FRAME keyup KEY [SYMBOL]           or a key name; default the US layout's)
//   FRAME text TEXT                    typed text in UTF-8: the rest of the line after the blank
//                                      that ends the verb, at most 31 bytes
//   FRAME focus lost|gained
//   FRAME window minimised|restored
//   FRAME resize WIDTH HEIGHT          the window's new size
//   FRAME quit                         the window is closed
// The held buttons of motion events and the modifier keys of key events follow from the script's
// own earlier events, as SDL keeps them; Num Lock starts on.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ScriptedEvent {
    int64_t frame; // frames played before the event arrives
    SDL_Event event;
};

class InputScript {
  public:
    InputScript() = default;
    explicit InputScript(std::vector<ScriptedEvent> events) : events_(std::move(events)) {}

    const std::vector<ScriptedEvent>& events() const { return events_; }
    bool empty() const { return events_.empty(); }
    // Appends the events due when frame frames have been played (and any an earlier call
    // skipped) to out, each once.
    void takeDue(int64_t frame, std::vector<SDL_Event>& out);

  private:
    std::vector<ScriptedEvent> events_;
    size_t next_ = 0;
};

// A script, or what is wrong with it ("line N: ...").
struct InputScriptResult {
    InputScript script;
    std::string error;
    bool ok() const { return error.empty(); }
};

InputScriptResult parseInputScript(const std::string& text);
InputScriptResult readInputScript(const std::string& path);
