#pragma once
// MenuScrollButton: an arrow or the thumb of a scroll bar, a pack frame at a place that the mouse
// presses and, for the thumb, drags up and down within a range. It tells its screen (id, 3) when its
// pressed state changed and (id, 4) on each click and auto-repeat; run answers 1 on either.
#include "menu/widgets/menu_repeat.h"
#include "menu/widgets/menu_widget.h"

#include <cstdint>

class SpritePack;

// The region reaches this far around the frame, and while dragging much further, so that a quick
// movement does not leave it.
constexpr int32_t SCROLL_BUTTON_MARGIN = 3;
constexpr int32_t SCROLL_DRAG_MARGIN_X = 53;
constexpr int32_t SCROLL_DRAG_MARGIN_Y = 13;
// Movement, entering, leaving and the left button.
constexpr uint32_t SCROLL_BUTTON_REGION_MASK = 31;

class MenuScrollButton : public MenuWidget {
  public:
    // The frame is drawn at (x, y) plus its header offsets; the button starts at y.
    MenuScrollButton(SpritePack* pack, int32_t frame, uint32_t id, int32_t x, int32_t y);
    ~MenuScrollButton() override;

    // Back at its start, let go, not draggable, no auto-repeat; the region goes up.
    void activate() override;
    void deactivate() override;
    void draw() override;
    // 1 on a click or an auto-repeat.
    int32_t run() override;

    // The button may move from its start y down by `length` pixels (none for a negative length).
    void setRange(int32_t length);
    // One of `steps` steps down or up the range, kept within it; nothing for fewer than one step.
    void stepDown(int32_t steps);
    void stepUp(int32_t steps);
    // How far the first row of a window must move for the button's place in its range to show it, the
    // range being cut into steps + 1 parts.
    int32_t rowDelta(int32_t first, int32_t steps) const;

    void setDraggable(bool draggable) { draggable_ = draggable; }
    void setAutoRepeat(bool autoRepeat);
    void setVisible(bool visible) { visible_ = visible; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    uint32_t id() const { return id_; }
    int32_t y() const { return y_; }
    int32_t lowestY() const { return lowestY_; }
    int32_t highestY() const { return highestY_; }
    bool pressed() const { return pressed_; }
    bool hovered() const { return hovered_; }
    bool dragging() const { return dragging_; }
    // Whether the button was being dragged during its last run, including the release that ended it.
    bool draggedThisRun() const { return draggedThisRun_; }

  private:
    struct Rect {
        int32_t x, y, w, h;
    };
    // The frame's rectangle with the button at its current y.
    Rect screenRect() const;
    void registerRegion(int32_t marginX, int32_t marginY);
    void moveTo(int32_t y);
    // Takes the head event when it is this button's; whether it was a click.
    bool readEvent();
    bool repeatDue();

    SpritePack* pack_;
    int32_t frame_;
    uint32_t id_;
    int32_t x_;
    int32_t startY_;
    int32_t y_;
    int32_t lowestY_;
    int32_t highestY_;
    bool pressed_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    bool hovered_ = false;
    bool dragging_ = false;
    bool draggable_ = false;
    bool draggedThisRun_ = false;
    bool autoRepeat_ = false;
    MenuRepeat repeat_;
    int32_t dragY_ = 0; // the cursor's y when the drag last moved the button
};
