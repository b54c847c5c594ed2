// The menu's fonts: the eight bitmap fonts open with the engine's font code and have a glyph for every
// character the menu's texts use, their palettes shade by the green channel, the sprite-pack font is
// one colour on one line height, and every button label fits its button in the font that draws it.
#include "engine/bytes/little_endian.h"
#include "engine/font/font.h"
#include "tests/tools/menu_art/menu_data_fixture.h"
#include "tests/tools/menu_art/menu_frame_decode.h"
#include "tools/menu_art/menu_fonts.h"
#include "tools/menu_art/menu_packs.h"
#include "tools/menu_art/menu_text_files.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

const MenuBitmapFont& bitmapFont(const std::string& name) {
    for (const MenuBitmapFont& font : menuBitmapFonts())
        if (font.name == name)
            return font;
    static const MenuBitmapFont none;
    return none;
}

Font opened(const MenuBitmapFont& font) {
    Font opened{};
    EXPECT_NE(fontOpen(&opened, font.fnt.data(), static_cast<uint32_t>(font.fnt.size())), 0u) << font.name;
    return opened;
}

// Glyphs are drawn on a small picture, their baseline at row GLYPH_BASELINE.
constexpr int32_t GLYPH_SCREEN = 64;
constexpr int32_t GLYPH_BASELINE = 40;

// The glyph's own bytes: as many as the loader's check finds its frame to hold.
std::vector<uint8_t> glyphBytes(const MenuBitmapFont& font, const SpriteFrame* glyph) {
    const auto* at = reinterpret_cast<const uint8_t*>(glyph);
    const size_t left = static_cast<size_t>(font.fnt.data() + font.fnt.size() - at);
    return {at, at + checkSpriteFrame(at, left, SpriteEncoding::RLE7)};
}

uint32_t green(uint16_t colour) {
    return ((colour >> 5) & 0x3F) * 255 / 63;
}

TEST(MenuFonts, EightBitmapFontsInTheMenusOrder) {
    const char* const NAMES[] = {"font_plastilin1",   "font_plastilin3",   "font_plastilin2",
                                 "font_plastilin1_m", "font_plastilin3_m", "font_plastilin2_m",
                                 "font_plastilin_s",  "font_phermes"};
    ASSERT_EQ(menuBitmapFonts().size(), std::size(NAMES));
    for (size_t i = 0; i < std::size(NAMES); ++i)
        EXPECT_EQ(menuBitmapFonts()[i].name, NAMES[i]);
}

TEST(MenuFonts, BitmapFontsOpenAndDrawEveryPrintableCharacter) {
    for (const MenuBitmapFont& font : menuBitmapFonts()) {
        const Font engineFont = opened(font);
        EXPECT_EQ(engineFont.baseline(), font.baseline) << font.name;
        EXPECT_GT(engineFont.height(), engineFont.baseline()) << font.name; // room for descenders
        EXPECT_EQ(font.pl.size(), 512u) << font.name;
        for (int32_t c = 32; c < 127; ++c) {
            const SpriteFrame* glyph = fontGlyph(engineFont, c);
            ASSERT_NE(glyph, nullptr) << font.name << " " << char(c);
            const GlyphBox box = glyphBox(glyph);
            EXPECT_GT(box.width, 0) << font.name << " " << char(c);
            // Glyphs stand on the baseline: their tops at the ascent above it.
            EXPECT_EQ(box.offsetY, -int32_t{font.baseline}) << font.name << " " << char(c);
            const std::vector<uint8_t> frame = glyphBytes(font, glyph);
            MenuTestScreen screen(GLYPH_SCREEN, GLYPH_SCREEN);
            ASSERT_TRUE(walkMenuFrame(frame, SpriteEncoding::RLE7, 8, GLYPH_BASELINE, screen))
                << font.name << " " << char(c);
            EXPECT_EQ(screen.drawn() == 0, c == ' ') << font.name << " " << char(c);
        }
    }
}

TEST(MenuFonts, PalettesShadeByTheirGreenChannel) {
    // The menu tints a font by each entry's green channel: the letters light, their outline dark.
    for (const MenuBitmapFont& font : menuBitmapFonts()) {
        const Font engineFont = opened(font);
        MenuTestScreen screen(GLYPH_SCREEN, GLYPH_SCREEN);
        const SpriteFrame* glyph = fontGlyph(engineFont, 'H');
        ASSERT_NE(glyph, nullptr);
        ASSERT_TRUE(walkMenuFrame(glyphBytes(font, glyph), SpriteEncoding::RLE7, 8, GLYPH_BASELINE, screen));
        uint32_t darkest = 255, lightest = 0;
        for (uint32_t index : screen.items) {
            if (index == MENU_TEST_NOTHING)
                continue;
            ASSERT_NE(index, 0u) << font.name; // entry 0 is no colour of a glyph
            const uint32_t shade = green(loadU16LE(font.pl.data() + 2 * index));
            darkest = std::min(darkest, shade);
            lightest = std::max(lightest, shade);
        }
        EXPECT_LE(darkest, 48u) << font.name;
        EXPECT_GE(lightest, 200u) << font.name;
    }
}

TEST(MenuFonts, SpriteFontHasOneColourGlyphsOfOneLineHeight) {
    const std::vector<uint8_t>& pack = menuSpriteFont();
    ASSERT_EQ(menuPackFrameCount(pack), 256u);
    int32_t tallest = 0;
    for (size_t c = 0; c < 256; ++c) {
        const std::vector<uint8_t> frame = menuPackFrame(pack, c);
        ASSERT_GE(frame.size(), SPRITE_HEADER_BYTES) << c;
        tallest = std::max<int32_t>(tallest, readSpriteFrameHeader(frame.data()).height);
        MenuTestScreen screen(GLYPH_SCREEN, GLYPH_SCREEN);
        ASSERT_TRUE(walkMenuFrame(frame, SpriteEncoding::RLE7, 0, 0, screen)) << c;
        for (uint32_t index : screen.items)
            ASSERT_TRUE(index == MENU_TEST_NOTHING || index == 1) << c; // entry 1: the text colour
        const bool printable = c >= 33 && c < 127;
        EXPECT_EQ(screen.drawn() > 0, printable) << c;
        if (c >= 32 && c < 127) {
            EXPECT_GT(readSpriteFrameHeader(frame.data()).width, 0) << c;
        }
    }
    EXPECT_EQ(tallest, MENU_SPRITE_FONT_HEIGHT);
}

using MenuFontTexts = MenuDataTest;

TEST_F(MenuFontTexts, EveryCharacterOfTheMenuTextsHasAGlyph) {
    std::set<unsigned char> used;
    for (std::span<const MenuLanguageText> texts : {menuLabelTexts(), menuMessageTexts()})
        for (const MenuLanguageText& entry : texts)
            for (char c : text(entry.key))
                if (c != '\n')
                    used.insert(static_cast<unsigned char>(c));
    ASSERT_FALSE(used.empty());
    for (const MenuBitmapFont& font : menuBitmapFonts()) {
        const Font engineFont = opened(font);
        for (unsigned char c : used)
            EXPECT_NE(fontGlyph(engineFont, c), nullptr) << font.name << " '" << c << "'";
    }
}

// Each page's labels in the fonts its buttons use: the normal style for the first buttons, the smaller
// one after them, all measured as the menu measures them (2 pixels between letters).
TEST_F(MenuFontTexts, LabelsFitTheirButtons) {
    struct Page {
        size_t firstLine;
        const char* pack;
        size_t normal;             // buttons in the normal style
        std::vector<size_t> frame; // the frame of each entry's button; empty: entry i on frame i
    };
    const Page PAGES[] = {{0, "main_bt.pck", 99, {}},
                          {8, "sp1_bt.pck", 4, {}},
                          {18, "sp2_bt.pck", 99, {}},
                          {26, "sp3_bt.pck", 99, {}},
                          {32, "nbrif_bt.pck", 99, {0, 2, 4, 6}},
                          {37, "load_bt.pck", 99, {}},
                          {44, "mp1_bt.pck", 4, {}},
                          {60, "sp3_bt.pck", 99, {}},
                          {66, "mp2_bt.pck", 99, {0, 1, 0}},
                          {97, "mp3_bt.pck", 2, {}},
                          {106, "sp3_bt.pck", 99, {}},
                          {109, "mp4_bt.pck", 2, {}},
                          {116, "op_bt.pck", 99, {}},
                          {132, "rg_bt.pck", 99, {}},
                          {137, "rs_bt.pck", 99, {}},
                          {145, "rg_bt.pck", 99, {}},
                          {158, "sp3_bt.pck", 99, {}},
                          {161, "sp3_bt.pck", 99, {}},
                          {164, "sp1_bt.pck", 99, {}},
                          {170, "msgbox_bt.pck", 99, {}}};
    const Font normal = opened(bitmapFont("font_plastilin1"));
    const Font small = opened(bitmapFont("font_plastilin1_m"));
    for (const Page& page : PAGES) {
        const std::vector<uint8_t>* pack = nullptr;
        for (const MenuPackFile& file : menuPacks())
            if (file.name == page.pack)
                pack = &file.bytes;
        ASSERT_NE(pack, nullptr) << page.pack;
        MenuTestBlock block = blockAt(page.firstLine);
        if (page.firstLine == 170) // the message box's labels are texts: yes, no, then OK on frame 4
            block.buttons = {{block.texts[0], "", 13}, {block.texts[1], "", 27}, {block.texts[2], "", 13}};
        for (size_t i = 0; i < block.buttons.size(); ++i) {
            const size_t frameIndex =
                page.frame.empty() ? (page.firstLine == 170 ? 2 * i : i) : page.frame[i];
            const std::vector<uint8_t> frame = menuPackFrame(*pack, frameIndex);
            ASSERT_FALSE(frame.empty()) << page.pack << " " << frameIndex;
            const SpriteFrameHeader rect = readSpriteFrameHeader(frame.data());
            const bool isNormal = page.frame.empty() ? i < page.normal : true;
            const Font& font = isNormal ? normal : small;
            const std::string& label = block.buttons[i].label;
            EXPECT_LE(textWidth(label.c_str(), font, 2), rect.width - 4) << page.pack << " '" << label << "'";
            EXPECT_LE(font.baseline(), rect.height) << page.pack << " '" << label << "'";
        }
    }
}

} // namespace
