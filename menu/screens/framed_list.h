#pragma once
// What the list screens share: a list box (id 149, "font_phermes") inside a frame with its scroll bar
// (id 139) beside it, and the reading of the list's widget events behind the screen's own.
#include <cstdint>
#include <functional>

class MenuListBox;
class ScreenGroup;

constexpr int32_t MENU_LIST_ID = 149;
constexpr int32_t MENU_LIST_SCROLL_BAR_ID = 139;

struct FramedListPlace {
    int32_t frame[4]; // corners of the frame: x1, y1, x2, y2
    int32_t scrollX;
    int32_t scrollY;
    int32_t scrollHeight;
};

// Adds the frame and the list box inside it to the screen; the list box.
MenuListBox* addFramedList(ScreenGroup& screen, const FramedListPlace& place);
// Takes the list's widget events at the head of the input ring: `changed` runs for each change of the
// selection; true when a row was activated.
bool takeListEvents(const std::function<void()>& changed = {});
