// The back-end's own text: single-byte texts in a bitmap font, measured or drawn glyph by glyph with
// the 7-bit drawers. Every glyph's frame offsets are added to the pen, so glyphs carry their baseline.
#include "draw/draw_local.h"
#include "draw/glyph_font.h"

#include <climits>

namespace {

// The pen only moves right; once it is this far past any screen nothing more can show.
constexpr int64_t PEN_LIMIT = int64_t{1} << 30;

template <typename DrawGlyph>
void drawText(int32_t x, const char* text, const GlyphFont* font, DrawGlyph draw) {
    if (text == nullptr || font == nullptr)
        return;
    int64_t pen = x;
    for (const char* at = text; *at != '\0' && pen < PEN_LIMIT; ++at) {
        const uint8_t code = static_cast<uint8_t>(*at);
        draw(static_cast<int32_t>(pen), glyphFrame(font, code));
        pen += glyphAdvance(font, code);
    }
}

} // namespace

int32_t drawTextWidth(const char* text, const GlyphFont* font) {
    if (text == nullptr || font == nullptr)
        return 0;
    int64_t width = 0;
    for (const char* at = text; *at != '\0'; ++at) {
        width += glyphAdvance(font, static_cast<uint8_t>(*at));
        if (width >= INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(width);
}

void drawTextPlain(int32_t x, int32_t y, const char* text, const GlyphFont* font, const uint16_t* palette) {
    drawText(x, text, font,
             [&](int32_t penX, const SpriteFrame* glyph) { drawSpriteRle7(penX, y, palette, glyph); });
}

void drawTextToBackground(int32_t x, int32_t y, const char* text, const GlyphFont* font,
                          const uint16_t* palette) {
    // The glyphs stamp the text's row as their depth, and come out shaded where the words say so.
    drawText(x, text, font, [&](int32_t penX, const SpriteFrame* glyph) {
        drawSpriteRle7StampShaded(penX, y, y, palette, glyph);
    });
}
