// Palettes built from pictures: exact while the colours fit, nearest entries once they do not.
#include "tools/sprite/sprite_palette.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

TEST(SpritePalette, FiveSixFiveConversionRoundsEachChannelAndComesBack) {
    EXPECT_EQ(rgbTo565(0x000000), 0x0000);
    EXPECT_EQ(rgbTo565(0xFFFFFF), 0xFFFF);
    EXPECT_EQ(rgbTo565(0xFF00FF), 0xF81F);
    // A step of a 5-bit channel is 255 / 31, about 8.2, so half a step is about 4.1: 4 falls to 0,
    // while 5 rises to 1, which is 0x0800 in red's place.
    EXPECT_EQ(rgbTo565(0x040000), 0x0000); // rounds down below half a step
    EXPECT_EQ(rgbTo565(0x050000), 0x0800); // and up from it
    for (uint32_t colour = 0; colour < 0x10000; colour += 7)
        ASSERT_EQ(rgbTo565(rgbFrom565(static_cast<uint16_t>(colour))), colour);
}

TEST(SpritePalette, FewColoursGiveAnExactPaletteInWhichEachFindsItself) {
    SpritePicture picture(16, 16);
    // The largest value is 199 * 311 = 61889, which fits 16 bits, so the 200 colours are all
    // different. The other 56 pixels keep the picture's initial fill.
    for (int32_t i = 0; i < 200; ++i)
        picture.rgb[i] = rgbFrom565(static_cast<uint16_t>(i * 311));
    const SpritePalette palette = buildSpritePalette({&picture});
    EXPECT_EQ(palette.colours().size(), 200u); // the key is no colour of the palette
    // The colour is looked up through its index, so the test does not depend on the palette's
    // order.
    for (int32_t i = 0; i < 200; ++i)
        EXPECT_EQ(palette.colours()[palette.indexOf(picture.rgb[i])], static_cast<uint16_t>(i * 311));
    EXPECT_EQ(palette.table()[255], 0);
}

TEST(SpritePalette, ManyColoursAreCutToTheLimitAndMapToTheirNearestEntry) {
    SpritePicture picture(64, 64);
    // Red grows with the column and green with the row, both from 0 to 252, which leaves far more
    // than 256 colours even after rounding to 565.
    for (int32_t i = 0; i < 64 * 64; ++i)
        picture.rgb[i] = ((i & 63) * 4) << 16 | ((i >> 6) * 4) << 8 | 0x40;
    for (size_t limit : {size_t{256}, size_t{16}}) {
        const SpritePalette palette = buildSpritePalette({&picture}, SPRITE_KEY_RGB, limit);
        EXPECT_EQ(palette.colours().size(), limit);
        // A set drops duplicates, so an equal size means no entry is spent twice on one colour.
        EXPECT_EQ(std::set<uint16_t>(palette.colours().begin(), palette.colours().end()).size(), limit);
        for (int32_t i = 0; i < 64 * 64; i += 97) {
            const uint16_t wanted = rgbTo565(picture.rgb[i]);
            auto distance = [&](uint16_t c) {
                // Red and blue have 5 bits against green's 6, so their steps are doubled to weigh
                // alike: one step of red adds 4, one of green adds 1.
                const int r = ((c >> 11) - (wanted >> 11)) * 2;
                const int g = ((c >> 5) & 63) - ((wanted >> 5) & 63);
                const int b = ((c & 31) - (wanted & 31)) * 2;
                return r * r + g * g + b * b;
            };
            const uint8_t index = palette.indexOf(picture.rgb[i]);
            // Ties pass: another entry may be equally near, but none nearer.
            for (uint16_t other : palette.colours())
                ASSERT_LE(distance(palette.colours()[index]), distance(other));
        }
    }
}

TEST(SpritePalette, AlphaEntriesCarryTheWeightedColourAndTheGroundsWeight) {
    EXPECT_EQ(groundWeight(255), 0u);
    EXPECT_EQ(groundWeight(0), 31u);
    // The ground gets what alpha leaves over, on a scale of 0 to 31: 127 of 255 is about 15.4,
    // stored as 15.
    EXPECT_EQ(groundWeight(128), 15u);
    EXPECT_EQ(alphaEntry(0xFFFF, 0), 0xFFFFu);
    // The weight sits from bit 19 up, above the 565 colour. At 16 the white is halved to 15, 31
    // and 15, which is 0x7BEF.
    EXPECT_EQ(alphaEntry(0xFFFF, 16), (16u << 19) | 0x7BEF);
    SpritePicture picture(2, 1, 0xFFFFFF);
    picture.alpha = {255, 0};
    const SpriteAlphaPalette palette = buildSpriteAlphaPalette({&picture});
    ASSERT_EQ(palette.entries().size(), 1u); // the clear pixel gets no entry
    EXPECT_EQ(palette.entries()[0], 0xFFFFu);
}

TEST(SpritePalette, PalettesHoldOneToTwoHundredFiftySixColours) {
    EXPECT_THROW(SpritePalette(std::vector<uint16_t>{}), std::invalid_argument);
    EXPECT_THROW(SpritePalette(std::vector<uint16_t>(257, 1)), std::invalid_argument);
    EXPECT_THROW(SpriteAlphaPalette(std::vector<uint32_t>{}), std::invalid_argument);
    const SpritePicture clear(4, 4);
    // A picture without any colour to collect still yields one entry, since an empty palette
    // throws.
    EXPECT_EQ(buildSpritePalette({&clear}).colours().size(), 1u);
    const std::vector<uint8_t> bytes = writePaletteBytes(SpritePalette({0x1234, 0xABCD}));
    // Two colours still fill all 256 entries of 2 bytes, low byte first, with zeros from byte 4
    // on.
    ASSERT_EQ(bytes.size(), 512u);
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[1], 0x12);
    EXPECT_EQ(bytes[2], 0xCD);
    EXPECT_EQ(bytes[3], 0xAB);
    EXPECT_EQ(bytes[4], 0);
}

} // namespace
