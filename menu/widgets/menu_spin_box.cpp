/*
 * Shows one text out of a fixed set of copies inside a frame, with an arrow picture at its right
 * edge. The constructor copies the texts and the arrow's place and command, so neither the text
 * block nor the arrow is used afterwards. Activating swaps the arrow's mouse region for a larger
 * one under the same command, while next, previous and setCurrent move the index that draw reads.
 */
#include "menu/widgets/menu_spin_box.h"

#include "engine/font/utf8.h"
#include "engine/input/input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/menu_host.h"
#include "menu/widgets/menu_choice.h"
#include "menu/widgets/menu_text_block.h"
#include "menu/widgets/widget_events.h"

#include <algorithm>
#include <cstring>

namespace {

// The arrow's picture in "scrollbar_bt.pck", drawn this much above the arrow's place.
constexpr int32_t ARROW_FRAME = 4;
constexpr int32_t ARROW_RAISE = 10;
// The region reaches this far right of the arrow's left edge.
constexpr int32_t ARROW_REACH = 15;
// The text's colour.
constexpr uint8_t TEXT_RGB[3] = {63, 177, 83};

} // namespace

// frame_ is built from arrowX_, which works because the class declares arrowX_ before it.
MenuSpinBox::MenuSpinBox(int32_t x, int32_t y, const MenuTextBlock& texts, int32_t firstText, int32_t count,
                         MenuChoice& arrow)
    : x_(x), y_(y), arrowX_(arrow.rect().x), arrowY_(arrow.rect().y),
      frame_(x, y, arrowX_, y + MENU_SPIN_HEIGHT), arrowCommand_(arrow.command()),
      arrowHasPack_(arrow.pack() != nullptr) {
    // The box holds ten texts: a larger count would run past them.
    count_ = std::clamp(count, 0, MENU_SPIN_TEXTS);
    for (int32_t i = 0; i < count_; ++i) {
        const char* text = texts.text(firstText + i);
        const size_t length = utf8CutLength(text, std::strlen(text), MENU_SPIN_TEXT_SIZE - 1);
        std::memcpy(texts_[i], text, length);
        texts_[i][length] = '\0';
    }
    arrow.setLabel("", "", MENU_HOTKEY_NONE);
}

void MenuSpinBox::activate() {
    MenuWidget::activate();
    frame_.activate();
    // The arrow's own region goes first, since the new one uses the same command.
    HotRegions::remove(arrowCommand_);
    // With the box at x 100 and the arrow at 300, the width is 300 + 15 - 100 = 215, so the region
    // ends at 315.
    if (arrowHasPack_)
        HotRegions::add(x_, y_, arrowX_ + ARROW_REACH - x_, MENU_SPIN_HEIGHT, MENU_SPIN_REGION_MASK,
                        arrowCommand_, MENU_REGION_PRIORITY);
    else
        HotRegions::add(0, 0, MENU_SCREEN_WIDTH, MENU_SCREEN_HEIGHT, MENU_SCREEN_REGION_MASK, arrowCommand_,
                        MENU_REGION_PRIORITY);
}

void MenuSpinBox::deactivate() {
    MenuWidget::deactivate();
    frame_.deactivate();
    HotRegions::remove(arrowCommand_);
}

void MenuSpinBox::next() {
    // A count of zero must stop here, as the remainder would divide by zero.
    if (enabled_ && count_ > 0)
        current_ = (current_ + 1) % count_;
}

void MenuSpinBox::previous() {
    // Adding the count first keeps the sum from going negative: at index 0 of three texts, (0 + 3
    // - 1) % 3 gives 2.
    if (enabled_ && count_ > 0)
        current_ = (current_ + count_ - 1) % count_;
}

void MenuSpinBox::setCurrent(int32_t index) {
    if (index >= 0 && index < count_)
        current_ = index;
}

const char* MenuSpinBox::text(int32_t index) const {
    if (index < 0 || index >= count_)
        return "";
    return texts_[index];
}

void MenuSpinBox::draw() {
    frame_.draw();
    menuPack(PACK_SCROLLBAR_BT).draw(ARROW_FRAME + arrowFrameOffset_, arrowX_, arrowY_ - ARROW_RAISE);
    if (count_ == 0)
        return;
    MenuFont& font = menuFont(FONT_PHERMES);
    font.setColour(TEXT_RGB[0], TEXT_RGB[1], TEXT_RGB[2]);
    const int32_t centreX = frame_.innerX() + frame_.innerWidth() / 2;
    const int32_t centreY = frame_.innerY() + frame_.innerHeight() / 2;
    font.drawCentred(centreX, centreY - font.lineHeight() / 2, texts_[current_]);
}
