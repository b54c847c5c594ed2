/*
 * Draws a single line of text in a box and looks after an optional mouse region over that box. The
 * text is optional, so null hides the label while its place, colour and region remain.
 */
#include "menu/widgets/menu_text_label.h"

#include "engine/input/input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/graphics/pixel_format.h"
#include "menu/menu_host.h"
#include "menu/widgets/widget_events.h"


namespace {

// Without a screen there is no pixel format to convert to, so all sixteen bits are set, which is
// full brightness in each channel.
uint16_t whiteColour() {
    return g_menuScreen != nullptr ? displayColour(*g_menuScreen, 255, 255, 255) : 0xFFFF;
}

} // namespace

MenuTextLabel::MenuTextLabel(int32_t x, int32_t y, int32_t w, int32_t h, const char* text)
    : font_(&menuFont(FONT_PHERMES)), colour_(whiteColour()), x_(x), y_(y), w_(w), h_(h) {
    setText(text);
}

MenuTextLabel::~MenuTextLabel() {
    if (regionId_ != MENU_LABEL_NO_REGION)
        HotRegions::remove(regionId_);
}

void MenuTextLabel::setText(const char* text) {
    if (text == nullptr) {
        text_.reset();
        return;
    }
    if (text_ && *text_ == text)
        return;
    text_ = text;
}

void MenuTextLabel::setRegion(uint32_t id, uint32_t eventMask) {
    // A label has one region at a time, so changing the id removes the region under the old one.
    if (regionId_ != MENU_LABEL_NO_REGION && regionId_ != id)
        HotRegions::remove(regionId_);
    regionId_ = id;
    HotRegions::add(x_, y_, w_, h_, eventMask, id, MENU_REGION_PRIORITY);
}

void MenuTextLabel::setColour(uint8_t r, uint8_t g, uint8_t b) {
    if (g_menuScreen != nullptr)
        colour_ = displayColour(*g_menuScreen, r, g, b);
}

void MenuTextLabel::draw() {
    if (!text_ || !visible_)
        return;
    const int32_t width = font_->textWidth(text_->c_str());
    const int32_t height = font_->lineHeight();
    // A text of 60 in a box of 100 starts at 20; one too wide starts at the left edge, so its
    // beginning stays in view.
    const int32_t dx = centred_ && width < w_ ? (w_ - width) / 2 : 0;
    // A line taller than the box is centred even when the label is not: 16 in a box of 10 gives
    // -3, sticking out equally above and below.
    const int32_t dy = height > h_ || centred_ ? (h_ - height) / 2 : 0;
    font_->setColourRaw(colour_);
    font_->drawText(x_ + dx, y_ + dy, text_->c_str(), MENU_ALIGN_LEFT);
    resetMenuClip();
}
