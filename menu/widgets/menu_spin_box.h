#pragma once
// MenuSpinBox: a framed box that shows one of a few texts and steps through them with an arrow button.
// The arrow is a MenuChoice owned by the screen; while the box is active the arrow's region covers the
// box and the arrow, and the screen, reading the arrow's widget events, calls next (left button) or
// previous (right button). The texts come from a screen's text block.
#include "menu/widgets/menu_frame.h"
#include "menu/widgets/menu_widget.h"

#include <cstdint>

class MenuChoice;
class MenuTextBlock;

// The box has room for this many texts of MENU_SPIN_TEXT_SIZE - 1 bytes.
constexpr int32_t MENU_SPIN_TEXTS = 10;
constexpr int32_t MENU_SPIN_TEXT_SIZE = 32;
constexpr int32_t MENU_SPIN_HEIGHT = 30;
// The arrow's region: the box and the arrow (moving, entering, leaving, both buttons).
constexpr uint32_t MENU_SPIN_REGION_MASK = 62;

class MenuSpinBox : public MenuWidget {
  public:
    // Texts first .. first + count - 1 of the block, each cut to MENU_SPIN_TEXT_SIZE - 1 bytes on a
    // character boundary; a count beyond MENU_SPIN_TEXTS keeps the first MENU_SPIN_TEXTS, a negative one
    // none. The arrow loses its label and hotkey; the frame spans from (x, y) to the arrow.
    MenuSpinBox(int32_t x, int32_t y, const MenuTextBlock& texts, int32_t firstText, int32_t count,
                MenuChoice& arrow);

    // Puts up the arrow's region over the box and the arrow (the whole screen for an arrow without a
    // pack), in place of the arrow's own.
    void activate() override;
    void deactivate() override;
    void draw() override;

    // The following or preceding text, wrapping at the ends; nothing while disabled.
    void next();
    void previous();
    int32_t current() const { return current_; }
    // Ignored outside 0 .. count - 1.
    void setCurrent(int32_t index);
    int32_t count() const { return count_; }
    // Text i; an empty text outside 0 .. count - 1.
    const char* text(int32_t index) const;
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    // Shifts the arrow's picture within "scrollbar_bt.pck" (frame 4 + offset).
    void setArrowFrameOffset(uint8_t offset) { arrowFrameOffset_ = offset; }
    const MenuFrame& frame() const { return frame_; }

  private:
    int32_t x_;
    int32_t y_;
    int32_t arrowX_;
    int32_t arrowY_;
    MenuFrame frame_;
    char texts_[MENU_SPIN_TEXTS][MENU_SPIN_TEXT_SIZE] = {};
    int32_t count_ = 0;
    int32_t current_ = 0;
    uint32_t arrowCommand_;
    bool arrowHasPack_;
    bool enabled_ = true;
    uint8_t arrowFrameOffset_ = 0;
};
