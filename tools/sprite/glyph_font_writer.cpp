#include "tools/sprite/glyph_font_writer.h"

#include "draw/glyph_font.h"

namespace {

// A 7-bit frame of no rows, shared by every code without a glyph.
std::vector<uint8_t> emptyGlyph() {
    std::vector<uint8_t> frame(SPRITE_HEADER_BYTES);
    writeSpriteFrameHeader(
        frame.data(),
        {.offsetX = 0, .offsetY = 0, .width = 0, .height = 0, .encoding = SpriteEncoding::RLE7});
    return frame;
}

} // namespace

std::vector<uint8_t> writeGlyphFont(const GlyphFontSource& source) {
    const std::vector<uint8_t> empty = emptyGlyph();
    // The tables (the 4 bytes between them are not read by the text slots and stay 0), then the empty
    // glyph, then every code's own glyph.
    std::vector<uint8_t> font(GLYPH_FONT_HEADER_BYTES, 0);
    uint32_t offset = GLYPH_FONT_HEADER_BYTES + static_cast<uint32_t>(empty.size());
    for (size_t code = 0; code < source.glyphs.size(); ++code) {
        const std::vector<uint8_t>& glyph = source.glyphs[code];
        if (glyph.empty()) {
            writeGlyphOffset(font.data(), static_cast<uint8_t>(code), GLYPH_FONT_HEADER_BYTES);
        } else {
            writeGlyphOffset(font.data(), static_cast<uint8_t>(code), offset);
            offset += static_cast<uint32_t>(glyph.size());
        }
        writeGlyphWidth(font.data(), static_cast<uint8_t>(code), source.widths[code]);
    }
    font.insert(font.end(), empty.begin(), empty.end());
    for (const std::vector<uint8_t>& glyph : source.glyphs)
        font.insert(font.end(), glyph.begin(), glyph.end());
    return font;
}
