/*
 * Keeps its own copy of a text and draws it clipped to a box. setText swaps the copy and marks the
 * box around the change, and draw narrows the window's clip for one call. Font and colours are
 * kept as pointers and not freed here, so they must outlive their use by the control.
 */
#include "game/view/controls/static_text.h"

#include "engine/heap/tagged_heap.h"
#include "game/view/screen/window.h"

#include <cstring>

StaticText::StaticText(uint8_t controlId, int32_t atX, int32_t atY, int32_t boxWidth, int32_t boxHeight,
                       int32_t atTextX, int32_t atTextY, int32_t hint, int32_t textAlignment)
    : textX(atTextX), textY(atTextY), width(boxWidth), height(boxHeight), alignment(textAlignment) {
    id = controlId;
    x = atX;
    y = atY;
    hintId = hint;
}

StaticText::~StaticText() {
    KZ_mem_free(text_);
}

void StaticText::invalidateBox() {
    // The corners passed are inclusive: x 10 with width 5 marks 10 to 14.
    if (owner != nullptr && width > 0 && height > 0)
        owner->invalidateRect(x, y, x + width - 1, y + height - 1);
}

void StaticText::setText(const char* newText, const Font* textFont, const uint16_t* textColours) {
    if (text_ != nullptr) {
        invalidateBox();
        KZ_mem_free(text_);
        text_ = nullptr;
    }
    if (newText != nullptr) {
        const size_t length = std::strlen(newText);
        // The size with its terminator must fit 32 bits. A longer text or a failed allocation
        // leaves no text, and draw then does nothing.
        if (length < UINT32_MAX) {
            text_ =
                static_cast<char*>(KZ_mem_alloc(static_cast<uint32_t>(length + 1), "%s", STATIC_TEXT_TAG));
            if (text_ != nullptr)
                std::memcpy(text_, newText, length + 1);
        }
    }
    font = textFont;
    colours = textColours;
    if (text_ != nullptr)
        invalidateBox();
}

void StaticText::setTextKeep(const char* newText) {
    setText(newText, font, colours);
}

void StaticText::onDetach() {
    invalidateBox();
}

void StaticText::draw() {
    if (text_ == nullptr || font == nullptr || colours == nullptr || owner == nullptr)
        return;
    // The clip narrowed to the box keeps every glyph inside it, whatever the text's length and
    // position; an empty box draws nothing.
    Window& window = *owner;
    const ImageTarget saved = window.target;
    // The box needs the window's corner added for the clip, while the text position is passed on
    // in window coordinates.
    window.narrowClip(window.left + x, window.top + y, window.left + x + width - 1,
                      window.top + y + height - 1);
    window.drawText(textX, textY, text_, *font, colours, alignment, 0);
    window.target = saved;
}
