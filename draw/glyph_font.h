#pragma once
// The bitmap font of the back-end's own text slots, read in place: per byte code a glyph (a 7-bit
// palette frame) and an advance width. Header-only, like the frame check it builds on.
#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"

#include <cstddef>
#include <cstdint>

// Little-endian: uint32 glyph offsets[256] (from the font's start to the glyph's frame), 4 bytes not
// read, then per byte code c a uint16 whose low byte is the glyph's width in pixels.
struct GlyphFont {
    uint8_t bytes[1540];
};

constexpr size_t GLYPH_OFFSETS_AT = 0;
constexpr size_t GLYPH_OFFSET_BYTES = 4;
constexpr size_t GLYPH_WIDTHS_AT = 1028;
constexpr size_t GLYPH_WIDTH_BYTES = 2;
constexpr size_t GLYPH_FONT_HEADER_BYTES = 1540;
// Pixels between two glyphs, on top of the first one's width.
constexpr int32_t GLYPH_GAP = 2;

inline const uint8_t* glyphFontBytes(const GlyphFont* font) {
    return reinterpret_cast<const uint8_t*>(font);
}

// The tables' two fields of one code, each read and written by one pair.
inline uint32_t glyphOffset(const GlyphFont* font, uint8_t code) {
    return loadU32LE(glyphFontBytes(font) + GLYPH_OFFSETS_AT + GLYPH_OFFSET_BYTES * size_t{code});
}
inline void writeGlyphOffset(uint8_t* font, uint8_t code, uint32_t offset) {
    storeU32LE(font + GLYPH_OFFSETS_AT + GLYPH_OFFSET_BYTES * size_t{code}, offset);
}

// The glyph's width in pixels: the low byte of its uint16 (the high byte is not read).
inline uint8_t glyphWidth(const GlyphFont* font, uint8_t code) {
    return glyphFontBytes(font)[GLYPH_WIDTHS_AT + GLYPH_WIDTH_BYTES * size_t{code}];
}
inline void writeGlyphWidth(uint8_t* font, uint8_t code, uint8_t width) {
    storeU16LE(font + GLYPH_WIDTHS_AT + GLYPH_WIDTH_BYTES * size_t{code}, width);
}

inline const SpriteFrame* glyphFrame(const GlyphFont* font, uint8_t code) {
    return reinterpret_cast<const SpriteFrame*>(glyphFontBytes(font) + glyphOffset(font, code));
}

inline int32_t glyphAdvance(const GlyphFont* font, uint8_t code) {
    return glyphWidth(font, code) + GLYPH_GAP;
}

// Checks that `size` bytes hold the font's tables and that every glyph from code 1 to 255 is a whole
// 7-bit frame inside them (code 0 ends a text and is never drawn). True when the font is sound.
inline bool checkGlyphFont(const uint8_t* data, size_t size) {
    if (data == nullptr || size < GLYPH_FONT_HEADER_BYTES)
        return false;
    const GlyphFont* font = reinterpret_cast<const GlyphFont*>(data);
    for (int code = 1; code < 256; ++code) {
        const uint32_t offset = glyphOffset(font, static_cast<uint8_t>(code));
        if (offset >= size || checkSpriteFrame(data + offset, size - offset, SpriteEncoding::RLE7) == 0)
            return false;
    }
    return true;
}
