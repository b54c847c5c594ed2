/*
 * Tracks the mouse on one scroll bar button and reports presses, clicks and repeats. run lets
 * readEvent update the pressed, hovered and dragging state from the head input event, then asks
 * the repeat clock whether a held button is due, and queues widget events for what changed. A drag
 * or step moves y_ within the range and registers the hot region again at the new place. The range
 * is empty until setRange is called, so before that the button cannot move.
 */
#include "menu/widgets/menu_scroll_button.h"

#include "draw/sprite_frame.h"
#include "engine/input/input.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/sprite_pack.h"
#include "menu/widgets/menu_choice.h"
#include "menu/widgets/widget_events.h"
#include "platform/win32/win32.h"

#include <algorithm>

MenuScrollButton::MenuScrollButton(SpritePack* pack, int32_t frame, uint32_t id, int32_t x, int32_t y)
    : pack_(pack), frame_(frame), id_(id), x_(x), startY_(y), y_(y), lowestY_(y), highestY_(y) {}

MenuScrollButton::~MenuScrollButton() {
    if (active_)
        HotRegions::remove(id_);
}

MenuScrollButton::Rect MenuScrollButton::screenRect() const {
    const SpriteFrame* shown = pack_ != nullptr ? pack_->frame(frame_) : nullptr;
    if (shown == nullptr)
        return {x_, y_, 0, 0};
    return {x_, y_ + spriteOffsetY(shown), spriteWidth(shown), spriteHeight(shown)};
}

// Called again after each move so that the region follows the button. The margins count on both
// sides: a frame 20 pixels wide with a margin of 3 gets a region of 26.
void MenuScrollButton::registerRegion(int32_t marginX, int32_t marginY) {
    if (!active_)
        return;
    const Rect area = screenRect();
    HotRegions::add(area.x - marginX, area.y - marginY, area.w + 2 * marginX, area.h + 2 * marginY,
                    SCROLL_BUTTON_REGION_MASK, id_, MENU_REGION_PRIORITY);
}

// Draggable and auto-repeat are reset here, so owners set them after activation; the limits from
// setRange are kept.
void MenuScrollButton::activate() {
    MenuWidget::activate();
    y_ = startY_;
    pressed_ = false;
    visible_ = true;
    enabled_ = true;
    hovered_ = false;
    dragging_ = false;
    draggable_ = false;
    draggedThisRun_ = false;
    autoRepeat_ = false;
    repeat_.count = 0;
    registerRegion(SCROLL_BUTTON_MARGIN, SCROLL_BUTTON_MARGIN);
}

void MenuScrollButton::deactivate() {
    MenuWidget::deactivate();
    HotRegions::remove(id_);
}

void MenuScrollButton::draw() {
    if (visible_ && pack_ != nullptr)
        pack_->draw(frame_, x_, y_);
}

void MenuScrollButton::setAutoRepeat(bool autoRepeat) {
    autoRepeat_ = autoRepeat;
    repeat_.restart();
}

void MenuScrollButton::setRange(int32_t length) {
    lowestY_ = startY_;
    highestY_ = startY_ + std::max(length, 0);
    y_ = std::clamp(y_, lowestY_, highestY_);
}

// Changes the place alone; callers register the region again afterwards.
void MenuScrollButton::moveTo(int32_t y) {
    y_ = std::clamp(y, lowestY_, highestY_);
}

void MenuScrollButton::stepDown(int32_t steps) {
    if (steps <= 0)
        return;
    // A range of 150 pixels in 10 steps moves 155 / 10 = 15 pixels. With more than 155 steps the
    // quotient is 0 and the button stays where it is.
    moveTo(y_ + (highestY_ - lowestY_ + 5) / steps);
    registerRegion(SCROLL_BUTTON_MARGIN, SCROLL_BUTTON_MARGIN);
}

void MenuScrollButton::stepUp(int32_t steps) {
    if (steps <= 0)
        return;
    moveTo(y_ - (highestY_ - lowestY_ + 5) / steps);
    registerRegion(SCROLL_BUTTON_MARGIN, SCROLL_BUTTON_MARGIN);
}

// With a range of 150 and 9 steps, the span of 155 is cut into 10 parts of 15: offset 47 is row 3,
// so a window at row 1 must move by 2. Offset 150 gives row 10, one past the last, so the caller
// has to clamp.
int32_t MenuScrollButton::rowDelta(int32_t first, int32_t steps) const {
    if (steps < 0)
        return 0;
    const int32_t span = highestY_ - lowestY_ + 5; // at least 5: the range is never negative
    const int32_t parts = steps + 1;
    const int32_t offset = y_ - lowestY_;
    // Each part is span / parts pixels; with more parts than pixels that is 0, and the row is the
    // button's share of the span instead.
    const int32_t part = span / parts;
    // With 200 steps the part is 0, and offset 75 gives 75 * 201 / 155 = 97. The product is taken
    // in 64 bits so that it does not overflow.
    const int32_t row = part > 0 ? offset / part : static_cast<int32_t>(int64_t{offset} * parts / span);
    return row - first;
}

bool MenuScrollButton::readEvent() {
    const InputEvent* event = peekInput(false);
    if (event == nullptr || event->source != id_)
        return false;
    const uint32_t code = event->code;
    const bool wasPressed = pressed_;
    const bool wasDragging = dragging_;
    if ((code & REGION_ENTER) != 0)
        hovered_ = true;
    if ((code & REGION_LEAVE) != 0)
        hovered_ = false;
    // The first move of a drag is measured from the place of the press.
    if ((code & REGION_LEFT_DOWN) != 0)
        dragY_ = mouseInput.y;
    if ((code & REGION_MOVE) != 0 && pressed_ && draggable_) {
        dragging_ = true;
        moveTo(y_ + mouseInput.y - dragY_);
        // Follows the cursor even when moveTo stopped at a limit, so the button starts back as
        // soon as the cursor turns round.
        dragY_ = mouseInput.y;
        registerRegion(SCROLL_DRAG_MARGIN_X, SCROLL_DRAG_MARGIN_Y);
    }
    if ((code & REGION_LEFT_UP) != 0 && draggable_) {
        dragging_ = false;
        registerRegion(SCROLL_BUTTON_MARGIN, SCROLL_BUTTON_MARGIN);
    }
    // Read from the current button state, so entering with the button held counts as a press.
    if ((code & (REGION_ENTER | REGION_LEFT_DOWN | REGION_LEFT_UP)) != 0)
        pressed_ = mouseInput.leftButton != 0;
    if ((code & REGION_LEAVE) != 0)
        pressed_ = false;
    draggedThisRun_ = wasDragging || dragging_;
    peekInput(true);
    // The release has already updated pressed_, so the click is judged by its earlier value.
    return (code & REGION_LEFT_UP) != 0 && wasPressed;
}

bool MenuScrollButton::repeatDue() {
    // due moves the clock on when it answers true, so it is asked last, once the button is known
    // to be held.
    return autoRepeat_ && pressed_ && mouseInput.leftButton != 0 && repeat_.due();
}

int32_t MenuScrollButton::run() {
    // Covers runs without an event of this button: a thumb held still in mid-drag still counts as
    // dragged.
    draggedThisRun_ = dragging_;
    if (!visible_ || !enabled_)
        return 0;
    const bool wasPressed = pressed_;
    bool clicked = readEvent();
    if (pressed_ != wasPressed) {
        // Holding starts the repeat clock afresh; letting go forgets the repeats.
        repeat_.restart();
    }
    // Asked after the restart, so a fresh press waits the full first delay instead of measuring
    // from an older one.
    if (repeatDue())
        clicked = true;
    if (pressed_ != wasPressed)
        pushWidgetEvent(id_, WIDGET_PRESSED);
    if (clicked)
        pushWidgetEvent(id_, WIDGET_CLICKED);
    return clicked ? 1 : 0;
}
