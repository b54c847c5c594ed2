#include "tools/sprite/glyph_font_writer.h"

#include "draw/glyph_font.h"
#include "engine/bytes/byte_writer.h"

namespace {

// A 7-bit frame of no rows, shared by every code without a glyph.
std::vector<uint8_t> emptyGlyph() {
    ByteWriter out;
    for (int field = 0; field < 4; ++field)
        out.writeU16(0);
    out.writeU8(static_cast<uint8_t>(SpriteEncoding::RLE7));
    return out.take();
}

} // namespace

std::vector<uint8_t> writeGlyphFont(const GlyphFontSource& source) {
    const std::vector<uint8_t> empty = emptyGlyph();
    // The empty glyph comes first behind the tables, then every code's own glyph.
    uint32_t offset = GLYPH_FONT_HEADER_BYTES + static_cast<uint32_t>(empty.size());
    ByteWriter out;
    for (const std::vector<uint8_t>& glyph : source.glyphs) {
        if (glyph.empty()) {
            out.writeU32(GLYPH_FONT_HEADER_BYTES);
        } else {
            out.writeU32(offset);
            offset += static_cast<uint32_t>(glyph.size());
        }
    }
    out.writeU32(0); // not read by the text slots
    for (uint8_t width : source.widths)
        out.writeU16(width);
    out.writeBytes(empty.data(), empty.size());
    for (const std::vector<uint8_t>& glyph : source.glyphs)
        out.writeBytes(glyph.data(), glyph.size());
    return out.take();
}
