#pragma once
// Writes the bitmap fonts of the draw back-end's text slots: per byte code a 7-bit glyph frame and
// an advance width (the layout is in draw/glyph_font.h).
#include <array>
#include <cstdint>
#include <vector>

struct GlyphFontSource {
    std::array<std::vector<uint8_t>, 256> glyphs; // frame bytes per code; empty: a frame of no rows
    std::array<uint8_t, 256> widths{};            // advance width per code, without the gap
};

std::vector<uint8_t> writeGlyphFont(const GlyphFontSource& source);
