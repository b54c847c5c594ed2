// Menu fonts: sprite-pack fonts drawn glyph by glyph with one colour, bitmap fonts through the engine's
// text drawing with a palette shaded by its green channel.
#include "draw/sprite_frame.h"
#include "engine/bytes/byte_writer.h"
#include "menu/graphics/menu_font.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/graphics/pixel_format.h"
#include "tests/menu/graphics/menu_graphics_fixture.h"
#include "tools/sprite/glyph_font_writer.h"
#include "tools/sprite/interface_art.h"

namespace {

constexpr uint8_t BASELINE = 9;

class MenuFontTest : public MenuGraphicsTest {
  protected:
    static std::vector<uint8_t> solidGlyph(int32_t width, int32_t height, int32_t y = 0) {
        return glyphFrame(width, height, std::vector<bool>(static_cast<size_t>(width * height), true), 0, y);
    }

    // A sprite-pack font: 'A' 3 x 5, 'B' 2 x 7, every other character a blank 1 x 1 glyph.
    void writePackFont(const std::string& name) {
        std::vector<std::vector<uint8_t>> glyphs(128, glyphFrame(1, 1, {false}));
        glyphs['A'] = solidGlyph(3, 5);
        glyphs['B'] = solidGlyph(2, 7);
        writeFile(name + ".pck", menuPackBytes(glyphs));
    }

    // A bitmap font whose glyphs stand on the baseline ('A' 3 x 4, 'B' 2 x 6) and its palette: entry 1
    // full white, entry 2 half-bright white.
    void writeBitmapFont(const std::string& name) {
        GlyphFontSource source;
        source.glyphs['A'] = solidGlyph(3, 4, -4);
        source.widths['A'] = 3;
        source.glyphs['B'] = solidGlyph(2, 6, -6);
        source.widths['B'] = 2;
        writeFile(name + ".fnt", writeInterfaceFont(source, BASELINE, 12));
        ByteWriter palette;
        for (int i = 0; i < 256; ++i)
            palette.writeU16(i == 1 ? 0xFFFF : i == 2 ? 0x8410 : 0);
        writeFile(name + ".pl", palette.take());
    }

    bool inked(int32_t x, int32_t y) { return work(x, y) != MENU_TEST_GROUND; }
};

TEST_F(MenuFontTest, ASpritePackFontMeasuresItsGlyphsAndTakesItsLineHeightFromTheTallest) {
    writePackFont("font_comic30");
    mount();
    MenuFont font;
    font.load("font_comic30", MenuFontKind::SPRITE_PACK);
    font.prepare();
    EXPECT_EQ(font.lineHeight(), 7);
    EXPECT_EQ(font.charWidth('A'), 3);
    EXPECT_EQ(font.charWidth(0x263A), 0);
    EXPECT_EQ(font.textWidth("AB"), 5);
}

TEST_F(MenuFontTest, ASpritePackFontDrawsInItsColourWithEachAlignment) {
    writePackFont("font_comic30");
    mount();
    MenuFont font;
    font.load("font_comic30", MenuFontKind::SPRITE_PACK);
    font.prepare();
    font.setColour(0, 255, 0);
    struct Case {
        int32_t alignment;
        int32_t firstInk; // column of the text's first pixel for x = 100
    };
    const Case cases[] = {{MENU_ALIGN_LEFT, 100}, {MENU_ALIGN_CENTRE, 98}, {MENU_ALIGN_RIGHT, 95}};
    for (const Case& c : cases) {
        std::fill(desc->workBuffer, desc->workBuffer + RING_BUFFER_WORDS, MENU_TEST_GROUND);
        font.drawText(100, 10, "AB", c.alignment);
        EXPECT_FALSE(inked(c.firstInk - 1, 10)) << c.alignment;
        EXPECT_EQ(work(c.firstInk, 10), 0x07E0) << c.alignment;
        EXPECT_EQ(work(c.firstInk + 4, 16), 0x07E0) << c.alignment; // 'B' is taller
        EXPECT_FALSE(inked(c.firstInk + 5, 10)) << c.alignment;
    }
}

TEST_F(MenuFontTest, ABitmapFontRightAlignedEndsAtX) {
    writeBitmapFont("font_plastilin1");
    mount();
    MenuFont font;
    font.load("font_plastilin1", MenuFontKind::BITMAP);
    font.prepare();
    font.setColour(255, 255, 255);
    EXPECT_EQ(font.lineHeight(), BASELINE);
    EXPECT_EQ(font.charWidth('A'), 5);
    EXPECT_EQ(font.charWidth(0), 2);
    font.drawText(200, 50, "AB", MENU_ALIGN_RIGHT);
    const int32_t row = 50 + BASELINE - 1;
    EXPECT_TRUE(inked(199, row));
    EXPECT_FALSE(inked(200, row));
    EXPECT_TRUE(inked(198, 50 + BASELINE - 6)); // 'B' spans 198..199
    EXPECT_FALSE(inked(197, row));              // the two pixels between the glyphs
    EXPECT_TRUE(inked(193, row));               // 'A' spans 193..195
    EXPECT_FALSE(inked(192, row));
}

TEST_F(MenuFontTest, ABitmapFontTintsItsPaletteByTheGreenChannelUnlessItKeepsItsOwnColours) {
    writeBitmapFont("font_plastilin2");
    mount();
    setMasks(0x7C00, 0x03E0, 0x001F);
    MenuFont font;
    font.load("font_plastilin2", MenuFontKind::BITMAP);
    font.prepare();
    font.setColour(200, 96, 40);
    font.drawText(10, 10, "A", MENU_ALIGN_LEFT);
    // Entry 1's green is full (248 of 255 on 5 bits): each channel of the colour scaled by 248 / 256.
    EXPECT_EQ(work(10, 10 + BASELINE - 1),
              displayColour(*desc, 200 * 248 / 256, 96 * 248 / 256, 40 * 248 / 256));
    font.setOwnColours(true);
    font.drawText(30, 10, "A", MENU_ALIGN_LEFT);
    EXPECT_EQ(work(30, 10 + BASELINE - 1), 0x7FFF);
}

TEST_F(MenuFontTest, TheMenusFontAdjustmentsMoveThePhermesBaselineAndTightenThePlastilinS) {
    writePackFont("font_comic30");
    for (int id = FONT_PLASTILIN1; id < MENU_FONT_COUNT; ++id)
        writeBitmapFont(MENU_FONT_NAMES[id]);
    mount();
    loadMenuFonts();
    prepareMenuGraphics();
    EXPECT_EQ(menuFont(FONT_PHERMES).lineHeight(), BASELINE + 2);
    EXPECT_EQ(menuFont(FONT_PLASTILIN1).lineHeight(), BASELINE);
    EXPECT_EQ(menuFont(FONT_COMIC30).lineHeight(), 7);
    // Baseline offset 3 and two more pixels of height: the baseline lies one pixel lower.
    MenuFont& phermes = menuFont(FONT_PHERMES);
    phermes.setColour(255, 255, 255);
    phermes.drawText(400, 100, "A", MENU_ALIGN_LEFT);
    EXPECT_TRUE(inked(400, 100 + BASELINE - 3 + 2 - 1));
    EXPECT_FALSE(inked(400, 100 + BASELINE - 3 + 2));
    // Spacing -3: each glyph advances by its width + 2 - 3.
    MenuFont& small = menuFont(FONT_PLASTILIN_S);
    small.setColour(255, 255, 255);
    small.drawText(300, 200, "AA", MENU_ALIGN_LEFT);
    const int32_t row = 200 + BASELINE - 1;
    EXPECT_TRUE(inked(304, row));
    EXPECT_FALSE(inked(305, row));
    freeMenuGraphics();
    EXPECT_EQ(menuFont(FONT_PHERMES).lineHeight(), 0);
}

} // namespace
