/*
 * Gives each menu graphics test a screen to draw on and builds sprite frames and packs in memory.
 * SetUp publishes one screen descriptor to the host's shared record, the host context and the
 * menu, and TearDown takes it back. Tests write their files, mount the folder, draw, and then read
 * pixels back through work(). The frame builders turn plain pixels or ink flags into encoded
 * frames, which menuPackBytes joins behind an offset table.
 */
#include "tests/menu/graphics/menu_graphics_fixture.h"

#include "engine/bytes/byte_writer.h"
#include "engine/file/file.h"
#include "engine/frame/module_frame.h"
#include "menu/menu_host.h"
#include "tools/sprite/sprite_palette.h"

#include <algorithm>

namespace {
SharedRecord g_shared{};
HostContext g_context{};

SpritePicture pictureOf(int32_t width, int32_t height, const std::vector<uint16_t>& pixels) {
    SpritePicture picture(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint16_t pixel = pixels[static_cast<size_t>(y) * width + x];
            // The 5-6-5 key becomes the encoder's own RGB key, so the pixel is stored as
            // transparent; other pixels widen to RGB.
            picture.at(x, y) = pixel == SPRITE_TRANSPARENT_KEY ? SPRITE_KEY_RGB : rgbFrom565(pixel);
        }
    }
    return picture;
}
} // namespace

void MenuGraphicsTest::SetUp() {
    desc = KZDraw_Init();
    // Set again before each test, because a test may have chosen other masks.
    setMasks(0xF800, 0x07E0, 0x001F);
    std::fill(desc->workBuffer, desc->workBuffer + RING_BUFFER_WORDS, MENU_TEST_GROUND);
    desc->draw.resetDepthPlane();
    g_shared.screen = desc;
    g_context.shared = &g_shared;
    hostContext = &g_context;
    g_menuScreen = desc;
    resetMenuClip();
}

void MenuGraphicsTest::TearDown() {
    // The global pointers go first, so neither outlives the descriptor's reset.
    g_menuScreen = nullptr;
    hostContext = nullptr;
    desc->draw.resetScreenDescriptor();
}

void MenuGraphicsTest::mount() {
    // A failed ASSERT leaves only this method; the calling test goes on.
    ASSERT_NE(mountDirectory((root_ + "/").c_str(), ""), 0u);
}

uint16_t& MenuGraphicsTest::work(int32_t x, int32_t y) {
    // ringOrigin is halved to index 16-bit pixels. Rows from wrapRow on continue at the ring's
    // start, one whole screen of pixels earlier.
    int32_t index = desc->ringOrigin / 2 + y * SCREEN_WIDTH + x;
    if (y >= desc->wrapRow)
        index -= SCREEN_WIDTH * SCREEN_HEIGHT;
    return desc->workBuffer[index];
}

std::vector<uint16_t> MenuGraphicsTest::workRing() const {
    return std::vector<uint16_t>(desc->workBuffer, desc->workBuffer + RING_BUFFER_WORDS);
}

std::vector<uint8_t> MenuGraphicsTest::directFrame(int32_t width, int32_t height,
                                                   const std::vector<uint16_t>& pixels, int32_t x,
                                                   int32_t y) {
    // The hot spot is the negated position: a frame placed at (5, 6) has hot spot (-5, -6).
    // Without trimming, transparent edges keep the size and position asked for.
    return encodeSpriteFrame(pictureOf(width, height, pixels),
                             {.encoding = SpriteEncoding::DIRECT, .hotX = -x, .hotY = -y, .trim = false});
}

std::vector<uint8_t> MenuGraphicsTest::glyphFrame(int32_t width, int32_t height, const std::vector<bool>& ink,
                                                  int32_t x, int32_t y) {
    SpritePicture picture(width, height);
    for (int32_t py = 0; py < height; ++py) {
        for (int32_t px = 0; px < width; ++px)
            picture.at(px, py) = ink[static_cast<size_t>(py) * width + px] ? 0xFFFFFF : SPRITE_KEY_RGB;
    }
    // Index 0 stands for transparency: the ink is entry 1.
    static const SpritePalette palette({0x0000, 0xFFFF});
    return encodeSpriteFrame(
        picture,
        {.encoding = SpriteEncoding::RLE7, .hotX = -x, .hotY = -y, .trim = false, .palette = &palette});
}

std::vector<uint8_t> menuPackBytes(const std::vector<std::vector<uint8_t>>& frames) {
    ByteWriter out;
    // The first frame follows the table, so the first offset also tells the count: three frames
    // give 12, and 12 / 4 is 3.
    uint32_t offset = static_cast<uint32_t>(4 * frames.size());
    for (const std::vector<uint8_t>& frame : frames) {
        out.writeU32(offset);
        offset += static_cast<uint32_t>(frame.size());
    }
    for (const std::vector<uint8_t>& frame : frames)
        out.writeBytes(frame.data(), frame.size());
    return out.take();
}
