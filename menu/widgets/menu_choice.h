#pragma once
// MenuChoice: the clickable element of every screen: a text button, a picture button, or, without a
// picture pack, an invisible area over the whole screen that takes a click anywhere. It is pressed and
// clicked with the left mouse button over its pack frame's rectangle, or with its hotkey; it tells its
// screen through widget events (id = its command) and answers 1 from run on a click.
#include "menu/graphics/menu_graphics.h"
#include "menu/widgets/menu_repeat.h"
#include "menu/widgets/menu_text_block.h"
#include "menu/widgets/menu_widget.h"

#include <cstdint>

class SpritePack;

// No hotkey.
constexpr int32_t MENU_HOTKEY_NONE = -33;
// The region's events: with a pack, moving in and out and the left button; without, the left button.
constexpr uint32_t MENU_CHOICE_REGION_MASK = 30;
constexpr uint32_t MENU_SCREEN_REGION_MASK = 24;
// Text labels are drawn this much above the middle of the rectangle, and as much again while pressed.
constexpr int32_t MENU_LABEL_RAISE = 5;

enum class MenuChoiceStyle : int32_t {
    NORMAL = 0, // "font_plastilin1" and its sisters
    SMALL = 1,  // "font_plastilin1_m" and its sisters
};

// The font of a text choice by style and state: pressed and enabled, else hovered and enabled, else the
// plain one.
MenuFontId menuChoiceFont(MenuChoiceStyle style, bool pressed, bool hovered, bool enabled);

struct MenuRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
};

class MenuChoice : public MenuWidget {
  public:
    MenuChoice(SpritePack* pack, int32_t baseFrame, uint32_t command, MenuChoiceStyle style);
    ~MenuChoice() override;

    int32_t kind() const override { return MENU_KIND_CHOICE; }
    // Shown, enabled, not pressed; the region goes up (the pack frame's rectangle, or the screen).
    void activate() override;
    void deactivate() override;
    void draw() override;
    // 1 when the choice was clicked (or repeated) on this pass.
    int32_t run() override;

    // A change of visibility also lets the choice go.
    void setVisible(bool visible);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // Shows the choice held down; a screen greys a choice out by disabling it held down.
    void setPressed(bool pressed) { pressed_ = pressed; }
    // The label, its underline mask (cut to MENU_TEXT_SIZE - 1 bytes) and the hotkey.
    void setLabel(const char* label, const char* mask, int32_t hotkey);
    void setSounds(const char* pressSound, const char* releaseSound);
    void setPictureOnly(bool pictureOnly) { pictureOnly_ = pictureOnly; }
    void setAutoRepeat(bool autoRepeat);

    uint32_t command() const { return command_; }
    SpritePack* pack() const { return pack_; }
    int32_t hotkey() const { return hotkey_; }
    const char* label() const { return label_; }
    const char* underlineMask() const { return mask_; }
    MenuChoiceStyle style() const { return style_; }
    int32_t baseFrame() const { return baseFrame_; }
    bool pictureOnly() const { return pictureOnly_; }
    bool pressed() const { return pressed_; }
    bool hovered() const { return hovered_; }
    bool visible() const { return visible_; }
    bool enabled() const { return enabled_; }
    // The base frame's place and size on the screen; all zero without a pack or frame.
    MenuRect rect() const;

  private:
    // Takes the head event when it is this choice's; whether it was a click, and a right press.
    bool readEvent(bool& rightPress);
    bool repeatDue();

    SpritePack* pack_;
    int32_t baseFrame_;
    uint32_t command_;
    MenuChoiceStyle style_;
    int32_t hotkey_ = MENU_HOTKEY_NONE;
    char label_[MENU_TEXT_SIZE] = {};
    char mask_[MENU_TEXT_SIZE] = {};
    bool pictureOnly_ = false;
    const char* pressSound_ = nullptr;
    const char* releaseSound_ = nullptr;
    bool pressed_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    bool hovered_ = false;
    bool autoRepeat_ = false;
    MenuRepeat repeat_;
};
