#pragma once
// MenuFont: a font of the menu, either a sprite pack of glyphs or an engine bitmap font with a
// 256-entry palette whose green channel shades the chosen colour. A sprite-pack font's frame c is the
// glyph of character c: a 7-bit palette frame (0xA1) drawn by drawSpriteRle7 through the glyph
// palette, whose entry 1 is the font's colour (index 0 is transparent; ink pixels use index 1).
#include "engine/font/font.h"
#include "menu/graphics/sprite_pack.h"

#include <cstdint>
#include <vector>

enum class MenuFontKind : int32_t {
    SPRITE_PACK = 0, // "%s.pck"
    BITMAP = 1,      // "%s.fnt" and its palette "%s.pl"
};

// Alignment of MenuFont::drawText.
constexpr int32_t MENU_ALIGN_LEFT = -1;  // starting at x
constexpr int32_t MENU_ALIGN_CENTRE = 0; // centred on x
constexpr int32_t MENU_ALIGN_RIGHT = 1;  // ending at x

class MenuFont {
  public:
    MenuFont() = default;
    MenuFont(const MenuFont&) = delete;
    MenuFont& operator=(const MenuFont&) = delete;

    // Loads the font's files; a missing file leaves the font empty (nothing drawn, width 0), a damaged
    // one too after "Damaged file %s\n".
    void load(const char* name, MenuFontKind kind);
    // After the display mode is set: line height and the palette in the display's format.
    void prepare();
    void setColour(uint8_t r, uint8_t g, uint8_t b);
    void setColourRaw(uint16_t displayColour);
    int32_t charWidth(uint32_t character) const;
    int32_t textWidth(const char* text) const;
    void drawChar(int32_t x, int32_t y, uint32_t character);
    void drawText(int32_t x, int32_t y, const char* text, int32_t alignment);
    void drawCentred(int32_t x, int32_t y, const char* text) { drawText(x, y, text, MENU_ALIGN_CENTRE); }
    int32_t lineHeight() const { return lineHeight_; }

    // Adjustments made after prepare for two of the menu's fonts.
    void setBaselineOffset(int32_t offset) { baselineOffset_ = offset; }
    void setLineHeight(int32_t height) { lineHeight_ = height; }
    void setLetterSpacing(int32_t spacing) { letterSpacing_ = spacing; }
    void setOwnColours(bool own) { ownColours_ = own; }
    void free();

  private:
    // The y at which the bitmap font's baseline lies for a line drawn at y.
    int32_t baselineY(int32_t y) const { return y + lineHeight_ - baselineOffset_; }
    const uint16_t* bitmapPalette() const { return ownColours_ ? palette_ : modulated_; }
    const SpriteFrame* glyph(uint32_t character);

    MenuFontKind kind_ = MenuFontKind::BITMAP;
    SpritePack pack_;
    uint16_t colour_ = 0xFFFF;
    std::vector<uint8_t> fontData_;
    Font font_{};
    uint16_t filePalette_[256] = {}; // 5-6-5, as the ".pl" file holds it
    uint16_t palette_[256] = {};     // in the display's format
    uint16_t modulated_[256] = {};
    uint16_t glyphPalette_[256] = {};
    int32_t lineHeight_ = 0;
    int32_t baselineOffset_ = 0;
    bool ownColours_ = false;
    int32_t letterSpacing_ = 0;
};
