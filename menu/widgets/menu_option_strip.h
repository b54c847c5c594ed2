#pragma once
// MenuOptionStrip: a row or column of pictured options of which one is selected (the player colours,
// for one). Option i has three frames in the pack: 3i plain, 3i + 1 under the mouse, 3i + 2 selected
// or disabled; each frame carries its own place, so the strip draws them all at its origin. Pressing
// the left button on an option selects it and tells the screen (id, WIDGET_CHANGED).
//
// The pack "bunclose_bt.pck" (the room's slot controls) makes a special strip: 11 rows 13 pixels apart
// in two columns, the second `step` pixels to the right with a region of its own (id + 1). Its options
// are momentary buttons: every press tells the screen, (id, 2) in the first column and (id + 1, 2) in
// the second, whose pressed index counts MENU_STRIP_SECOND_COLUMN more.
#include "menu/widgets/menu_widget.h"

#include <cstdint>

class SpritePack;

constexpr int32_t MENU_STRIP_HORIZONTAL = 0;
constexpr int32_t MENU_STRIP_VERTICAL = 1;
constexpr int32_t MENU_STRIP_NONE = -1;
// The region's events: moving, entering, leaving and the left button.
constexpr uint32_t MENU_STRIP_REGION_MASK = 31;
// The special strip's shape, and what its second column's indices count more.
constexpr int32_t MENU_STRIP_SPECIAL_ROWS = 11;
constexpr int32_t MENU_STRIP_SPECIAL_STEP = 13;
constexpr int32_t MENU_STRIP_SPECIAL_HEIGHT = 156;
constexpr int32_t MENU_STRIP_SECOND_COLUMN = 12;
// Options past this many cannot be disabled (the mask has a bit per option).
constexpr int32_t MENU_STRIP_MASK_OPTIONS = 32;

class MenuOptionStrip : public MenuWidget {
  public:
    // The option count is the pack's frames / 3 (none without a pack); the strip is as wide (vertical)
    // or as high (horizontal) as frame 1 reaches, and count x step long.
    MenuOptionStrip(SpritePack* pack, int32_t x, int32_t y, int32_t orientation, uint32_t id, int32_t step);
    ~MenuOptionStrip() override;

    int32_t kind() const override { return MENU_KIND_OPTION_STRIP; }
    void activate() override;
    void deactivate() override;
    void draw() override;
    // Handles the head event of its region(s); always 0 (the screen reads the widget events).
    int32_t run() override;

    int32_t selected() const { return selected_; }
    // Ignored outside 0 .. count - 1.
    void setSelected(int32_t index);
    // Marks option i disabled; ignored for a negative i or one beyond the options.
    void disable(int32_t index);
    bool disabled(int32_t index) const;
    void setEnabled(bool enabled) { enabled_ = enabled; }

    bool special() const { return special_; }
    int32_t count() const { return count_; }
    int32_t hovered() const { return hovered_; }
    int32_t pressed() const { return pressed_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

  private:
    // The option under a screen position along the strip, within 0 .. count - 1.
    int32_t optionAt(int32_t screenX, int32_t screenY) const;
    void hover(int32_t index);
    void press(int32_t index, bool secondColumn);
    void drawSpecial();

    SpritePack* pack_;
    int32_t count_ = 0;
    int32_t selected_ = MENU_STRIP_NONE;
    uint32_t id_;
    int32_t pressed_ = MENU_STRIP_NONE;
    int32_t secondColumn_ = 0; // the special strip's second column, right of the origin
    int32_t x_;
    int32_t y_;
    int32_t height_ = 0;
    int32_t width_ = 0;
    int32_t step_;
    int32_t orientation_;
    int32_t hovered_ = MENU_STRIP_NONE;
    uint32_t disabledMask_ = 0;
    bool enabled_ = true;
    bool special_ = false;
};
