#pragma once
// Bitmap fonts read in place from a loaded block, and texts measured and drawn with them. A font
// covers the code points below 0x200000 through three levels of tables; a glyph is a sprite frame
// of the 7-bit palette encoding whose width is its advance.
#include <cstdint>

struct SpriteFrame;

// Layout of a font block (little-endian, offsets counted from the block's first byte).
constexpr uint32_t FONT_GLYPHS_OFFSET = 0;    // u32[256]: glyphs of the code points 0 to 255
constexpr uint32_t FONT_PAGES_OFFSET = 1024;  // u32[255]: page tables of the high bytes 1 to 255
constexpr uint32_t FONT_PLANES_OFFSET = 2044; // u32[31]: plane tables of the planes 1 to 31
constexpr uint32_t FONT_BASELINE_OFFSET = 2168;
constexpr uint32_t FONT_HEIGHT_OFFSET = 2169;
constexpr uint32_t FONT_HEADER_SIZE = 2170;
constexpr uint32_t FONT_TABLE_SIZE = 1024; // a page table (256 glyph offsets) or a plane table

struct Font {
    const uint8_t* block = nullptr; // the loaded font, used in place
    uint32_t size = 0;              // bytes of the block; nothing outside them is read

    uint8_t baseline() const {
        return block != nullptr ? block[FONT_BASELINE_OFFSET] : 0;
    }                                                                                   // from the line top
    uint8_t height() const { return block != nullptr ? block[FONT_HEIGHT_OFFSET] : 0; } // line height
    int32_t descent() const { return height() - baseline(); }
};

// Takes a loaded font block; 0 (the font left empty) when the block cannot hold the font's tables.
uint32_t fontOpen(Font* font, const void* block, uint32_t size);

// The glyph of a code point, or null when the font has none: a table or glyph offset of 0, one
// that leads outside the block, or a glyph frame that does not lie whole and well formed inside it.
const SpriteFrame* fontGlyph(const Font& font, int32_t codePoint);

// A glyph's placement, from its frame header.
struct GlyphBox {
    int32_t offsetX; // added to the pen
    int32_t offsetY;
    int32_t width; // also the advance
    int32_t height;
};
GlyphBox glyphBox(const SpriteFrame* glyph);

struct TextRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Text alignment at the pen position.
constexpr int32_t ALIGN_LEFT = 0;
constexpr int32_t ALIGN_RIGHT = 1;
constexpr int32_t ALIGN_CENTRE = 2; // any value but 0 and 1 centres

// Characters without a glyph take no room: they add neither width nor spacing. Widths, pen positions
// and rectangle sides are computed exactly and saturated to the 32-bit range when handed out.

// The sum over the characters of glyph width + spacing, less one spacing (an empty text: -spacing).
int32_t textWidth(const char* text, const Font& font, int32_t spacing);
// The rectangle the glyphs cover with the pen placed by align (left, right or centred at x); the
// pen position after the last glyph. An empty text leaves the rectangle inverted.
int32_t measureTextRect(int32_t x, int32_t y, const char* text, const Font& font, TextRect* rect,
                        int32_t align, int32_t spacing);
// Draws the text through the draw table's drawSpriteRle7 with the palette; the pen's end position.
int32_t drawText(int32_t x, int32_t y, const char* text, const Font& font, const uint16_t* palette,
                 int32_t align, int32_t spacing);

// A caller's glyph drawer: the pen position, the glyph and the caller's two values.
using GlyphDrawer = void (*)(int32_t x, int32_t y, const SpriteFrame* glyph, void* user1, void* user2);
int32_t drawTextWith(int32_t x, int32_t y, const char* text, const Font& font, void* user1, GlyphDrawer draw,
                     void* user2, int32_t align, int32_t spacing);
