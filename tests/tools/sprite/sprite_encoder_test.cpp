// The encoder's frames are exactly what the drawers read: every encoding, drawn by its drawer (or
// decoded, for the shadow mask that no ring drawer reads yet), gives back the picture.
#include "draw/draw.h"
#include "draw/draw_local.h"
#include "engine/bytes/little_endian.h"
#include "tools/sprite/sprite_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// Encodes generated pictures into sprite frames and compares the result with the picture pixel by
// pixel. The fixture paints the work buffer with one ground colour, a test encodes and checks a
// frame, a drawer draws it, and expectDrawn compares the buffer with what the test computes from
// the picture. The shadow mask is walked byte by byte instead of drawn. A second group of tests
// passes single rows through rowRuns and compares the exact run bytes, and the last one goes
// through the inputs that must throw. The drawing tests share the buffers behind desc, so each
// starts from freshly painted ground.
constexpr uint16_t GROUND = 0x39E7;
constexpr uint32_t SOME_RGB = 0x204080;

// A picture with transparent holes, stripes of one colour, single pixels and rows wider than one
// run, in at most `colours` colours.
SpritePicture testPicture(int32_t width, int32_t height, uint32_t seed, int colours = 200) {
    // The seed is fixed by the caller, so a test gets the same picture on every run of the same
    // build.
    std::mt19937 random(seed);
    std::vector<uint32_t> inks;
    for (int i = 0; i < colours; ++i)
        inks.push_back(rgbFrom565(static_cast<uint16_t>(random())) & 0xFFFFFF);
    SpritePicture picture(width, height);
    for (int32_t y = 0; y < height; ++y) {
        int32_t x = 0;
        while (x < width) {
            // About one stretch in five may be up to 200 pixels long, beyond the 127 a 7-bit count
            // holds; the others have 1 to 6 pixels. The row's end cuts a stretch short.
            const int32_t run = 1 + static_cast<int32_t>(random() % (random() % 5 == 0 ? 200 : 6));
            const uint32_t kind = random() % 4;
            const uint32_t ink = inks[random() % inks.size()];
            for (int32_t i = 0; i < run && x < width; ++i, ++x) {
                // One kind in four is a transparent hole and one is a single ink. The other two
                // pick an ink for each pixel, which gives the encoder material for literal runs.
                if (kind == 0)
                    picture.at(x, y) = SPRITE_KEY_RGB;
                else if (kind == 1)
                    picture.at(x, y) = ink;
                else
                    picture.at(x, y) = inks[random() % inks.size()];
            }
        }
    }
    return picture;
}

// Gives each test a drawing surface of known content. Leaving the ground visible is how a
// transparent pixel is recognised, so the expectations compare with GROUND wherever nothing should
// be drawn.
class SpriteEncoder : public ::testing::Test {
  protected:
    void SetUp() override {
        desc = KZDraw_Init();
        // These masks select 5-6-5 pixels, the layout that rgbTo565 and the blending sums in the
        // tests assume.
        desc->draw.setPixelFormatMasks(0xF800, 0x07E0, 0x001F);
        std::fill(desc->workBuffer, desc->workBuffer + RING_BUFFER_WORDS, GROUND);
        desc->draw.resetDepthPlane();
    }

    void TearDown() override {
        // The fixture does not release desc. It clears colours and depths instead, so that neither
        // the ground nor the drawn sprites stay in the buffers after the test.
        std::fill(desc->workBuffer, desc->workBuffer + RING_BUFFER_WORDS, uint16_t{0});
        std::fill(desc->depthBuffer, desc->depthBuffer + RING_BUFFER_WORDS, uint16_t{0});
    }

    // Addresses the buffer in plain rows from its first word and checks no bounds. Callers must
    // keep the picture, and the margin expectDrawn reads around it, on the screen.
    uint16_t work(int32_t x, int32_t y) const { return desc->workBuffer[y * SCREEN_WIDTH + x]; }

    // Every pixel of the picture's box at (x, y) is what `expected` says of the picture's pixel.
    template <typename Expected>
    void expectDrawn(const SpritePicture& picture, int32_t x, int32_t y, Expected expected) {
        int mismatches = 0;
        // The box is widened by two pixels on each side, where the ground must be untouched. This
        // catches a frame drawn shifted or a run that goes past the end of its row.
        for (int32_t py = -2; py < picture.height + 2; ++py) {
            for (int32_t px = -2; px < picture.width + 2; ++px) {
                const bool inside = px >= 0 && py >= 0 && px < picture.width && py < picture.height;
                const uint16_t want = inside ? expected(px, py) : GROUND;
                // The count goes up only on a mismatch, because it stands after the comparison.
                // The first five are reported one by one and the final check gives the total.
                if (work(x + px, y + py) != want && ++mismatches <= 5)
                    ADD_FAILURE() << "picture pixel (" << px << ", " << py << ") is " << work(x + px, y + py)
                                  << ", not " << want;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }

    // This is only a view into the vector's bytes, so the vector must live as long as the pointer
    // is used.
    static const SpriteFrame* asFrame(const std::vector<uint8_t>& bytes) {
        return reinterpret_cast<const SpriteFrame*>(bytes.data());
    }

    ScreenDesc* desc = nullptr;
};

TEST_F(SpriteEncoder, DirectColourFramesDrawThePicturesFiveSixFiveColours) {
    // A thousand inks are possible here because direct frames store the colours themselves and
    // need no palette.
    const SpritePicture picture = testPicture(300, 20, 1, 1000);
    SpriteEncodeOptions options;
    options.encoding = SpriteEncoding::DIRECT;
    const std::vector<uint8_t> frame = encodeSpriteFrame(picture, options);
    ASSERT_EQ(checkSpriteFrame(frame.data(), frame.size(), SpriteEncoding::DIRECT), frame.size());
    EXPECT_EQ(spriteEncodingTag(asFrame(frame)), 0xA5);
    desc->draw.drawSpriteRle7Direct(100, 50, asFrame(frame));
    expectDrawn(picture, 100, 50, [&](int32_t x, int32_t y) {
        return picture.transparentAt(x, y, SPRITE_KEY_RGB) ? GROUND : rgbTo565(picture.at(x, y));
    });
}

TEST_F(SpriteEncoder, SevenBitFramesDrawThePictureThroughItsPalette) {
    // The default of 200 inks keeps the palette within what a one-byte index can reach.
    const SpritePicture picture = testPicture(260, 25, 2);
    const SpritePalette palette = buildSpritePalette({&picture});
    // The encoding stays at its default, which the frame check below requires to be RLE7.
    SpriteEncodeOptions options;
    options.palette = &palette;
    const std::vector<uint8_t> frame = encodeSpriteFrame(picture, options);
    ASSERT_EQ(checkSpriteFrame(frame.data(), frame.size(), SpriteEncoding::RLE7), frame.size());
    const auto table = palette.table();
    desc->draw.drawSpriteRle7(30, 60, table.data(), asFrame(frame));
    expectDrawn(picture, 30, 60, [&](int32_t x, int32_t y) {
        return picture.transparentAt(x, y, SPRITE_KEY_RGB) ? GROUND : rgbTo565(picture.at(x, y));
    });
}

TEST_F(SpriteEncoder, SixBitFramesDrawTheirMarkedPixelsBlendedWithTheGround) {
    SpritePicture picture = testPicture(150, 30, 3);
    std::mt19937 random(4);
    // The marks run parallel to rgb, one for each pixel, so both must have the same size. About a
    // third of them are set.
    picture.blended.resize(picture.rgb.size());
    for (uint8_t& mark : picture.blended)
        mark = random() % 3 == 0;
    const SpritePalette palette = buildSpritePalette({&picture});
    SpriteEncodeOptions options;
    options.encoding = SpriteEncoding::RLE6;
    options.palette = &palette;
    const std::vector<uint8_t> frame = encodeSpriteFrame(picture, options);
    ASSERT_EQ(checkSpriteFrame(frame.data(), frame.size(), SpriteEncoding::RLE6), frame.size());
    const auto table = palette.table();
    desc->draw.drawSpriteRle6D(200, 100, table.data(), asFrame(frame));
    expectDrawn(picture, 200, 100, [&](int32_t x, int32_t y) -> uint16_t {
        if (picture.transparentAt(x, y, SPRITE_KEY_RGB))
            return GROUND;
        const uint32_t colour = rgbTo565(picture.at(x, y));
        if (!picture.blendedAt(x, y))
            return static_cast<uint16_t>(colour);
        // Averages the three channels at once, rounding down. The mask 0x0821 picks the lowest bit
        // of each channel; taking it off where the two colours differ keeps the shift from pushing
        // a bit into the channel below. Black over the ground gives (0x39E7 - 0x0821) >> 1 =
        // 0x18E3, so red 7 becomes 3, green 15 becomes 7 and blue 7 becomes 3.
        return static_cast<uint16_t>((colour + GROUND - ((colour ^ GROUND) & 0x0821)) >> 1);
    });
}

TEST_F(SpriteEncoder, AlphaFramesWeighTheGroundByEachPixelsOpacity) {
    SpritePicture picture = testPicture(90, 20, 5, 6); // few enough (colour, weight) pairs for one palette
    picture.alpha.resize(picture.rgb.size());
    // Mixes fully opaque, fully clear and partial pixels, with the multiples of 5 decided first:
    // pixel 35 gets 255, pixel 7 gets 0 and pixel 8 gets 8 * 37 % 256 = 40.
    for (size_t i = 0; i < picture.alpha.size(); ++i)
        picture.alpha[i] = static_cast<uint8_t>(i % 5 == 0 ? 255 : i % 7 == 0 ? 0 : (i * 37) % 256);
    const SpriteAlphaPalette palette = buildSpriteAlphaPalette({&picture});
    ASSERT_LE(palette.entries().size(), 256u);
    SpriteEncodeOptions options;
    options.encoding = SpriteEncoding::ALPHA;
    options.alphaPalette = &palette;
    const std::vector<uint8_t> frame = encodeSpriteFrame(picture, options);
    ASSERT_EQ(checkSpriteFrame(frame.data(), frame.size(), SpriteEncoding::ALPHA), frame.size());
    const auto table = palette.table();
    desc->draw.drawSpriteRle7SortedAlpha(10, 300, 500, table.data(), asFrame(frame));
    expectDrawn(picture, 10, 300, [&](int32_t x, int32_t y) -> uint16_t {
        const uint32_t weight = groundWeight(picture.alphaAt(x, y));
        // Weight 31 needs its own case. The sums below would darken the ground, turning its red 7
        // into 7 * 31 / 32 = 6, while such a pixel must leave it exactly as it was.
        if (picture.transparentAt(x, y, SPRITE_KEY_RGB) || weight == 31)
            return GROUND;
        const uint32_t entry = alphaEntry(rgbTo565(picture.at(x, y)), weight);
        // Each channel is scaled and truncated separately before the colour's share from the entry
        // is added. At weight 16 the ground's red 7 contributes 7 * 16 / 32 = 3.
        const uint32_t red = ((GROUND >> 11) * weight / 32) << 11;
        const uint32_t green = (((GROUND >> 5) & 63) * weight / 32) << 5;
        const uint32_t blue = (GROUND & 31) * weight / 32;
        return static_cast<uint16_t>(red + green + blue + (entry & 0xFFFF));
    });
}

TEST_F(SpriteEncoder, ShadowMasksMarkEveryOpaquePixel) {
    const SpritePicture picture = testPicture(200, 16, 6);
    SpriteEncodeOptions options;
    options.encoding = SpriteEncoding::SHADOW;
    // Without trimming, rows and columns of the frame are those of the picture, so the walk below
    // needs no offsets.
    options.trim = false;
    const std::vector<uint8_t> frame = encodeSpriteFrame(picture, options);
    ASSERT_EQ(checkSpriteFrame(frame.data(), frame.size(), SpriteEncoding::SHADOW), frame.size());
    size_t at = SPRITE_HEADER_BYTES;
    for (int32_t y = 0; y < picture.height; ++y) {
        // A row starts with a two-byte length that does not count itself. The end must be worked
        // out before the position moves past those two bytes.
        const size_t end = at + 2 + loadU16LE(frame.data() + at);
        at += 2;
        int32_t x = 0;
        while (at < end) {
            const uint8_t control = frame[at++];
            // The low seven bits count pixels and a set top bit makes them transparent. No data
            // bytes follow, so the next byte is the next control.
            for (int32_t i = 0; i < (control & 0x7F); ++i, ++x)
                ASSERT_EQ((control & 0x80) == 0, !picture.transparentAt(x, y, SPRITE_KEY_RGB))
                    << x << "," << y;
        }
        // The encoder leaves out a transparent row end, so pixels without a run are right only if
        // the picture is clear there.
        for (; x < picture.width; ++x)
            ASSERT_TRUE(picture.transparentAt(x, y, SPRITE_KEY_RGB))
                << "row " << y << " stops early at " << x;
    }
}

TEST_F(SpriteEncoder, TrimmedFramesKeepThePictureWhereTheHotPointPutsIt) {
    SpritePicture picture(20, 12);
    for (int32_t y = 3; y <= 6; ++y) {
        for (int32_t x = 5; x <= 9; ++x)
            picture.at(x, y) = SOME_RGB;
    }
    SpriteEncodeOptions options;
    options.encoding = SpriteEncoding::DIRECT;
    options.hotX = 2;
    options.hotY = 1;
    const std::vector<uint8_t> frame = encodeSpriteFrame(picture, options);
    // The opaque box starts at (5, 3), and offsets are counted from the hot point (2, 1), which
    // gives 5 - 2 = 3 and 3 - 1 = 2.
    EXPECT_EQ(spriteOffsetX(asFrame(frame)), 3);
    EXPECT_EQ(spriteOffsetY(asFrame(frame)), 2);
    EXPECT_EQ(spriteWidth(asFrame(frame)), 5);
    EXPECT_EQ(spriteHeight(asFrame(frame)), 4);
    // Drawing at (102, 101) puts the hot point there, so the picture's own corner falls on (100,
    // 100), where the comparison starts.
    desc->draw.drawSpriteRle7Direct(102, 101, asFrame(frame));
    expectDrawn(picture, 100, 100, [&](int32_t x, int32_t y) {
        return picture.transparentAt(x, y, SPRITE_KEY_RGB) ? GROUND : rgbTo565(SOME_RGB);
    });

    options.trim = false;
    const std::vector<uint8_t> whole = encodeSpriteFrame(picture, options);
    // Untrimmed, the box starts at the picture's corner, and the offsets are simply the hot point
    // negated.
    EXPECT_EQ(spriteOffsetX(asFrame(whole)), -2);
    EXPECT_EQ(spriteOffsetY(asFrame(whole)), -1);
    EXPECT_EQ(spriteWidth(asFrame(whole)), 20);
    EXPECT_EQ(spriteHeight(asFrame(whole)), 12);

    const SpritePicture clear(8, 8);
    const std::vector<uint8_t> nothing = encodeSpriteFrame(clear, options);
    EXPECT_EQ(nothing.size(), SPRITE_HEADER_BYTES + 8 * 2); // eight empty rows
    options.trim = true;
    // Trimming a fully clear picture leaves no rows at all. The temporary vector lives until the
    // end of the statement, long enough for the header to be read.
    EXPECT_EQ(spriteHeight(asFrame(encodeSpriteFrame(clear, options))), 0);
}

// The run bytes of the one row of a one-row picture.
std::vector<uint8_t> rowRuns(const std::vector<uint32_t>& row, SpriteEncoding encoding,
                             const SpritePalette* palette) {
    SpritePicture picture(static_cast<int32_t>(row.size()), 1);
    picture.rgb = row;
    SpriteEncodeOptions options;
    options.encoding = encoding;
    options.palette = palette;
    // Trimming would cut the leading transparent pixels that the callers want to see as runs.
    options.trim = false;
    const std::vector<uint8_t> frame = encodeSpriteFrame(picture, options);
    // Skips the header and the row's two-byte length. With one row, everything after that is run
    // bytes.
    return {frame.begin() + SPRITE_HEADER_BYTES + 2, frame.end()};
}

TEST_F(SpriteEncoder, RunsSplitAtTheirLongestCountAndRowsLeaveOutTheirTransparentEnd) {
    const uint32_t A = 0x000000;
    const uint32_t B = 0xFFFFFF;
    const SpritePalette palette({rgbTo565(A), rgbTo565(B)}); // A is index 0, B index 1
    std::vector<uint32_t> row(200, SPRITE_KEY_RGB);
    row.push_back(B);
    // The 200 clear pixels split into 127 + 73, each a fill of index 0, which this encoding reads
    // as transparent. The white pixel follows as a literal run of one.
    EXPECT_EQ(rowRuns(row, SpriteEncoding::RLE7, &palette),
              (std::vector<uint8_t>{0xFF, 0, 0x80 | 73, 0, 0x01, 1}));
    // Here a skip is one byte, 0xC0 plus a count of at most 63, with no value after it: 3 * 63 +
    // 11 = 200.
    EXPECT_EQ(rowRuns(row, SpriteEncoding::RLE6, &palette),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xC0 | 11, 0x01, 1}));
    EXPECT_EQ(rowRuns(row, SpriteEncoding::SHADOW, nullptr), (std::vector<uint8_t>{0xFF, 0x80 | 73, 0x01}));
    // Direct runs carry 16-bit colours with the low byte first, so 0x1F, 0xF8 is the transparent
    // value 0xF81F.
    EXPECT_EQ(rowRuns(row, SpriteEncoding::DIRECT, nullptr),
              (std::vector<uint8_t>{0xFF, 0x1F, 0xF8, 0x80 | 73, 0x1F, 0xF8, 0x01, 0xFF, 0xFF}));
    // A row that ends transparent stops at its last opaque pixel.
    EXPECT_EQ(rowRuns({B, B, B, SPRITE_KEY_RGB, SPRITE_KEY_RGB}, SpriteEncoding::RLE7, &palette),
              (std::vector<uint8_t>{0x03, 1, 1, 1}));
    EXPECT_TRUE(rowRuns({SPRITE_KEY_RGB, SPRITE_KEY_RGB}, SpriteEncoding::RLE7, &palette).empty());
    // 200 equal pixels: two one-colour runs.
    EXPECT_EQ(rowRuns(std::vector<uint32_t>(200, B), SpriteEncoding::RLE7, &palette),
              (std::vector<uint8_t>{0xFF, 1, 0x80 | 73, 1}));
    // A stretch of one colour leaves its literal run once it is long enough to be filled.
    const SpritePalette four({0x0000, 0x0001, 0x0002, rgbTo565(B)});
    // This converts back to 0x0001, so C has index 1 in the palette above and B has index 3.
    const uint32_t C = rgbFrom565(1);
    std::vector<uint32_t> shortStretch{C};
    shortStretch.insert(shortStretch.end(), SPRITE_PALETTE_SHORTEST_FILL - 1, B);
    shortStretch.push_back(C);
    std::vector<uint8_t> literal{static_cast<uint8_t>(SPRITE_PALETTE_SHORTEST_FILL + 1), 1};
    literal.insert(literal.end(), SPRITE_PALETTE_SHORTEST_FILL - 1, 3);
    literal.push_back(1);
    EXPECT_EQ(rowRuns(shortStretch, SpriteEncoding::RLE7, &four), literal);
    std::vector<uint32_t> longStretch{C};
    longStretch.insert(longStretch.end(), SPRITE_PALETTE_SHORTEST_FILL, B);
    longStretch.push_back(C);
    // Breaking a literal run for a fill costs three bytes: the fill's control and value, and a new
    // control for the pixels after it. The stretch itself costs one byte a pixel when left inside.
    EXPECT_EQ(rowRuns(longStretch, SpriteEncoding::RLE7, &four),
              (std::vector<uint8_t>{0x01, 1, static_cast<uint8_t>(0x80 | SPRITE_PALETTE_SHORTEST_FILL), 3,
                                    0x01, 1}));
    std::vector<uint32_t> direct(SPRITE_DIRECT_SHORTEST_FILL - 1, B);
    // One pixel short of the limit, even a row of a single colour stays literal: the control has
    // its top bit clear.
    EXPECT_EQ(rowRuns(direct, SpriteEncoding::DIRECT, nullptr)[0], SPRITE_DIRECT_SHORTEST_FILL - 1);
    direct.push_back(B);
    EXPECT_EQ(rowRuns(direct, SpriteEncoding::DIRECT, nullptr),
              (std::vector<uint8_t>{static_cast<uint8_t>(0x80 | SPRITE_DIRECT_SHORTEST_FILL), 0xFF, 0xFF}));
}

TEST_F(SpriteEncoder, ValuesThatMeanTransparentInAOneColourRunGoIntoLiteralRuns) {
    // Palette index 0 repeated: a 7-bit one-colour run of index 0 would be transparent.
    const SpritePalette palette({0x0000, 0xFFFF});
    std::vector<uint8_t> zeros{20};
    zeros.insert(zeros.end(), 20, 0);
    EXPECT_EQ(rowRuns(std::vector<uint32_t>(20, 0x000000), SpriteEncoding::RLE7, &palette), zeros);
    // The 6-bit encoding has its own skip code: index 0 may fill.
    EXPECT_EQ(rowRuns(std::vector<uint32_t>(20, 0x000000), SpriteEncoding::RLE6, &palette),
              (std::vector<uint8_t>{0x80 | 20, 0}));
    // A colour that converts to 0xF81F without being the key.
    const uint32_t nearKey = 0xFF02FF;
    // Green 0x02 is lost when its low two bits are dropped, which leaves full red and full blue,
    // 0xF81F.
    ASSERT_EQ(rgbTo565(nearKey), SPRITE_TRANSPARENT_KEY);
    std::vector<uint8_t> keys{40};
    for (int i = 0; i < 40; ++i)
        keys.insert(keys.end(), {0x1F, 0xF8});
    EXPECT_EQ(rowRuns(std::vector<uint32_t>(40, nearKey), SpriteEncoding::DIRECT, nullptr), keys);
}

TEST_F(SpriteEncoder, PicturesThatCannotBecomeFramesAreRefused) {
    SpritePicture picture(4, 4, SOME_RGB);
    SpriteEncodeOptions options;
    // Each step below spoils one thing and keeps the rest valid, so that the exception comes from
    // the condition being tested. That is why hotX goes back to 0 before the unknown encoding is
    // tried.
    EXPECT_THROW(encodeSpriteFrame(picture, options), std::invalid_argument); // no palette
    options.encoding = SpriteEncoding::ALPHA;
    EXPECT_THROW(encodeSpriteFrame(picture, options), std::invalid_argument); // no alpha palette
    options.encoding = SpriteEncoding::DIRECT;
    options.hotX = 40000;
    EXPECT_THROW(encodeSpriteFrame(picture, options), std::invalid_argument); // offset beyond 16 bits
    options.hotX = 0;
    options.encoding = static_cast<SpriteEncoding>(0x77);
    EXPECT_THROW(encodeSpriteFrame(picture, options), std::invalid_argument);
    options.encoding = SpriteEncoding::DIRECT;
    // Fifteen colours remain for a picture that still claims 4 by 4 pixels.
    picture.rgb.pop_back();
    EXPECT_THROW(encodeSpriteFrame(picture, options), std::invalid_argument);
    // The width itself is what passes 65535. In bytes the row would be short: one colour takes 552
    // runs of three bytes, 1656 in all.
    SpritePicture wide(70000, 1, SOME_RGB);
    EXPECT_THROW(encodeSpriteFrame(wide, options), std::invalid_argument); // row longer than 16 bits
}

} // namespace
