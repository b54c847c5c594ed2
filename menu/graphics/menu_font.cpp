/*
 * Draws menu text from one of two glyph sources, a sprite pack or a bitmap font with a palette
 * file. load() fills the source, and prepare() then works out the line height, converts the
 * palette for the current screen and applies the colour. Setting a colour rebuilds the palette
 * that glyphs are drawn with. Measuring and drawing both go through glyph(), except for bitmap
 * text without letter spacing, which the engine's font functions handle whole.
 */
#include "menu/graphics/menu_font.h"

#include "draw/screen_desc.h"
#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "engine/data/data.h"
#include "engine/font/utf8.h"
#include "menu/graphics/menu_file.h"
#include "menu/graphics/pixel_format.h"
#include "menu/menu_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t PALETTE_SIZE = 256;
constexpr int32_t PALETTE_FILE_BYTES = 2 * PALETTE_SIZE;
// Bitmap fonts are measured and drawn with two pixels between glyphs.
constexpr int32_t BITMAP_SPACING = 2;
constexpr uint32_t GLYPH_COUNT = 256;
constexpr int32_t GLYPH_INK_INDEX = 1;

std::string withExtension(const char* name, const char* extension) {
    return std::string(name) + extension;
}

bool isPaletteFrame(const SpriteFrame* frame) {
    return frame != nullptr && spriteEncodingTag(frame) == static_cast<uint8_t>(SpriteEncoding::RLE7);
}

// Turns the anchor x into the left edge: for a width of 31 at x 100, centred text starts at 100 -
// 15 = 85 and right-aligned text at 69.
int32_t alignedLeft(int32_t x, int64_t width, int32_t alignment) {
    if (alignment == MENU_ALIGN_CENTRE)
        return static_cast<int32_t>(x - width / 2);
    if (alignment == MENU_ALIGN_RIGHT)
        return static_cast<int32_t>(x - width);
    return x;
}

} // namespace

void MenuFont::load(const char* name, MenuFontKind kind) {
    // Empties the old font first, so a load that fails leaves no glyphs or palette of the previous
    // one. The colour is kept, and prepare() applies it to the new font.
    free();
    kind_ = kind;
    if (name == nullptr)
        return;
    if (kind == MenuFontKind::SPRITE_PACK) {
        // A pack needs no palette file: its glyphs are drawn through glyphPalette_, which
        // setColourRaw() fills.
        pack_.load(withExtension(name, ".pck").c_str(), true);
        return;
    }
    const std::string fontName = withExtension(name, ".fnt");
    if (loadMenuFile(fontName.c_str(), fontData_) == MenuFileResult::LOADED) {
        // fontOpen takes a 32-bit size, so a larger file is refused before the cast could cut it.
        // On failure font_ and its bytes are dropped together, and the null block then stops
        // lookups and drawing.
        if (fontData_.size() > UINT32_MAX ||
            fontOpen(&font_, fontData_.data(), static_cast<uint32_t>(fontData_.size())) == 0) {
            font_ = {};
            fontData_.clear();
            reportDamagedFile(fontName.c_str());
        }
    }
    // Tried even when the font itself did not load. Without a usable palette file filePalette_
    // stays all zero from free().
    const std::string paletteName = withExtension(name, ".pl");
    std::vector<uint8_t> palette;
    if (loadMenuFile(paletteName.c_str(), palette) != MenuFileResult::LOADED)
        return;
    if (palette.size() < static_cast<size_t>(PALETTE_FILE_BYTES)) {
        reportDamagedFile(paletteName.c_str());
        return;
    }
    for (int32_t i = 0; i < PALETTE_SIZE; ++i)
        filePalette_[i] = loadU16LE(palette.data() + 2 * i);
}

void MenuFont::prepare() {
    baselineOffset_ = 0;
    if (kind_ == MenuFontKind::SPRITE_PACK) {
        int32_t tallest = 0;
        const int32_t glyphs = std::min<int32_t>(pack_.count(), GLYPH_COUNT);
        for (int32_t c = 0; c < glyphs; ++c) {
            if (const SpriteFrame* frame = pack_.frame(c))
                tallest = std::max<int32_t>(tallest, spriteHeight(frame));
        }
        // The tallest of the first 256 frames, or 0 for an empty pack.
        lineHeight_ = tallest;
    } else {
        lineHeight_ = font_.baseline();
        // Converts from filePalette_, which stays as the file had it, so prepare() can run again
        // for another display format without converting a colour twice.
        for (int32_t i = 0; i < PALETTE_SIZE; ++i)
            palette_[i] =
                g_menuScreen != nullptr ? toDisplayPixel(*g_menuScreen, filePalette_[i]) : filePalette_[i];
    }
    // Must come after the palette conversion, because the modulated colours are computed from
    // palette_.
    setColourRaw(colour_);
}

// With no screen the colour is packed as 5-6-5: 255, 128, 0 becomes 31 << 11 | 32 << 5 | 0 =
// 0xFC00. The value is not converted again later, so set the colour anew once a screen exists.
void MenuFont::setColour(uint8_t r, uint8_t g, uint8_t b) {
    if (g_menuScreen != nullptr)
        setColourRaw(displayColour(*g_menuScreen, r, g, b));
    else
        setColourRaw(static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)));
}

void MenuFont::setColourRaw(uint16_t displayColourValue) {
    colour_ = displayColourValue;
    if (kind_ == MenuFontKind::SPRITE_PACK) {
        // Only this entry carries the text colour; free() sets the whole palette to 0.
        glyphPalette_[GLYPH_INK_INDEX] = colour_;
        return;
    }
    // Splitting a colour into channels needs the screen's format. Until there is one, modulated_
    // keeps its former contents, and only colour_ is remembered for the next prepare().
    if (g_menuScreen == nullptr)
        return;
    const ScreenDesc& screen = *g_menuScreen;
    const uint32_t r = displayRed(screen, colour_);
    const uint32_t g = displayGreen(screen, colour_);
    const uint32_t b = displayBlue(screen, colour_);
    // The palette's green channel is the glyph's shading: the colour is scaled by it.
    for (int32_t i = 0; i < PALETTE_SIZE; ++i) {
        // A red of 200 under an intensity of 128 gives 200 * 128 / 256 = 100. Dividing by 256
        // means that even 255 under 255 comes out as 254.
        const uint32_t intensity = displayGreen(screen, palette_[i]);
        modulated_[i] = displayColour(screen, static_cast<uint8_t>(r * intensity / 256),
                                      static_cast<uint8_t>(g * intensity / 256),
                                      static_cast<uint8_t>(b * intensity / 256));
    }
}

const SpriteFrame* MenuFont::glyph(uint32_t character) {
    if (kind_ == MenuFontKind::SPRITE_PACK) {
        if (character >= GLYPH_COUNT)
            return nullptr;
        const SpriteFrame* frame = pack_.frame(static_cast<int32_t>(character));
        // Frames of another encoding count as missing, since drawChar() hands the result to the
        // 7-bit palette drawer.
        return isPaletteFrame(frame) ? frame : nullptr;
    }
    // The null block covers both a font that was never loaded and one that failed to open.
    if (font_.block == nullptr || character >= static_cast<uint32_t>(UTF8_CODE_LIMIT))
        return nullptr;
    return fontGlyph(font_, static_cast<int32_t>(character));
}

int32_t MenuFont::charWidth(uint32_t character) const {
    // Looking a glyph up may load the sprite pack; the font's state stays the same to its users.
    auto& self = const_cast<MenuFont&>(*this);
    if (kind_ == MenuFontKind::SPRITE_PACK) {
        const SpriteFrame* frame = self.glyph(character);
        return frame != nullptr ? spriteWidth(frame) : 0;
    }
    // The zero character takes up just the spacing, without a glyph lookup.
    if (character == 0)
        return BITMAP_SPACING;
    const SpriteFrame* frame = self.glyph(character);
    // A missing glyph still advances by the spacing: a glyph box 9 wide gives 11, no glyph gives
    // 2.
    return (frame != nullptr ? glyphBox(frame).width : 0) + BITMAP_SPACING;
}

int32_t MenuFont::textWidth(const char* text) const {
    if (text == nullptr)
        return 0;
    if (kind_ == MenuFontKind::BITMAP) {
        if (font_.block == nullptr)
            return 0;
        TextRect rect;
        return measureTextRect(0, 0, text, font_, &rect, ALIGN_LEFT, BITMAP_SPACING);
    }
    // Summed in 64 bits and capped at INT32_MAX, so a very long text cannot turn into a negative
    // width.
    int64_t width = 0;
    for (const char* at = text; *at != 0; at = utf8Next(at))
        width += charWidth(static_cast<uint32_t>(utf8Decode(at)));
    return static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
}

void MenuFont::drawChar(int32_t x, int32_t y, uint32_t character) {
    if (g_menuScreen == nullptr || g_menuScreen->draw.drawSpriteRle7 == nullptr)
        return;
    const SpriteFrame* frame = glyph(character);
    if (frame == nullptr)
        return;
    // Pack frames are placed at y itself, while bitmap glyphs are placed from the baseline that
    // belongs to y.
    if (kind_ == MenuFontKind::SPRITE_PACK)
        g_menuScreen->draw.drawSpriteRle7(x, y, glyphPalette_, frame);
    else
        g_menuScreen->draw.drawSpriteRle7(x, baselineY(y), bitmapPalette(), frame);
}

void MenuFont::drawText(int32_t x, int32_t y, const char* text, int32_t alignment) {
    if (text == nullptr || g_menuScreen == nullptr)
        return;
    // The engine's text call takes no letter spacing, so spaced bitmap text goes through the loop
    // below, as does all sprite pack text.
    if (kind_ == MenuFontKind::BITMAP && letterSpacing_ == 0) {
        if (font_.block == nullptr)
            return;
        const int32_t align = alignment == MENU_ALIGN_RIGHT    ? ALIGN_RIGHT
                              : alignment == MENU_ALIGN_CENTRE ? ALIGN_CENTRE
                                                               : ALIGN_LEFT;
        ::drawText(x, baselineY(y), text, font_, bitmapPalette(), align, BITMAP_SPACING);
        return;
    }
    int64_t width = int64_t{letterSpacing_} * static_cast<int64_t>(std::strlen(text));
    for (const char* at = text; *at != 0; at = utf8Next(at))
        width += charWidth(static_cast<uint32_t>(utf8Decode(at)));
    // The width had to be summed first, because centred and right-aligned text needs its left edge
    // before the first glyph is drawn.
    int64_t pen = alignedLeft(x, width, alignment);
    for (const char* at = text; *at != 0; at = utf8Next(at)) {
        const auto character = static_cast<uint32_t>(utf8Decode(at));
        drawChar(static_cast<int32_t>(pen), y, character);
        // The pen moves even when drawChar() found no glyph, so the advance agrees with the
        // character widths summed above.
        pen += charWidth(character) + letterSpacing_;
    }
}

void MenuFont::free() {
    pack_.free();
    fontData_.clear();
    // clear() alone keeps the vector's memory; this asks for it to be given back.
    fontData_.shrink_to_fit();
    // Reset along with fontData_, so that font_ does not outlive the bytes it was opened on.
    font_ = {};
    std::fill(std::begin(filePalette_), std::end(filePalette_), 0);
    std::fill(std::begin(palette_), std::end(palette_), 0);
    std::fill(std::begin(modulated_), std::end(modulated_), 0);
    std::fill(std::begin(glyphPalette_), std::end(glyphPalette_), 0);
    lineHeight_ = 0;
    baselineOffset_ = 0;
    ownColours_ = false;
    letterSpacing_ = 0;
}
