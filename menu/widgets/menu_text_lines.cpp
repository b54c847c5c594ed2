#include "menu/widgets/menu_text_lines.h"

#include "engine/font/utf8.h"
#include "menu/graphics/menu_font.h"
#include "menu/menu_host.h"
#include "menu/widgets/menu_clip.h"
#include "menu/widgets/menu_scroll_bar.h"

#include <algorithm>

MenuTextLines::MenuTextLines(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h,
                             std::unique_ptr<MenuScrollBar> scrollBar, MenuFont& font)
    : id_(id), x_(x), y_(y), w_(w), h_(h), font_(font), scrollBar_(std::move(scrollBar)) {}

MenuTextLines::~MenuTextLines() = default;

void MenuTextLines::activate() {
    MenuWidget::activate();
    lines_.clear();
    scrollBar_->activate();
}

void MenuTextLines::deactivate() {
    MenuWidget::deactivate();
    lines_.clear();
    scrollBar_->deactivate();
}

int32_t MenuTextLines::visibleRows() const {
    // A font that did not load has no height: no rows rather than a division by zero.
    const int32_t height = font_.lineHeight();
    return height > 0 ? h_ / height : 0;
}

int32_t MenuTextLines::textWidth(const char* text, size_t length) const {
    int32_t width = 0;
    for (const char* at = text; at < text + length && *at != '\0'; at = utf8Next(at))
        width += font_.charWidth(static_cast<uint32_t>(utf8Decode(at)));
    return width;
}

void MenuTextLines::store(uint16_t colour, const char* text, size_t length) {
    if (static_cast<int32_t>(lines_.size()) >= MENU_TEXT_LINES_MAX)
        lines_.erase(lines_.begin(), lines_.begin() + MENU_TEXT_LINES_DROP);
    lines_.push_back({colour, std::string(text, length)});
}

void MenuTextLines::add(uint16_t colour, const char* text) {
    if (text == nullptr)
        return;
    const char* start = text;  // of the line being filled
    const char* cut = nullptr; // the last blank of that line, where it can be cut
    for (const char* at = text;; at = utf8Next(at)) {
        if (*at != ' ' && *at != '\0')
            continue;
        // At a blank or the end: the line so far is cut when it has reached the width.
        if (textWidth(start, static_cast<size_t>(at - start)) >= w_) {
            if (cut != nullptr) {
                store(colour, start, static_cast<size_t>(cut - start));
                start = cut + 1;
                cut = nullptr;
            }
            // A word as wide as the window by itself makes a line of its own.
            if (textWidth(start, static_cast<size_t>(at - start)) >= w_) {
                store(colour, start, static_cast<size_t>(at - start));
                start = *at != '\0' ? at + 1 : at;
                if (*at == '\0')
                    break;
                continue;
            }
        }
        if (*at == '\0')
            break;
        cut = at;
    }
    if (*start != '\0')
        store(colour, start, std::char_traits<char>::length(start));
    const int32_t total = lineCount();
    const int32_t visible = visibleRows();
    scrollBar_->setTotalRows(total);
    scrollBar_->setVisibleRows(visible);
    scrollBar_->setFirstRow(std::max(0, total - visible));
}

void MenuTextLines::draw() {
    scrollBar_->draw();
    clipMenuBox(x_, y_, w_, h_);
    const int32_t first = scrollBar_->firstRow();
    const int32_t rows = visibleRows();
    for (int32_t row = 0; row < rows; ++row) {
        const int32_t index = first + row;
        if (index < 0 || index >= lineCount())
            continue;
        const Line& shown = lines_[static_cast<size_t>(index)];
        font_.setColourRaw(shown.colour);
        font_.drawText(x_, y_ + row * font_.lineHeight(), shown.text.c_str(), MENU_ALIGN_LEFT);
    }
    resetMenuClip();
}

int32_t MenuTextLines::run() {
    scrollBar_->run();
    return 0;
}
