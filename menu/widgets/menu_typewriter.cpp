/*
 * Reveals a text character by character, scrolls it up when it outgrows its box and starts over
 * after the end. Each run call either scrolls by one pixel or, once the delay has passed, reveals
 * one more character; draw then paints what is revealed. Both rely on layOut, which breaks the
 * lines afresh each time from reveal_, so measuring and painting agree. lastStep_ is the clock
 * behind the delays, and pausing shifts it.
 */
#include "menu/widgets/menu_typewriter.h"

#include "engine/font/utf8.h"
#include "engine/settings/settings.h"
#include "menu/graphics/menu_font.h"
#include "menu/graphics/pixel_format.h"
#include "menu/menu_host.h"
#include "menu/widgets/menu_clip.h"
#include "platform/win32/win32.h"

#include <algorithm>
#include <vector>

namespace {

// The unsigned cast makes the bytes of multi-byte characters count as part of a word; the
// terminating zero does not, which ends a word scan at the end of the text.
bool isWordByte(char c) {
    return static_cast<uint8_t>(c) > ' ';
}

int32_t settingMs(uint32_t id, int32_t fallback) {
    return readSettingInt(Str::fromResource(id), fallback);
}

} // namespace

MenuTypewriter::MenuTypewriter(int32_t x, int32_t y, int32_t w, int32_t h, MenuFont& font, int32_t leftMargin,
                               int32_t topMargin)
    : x_(x), y_(y), w_(w), h_(h), leftMargin_(leftMargin), topMargin_(topMargin),
      characterDelay_(settingMs(STR_SETTING_TYPE_DELAY, TYPE_DELAY_DEFAULT_MS)),
      pauseDelay_(settingMs(STR_SETTING_TYPE_PAUSE, TYPE_PAUSE_DEFAULT_MS)),
      endDelay_(settingMs(STR_SETTING_TYPE_END_PAUSE, TYPE_END_PAUSE_DEFAULT_MS)), font_(font) {}

void MenuTypewriter::activate() {
    MenuWidget::activate();
    // White is filled in here if no colour was set, since converting it needs the screen's format.
    if (colour_ == TYPE_NO_COLOUR && g_menuScreen != nullptr)
        colour_ = displayColour(*g_menuScreen, 255, 255, 255);
    restart();
}

void MenuTypewriter::restart() {
    scrollOffset_ = 0;
    reveal_ = 0;
    lastStep_ = timeGetTime();
    paused_ = false;
}

void MenuTypewriter::setText(const char* text) {
    text_ = text != nullptr ? text : "";
    restart();
}

void MenuTypewriter::clearText() {
    setText("");
}

void MenuTypewriter::togglePause() {
    const uint32_t now = timeGetTime();
    if (!paused_) {
        paused_ = true;
        pauseStart_ = now;
        return;
    }
    paused_ = false;
    // Moves the last step on by the time spent paused: after a pause from 1000 to 1500 it is 500
    // later, and the rest of the delay runs as before.
    lastStep_ += now - pauseStart_;
}

void MenuTypewriter::nextPage() {
    const int32_t rowHeight = std::max(font_.lineHeight() + lineSpacing_, 1);
    const int32_t rowsPerPage = std::max((h_ - topMargin_) / rowHeight, 1);
    // The first line wholly shown, and the one the new page begins with.
    const int32_t firstLine = (-scrollOffset_ + rowHeight - 1) / rowHeight;
    const int32_t pageLine = firstLine + rowsPerPage;
    // All is revealed and no line reaches the next page, so the text begins again.
    if (reveal_ >= text_.size() && layOut(false) < pageLine) {
        restart();
        return;
    }
    // Reveals up to the page's last line; the character that would open the line after it stays hidden.
    // The lines laid out only grow with what is revealed, so the end is found by halving.
    std::vector<size_t> ends;
    // Collects the offset after each hidden character, so the search only tries whole characters.
    for (size_t at = reveal_; at < text_.size();) {
        at = static_cast<size_t>(utf8Next(text_.c_str() + at) - text_.c_str());
        ends.push_back(at);
    }
    const size_t start = reveal_;
    size_t low = 0;
    size_t high = ends.size();
    // Entries before low stay within the page and those from high on run past it. reveal_ carries
    // each trial value because layOut reads it.
    while (low < high) {
        const size_t middle = (low + high) / 2;
        reveal_ = ends[middle];
        if (layOut(false) >= pageLine + rowsPerPage)
            high = middle;
        else
            low = middle + 1;
    }
    // When not even one more character fits, the saved value undoes the trials.
    reveal_ = low > 0 ? ends[low - 1] : start;
    scrollOffset_ = -pageLine * rowHeight;
    lastStep_ = timeGetTime();
    paused_ = false;
}

// Returns the index of the last line reached, counted from 0, and paints only when asked to.
int32_t MenuTypewriter::layOut(bool drawing) {
    const int32_t rowHeight = font_.lineHeight() + lineSpacing_;
    const int32_t room = w_ - leftMargin_;
    int32_t line = 0;
    int32_t lineX = 0;
    const char* text = text_.c_str();
    const char* end = text + reveal_;
    const char* at = text;
    while (at < end) {
        const char c = *at;
        if (c == '\n') {
            ++line;
            lineX = 0;
            ++at;
            continue;
        }
        if (c == '\r' || c == TYPE_PAUSE_MARK) {
            ++at;
            continue;
        }
        if (!isWordByte(c)) {
            lineX += font_.charWidth(static_cast<uint8_t>(c));
            ++at;
            continue;
        }
        // A word goes to the next line whole when it does not fit on this one.
        int32_t wordWidth = 0;
        const char* wordEnd = at;
        // Measures the word to its real end, beyond what is revealed, so a half-typed word does
        // not jump to the next line as it grows.
        for (; isWordByte(*wordEnd); wordEnd = utf8Next(wordEnd)) {
            if (*wordEnd != TYPE_PAUSE_MARK)
                wordWidth += font_.charWidth(static_cast<uint32_t>(utf8Decode(wordEnd)));
        }
        // With 200 of room, a word of 30 at 180 moves down. A word at the start of a line stays
        // there however wide it is, as a new line would not help.
        if (lineX > 0 && lineX + wordWidth > room) {
            ++line;
            lineX = 0;
        }
        const int32_t rowY = y_ + topMargin_ + scrollOffset_ + rowHeight * line;
        for (; at < wordEnd && at < end; at = utf8Next(at)) {
            if (*at == TYPE_PAUSE_MARK)
                continue;
            const auto character = static_cast<uint32_t>(utf8Decode(at));
            // Rows wholly above the box are skipped, though their widths still count.
            if (drawing && rowY + rowHeight > y_)
                font_.drawChar(x_ + leftMargin_ + lineX, rowY, character);
            lineX += font_.charWidth(character);
        }
    }
    return line;
}

int32_t MenuTypewriter::run() {
    if (paused_)
        return 0;
    const int32_t line = layOut(false);
    const int32_t rowHeight = font_.lineHeight() + lineSpacing_;
    // Scrolls until the last line's bottom fits: with height 100, top margin 4 and five rows of
    // 20, 104 exceeds 99, so five calls bring the offset to -5. Nothing new is revealed meanwhile.
    if (rowHeight * (line + 1) + topMargin_ + y_ + scrollOffset_ > y_ + h_ - 1) {
        --scrollOffset_;
        return 0;
    }
    const uint32_t now = timeGetTime();
    // The added pauses can put lastStep_ ahead of now; read as signed, the difference is then
    // negative and the wait goes on.
    if (static_cast<int32_t>(now - lastStep_) < characterDelay_)
        return 0;
    if (reveal_ >= text_.size()) {
        restart();
        return 0;
    }
    const char* shown = text_.c_str() + reveal_;
    reveal_ = static_cast<size_t>(utf8Next(shown) - text_.c_str());
    lastStep_ = now;
    // The mark itself shows nothing but lengthens the wait before the next character; as the last
    // character it adds to the end delay.
    if (*shown == TYPE_PAUSE_MARK)
        lastStep_ += static_cast<uint32_t>(pauseDelay_);
    if (reveal_ >= text_.size())
        lastStep_ += static_cast<uint32_t>(endDelay_);
    return 0;
}

void MenuTypewriter::draw() {
    clipMenuBox(x_, y_, w_, h_);
    if (colour_ != TYPE_NO_COLOUR)
        font_.setColourRaw(static_cast<uint16_t>(colour_));
    layOut(true);
    resetMenuClip();
}
