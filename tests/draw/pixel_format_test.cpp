// Pixel-format fields derived from the display's masks, and colour conversion into that format.
#include "tests/draw/draw_fixture.h"

#include <vector>

namespace {

// Checks how a draw module turns the display's three channel masks into its stored pixel format,
// and how its row converters then map 565 colours into that format. Rows of FORMATS pair a set of
// masks with the fields expected from them, and expectFormat compares such a row with the
// ScreenDesc. The masks arrive either straight through setPixelFormatMasks or by opening a screen
// whose window reports them. Conversion uses the format set last, so the tests set the masks
// before they convert a row.
struct FormatCase {
    const char* name;
    uint16_t red, green, blue;
    // A shift counts the clear bits above the mask in a 16-bit pixel, not the distance down to bit
    // 0: 0x07E0 gives 5 and 0x001F gives 11.
    uint16_t redShift, greenShift, blueShift;
    uint16_t lowBits, topBits;
    // Green sits in the upper 16 bits, red and blue in the lower, which leaves empty bits between
    // the channels: 0x07E0 and 0xF81F give 0x07E0F81F.
    uint32_t spreadMask, spreadTopBits;
    // One tint in each layout, no red with green 4 and blue 5: 0x0085 in 565. Five-bit green
    // halves the 4 to 2, hence 0x0045 in 555.
    uint16_t shadeTint;
};

constexpr FormatCase FORMATS[] = {
    {"565", 0xF800, 0x07E0, 0x001F, 0, 5, 11, 0x0821, 0x8410, 0x07E0F81F, 0x04008010, 0x0085},
    {"555", 0x7C00, 0x03E0, 0x001F, 1, 6, 11, 0x0421, 0x4210, 0x03E07C1F, 0x02004010, 0x0045},
    {"565 blue on top", 0x001F, 0x07E0, 0xF800, 11, 5, 0, 0x0821, 0x8410, 0x07E0F81F, 0x04008010, 0x2880},
    {"555 blue on top", 0x001F, 0x03E0, 0x7C00, 11, 6, 1, 0x0421, 0x4210, 0x03E07C1F, 0x02004010, 0x1440},
};

// Both elements must hold the value, so a setter that filled just one of them fails here.
void expectPair(const uint16_t (&field)[2], uint16_t value, const char* name) {
    EXPECT_EQ(field[0], value) << name;
    EXPECT_EQ(field[1], value) << name;
}

void expectFormat(const ScreenDesc* desc, const FormatCase& format) {
    SCOPED_TRACE(format.name);
    expectPair(desc->redMask, format.red, "redMask");
    expectPair(desc->greenMask, format.green, "greenMask");
    expectPair(desc->blueMask, format.blue, "blueMask");
    EXPECT_EQ(desc->redShift, format.redShift);
    EXPECT_EQ(desc->greenShift, format.greenShift);
    EXPECT_EQ(desc->blueShift, format.blueShift);
    expectPair(desc->lowBits, format.lowBits, "lowBits");
    expectPair(desc->topBits, format.topBits, "topBits");
    expectPair(desc->notLowBits, static_cast<uint16_t>(~format.lowBits), "notLowBits");
    expectPair(desc->notTopBits, static_cast<uint16_t>(~format.topBits), "notTopBits");
    EXPECT_EQ(desc->spreadMask, format.spreadMask);
    EXPECT_EQ(desc->spreadTopBits, format.spreadTopBits);
    expectPair(desc->shadeTint, format.shadeTint, "shadeTint");
}

using PixelFormat = DrawTest;

TEST_F(PixelFormat, MasksGiveTheDerivedFields) {
    for (const FormatCase& format : FORMATS) {
        desc->draw.setPixelFormatMasks(format.red, format.green, format.blue);
        expectFormat(desc, format);
    }
}

TEST_F(PixelFormat, VideoModeTakesTheFormatTheSurfaceReports) {
    for (const FormatCase& format : FORMATS) {
        window.displayRedMask = format.red;
        window.displayGreenMask = format.green;
        window.displayBlueMask = format.blue;
        // Clears the format of the previous round, so the fields match only if openScreen derives
        // them anew.
        desc->draw.setPixelFormatMasks(0, 0, 0);
        openScreen(640, 480);
        expectFormat(desc, format);
    }
}

TEST_F(PixelFormat, DisplayWithoutMasksIs565) {
    // Starts from 555 so that a leftover format would show up against the 565 fallback.
    desc->draw.setPixelFormatMasks(0x7C00, 0x03E0, 0x001F);
    openScreen(640, 480);
    expectFormat(desc, FORMATS[0]);
}

TEST_F(PixelFormat, OnlyTheLowHalvesOfWideMasksCount) {
    desc->draw.setPixelFormatMasks(0xFF00F800, 0x00FF07E0, 0xFFFF001F);
    expectFormat(desc, FORMATS[0]);
}

TEST_F(PixelFormat, EmptyMasksGiveShiftSixteenAndNoBits) {
    desc->draw.setPixelFormatMasks(0, 0, 0);
    EXPECT_EQ(desc->redShift, 16);
    EXPECT_EQ(desc->greenShift, 16);
    EXPECT_EQ(desc->blueShift, 16);
    expectPair(desc->topBits, 0, "topBits");
    expectPair(desc->lowBits, 0, "lowBits");
    expectPair(desc->shadeTint, 0, "shadeTint");
    EXPECT_EQ(desc->spreadMask, 0u);
}

struct ConversionCase {
    int format; // index into FORMATS
    uint16_t from;
    uint16_t to;
};

// Sources are 565. Six-bit green loses its lowest bit in 555, so 0x0020 becomes 0 and 0x0040
// becomes 0x0020. With blue on top, 0x8421 holds red 16, green 33 and blue 1, which gives 0x0010 +
// 0x0420 + 0x0800 = 0x0C30.
constexpr ConversionCase CONVERSIONS[] = {
    {0, 0xFFFF, 0xFFFF}, {0, 0x1234, 0x1234}, {0, 0xF81F, 0xF81F}, {1, 0xFFFF, 0x7FFF}, {1, 0xF800, 0x7C00},
    {1, 0x07E0, 0x03E0}, {1, 0x0020, 0x0000}, {1, 0x0040, 0x0020}, {1, 0x001F, 0x001F}, {1, 0x0000, 0x0000},
    {2, 0xF800, 0x001F}, {2, 0x001F, 0xF800}, {2, 0x07E0, 0x07E0}, {2, 0x8421, 0x0C30}, {3, 0xF800, 0x001F},
    {3, 0x001F, 0x7C00}, {3, 0xFFFF, 0x7FFF},
};

TEST_F(PixelFormat, KeyedRowConvertsEachColourIntoTheDisplayFormat) {
    for (const ConversionCase& c : CONVERSIONS) {
        const FormatCase& format = FORMATS[c.format];
        desc->draw.setPixelFormatMasks(format.red, format.green, format.blue);
        const uint16_t source[3] = {0, c.from, 0};
        // The guard values on both sides reveal a write outside the one pixel asked for.
        uint16_t converted[3] = {0xAAAA, 0xAAAA, 0xAAAA};
        desc->draw.convertRowKeyed(source + 1, converted + 1, 1);
        EXPECT_EQ(converted[1], c.to) << format.name << " from " << std::hex << c.from;
        EXPECT_EQ(converted[0], 0xAAAA);
        EXPECT_EQ(converted[2], 0xAAAA);
    }
}

TEST_F(PixelFormat, KeyedRowKeepsTheTransparentKeyOnEveryFormat) {
    for (const FormatCase& format : FORMATS) {
        desc->draw.setPixelFormatMasks(format.red, format.green, format.blue);
        // 0xF81F is matched as a source value and kept; converted to 555 it would have become
        // 0x7C1F.
        std::vector<uint16_t> row = {0xF81F, 0xFFFF, 0xF81F};
        desc->draw.convertRowKeyed(row.data(), row.data(), 3);
        EXPECT_EQ(row[0], 0xF81F) << format.name;
        EXPECT_EQ(row[2], 0xF81F) << format.name;
    }
}

TEST_F(PixelFormat, KeyedRowConvertsInPlace) {
    desc->draw.setPixelFormatMasks(0x7C00, 0x03E0, 0x001F);
    std::vector<uint16_t> row = {0xFFFF, 0xF800, 0xF81F, 0x07E0};
    desc->draw.convertRowKeyed(row.data(), row.data(), static_cast<int32_t>(row.size()));
    EXPECT_EQ(row, (std::vector<uint16_t>{0x7FFF, 0x7C00, 0xF81F, 0x03E0}));
}

TEST_F(PixelFormat, RowsOfNoOrNegativeCountAreLeftAlone) {
    desc->draw.setPixelFormatMasks(0x7C00, 0x03E0, 0x001F);
    for (int32_t count : {0, -1, INT32_MIN}) {
        const uint16_t source[2] = {0xFFFF, 0xFFFF};
        uint16_t keyed[2] = {0x1111, 0x2222};
        desc->draw.convertRowKeyed(source, keyed, count);
        EXPECT_EQ(keyed[0], 0x1111);
        EXPECT_EQ(keyed[1], 0x2222);
        const uint32_t wideSource[2] = {0xFFFF, 0xFFFF};
        uint32_t wide[2] = {0x33334444, 0x55556666};
        desc->draw.convertRow(wideSource, wide, count);
        EXPECT_EQ(wide[0], 0x33334444u);
        EXPECT_EQ(wide[1], 0x55556666u);
    }
}

TEST_F(PixelFormat, WideRowConvertsLowHalvesWithoutKeyAndKeepsUpperHalves) {
    desc->draw.setPixelFormatMasks(0x7C00, 0x03E0, 0x001F);
    const uint32_t source[3] = {0xABCDFFFF, 0x1234F81F, 0x0000F800};
    uint32_t converted[4] = {0x11110000, 0x2222FFFF, 0x33330000, 0x77777777};
    // There is no key here, so 0xF81F does become 0x7C1F. The upper halves come from the
    // destination, not the source: 0x1234F81F written over 0x2222FFFF leaves 0x22227C1F. The
    // fourth entry guards the end of the row.
    desc->draw.convertRow(source, converted, 3);
    EXPECT_EQ(converted[0], 0x11117FFFu);
    EXPECT_EQ(converted[1], 0x22227C1Fu);
    EXPECT_EQ(converted[2], 0x33337C00u);
    EXPECT_EQ(converted[3], 0x77777777u);
}

TEST_F(PixelFormat, WideRowConvertsInPlace) {
    desc->draw.setPixelFormatMasks(0x7C00, 0x03E0, 0x001F);
    uint32_t row[2] = {0x8000FFFF, 0x0001F800};
    desc->draw.convertRow(row, row, 2);
    EXPECT_EQ(row[0], 0x80007FFFu);
    EXPECT_EQ(row[1], 0x00017C00u);
}

} // namespace
