/*
 * Shows the part of a string list that the scroll bar's first row selects, and moves one selection
 * through it by mouse or keys. The list holds the rows, the scroll bar the first visible row, and
 * the box the selection, -1 when there is none. run lets the scroll bar go first, then handles at
 * most one event itself and reports changes through widget events. Whoever changes the list while
 * the box is active calls refresh, which brings scroll bar and selection back into range.
 */
#include "menu/widgets/menu_list_box.h"

#include "engine/input/input.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/menu_font.h"
#include "menu/menu_host.h"
#include "menu/sound/menu_sound.h"
#include "menu/widgets/menu_clip.h"
#include "menu/widgets/menu_scroll_bar.h"
#include "menu/widgets/menu_string_list.h"
#include "menu/widgets/widget_events.h"

#include <algorithm>

namespace {
// The left button and its double click.
constexpr uint32_t LIST_REGION_MASK = REGION_LEFT_DOWN | REGION_LEFT_DOUBLE;
// Virtual keys the box answers.
constexpr uint32_t KEY_ENTER = 13;
constexpr uint32_t KEY_UP = 38;
constexpr uint32_t KEY_DOWN = 40;
constexpr const char* CLICK_SOUND = "mouse_click";
// Row colours: the selected row, the others.
constexpr uint8_t SELECTED_RGB[3] = {255, 255, 255};
constexpr uint8_t ROW_RGB[3] = {63, 177, 83};
} // namespace

MenuListBox::MenuListBox(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h,
                         std::unique_ptr<MenuScrollBar> scrollBar, MenuFont& font,
                         std::unique_ptr<MenuStringList> list)
    : id_(id), x_(x), y_(y), w_(w), h_(h), scrollBar_(std::move(scrollBar)), font_(font),
      list_(std::move(list)) {}

MenuListBox::~MenuListBox() {
    if (active_)
        HotRegions::remove(static_cast<uint32_t>(id_));
}

int32_t MenuListBox::visibleRows() const {
    // A font that did not load has no height: no rows rather than a division by zero.
    const int32_t height = font_.lineHeight();
    // Rounds down to whole rows: a height of 100 with lines of 18 gives 5.
    return height > 0 ? h_ / height : 0;
}

void MenuListBox::activate() {
    MenuWidget::activate();
    const int32_t count = list_->count();
    // Each activation starts afresh at the top: the first row is selected, or none in an empty
    // list, and an earlier setEnabled(false) is undone below.
    scrollBar_->setFirstRow(0);
    scrollBar_->setTotalRows(count);
    selected_ = count > 0 ? 0 : -1;
    const int32_t rows = visibleRows();
    scrollBar_->setVisibleRows(rows);
    scrollBar_->activate();
    // The region covers whole rows only, so that every click lands on a row.
    HotRegions::add(x_, y_, w_, rows * font_.lineHeight(), LIST_REGION_MASK, static_cast<uint32_t>(id_),
                    MENU_REGION_PRIORITY);
    clickCount_ = 0;
    enabled_ = true;
}

void MenuListBox::deactivate() {
    MenuWidget::deactivate();
    HotRegions::remove(static_cast<uint32_t>(id_));
    scrollBar_->deactivate();
}

void MenuListBox::draw() {
    if (!enabled_)
        return;
    const int32_t height = font_.lineHeight();
    const int32_t rows = visibleRows();
    clipMenuBox(x_, y_, w_, rows * height);
    const int32_t first = scrollBar_->firstRow();
    for (int32_t row = 0; row < rows; ++row) {
        const int32_t item = first + row;
        // A list shorter than the window leaves the remaining rows blank.
        if (item < 0 || item >= list_->count())
            continue;
        const uint8_t* rgb = item == selected_ ? SELECTED_RGB : ROW_RGB;
        font_.setColour(rgb[0], rgb[1], rgb[2]);
        font_.drawText(x_, y_ + row * height, list_->at(item), MENU_ALIGN_LEFT);
    }
    resetMenuClip();
    scrollBar_->draw();
}

void MenuListBox::moveSelection(int32_t row) {
    selected_ = row;
    const int32_t rows = visibleRows();
    int32_t first = scrollBar_->firstRow();
    // Scrolls no further than needed. With 5 rows from 3 on, row 8 makes the first row 8 - 5 + 1 =
    // 4, and row 2 makes it 2.
    if (selected_ < first)
        first = selected_;
    else if (rows > 0 && selected_ >= first + rows)
        first = selected_ - rows + 1;
    scrollBar_->setFirstRow(first);
    pushWidgetEvent(static_cast<uint32_t>(id_), WIDGET_CHANGED);
    refresh();
}

int32_t MenuListBox::run() {
    if (!enabled_)
        return 0;
    scrollBar_->run();
    // Read after the scroll bar has run, so the box sees the head event as it stands by then.
    const InputEvent* event = peekInput(false);
    if (event == nullptr)
        return 0;
    const int32_t before = selected_;
    const uint32_t code = event->code;
    // Without a selection keys are left in the ring, as are keys other than the three below.
    if (event->source == SOURCE_KEYBOARD && code >= KBD_KEY_DOWN && code < KBD_KEY_UP && selected_ >= 0) {
        const uint32_t key = code - KBD_KEY_DOWN;
        if (key == KEY_ENTER) {
            // Every row activates with Enter, the first one too.
            peekInput(true);
            pushWidgetEvent(static_cast<uint32_t>(id_), WIDGET_ACTIVATED);
        } else if (key == KEY_UP) {
            peekInput(true);
            if (selected_ > 0)
                moveSelection(selected_ - 1);
        } else if (key == KEY_DOWN) {
            // Taken even at the last row, where the selection stays, so the key does not reach
            // anything behind the box.
            peekInput(true);
            if (selected_ < list_->count() - 1)
                moveSelection(selected_ + 1);
        }
    } else if (event->source == static_cast<uint32_t>(id_)) {
        const int32_t height = font_.lineHeight();
        if ((code & REGION_LEFT_DOWN) != 0 && height > 0 && event->y >= 0) {
            // The height of the click picks the window row and the scroll adds the offset: y 40
            // with lines of 18 and first row 3 gives 2 + 3 = 5. Clicks below the last item fail
            // the next check.
            const int32_t row = event->y / height + scrollBar_->firstRow();
            if (row >= 0 && row < list_->count()) {
                if (row != selected_) {
                    selected_ = row;
                    pushWidgetEvent(static_cast<uint32_t>(id_), WIDGET_CHANGED);
                    // The press that selects a row counts as its first. A double click activates
                    // only from a count of 2, so it has no effect while the row has had just that
                    // one press.
                    clickCount_ = 1;
                    menuSound.playSound(CLICK_SOUND);
                } else {
                    ++clickCount_;
                }
            }
        }
        if ((code & REGION_LEFT_DOUBLE) != 0 && clickCount_ >= 2)
            pushWidgetEvent(static_cast<uint32_t>(id_), WIDGET_ACTIVATED);
        // Taken whatever came of it, so a click on an empty row does not block the ring.
        peekInput(true);
    }
    return selected_ != before ? 1 : 0;
}

void MenuListBox::refresh() {
    if (!active_)
        return;
    const int32_t count = list_->count();
    scrollBar_->setTotalRows(count);
    // A selection past the new end is dropped here and falls back to row 0 at the end of the
    // method; only an empty list keeps -1.
    if (selected_ >= count)
        selected_ = -1;
    if (count == 1) {
        pushWidgetEvent(static_cast<uint32_t>(id_), WIDGET_CHANGED);
        selected_ = 0;
    }
    // The last first row that still fills the window: 12 items in 5 rows give 7, so a first row of
    // 9 is pulled back to 7. With 3 items the difference is negative and 0 is used.
    const int32_t lastFirst = std::max(0, count - visibleRows());
    scrollBar_->setFirstRow(std::min(scrollBar_->firstRow(), lastFirst));
    if (selected_ < 0 && count > 0)
        selected_ = 0;
}
