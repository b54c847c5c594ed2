#pragma once
// Where the menu's buttons stand on the 800 x 600 screen. A page makes one button per frame of its
// button pack (half as many for a page without a text block) and takes each button's rectangle from
// its frame's header, so these rectangles are the packs' frames. Each page keeps its buttons clear of
// the frames, lists and fields its screen puts on it; packs shared by several pages suit all of them.
#include <cstdint>
#include <span>

struct MenuRect {
    int32_t x, y, w, h;
};

// The arrow of a spin box: the box's frame reaches from the box's origin to the arrow's x, and the
// arrow's knob is drawn 10 pixels above the arrow's y plus the knob frame's own 15.
constexpr int32_t MENU_ARROW_WIDTH = 20;
constexpr int32_t MENU_ARROW_HEIGHT = 30;

// A pack of text buttons: one frame per button, in command order.
struct MenuButtonColumn {
    const char* pack;
    std::span<const MenuRect> buttons;
};

// The button packs of the pages whose buttons are text buttons (all but the briefing's).
std::span<const MenuButtonColumn> menuButtonColumns();

// The briefing's "nbrif_bt.pck": four text buttons of two frames each (normal, pressed; the page
// takes frames 0, 2, 4, 6) and four part buttons, pictures of three frames each (normal, pressed,
// greyed), at frames 8, 11, 14 and 17.
constexpr int32_t BRIEFING_TEXT_BUTTONS = 4;
constexpr int32_t BRIEFING_PART_BUTTONS = 4;
std::span<const MenuRect> briefingTextButtons();
std::span<const MenuRect> briefingPartButtons();

// The message box's "msgbox_bt.pck": Yes (frames 0, 1), No (2, 3) and the single OK or Cancel button
// (4, 5), each a normal and a pressed frame.
std::span<const MenuRect> messageBoxButtons();
