#pragma once
// CheckButton: only reports a press of the mouse or the hot key; its owner decides what it shows
// (through setFrame).
#include "game/view/controls/button.h"

class CheckButton : public Button {
  public:
    using Button::Button;

    void reset() override;
    void onMouse(const InputEvent& event) override;
    int32_t onKey(const InputEvent& event) override;
};
