#pragma once
// MenuCheckBox: a small framed box with a label to its right; a click on the box ticks or unticks it
// and tells the screen (id, WIDGET_CHANGED). The screen reads and writes the ticked flag.
#include "engine/font/utf8.h"
#include "menu/widgets/menu_frame.h"
#include "menu/widgets/menu_widget.h"

#include <cstdint>

// A label is kept when it is 1 to this many characters long; a longer one leaves the box unlabelled.
constexpr int32_t MENU_CHECK_LABEL_CHARS = 50;
constexpr int32_t MENU_CHECK_BOX_SIZE = 20;
// The region takes left button presses only.
constexpr uint32_t MENU_CHECK_REGION_MASK = 8;

class MenuCheckBox : public MenuWidget {
  public:
    MenuCheckBox(uint32_t id, int32_t x, int32_t y, const char* label);
    ~MenuCheckBox() override;

    void activate() override;
    void deactivate() override;
    // The frame, the check mark ("%" of "font_plastilin_s") when ticked, and the label.
    void draw() override;
    // A press on the box toggles it; always 0.
    int32_t run() override;

    bool ticked() const { return ticked_; }
    void setTicked(bool ticked) { ticked_ = ticked; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    const char* label() const { return label_; }

  private:
    MenuFrame frame_;
    char label_[MENU_CHECK_LABEL_CHARS * UTF8_MAX_LENGTH + 1] = {};
    bool ticked_ = false;
    uint32_t id_;
    int32_t x_;
    int32_t y_;
    bool enabled_ = true;
};
