#pragma once
// Control: what a window holds in its control list (buttons, texts, list boxes). The window calls these
// operations; each kind of control gives its own bodies, the base does the least.
#include "game/view/screen/area.h"

#include <cstdint>

class Window;

class Control {
  public:
    virtual ~Control() = default;
    virtual void onAttach(int32_t /*argument*/) {}
    virtual void onDetach() {}
    virtual void tick(uint32_t /*tickRan*/, uint32_t /*modalAbove*/) {}
    virtual void reset() {}
    virtual void draw() {}
    virtual void onMouse(const InputEvent& /*event*/) {}
    virtual int32_t onKey(const InputEvent& /*event*/) { return 0; }
    virtual int32_t mayLoseFocus(Control* /*newFocus*/) { return 1; }
    virtual void onFocusLost(Control* /*newFocus*/) {}
    virtual void onFocusGained(Control* /*oldFocus*/) {}
    virtual int32_t cursorAt(int32_t /*x*/, int32_t /*y*/, CursorAnswer* /*answer*/) { return 0; }
    // The base answers from the control's own hint id, as a window does from its own.
    virtual int32_t hintAt(int32_t x, int32_t y, HintAnswer* answer);
    virtual int32_t onEvent(uint32_t /*id*/, int32_t /*code*/, int32_t /*argument*/, int32_t /*value*/) {
        return 0;
    }

    Control* higher = nullptr; // links of the window's control list
    Control* lower = nullptr;
    uint8_t id = 0; // also the byte that marks its pixels in the window's hit mask
    int32_t group = 0;
    int32_t x = 0; // window coordinates
    int32_t y = 0;
    int32_t hintId = 0;
    int32_t layer = 0;
    Window* owner = nullptr;
};
