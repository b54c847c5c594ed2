/*
 * Checks the conversion of 16-bit display pixels to 8-bit colour channels. A PixelFormat16 holds
 * one bit mask for each channel, and a PixelConverter built from it handles single pixels as well
 * as whole rows. The same pixel value means different colours under different masks, so the tables
 * run the common layouts in both channel orders.
 */
#include "host/pixel_format.h"

#include <gtest/gtest.h>

namespace {
constexpr PixelFormat16 RGB565{0xF800, 0x07E0, 0x001F};
constexpr PixelFormat16 RGB555{0x7C00, 0x03E0, 0x001F};
constexpr PixelFormat16 BGR565{0x001F, 0x07E0, 0xF800};
constexpr PixelFormat16 BGR555{0x001F, 0x03E0, 0x7C00};

struct PixelCase {
    const char* name;
    PixelFormat16 format;
    uint16_t pixel;
    Rgb8 expected;
};

// A channel's bits move to the top of the byte and the rest stays 0: the 5-bit maximum 31 becomes
// 31 * 8 = 248 and the 6-bit maximum 63 becomes 63 * 4 = 252. White is therefore not 255. In
// 0x0821 each 565 channel is 1, which gives 8, 4, 8.
const PixelCase PIXEL_CASES[] = {
    {"565 white", RGB565, 0xFFFF, {248, 252, 248}},
    {"565 black", RGB565, 0x0000, {0, 0, 0}},
    {"565 red", RGB565, 0xF800, {248, 0, 0}},
    {"565 green", RGB565, 0x07E0, {0, 252, 0}},
    {"565 blue", RGB565, 0x001F, {0, 0, 248}},
    {"565 lowest bits", RGB565, 0x0821, {8, 4, 8}},
    {"565 key magenta", RGB565, 0xF81F, {248, 0, 248}},
    {"555 white", RGB555, 0x7FFF, {248, 248, 248}},
    {"555 top bit ignored", RGB555, 0xFFFF, {248, 248, 248}},
    {"555 red", RGB555, 0x7C00, {248, 0, 0}},
    {"555 green", RGB555, 0x03E0, {0, 248, 0}},
    {"555 lowest bits", RGB555, 0x0421, {8, 8, 8}},
    {"bgr565 red in low bits", BGR565, 0x001F, {248, 0, 0}},
    {"bgr565 blue in high bits", BGR565, 0xF800, {0, 0, 248}},
    {"bgr555 blue in high bits", BGR555, 0x7C00, {0, 0, 248}},
};
} // namespace

TEST(PixelFormat, ChannelsAreWidenedToTheirTopBits) {
    for (const PixelCase& c : PIXEL_CASES) {
        Rgb8 rgb = PixelConverter(c.format).toRgb(c.pixel);
        EXPECT_EQ(rgb.red, c.expected.red) << c.name;
        EXPECT_EQ(rgb.green, c.expected.green) << c.name;
        EXPECT_EQ(rgb.blue, c.expected.blue) << c.name;
    }
}

TEST(PixelFormat, NoMasksMeans565) {
    // Three zero masks stand for a display that reported none.
    PixelFormat16 format = PixelFormat16::fromMasks(0, 0, 0);
    EXPECT_EQ(format.redMask, 0xF800u);
    EXPECT_EQ(format.greenMask, 0x07E0u);
    EXPECT_EQ(format.blueMask, 0x001Fu);
    PixelFormat16 given = PixelFormat16::fromMasks(0x7C00, 0x03E0, 0x001F);
    EXPECT_EQ(given.redMask, 0x7C00u);
}

TEST(PixelFormat, MaskBitsAbove16AreIgnored) {
    // A desktop deeper than 16 bits reports wider masks; only their low halves describe the pixel.
    PixelConverter converter(PixelFormat16{0xFFFFF800, 0x07E0, 0x001F});
    EXPECT_EQ(converter.toRgb(0xF800), (Rgb8{248, 0, 0}));
}

TEST(PixelFormat, RowsConvertToRgbBytesAndArgbWords) {
    const uint16_t row[3] = {0xF800, 0x07E0, 0x001F};
    PixelConverter converter(RGB565);
    uint8_t bytes[9] = {};
    converter.rowToRgb24(row, 3, bytes);
    const uint8_t expected[9] = {248, 0, 0, 0, 252, 0, 0, 0, 248};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(bytes[i], expected[i]) << i;
    uint32_t words[3] = {};
    converter.rowToArgb32(row, 3, words);
    // The word has a full alpha of 0xFF on top, then red, green and blue; 248 is 0xF8.
    EXPECT_EQ(words[0], 0xFFF80000u);
    EXPECT_EQ(words[1], 0xFF00FC00u);
    EXPECT_EQ(words[2], 0xFF0000F8u);
}
