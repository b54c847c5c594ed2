/*
 * Keeps the hovered, selected and pressed option of a strip and draws the frames that match.
 * activate registers the screen regions; run reads the region event at the head of the input
 * queue, finds the option under the mouse and hands it to hover or press, and press queues the
 * widget event for the screen. An ordinary strip is drawn from the selection, the disabled mask
 * and the hover, the special one from the pressed index alone.
 */
#include "menu/widgets/menu_option_strip.h"

#include "draw/sprite_frame.h"
#include "engine/input/input.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/graphics/sprite_pack.h"
#include "menu/sound/menu_sound.h"
#include "menu/widgets/widget_events.h"

#include <algorithm>

namespace {

constexpr const char* HOVER_SOUND = "checkbox_open";
constexpr const char* CHOOSE_SOUND = "checkbox_close";
// Frames of option i after 3i.
constexpr int32_t FRAMES_PER_OPTION = 3;
constexpr int32_t FRAME_HOVERED = 1;
constexpr int32_t FRAME_CHOSEN = 2; // selected or disabled
// Frames of the special strip: each column's plain and pressed face.
constexpr int32_t SPECIAL_FIRST_PLAIN = 0;
constexpr int32_t SPECIAL_FIRST_PRESSED = 1;
constexpr int32_t SPECIAL_SECOND_PLAIN = 2;
constexpr int32_t SPECIAL_SECOND_PRESSED = 3;
// A press this far right of the origin is in the second column.
constexpr int32_t SPECIAL_COLUMN_SPLIT = 20;

} // namespace

MenuOptionStrip::MenuOptionStrip(SpritePack* pack, int32_t x, int32_t y, int32_t orientation, uint32_t id,
                                 int32_t step)
    : pack_(pack), id_(id), x_(x), y_(y), step_(step), orientation_(orientation) {
    if (pack_ == nullptr)
        return;
    // Frames carry their own offset, so the reach from the origin is offset plus size: an offset
    // of 4 and a width of 30 make 34.
    const SpriteFrame* first = pack_->frame(1);
    const int32_t across = first == nullptr                     ? 0
                           : orientation == MENU_STRIP_VERTICAL ? spriteOffsetX(first) + spriteWidth(first)
                                                                : spriteOffsetY(first) + spriteHeight(first);
    special_ = pack_ == &menuPack(PACK_BUNCLOSE_BT);
    if (special_) {
        count_ = MENU_STRIP_SPECIAL_ROWS;
        // For the special strip step is the distance between the columns; the rows use a fixed
        // distance instead.
        secondColumn_ = step;
        step_ = MENU_STRIP_SPECIAL_STEP;
        orientation_ = MENU_STRIP_VERTICAL;
        width_ = across;
        height_ = MENU_STRIP_SPECIAL_HEIGHT;
        return;
    }
    count_ = pack_->count() / FRAMES_PER_OPTION;
    if (orientation == MENU_STRIP_VERTICAL) {
        width_ = across;
        height_ = count_ * step;
    } else {
        width_ = count_ * step;
        height_ = across;
    }
}

// The regions are registered by id outside this object, so an active strip has to take them down
// before it goes.
MenuOptionStrip::~MenuOptionStrip() {
    if (active_)
        deactivate();
}

void MenuOptionStrip::activate() {
    MenuWidget::activate();
    HotRegions::add(x_, y_, width_, height_, MENU_STRIP_REGION_MASK, id_, MENU_REGION_PRIORITY);
    if (special_)
        HotRegions::add(x_ + secondColumn_, y_, width_, height_, MENU_STRIP_REGION_MASK, id_ + 1,
                        MENU_REGION_PRIORITY);
}

void MenuOptionStrip::deactivate() {
    MenuWidget::deactivate();
    HotRegions::remove(id_);
    if (special_)
        HotRegions::remove(id_ + 1);
}

// Changes the selection silently, without sound or event. A negative index is ignored, so this
// cannot clear a selection.
void MenuOptionStrip::setSelected(int32_t index) {
    if (index >= 0 && index < count_)
        selected_ = index;
}

void MenuOptionStrip::disable(int32_t index) {
    if (index >= 0 && index < count_ && index < MENU_STRIP_MASK_OPTIONS)
        disabledMask_ |= 1u << index;
}

bool MenuOptionStrip::disabled(int32_t index) const {
    return index >= 0 && index < MENU_STRIP_MASK_OPTIONS && (disabledMask_ & (1u << index)) != 0;
}

// Needs at least one option, which run checks first. The clamp gives leftover space at the end to
// the last option: the special strip is 156 pixels high, so offsets 143 to 155 divide to 11 and
// become row 10.
int32_t MenuOptionStrip::optionAt(int32_t screenX, int32_t screenY) const {
    if (step_ <= 0)
        return 0;
    const int32_t along = orientation_ == MENU_STRIP_VERTICAL ? screenY - y_ : screenX - x_;
    return std::clamp(along / step_, 0, count_ - 1);
}

void MenuOptionStrip::hover(int32_t index) {
    // Move events can repeat over the same option, so the sound is tied to a change of index.
    if (index != hovered_) {
        hovered_ = index;
        if (!special_ && index != selected_)
            menuSound.playSound(HOVER_SOUND);
    }
    // Catches a button let go elsewhere, whose release the strip did not see.
    if (mouseInput.leftButton == 0)
        pressed_ = MENU_STRIP_NONE;
}

void MenuOptionStrip::press(int32_t index, bool secondColumn) {
    if (!special_ && (index == selected_ || disabled(index)))
        return;
    // The option that loses the selection also loses its disabled mark and can be chosen again.
    // The bounds keep the shift valid for MENU_STRIP_NONE and for options beyond the mask.
    if (selected_ >= 0 && selected_ < MENU_STRIP_MASK_OPTIONS)
        disabledMask_ &= ~(1u << selected_);
    // Rows end at 10, so adding 12 keeps the columns apart: row 4 of the second column is stored
    // as 16.
    selected_ = secondColumn ? index + MENU_STRIP_SECOND_COLUMN : index;
    pressed_ = selected_;
    menuSound.playSound(CHOOSE_SOUND);
    pushWidgetEvent(secondColumn ? id_ + 1 : id_, WIDGET_CHANGED);
}

int32_t MenuOptionStrip::run() {
    if (!enabled_ || count_ <= 0)
        return 0;
    InputEvent* event = peekInput(false);
    if (event == nullptr)
        return 0;
    const bool inSecond = special_ && event->source == id_ + 1;
    if (event->source != id_ && !inSecond)
        return 0;
    // Region events carry the mouse relative to the region's corner.
    const int32_t screenX = x_ + (inSecond ? secondColumn_ : 0) + event->x;
    const int32_t screenY = y_ + event->y;
    const uint32_t code = event->code;
    const int32_t index = optionAt(screenX, screenY);
    if ((code & (REGION_MOVE | REGION_ENTER)) != 0)
        hover(index);
    // Comes after the hover handling, so an event with both a move and a leave ends with nothing
    // hovered.
    if ((code & REGION_LEAVE) != 0)
        hovered_ = MENU_STRIP_NONE;
    // The column depends on the distance from the origin, not on the region that sent the event:
    // 20 pixels still count as the first column, 21 as the second.
    if ((code & REGION_LEFT_DOWN) != 0)
        press(index, special_ && screenX > x_ + SPECIAL_COLUMN_SPLIT);
    if ((code & REGION_LEFT_UP) != 0)
        pressed_ = MENU_STRIP_NONE;
    // A release alone is left for whoever else waits for it.
    if (code != REGION_LEFT_UP)
        peekInput(true);
    return 0;
}

void MenuOptionStrip::draw() {
    if (pack_ == nullptr)
        return;
    if (special_) {
        drawSpecial();
        return;
    }
    for (int32_t i = 0; i < count_; ++i) {
        int32_t face = 0;
        if (i == selected_ || disabled(i))
            face = FRAME_CHOSEN;
        else if (i == hovered_)
            face = FRAME_HOVERED;
        pack_->draw(FRAMES_PER_OPTION * i + face, x_, y_);
    }
}

void MenuOptionStrip::drawSpecial() {
    for (int32_t row = 0; row < count_; ++row) {
        const int32_t y = y_ + MENU_STRIP_SPECIAL_STEP * row;
        pack_->draw(pressed_ == row ? SPECIAL_FIRST_PRESSED : SPECIAL_FIRST_PLAIN, x_, y);
        pack_->draw(pressed_ == row + MENU_STRIP_SECOND_COLUMN ? SPECIAL_SECOND_PRESSED
                                                               : SPECIAL_SECOND_PLAIN,
                    x_ + secondColumn_, y);
    }
}
