// Measuring and drawing UTF-8 texts with a bitmap font.
#include "draw/screen_desc.h"
#include "engine/font/font.h"
#include "engine/font/utf8.h"
#include "engine/frame/module_frame.h"

namespace {

// Calls visit(glyph, box) for every character of the text that has a glyph.
template <class Visit> void forEachGlyph(const char* text, const Font& font, Visit visit) {
    for (const char* position = text; *position != 0; position = utf8Next(position)) {
        const SpriteFrame* glyph = fontGlyph(font, utf8Decode(position));
        if (glyph != nullptr)
            visit(glyph, glyphBox(glyph));
    }
}

// Widths and pens are summed in 64 bits, which no text below 2^32 characters can overflow (each adds
// at most 65535 pixels and a 32-bit spacing), and saturated to 32 bits where they leave this file.
int32_t saturate(int64_t value) {
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

int64_t exactWidth(const char* text, const Font& font, int32_t spacing) {
    int64_t width = -int64_t{spacing};
    forEachGlyph(text, font,
                 [&](const SpriteFrame*, const GlyphBox& box) { width += box.width + int64_t{spacing}; });
    return width;
}

int64_t penStart(int32_t x, const char* text, const Font& font, int32_t align, int32_t spacing) {
    if (align == ALIGN_LEFT)
        return x;
    const int64_t width = exactWidth(text, font, spacing);
    if (align == ALIGN_RIGHT)
        return x - width;
    return x - (width >> 1); // halves toward minus infinity
}

// The module's draw table, null before the host handed over a screen.
const DrawTable* drawTable() {
    if (hostContext == nullptr || hostContext->shared == nullptr || hostContext->shared->screen == nullptr)
        return nullptr;
    return &hostContext->shared->screen->draw;
}

} // namespace

int32_t textWidth(const char* text, const Font& font, int32_t spacing) {
    return saturate(exactWidth(text, font, spacing));
}

int32_t measureTextRect(int32_t x, int32_t y, const char* text, const Font& font, TextRect* rect,
                        int32_t align, int32_t spacing) {
    *rect = {0x7FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF, -0x7FFFFFFF};
    int64_t pen = penStart(x, text, font, align, spacing);
    forEachGlyph(text, font, [&](const SpriteFrame*, const GlyphBox& box) {
        const int64_t left = pen + box.offsetX;
        const int64_t top = int64_t{y} + box.offsetY;
        if (left < rect->left)
            rect->left = saturate(left);
        if (top < rect->top)
            rect->top = saturate(top);
        if (left + box.width - 1 > rect->right)
            rect->right = saturate(left + box.width - 1);
        if (top + box.height - 1 > rect->bottom)
            rect->bottom = saturate(top + box.height - 1);
        pen += box.width + int64_t{spacing};
    });
    return saturate(pen);
}

int32_t drawTextWith(int32_t x, int32_t y, const char* text, const Font& font, void* user1, GlyphDrawer draw,
                     void* user2, int32_t align, int32_t spacing) {
    int64_t pen = penStart(x, text, font, align, spacing);
    forEachGlyph(text, font, [&](const SpriteFrame* glyph, const GlyphBox& box) {
        if (draw != nullptr)
            draw(saturate(pen), y, glyph, user1, user2);
        pen += box.width + int64_t{spacing};
    });
    return saturate(pen);
}

int32_t drawText(int32_t x, int32_t y, const char* text, const Font& font, const uint16_t* palette,
                 int32_t align, int32_t spacing) {
    const DrawTable* table = drawTable();
    auto drawer = table != nullptr ? table->drawSpriteRle7 : nullptr;
    int64_t pen = penStart(x, text, font, align, spacing);
    forEachGlyph(text, font, [&](const SpriteFrame* glyph, const GlyphBox& box) {
        if (drawer != nullptr)
            drawer(saturate(pen), y, palette, glyph);
        pen += box.width + int64_t{spacing};
    });
    return saturate(pen);
}
