#pragma once
// MenuValueBar: a slider of ten steps (the game speed): a knob ("speed_bt.pck", frame 1 while held)
// dragged along a track ("speedbar.pck"). The value runs from 0 to MENU_BAR_STEPS; the screen reads and
// writes it.
#include "menu/widgets/menu_widget.h"

#include <cstdint>

constexpr int32_t MENU_BAR_STEPS = 10;
// The region's events: moving, entering, leaving and the left button.
constexpr uint32_t MENU_BAR_REGION_MASK = 31;

class MenuValueBar : public MenuWidget {
  public:
    // Measures the track and knob frames (loading their packs); the value starts at MENU_BAR_STEPS.
    MenuValueBar(uint32_t id, int32_t x, int32_t y);
    ~MenuValueBar() override;

    // The region reaches around the track, so the knob can be dragged past its ends.
    void activate() override;
    void deactivate() override;
    void draw() override;
    // Follows the mouse while the left button holds the knob; always 0.
    int32_t run() override;

    int32_t value() const { return value_; }
    // Clamped to 0 .. MENU_BAR_STEPS.
    void setValue(int32_t value);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool pressed() const { return pressed_; }
    // The knob's travel in pixels; 0 or less when the packs are missing (the knob then stays put).
    int32_t trackLength() const { return trackLength_; }
    int32_t knobOffset() const { return knobOffset_; }

  private:
    uint32_t id_;
    int32_t x_;
    int32_t y_;
    int32_t knobOffset_ = 0;
    int32_t trackLength_ = 0;
    int32_t knobWidth_ = 0;
    int32_t knobHeight_ = 0;
    bool pressed_ = false;
    int32_t value_ = MENU_BAR_STEPS;
    bool enabled_ = true;
};
