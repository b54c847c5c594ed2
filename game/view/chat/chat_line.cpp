/*
 * Holds the text being typed, edits it by whole UTF-8 characters, draws it with label and caret,
 * and finally sends it. Each edit ends in layOut, which scrolls the text and requests a redraw,
 * while tick redraws only for the caret. An attached map point lives in two places, a marker byte
 * in the text and a pair of coordinates, and the editing methods keep these in step.
 */
#include "game/view/chat/chat_line.h"

#include "engine/font/font.h"
#include "engine/font/utf8.h"
#include "engine/text/text.h"
#include "game/flow/command_queue.h"
#include "game/flow/net.h"
#include "game/units/session_values.h"
#include "game/view/messages/message_text.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window.h"
#include "game/view/view.h"
#include "platform/win32/win32.h"

#include <cstring>

namespace {

constexpr uint32_t CHARACTER_BACKSPACE = 8;
constexpr uint32_t CHARACTER_FIRST_PRINTED = 32;

// The pen after a text drawn from `pen` with the chat's spacing (a text without glyphs moves nothing).
int32_t penAfter(int32_t pen, const char* text, const Font& font) {
    return pen + textWidth(text, font, CHAT_SPACING) + CHAT_SPACING;
}

} // namespace

// The caret's starting state is arbitrary; the first tick corrects it.
ChatLine::ChatLine(int32_t screenWidth, int32_t screenHeight, int32_t addressedTo)
    : font_(messageTextFont()), caretShown_(timeGetTime() & 1u), addressees_(addressedTo) {
    x = CHAT_LINE_X;
    y = screenHeight - CHAT_LINE_ABOVE_BOTTOM;
    // Glyphs hang above the pen by up to the font's height and below it by the caret's row: the
    // rectangle covers a line's height on both sides of the pen.
    const int32_t height = font_ != nullptr ? font_->height() : 0;
    const int32_t rowTop = y - height < 0 ? 0 : y - height;
    // Both edges are clamped to the screen. With a screen height of 768 and a font height of 16,
    // the pen is at 723 and the rows run from 707 to 740 before rounding to blocks.
    const int32_t rowBottom = y + height + 1 > screenHeight - 1 ? screenHeight - 1 : y + height + 1;
    const PixelRect widened = roundRectToBlocks(x, rowTop, screenWidth - 1, rowBottom);
    left = widened.left;
    top = widened.top;
    right = widened.right;
    bottom = widened.bottom;
}

const char* ChatLine::label() const {
    const uint32_t number = CHAT_LABEL_TEXT + static_cast<uint32_t>(addressees_);
    if (gameTexts == nullptr || number >= gameTextCount || gameTexts[number] == nullptr)
        return "";
    return gameTexts[number];
}

// Compacts the text in place, which works because the write index never passes the read index. The
// coordinates stay untouched: Backspace resets them itself, attachPoint overwrites them, and close
// still needs them for sending.
void ChatLine::removeMarkers() {
    int32_t kept = 0;
    for (int32_t i = 0; i < length_; ++i)
        if (text_[i] != CHAT_POINT_MARKER)
            text_[kept++] = text_[i];
    length_ = kept;
    text_[length_] = '\0';
    if (viewStart_ > length_)
        viewStart_ = length_;
}

void ChatLine::typeCharacter(uint32_t character) {
    if (character == CHARACTER_BACKSPACE) {
        if (length_ == 0)
            return;
        if (text_[length_ - 1] == CHAT_POINT_MARKER) {
            removeMarkers();
            pointX_ = -1;
            pointY_ = -1;
        } else {
            // Steps back over a whole character, so deleting a two-byte one takes the length from
            // 5 to 3 and leaves no broken sequence.
            length_ = static_cast<int32_t>(utf8Prev(text_ + length_, text_) - text_);
            text_[length_] = '\0';
            if (viewStart_ > length_)
                viewStart_ = length_;
        }
        layOut();
        return;
    }
    if (character < CHARACTER_FIRST_PRINTED)
        return;
    char encoded[UTF8_MAX_LENGTH];
    const int32_t bytes = utf8Encode(encoded, static_cast<int32_t>(character));
    // A character is taken whole or not at all: at 126 bytes a one-byte character fits, a two-byte
    // one is refused. An attached marker counts towards the length.
    if (bytes == 0 || length_ + bytes > CHAT_TEXT_MAX)
        return;
    std::memcpy(text_ + length_, encoded, static_cast<size_t>(bytes));
    length_ += bytes;
    text_[length_] = '\0';
    layOut();
}

void ChatLine::attachPoint(int32_t cellX, int32_t cellY) {
    removeMarkers();
    // The marker may take the byte after a full text: it never goes out with the text.
    text_[length_++] = CHAT_POINT_MARKER;
    text_[length_] = '\0';
    pointX_ = cellX;
    pointY_ = cellY;
    layOut();
    Minimap::blinkAtCell(cellX, cellY, 0);
}

void ChatLine::close(bool send) {
    Screen::removeElement(*this);
    // A point without any text still goes out, since its marker makes the length 1.
    if (send && length_ > 0) {
        // Markers must go before the code test, which compares the whole text, and before sending.
        removeMarkers();
        // In single play a hidden code changes the battle: it goes into the next pack like any
        // command, so that the recording holds it. The line itself is still sent and shown.
        if (const int32_t code = chatCodeOf(text_); code >= 0 && !isNetworkGame())
            (void)CommandQueue::pushChatCode(static_cast<uint8_t>(code));
        // Without a point, each -1 becomes 65535 in the cast.
        sendChat(addressees_, static_cast<uint16_t>(pointX_), static_cast<uint16_t>(pointY_), text_);
    }
    // The line must come from new, and nothing may touch it after this call.
    delete this;
}

void ChatLine::layOut() {
    if (font_ != nullptr) {
        const int32_t fixed =
            x + textWidth(label(), *font_, CHAT_SPACING) + textWidth(CHAT_CARET, *font_, CHAT_SPACING);
        // Drops whole characters from the left until the rest fits. The start never moves back
        // here, so deleting text does not scroll earlier characters into view again.
        while (viewStart_ < length_ && fixed + textWidth(text_ + viewStart_, *font_, CHAT_SPACING) >= right)
            viewStart_ = static_cast<int32_t>(utf8Next(text_ + viewStart_) - text_);
    }
    invalidate();
}

void ChatLine::tick(uint32_t) {
    // At 600 ms the remainder is 88 and the caret is hidden; at 700 ms it is 188 and the caret
    // shows.
    const uint32_t shown = timeGetTime() % CHAT_CARET_PERIOD_MS >= CHAT_CARET_HIDDEN_MS ? 1u : 0u;
    if (shown == caretShown_)
        return;
    caretShown_ = shown;
    invalidate();
}

void ChatLine::drawAt(int32_t penX, int32_t penY, Window* window) const {
    const auto draw = [&](int32_t atX, int32_t atY, const char* part, int32_t colour) {
        if (window != nullptr)
            window->drawText(atX, atY, part, *font_, userPalette(colour), ALIGN_LEFT, CHAT_SPACING);
        else
            (void)drawText(atX, atY, part, *font_, userPalette(colour), ALIGN_LEFT, CHAT_SPACING);
        return penAfter(atX, part, *font_);
    };
    int32_t pen = draw(penX, penY, label(), CHAT_LABEL_COLOUR);
    pen = draw(pen, penY, text_ + viewStart_, CHAT_TEXT_COLOUR);
    if (caretShown_ != 0)
        (void)draw(pen, penY + 1, CHAT_CARET, CHAT_CARET_COLOUR);
}

void ChatLine::drawPicture() {
    if (font_ != nullptr)
        drawAt(x, y, nullptr);
}

void ChatLine::drawPictureInto(Window& window) {
    // Window drawing needs window coordinates, hence the subtraction. The font test guards drawAt,
    // which dereferences the font unchecked.
    if (font_ != nullptr && !window.clipEmpty())
        drawAt(x - window.left, y - window.top, &window);
}
