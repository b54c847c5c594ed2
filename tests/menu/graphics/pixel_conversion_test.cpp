// Packs hold 5-6-5 pixels; a display of another format gets them converted once, from each channel's
// mask and shift.
#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "menu/graphics/pixel_format.h"
#include "menu/graphics/sprite_pack.h"
#include "tests/menu/graphics/menu_graphics_fixture.h"

namespace {

// The masks are those a display reports for its channels; the name only labels a failed check.
struct Format {
    const char* name;
    uint32_t red, green, blue;
};

// Each 5-6-5 pixel with its value on a display; the key colour is never converted.
struct Conversion {
    Format format;
    uint16_t pixel565;
    uint16_t shown;
};

constexpr Format RGB565{"5-6-5", 0xF800, 0x07E0, 0x001F};
constexpr Format RGB555{"5-5-5", 0x7C00, 0x03E0, 0x001F};
constexpr Format BGR565{"5-6-5 blue first", 0x001F, 0x07E0, 0xF800};
constexpr Format BGR555{"5-5-5 blue first", 0x001F, 0x03E0, 0x7C00};

// A mixed pixel shows that channels move separately: 0x8841 holds red 17, green 2 and blue 1. With
// blue first that is 1 << 11, 2 << 5 and 17, or 0x0851.
constexpr Conversion CONVERSIONS[] = {
    {RGB565, 0xFFFF, 0xFFFF}, {RGB565, 0x1234, 0x1234}, {RGB565, 0xF800, 0xF800},
    {RGB555, 0xFFFF, 0x7FFF}, {RGB555, 0xF800, 0x7C00}, {RGB555, 0x07E0, 0x03E0},
    {RGB555, 0x001F, 0x001F}, {RGB555, 0x0020, 0x0000}, // the lowest green bit has no place in 5 bits
    {BGR565, 0xF800, 0x001F}, {BGR565, 0x001F, 0xF800}, {BGR565, 0x07E0, 0x07E0},
    {BGR565, 0x8841, 0x0851}, {BGR555, 0xF800, 0x001F}, {BGR555, 0x001F, 0x7C00},
    {BGR555, 0x07E0, 0x03E0},
};

class PixelConversion : public MenuGraphicsTest {};

TEST_F(PixelConversion, FiveSixFivePixelsTakeTheDisplaysChannelPlaces) {
    for (const Conversion& c : CONVERSIONS) {
        setMasks(c.format.red, c.format.green, c.format.blue);
        EXPECT_EQ(toDisplayPixel(*desc, c.pixel565), c.shown) << c.format.name << " pixel " << c.pixel565;
    }
}

TEST_F(PixelConversion, EightBitChannelsArePlacedByMaskAndShift) {
    setMasks(RGB555.red, RGB555.green, RGB555.blue);
    EXPECT_EQ(displayColour(*desc, 255, 255, 255), 0x7FFF);
    // 0x80 keeps its top five bits, 16, and 16 << 10 is 0x4000.
    EXPECT_EQ(displayColour(*desc, 0x80, 0, 0), 0x4000);
    setMasks(BGR565.red, BGR565.green, BGR565.blue);
    EXPECT_EQ(displayColour(*desc, 0xF8, 0, 0), 0x001F);
    EXPECT_EQ(displayColour(*desc, 0, 0, 0xF8), 0xF800);
    // 0xFC fits green's six bits exactly (63 << 2), so it survives the way to a pixel and back. A
    // value with either of its low two bits set would lose them.
    EXPECT_EQ(displayGreen(*desc, displayColour(*desc, 0, 0xFC, 0)), 0xFC);
}

// A pack of one frame: a literal run with every kind of pixel, a one-colour run and the key colour.
std::vector<uint8_t> mixedPack() {
    // At (10, 20) the frame covers columns 10 to 15 of row 20, the same pixels that drawn() reads
    // back.
    return menuPackBytes({MenuGraphicsTest::directFrame(
        6, 1, {0xFFFF, 0xF800, SPRITE_TRANSPARENT_KEY, 0x07E0, 0x07E0, 0x07E0}, 10, 20)});
}

class PackConversion : public MenuGraphicsTest {
  protected:
    // Draws the first frame, which loads a pack that is only named, and returns the row it covers.
    // The key pixel leaves the test ground visible in the third place.
    std::vector<uint16_t> drawn(SpritePack& pack) {
        pack.draw(0);
        std::vector<uint16_t> row;
        for (int32_t x = 10; x < 16; ++x)
            row.push_back(work(x, 20));
        return row;
    }
};

TEST_F(PackConversion, AFiveSixFiveDisplayDrawsThePackAsStored) {
    writeFile("mixed.pck", mixedPack());
    mount();
    SpritePack pack;
    (void)pack.load("mixed.pck", false);
    pack.setPixelFormat();
    const std::vector<uint16_t> expected{0xFFFF, 0xF800, MENU_TEST_GROUND, 0x07E0, 0x07E0, 0x07E0};
    EXPECT_EQ(drawn(pack), expected);
}

TEST_F(PackConversion, APackLoadedAfterTheFormatIsKnownIsConvertedAtItsLoad) {
    writeFile("mixed.pck", mixedPack());
    mount();
    setMasks(RGB555.red, RGB555.green, RGB555.blue);
    SpritePack pack;
    (void)pack.load("mixed.pck", false);
    pack.setPixelFormat();
    // Telling the format does not load the pack. The draw in drawn() does, and the pixels must
    // already be converted by then.
    EXPECT_FALSE(pack.isLoaded());
    const std::vector<uint16_t> expected{0x7FFF, 0x7C00, MENU_TEST_GROUND, 0x03E0, 0x03E0, 0x03E0};
    EXPECT_EQ(drawn(pack), expected);
    EXPECT_TRUE(pack.isLoaded());
}

TEST_F(PackConversion, APackLoadedBeforeIsConvertedByTheCallOnceHoweverOftenItComes) {
    writeFile("mixed.pck", mixedPack());
    mount();
    setMasks(BGR565.red, BGR565.green, BGR565.blue);
    SpritePack pack;
    (void)pack.load("mixed.pck", true);
    ASSERT_TRUE(pack.isLoaded());
    pack.setPixelFormat();
    // The second call would show if it converted again: with red and blue exchanged, 0xF800
    // becomes 0x001F once but returns to 0xF800 the second time.
    pack.setPixelFormat();
    const std::vector<uint16_t> expected{0xFFFF, 0x001F, MENU_TEST_GROUND, 0x07E0, 0x07E0, 0x07E0};
    EXPECT_EQ(drawn(pack), expected);
}

TEST_F(PackConversion, TheKeyColourInsideALiteralRunIsKeptAndASharedFrameIsConvertedOnce) {
    // The encoder stores key pixels as transparent, so a key colour inside a literal run has to be
    // written by hand. Only the encoded frame's header is kept.
    std::vector<uint8_t> frame = MenuGraphicsTest::directFrame(2, 1, {0xFFFF, 0xFFFF}, 10, 20);
    // The frame's one row becomes a literal run of the key colour and white: 0x02, then two pixels.
    frame.resize(SPRITE_HEADER_BYTES);
    // The row starts with its length, 5 bytes, low byte first. Then come the run byte 0x02 for two
    // literal pixels, 0xF81F and 0xFFFF, also low byte first.
    const uint8_t row[] = {5, 0, 0x02, 0x1F, 0xF8, 0xFF, 0xFF};
    frame.insert(frame.end(), std::begin(row), std::end(row));
    std::vector<uint8_t> bytes = menuPackBytes({frame, frame});
    // Two offsets take 8 bytes, so 8 is where the first frame starts. The second copy stays in the
    // file, but no offset names it.
    storeU32LE(bytes.data() + 4, 8); // both offsets name the first frame
    writeFile("key.pck", bytes);
    mount();
    setMasks(RGB555.red, RGB555.green, RGB555.blue);
    SpritePack pack;
    (void)pack.load("key.pck", true);
    pack.setPixelFormat();
    ASSERT_EQ(pack.count(), 2);
    EXPECT_EQ(pack.frame(0), pack.frame(1));
    pack.draw(0);
    // As part of a literal run the key is drawn like other pixels, and it must keep its 5-6-5
    // value; converted, it would read 0x7C1F.
    EXPECT_EQ(work(10, 20), SPRITE_TRANSPARENT_KEY);
    // White converted once is 0x7FFF. Converting the shared frame once per offset would read that
    // as 5-6-5 again and give 0x3FFF.
    EXPECT_EQ(work(11, 20), 0x7FFF);
}

} // namespace
