/*
 * Turns the answers of two arrows and a thumb into the first visible row. run asks the buttons in
 * turn: an arrow moves the row by one and the thumb by one step with it, while a dragged thumb has
 * its place converted back into a row. The row counts come from the owner, and while there is
 * nothing to scroll the buttons are not run.
 */
#include "menu/widgets/menu_scroll_bar.h"

#include "menu/graphics/menu_graphics.h"

#include <algorithm>

namespace {
// Frames of "scrollbar_sp.pck": the top of the track, a 10-pixel piece of it, its bottom.
constexpr int32_t TRACK_TOP = 0;
constexpr int32_t TRACK_PIECE = 1;
constexpr int32_t TRACK_BOTTOM = 2;
constexpr int32_t TRACK_TOP_Y = 15;
constexpr int32_t TRACK_PIECE_HEIGHT = 10;
constexpr int32_t TRACK_ENDS = 30;
constexpr int32_t TRACK_BOTTOM_RISE = 43;
} // namespace

// A bar with id 10 and height 200 gives its buttons the ids 12, 13 and 14 and puts the down arrow
// 149 pixels below y.
MenuScrollBar::MenuScrollBar(int32_t id, int32_t x, int32_t y, int32_t height)
    : id_(id), x_(x), y_(y), height_(height), up_(&menuPack(PACK_SCROLLBAR_BT), SCROLL_UP_FRAME,
                                                  static_cast<uint32_t>(id) + SCROLL_UP_ID_OFFSET, x, y),
      down_(&menuPack(PACK_SCROLLBAR_BT), SCROLL_DOWN_FRAME,
            static_cast<uint32_t>(id) + SCROLL_DOWN_ID_OFFSET, x, y + height - SCROLL_DOWN_ARROW_RISE),
      thumb_(&menuPack(PACK_SCROLLBAR_BT), SCROLL_THUMB_FRAME,
             static_cast<uint32_t>(id) + SCROLL_THUMB_ID_OFFSET, x, y) {}

MenuScrollBar::~MenuScrollBar() = default;

void MenuScrollBar::activate() {
    MenuWidget::activate();
    for (MenuScrollButton* button : {&up_, &down_, &thumb_}) {
        // Activating a button clears its auto-repeat and draggable settings, so both are set
        // afterwards.
        button->activate();
        button->setAutoRepeat(true);
    }
    thumb_.setDraggable(true);
    thumb_.setRange(height_ - SCROLL_THUMB_TRAVEL_LESS);
}

void MenuScrollBar::deactivate() {
    MenuWidget::deactivate();
    up_.deactivate();
    down_.deactivate();
    thumb_.deactivate();
}

void MenuScrollBar::draw() {
    SpritePack& track = menuPack(PACK_SCROLLBAR_SP);
    track.draw(TRACK_TOP, x_, y_ + TRACK_TOP_Y);
    // A height of 200 gives 17 pieces, placed 25 to 185 pixels below y.
    const int32_t pieces = (height_ - TRACK_ENDS) / TRACK_PIECE_HEIGHT;
    for (int32_t i = 1; i <= pieces; ++i)
        track.draw(TRACK_PIECE, x_, y_ + TRACK_TOP_Y + i * TRACK_PIECE_HEIGHT);
    track.draw(TRACK_BOTTOM, x_, y_ + height_ - TRACK_BOTTOM_RISE);
    up_.draw();
    down_.draw();
    thumb_.draw();
}

int32_t MenuScrollBar::run() {
    if (totalRows_ <= visibleRows_)
        return 0;
    // The thumb's travel is cut into one step per row the window can move.
    const int32_t steps = totalRows_ - visibleRows_;
    const int32_t before = firstRow_;
    // The button's run stands first in the test, so the arrow handles its input even when the
    // window is already at the top.
    if (up_.run() != 0 && firstRow_ > 0) {
        --firstRow_;
        thumb_.stepUp(steps);
    }
    if (down_.run() != 0 && firstRow_ + visibleRows_ < totalRows_) {
        ++firstRow_;
        thumb_.stepDown(steps);
    }
    // The thumb answers 1 on release and on auto-repeats, so during a drag the rows follow at the
    // pace of the repeats. A press without dragging moves nothing.
    if (thumb_.run() != 0 && thumb_.draggedThisRun()) {
        // The thumb's place may round past the last step: the window never scrolls beyond the rows.
        firstRow_ = std::clamp(firstRow_ + thumb_.rowDelta(firstRow_, steps), 0, steps);
    }
    return firstRow_ != before ? 1 : 0;
}

void MenuScrollBar::setTotalRows(int32_t rows) {
    totalRows_ = rows;
}

void MenuScrollBar::setVisibleRows(int32_t rows) {
    visibleRows_ = rows;
}

// Stores the row as given; neither its range nor the thumb's place is adjusted.
void MenuScrollBar::setFirstRow(int32_t row) {
    firstRow_ = row;
}

int32_t MenuScrollBar::totalRows() const {
    return totalRows_;
}

int32_t MenuScrollBar::visibleRows() const {
    return visibleRows_;
}

int32_t MenuScrollBar::firstRow() const {
    return firstRow_;
}
