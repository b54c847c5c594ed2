#include "menu/widgets/menu_check_box.h"

#include "engine/input/input.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/widgets/widget_events.h"

#include <cstring>

namespace {

// The check mark is this glyph of "font_plastilin_s".
constexpr uint32_t CHECK_MARK = '%';
constexpr int32_t MARK_X = 3;
constexpr int32_t MARK_Y = -4;
constexpr int32_t LABEL_X = 24;
constexpr int32_t LABEL_Y = -2;
// The region sits this far right of and above the frame.
constexpr int32_t REGION_X = 4;
constexpr int32_t REGION_Y = -4;

// The characters of a text, counting no further than limit + 1.
int32_t countChars(const char* text, int32_t limit) {
    int32_t chars = 0;
    for (const char* at = text; *at != '\0' && chars <= limit; at = utf8Next(at))
        ++chars;
    return chars;
}

} // namespace

MenuCheckBox::MenuCheckBox(uint32_t id, int32_t x, int32_t y, const char* label)
    : frame_(x, y, x + MENU_CHECK_BOX_SIZE, y + MENU_CHECK_BOX_SIZE), id_(id), x_(x), y_(y) {
    if (label == nullptr)
        return;
    const int32_t chars = countChars(label, MENU_CHECK_LABEL_CHARS);
    // At most MENU_CHECK_LABEL_CHARS characters of at most UTF8_MAX_LENGTH bytes: it fits.
    if (chars >= 1 && chars <= MENU_CHECK_LABEL_CHARS)
        std::memcpy(label_, label, std::strlen(label) + 1);
}

MenuCheckBox::~MenuCheckBox() {
    if (active_)
        HotRegions::remove(id_);
}

void MenuCheckBox::activate() {
    MenuWidget::activate();
    frame_.activate();
    HotRegions::add(x_ + REGION_X, y_ + REGION_Y, MENU_CHECK_BOX_SIZE, MENU_CHECK_BOX_SIZE,
                    MENU_CHECK_REGION_MASK, id_, MENU_REGION_PRIORITY);
}

void MenuCheckBox::deactivate() {
    MenuWidget::deactivate();
    frame_.deactivate();
    HotRegions::remove(id_);
}

int32_t MenuCheckBox::run() {
    if (!enabled_)
        return 0;
    const InputEvent* event = peekInput(false);
    if (event == nullptr || event->source != id_)
        return 0;
    ticked_ = !ticked_;
    peekInput(true);
    pushWidgetEvent(id_, WIDGET_CHANGED);
    return 0;
}

void MenuCheckBox::draw() {
    frame_.draw();
    MenuFont& font = menuFont(FONT_PLASTILIN_S);
    if (ticked_)
        font.drawChar(x_ + MARK_X, y_ + MARK_Y, CHECK_MARK);
    font.drawText(x_ + LABEL_X, y_ + LABEL_Y, label_, MENU_ALIGN_LEFT);
}
