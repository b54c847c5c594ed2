#pragma once
// PushButton: pressed by the mouse or its hot key, it reports a click when the mouse is released
// over it or the key is let go. Frames: 0 up, 1 pressed, 2 hovered (as many as it has).
#include "game/view/controls/button.h"

class PushButton : public Button {
  public:
    using Button::Button;

    void reset() override;
    void onMouse(const InputEvent& event) override;
    int32_t onKey(const InputEvent& event) override;
    void onFocusLost(Control* newFocus) override;

    // Shows the frame that the state asks for.
    void refresh();
};
