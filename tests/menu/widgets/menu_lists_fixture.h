#pragma once
// What the list and scroll bar tests share: the widget fixture with the test font in "font_phermes",
// the scroll bar's button frames in "scrollbar_bt.pck" (arrows and thumb of one colour each), and the
// mouse and key events that the engine's input handler would put in the ring.
#include "tests/menu/widgets/widget_fixture.h"

#include <cstdint>
#include <utility>
#include <vector>

class MenuScrollBar;

using WidgetEvents = std::vector<std::pair<uint32_t, int32_t>>;

// The scroll bar's frames, offsets from the button's place: the up arrow at the top, the down arrow
// at the bottom of its 51 pixels, the thumb below the up arrow.
constexpr MenuFrameRect UP_ARROW_FRAME = {0, 0, 16, 15};
constexpr MenuFrameRect DOWN_ARROW_FRAME = {0, 36, 16, 15};
constexpr MenuFrameRect THUMB_FRAME = {0, 15, 16, 20};
constexpr uint32_t ARROW_RGB = 0x3060C0;
constexpr uint32_t THUMB_RGB = 0xC08020;

class MenuListsTest : public WidgetTest {
  protected:
    MenuListsTest();
    ~MenuListsTest() override;

    // A region event with the cursor at screen row `cursorY` and the left button as the handler left it.
    void mouse(uint32_t region, uint32_t bit, bool leftHeld, int32_t cursorY = 0, int32_t relativeY = 0);
    // A key pressed down, as a "/KBD" event.
    void keyDown(uint32_t virtualKey);
    // Whether the ring's head event comes from `source`.
    bool ringHolds(uint32_t source) const;
    // A left click on a region: button down, then up, each run through the widget.
    void click(MenuWidget& widget, uint32_t region);

  private:
    MemoryPack buttons_;
};
