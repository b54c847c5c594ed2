// The back-end's own text: widths and glyph placement in a bitmap font made by the font writer.
#include "draw/glyph_font.h"
#include "draw/sprite_depth.h"
#include "tests/draw/ring_fixture.h"
#include "tools/sprite/glyph_font_writer.h"
#include "tools/sprite/sprite_encoder.h"

#include <array>
#include <string>
#include <vector>

namespace {

class GlyphText : public RingTest {
  protected:
    void SetUp() override {
        RingTest::SetUp();
        for (int i = 0; i < 256; ++i)
            palette[i] = static_cast<uint16_t>(0x0100 + i);
        // Glyph c: a bar (c % 7 + 1) wide and 5 high of palette entry c % 50 + 1, one row below the pen's
        // row for every odd code (the glyph carries its own baseline).
        std::vector<uint16_t> colours;
        for (int i = 0; i < 256; ++i)
            colours.push_back(static_cast<uint16_t>(i));
        const SpritePalette indices(colours);
        GlyphFontSource source;
        for (int code = 1; code < 256; ++code) {
            SpritePicture picture(code % 7 + 1, 6);
            for (int32_t y = 0; y < 6; ++y) {
                for (int32_t x = 0; x < picture.width; ++x)
                    picture.at(x, y) =
                        y == 0 && code % 2 == 1 ? SPRITE_KEY_RGB : rgbFrom565(uint16_t(code % 50 + 1));
            }
            SpriteEncodeOptions options;
            options.palette = &indices;
            source.glyphs[code] = encodeSpriteFrame(picture, options);
            source.widths[code] = static_cast<uint8_t>(code % 7 + 1);
        }
        source.widths[static_cast<uint8_t>('e')] = 5;
        fontBytes = writeGlyphFont(source);
        font = reinterpret_cast<const GlyphFont*>(fontBytes.data());
    }

    // The pixels drawing the text's glyphs one by one at their pens leaves.
    std::vector<uint16_t> drawnGlyphByGlyph(int32_t x, int32_t y, const std::string& text) {
        fillRings(0, 0, 0);
        int32_t pen = x;
        for (char c : text) {
            desc->draw.drawSpriteRle7(pen, y, palette.data(), glyphFrame(font, static_cast<uint8_t>(c)));
            pen += glyphAdvance(font, static_cast<uint8_t>(c));
        }
        return screenView(desc->workBuffer);
    }

    std::array<uint16_t, 256> palette{};
    std::vector<uint8_t> fontBytes;
    const GlyphFont* font = nullptr;
};

TEST_F(GlyphText, WrittenFontIsSound) {
    EXPECT_TRUE(checkGlyphFont(fontBytes.data(), fontBytes.size()));
    EXPECT_FALSE(checkGlyphFont(fontBytes.data(), fontBytes.size() - 1));
    EXPECT_FALSE(checkGlyphFont(fontBytes.data(), GLYPH_FONT_HEADER_BYTES - 1));
    std::vector<uint8_t> wild = fontBytes;
    wild[4 * 'A' + 3] = 0x7F; // glyph offset far past the font
    EXPECT_FALSE(checkGlyphFont(wild.data(), wild.size()));
}

TEST_F(GlyphText, WidthIsEveryGlyphsWidthPlusTheGap) {
    EXPECT_EQ(desc->draw.drawTextWidth("", font), 0);
    EXPECT_EQ(desc->draw.drawTextWidth("e", font), 7);
    int32_t expected = 0;
    for (char c : std::string("Hello, world"))
        expected += static_cast<uint8_t>(c) % 7 + 1 + 2;
    expected += 5 - ('e' % 7 + 1); // 'e' has its own width
    EXPECT_EQ(desc->draw.drawTextWidth("Hello, world", font), expected);
    EXPECT_EQ(desc->draw.drawTextWidth(nullptr, font), 0);
    EXPECT_EQ(desc->draw.drawTextWidth("abc", nullptr), 0);
}

TEST_F(GlyphText, TextIsItsGlyphsAtThePenPositionsThatTheWidthMeasures) {
    const std::string text = "Hello, world";
    const std::vector<uint16_t> expected = drawnGlyphByGlyph(30, 40, text);
    fillRings(0, 0, 0);
    desc->draw.drawTextPlain(30, 40, text.c_str(), font, palette.data());
    EXPECT_EQ(screenView(desc->workBuffer), expected);
    // The last glyph ends where the measured width (less the final gap) says.
    const int32_t width = desc->draw.drawTextWidth(text.c_str(), font);
    const int32_t lastX = 30 + width - 2 - 1;
    EXPECT_NE(work(lastX, 44), 0);
    EXPECT_EQ(work(lastX + 1, 44), 0);
}

TEST_F(GlyphText, EmptyTextDrawsNothing) {
    fillRings(0x5555, 0x5555, 0);
    const RingSnapshot before = snapshot();
    desc->draw.drawTextPlain(10, 10, "", font, palette.data());
    desc->draw.drawTextToBackground(10, 10, "", font, palette.data());
    desc->draw.drawTextPlain(10, 10, nullptr, font, palette.data());
    desc->draw.drawTextPlain(10, 10, "x", nullptr, palette.data());
    EXPECT_TRUE(sameRings(snapshot(), before));
}

TEST_F(GlyphText, BackgroundTextStampsItsRowAsDepthAndIsShadedWhereTheWordsSaySo) {
    desc->draw.resetDepthPlane();
    for (int32_t x = 0; x < SCREEN_WIDTH; ++x)
        depth(x, 63) |= 2; // the glyphs' bottom row falls on shaded words
    desc->draw.drawTextToBackground(100, 60, "AB", font, palette.data());
    const uint16_t key = depthKey(60);
    const uint16_t colourA = palette['A' % 50 + 1];
    // 'A' is odd: its bar starts one row below the pen's row.
    EXPECT_EQ(background(100, 60), 0);
    EXPECT_EQ(background(100, 61), colourA);
    EXPECT_EQ(depth(100, 61), key);
    EXPECT_EQ(background(100, 63), static_cast<uint16_t>(((colourA & ~0x0821u) >> 1) + 0x0085));
    EXPECT_EQ(depth(100, 63), key | 2);
    EXPECT_EQ(screenView(desc->workBuffer), std::vector<uint16_t>(size_t{SCREEN_WIDTH} * SCREEN_HEIGHT, 0));
}

} // namespace
