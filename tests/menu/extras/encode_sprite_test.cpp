// The menu's sprite encoder: its runs, and its frames drawn back by the 800 build's own drawer.
#include "draw/draw.h"
#include "draw/draw_local.h"
#include "draw/sprite_frame.h"
#include "engine/bytes/little_endian.h"
#include "menu/extras/encode_sprite.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

constexpr uint16_t KEY = SPRITE_TRANSPARENT_KEY;

// Encodes into a buffer of the largest size the encoder can need and cuts it to the bytes written.
// A refused picture gives 0 bytes and so an empty vector, which callers check before they read the
// frame.
std::vector<uint8_t> encode(const std::vector<uint16_t>& pixels, int32_t width, int32_t height, int32_t x = 0,
                            int32_t y = 0) {
    std::vector<uint8_t> out(static_cast<size_t>(encodedSpriteBound(width, height)));
    const int32_t written =
        encodeSprite(pixels.data(), out.data(), static_cast<int64_t>(out.size()), width, height, x, y);
    out.resize(static_cast<size_t>(written));
    return out;
}

// The runs of a one-row frame: (control byte, pixel count, first pixel) each.
struct EncodedRun {
    uint8_t control;
    uint16_t first;
    bool operator==(const EncodedRun&) const = default;
};

// Walks the first row only. The row starts with its byte count, which does not include the count
// field itself, so the end lies that many bytes after the field.
std::vector<EncodedRun> runsOf(const std::vector<uint8_t>& frame) {
    std::vector<EncodedRun> runs;
    const uint8_t* at = frame.data() + SPRITE_HEADER_BYTES;
    const uint8_t* end = at + SPRITE_ROW_COUNT_BYTES + loadU16LE(at);
    at += SPRITE_ROW_COUNT_BYTES;
    while (at < end) {
        const uint8_t control = *at++;
        runs.push_back({control, loadU16LE(at)});
        // With the high bit set, the run repeats one 2-byte pixel; otherwise the control byte is
        // the number of pixels that follow. A control of 3 therefore skips 6 bytes, while 0x83
        // skips 2.
        at += (control & 0x80) != 0 ? 2 : 2 * control;
    }
    return runs;
}

TEST(EncodeSprite, WritesTheHeaderAndTheEncodingByte) {
    // The negative offset shows that the sign survives, and 300 that more than one byte is kept.
    const std::vector<uint8_t> frame = encode({1, 2, 3, 4, 5, 6}, 3, 2, -5, 300);
    ASSERT_FALSE(frame.empty());
    const SpriteFrameHeader header = readSpriteFrameHeader(frame.data());
    EXPECT_EQ(header.offsetX, -5);
    EXPECT_EQ(header.offsetY, 300);
    EXPECT_EQ(header.width, 3);
    EXPECT_EQ(header.height, 2);
    EXPECT_EQ(frame[8], 0xA5);
    // The check returns the length of the frame it walked, so equality means that no bytes are
    // left over behind the last row.
    EXPECT_EQ(checkSpriteFrame(frame.data(), frame.size(), SpriteEncoding::DIRECT), frame.size());
}

TEST(EncodeSprite, CutsRowsIntoRunsOfAtMost127) {
    struct Case {
        const char* name;
        std::vector<uint16_t> row;
        std::vector<EncodedRun> runs;
    };
    // A run's length has seven bits, so 200 keys split into 127 and 73. Of 128 equal pixels one is
    // left over and is still written as a repeat of length 1, control 0x81. Two equal pixels are
    // already a repeat, and a key ends a literal run even when it stands alone.
    const Case cases[] = {
        {"200 keys", std::vector<uint16_t>(200, KEY), {{0x80 | 127, KEY}, {0x80 | 73, KEY}}},
        {"three equal after a different one", {7, 9, 9, 9}, {{1, 7}, {0x83, 9}}},
        {"all different", {1, 2, 3}, {{3, 1}}},
        {"a literal broken by a key", {1, 2, KEY, 3}, {{2, 1}, {0x81, KEY}, {1, 3}}},
        {"two equal", {5, 5}, {{0x82, 5}}},
        {"300 equal", std::vector<uint16_t>(300, 4), {{0x80 | 127, 4}, {0x80 | 127, 4}, {0x80 | 46, 4}}},
        {"128 equal", std::vector<uint16_t>(128, 4), {{0x80 | 127, 4}, {0x81, 4}}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> frame = encode(c.row, static_cast<int32_t>(c.row.size()), 1);
        ASSERT_FALSE(frame.empty()) << c.name;
        EXPECT_EQ(runsOf(frame), c.runs) << c.name;
    }
    std::vector<uint16_t> different(200);
    for (size_t i = 0; i < different.size(); ++i)
        different[i] = static_cast<uint16_t>(i + 1);
    // Pixel i has the value i + 1, so the second literal run starts at index 127 with the value
    // 128.
    const std::vector<EncodedRun> split{{127, 1}, {73, 128}};
    EXPECT_EQ(runsOf(encode(different, 200, 1)), split);
}

TEST(EncodeSprite, RefusesWhatDoesNotFitOrIsNoFrame) {
    const std::vector<uint16_t> pixels(16, 3);
    std::vector<uint8_t> out(64);
    // In order: an output of 10 bytes that is too small, a negative width, and an x offset beyond
    // the signed 16-bit range. The fourth call has the same pixels with none of these faults and
    // must succeed.
    EXPECT_EQ(encodeSprite(pixels.data(), out.data(), 10, 4, 4, 0, 0), 0);
    EXPECT_EQ(encodeSprite(pixels.data(), out.data(), 64, -1, 4, 0, 0), 0);
    EXPECT_EQ(encodeSprite(pixels.data(), out.data(), 64, 4, 4, 40000, 0), 0);
    EXPECT_GT(encodeSprite(pixels.data(), out.data(), 64, 4, 4, 0, 0), 0);
    // A row of 30000 different pixels needs 60000 bytes and more for its counts: too many for a row.
    std::vector<uint16_t> wide(30000);
    // Alternating 0 and 1 leaves no equal neighbours, so the row is all literal runs. 30000 pixels
    // make 237 runs and 60237 bytes, which a 16-bit row count can hold; the 40000 pixels below
    // need 80315 bytes, which it cannot.
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<uint16_t>(i % 2);
    std::vector<uint8_t> big(static_cast<size_t>(encodedSpriteBound(30000, 1)));
    EXPECT_GT(encodeSprite(wide.data(), big.data(), static_cast<int64_t>(big.size()), 30000, 1, 0, 0), 0);
    std::vector<uint16_t> wider(40000);
    for (size_t i = 0; i < wider.size(); ++i)
        wider[i] = static_cast<uint16_t>(i % 2);
    std::vector<uint8_t> bigger(static_cast<size_t>(encodedSpriteBound(40000, 1)));
    EXPECT_EQ(encodeSprite(wider.data(), bigger.data(), static_cast<int64_t>(bigger.size()), 40000, 1, 0, 0),
              0);
}

// Random pictures with stretches of keys and equal pixels come back unchanged through the 800 build's
// direct-colour drawer.
TEST(EncodeSprite, RandomPicturesDrawBackUnchanged) {
    ScreenDesc* desc = KZDraw_Init();
    desc->draw.setPixelFormatMasks(0xF800, 0x07E0, 0x001F);
    constexpr uint16_t GROUND = 0x0841;
    // The fixed seed gives the same pictures on every run, so a failing round can be repeated.
    std::mt19937 random(66);
    for (int round = 0; round < 40; ++round) {
        const int32_t width = 1 + static_cast<int32_t>(random() % 300);
        const int32_t height = 1 + static_cast<int32_t>(random() % 20);
        std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
        uint16_t value = 0;
        for (uint16_t& pixel : pixels) {
            // A quarter of the pixels are keys, a quarter repeat the pixel before, and half take a
            // new random value. Repeats after a key lengthen the stretch of keys, so both kinds of
            // run occur next to literals.
            switch (random() % 4) {
            case 0:
                value = KEY;
                break;
            case 1:
                break; // the same as before
            default:
                value = static_cast<uint16_t>(random());
            }
            pixel = value;
        }
        // The picture stays on the 800 x 600 screen: its last column is at most 399 + 299 = 698
        // and its last row 499 + 19 = 518.
        const int32_t x = static_cast<int32_t>(random() % 400);
        const int32_t y = static_cast<int32_t>(random() % 500);
        const std::vector<uint8_t> frame = encode(pixels, width, height, x, y);
        ASSERT_EQ(checkSpriteFrame(frame.data(), frame.size(), SpriteEncoding::DIRECT), frame.size());
        std::fill(desc->workBuffer, desc->workBuffer + RING_BUFFER_WORDS, GROUND);
        // Drawn at 0, 0, so the picture's place comes from the offsets in the frame header alone.
        desc->draw.drawSpriteRle7Direct(0, 0, reinterpret_cast<const SpriteFrame*>(frame.data()));
        int32_t mismatches = 0;
        for (int32_t py = 0; py < height; ++py) {
            for (int32_t px = 0; px < width; ++px) {
                const uint16_t pixel = pixels[static_cast<size_t>(py) * width + px];
                // Keys must leave the ground colour showing; every other pixel must arrive bit for
                // bit.
                const uint16_t want = pixel == KEY ? GROUND : pixel;
                mismatches += desc->workBuffer[(y + py) * SCREEN_WIDTH + x + px] != want ? 1 : 0;
            }
        }
        EXPECT_EQ(mismatches, 0) << "round " << round;
    }
    // The work buffer is shared through the screen description, so it is cleared for whatever runs
    // next.
    std::fill(desc->workBuffer, desc->workBuffer + RING_BUFFER_WORDS, uint16_t{0});
}

} // namespace
