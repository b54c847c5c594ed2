// The drawers' rules pinned to concrete pixels: transparency of the 7-bit and direct-colour runs,
// blended runs at the clip, wrapRow, the depth rules, the see-through checkerboard and the weights.
#include "draw/sprite_depth.h"
#include "tests/draw/ring_fixture.h"
#include "tests/draw/sprite_reference.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

const SpriteFrame* asFrame(const std::vector<uint8_t>& bytes) {
    return reinterpret_cast<const SpriteFrame*>(bytes.data());
}

class SpriteRules : public RingTest {
  protected:
    void SetUp() override {
        RingTest::SetUp();
        for (int i = 0; i < 256; ++i)
            palette[i] = static_cast<uint16_t>(0x0841 * (i % 31) + i);
        palette[0] = 0x1111;
    }

    std::array<uint16_t, 256> palette{};
};

using SevenBitCall = std::function<void(ScreenDesc*, const uint16_t*, const SpriteFrame*)>;

TEST_F(SpriteRules, SevenBitOneColourRunOfIndexZeroNeverWritesButALiteralIndexZeroDrawsEntryZero) {
    // literal [0], one-colour run of 3 x index 0, literal [0]
    const std::vector<uint8_t> frame =
        makeFrame(0, 0, 5, SpriteEncoding::RLE7, {{0x01, 0, 0x83, 0, 0x01, 0}});
    std::array<uint32_t, 256> alpha{};
    alpha[0] = 0x2222; // weight 0: the entry's colour replaces the pixel
    const struct {
        const char* name;
        bool background;
        SevenBitCall call;
        uint16_t drawn; // what a drawn index 0 leaves over 0xAAAA
    } drawers[] = {
        {"drawSpriteRle7", false,
         [](ScreenDesc* d, const uint16_t* p, const SpriteFrame* f) { d->draw.drawSpriteRle7(10, 10, p, f); },
         0x1111},
        {"drawSpriteRle7Sorted", false,
         [](ScreenDesc* d, const uint16_t* p, const SpriteFrame* f) {
             d->draw.drawSpriteRle7Sorted(10, 10, 0, p, f);
         },
         0x1111},
        {"drawSpriteRle7StampShaded", true,
         [](ScreenDesc* d, const uint16_t* p, const SpriteFrame* f) {
             d->draw.drawSpriteRle7StampShaded(10, 10, 0, p, f);
         },
         0x1111},
        {"drawSpriteRle7SortedAlpha", false,
         [&](ScreenDesc* d, const uint16_t*, const SpriteFrame* f) {
             d->draw.drawSpriteRle7SortedAlpha(10, 10, 0, alpha.data(), f);
         },
         0x2222},
        {"drawSpriteRle7Blend", false,
         [](ScreenDesc* d, const uint16_t* p, const SpriteFrame* f) {
             d->draw.drawSpriteRle7Blend(10, 10, 31, p, f);
         },
         modelWeighted(0xAAAA, 0x1111, 31, *desc)},
    };
    for (const auto& drawer : drawers) {
        SCOPED_TRACE(drawer.name);
        fillRings(0xAAAA, 0xAAAA, 0);
        desc->draw.resetDepthPlane();
        drawer.call(desc, palette.data(), asFrame(frame));
        auto pixel = [&](int32_t x) { return drawer.background ? background(x, 10) : work(x, 10); };
        EXPECT_EQ(pixel(10), drawer.drawn);
        for (int32_t x = 11; x <= 13; ++x) {
            EXPECT_EQ(pixel(x), 0xAAAA) << x;
            EXPECT_EQ(depth(x, 10), 10 * 32) << x;
        }
        EXPECT_EQ(pixel(14), drawer.drawn);
    }
}

TEST_F(SpriteRules, DirectColourLiteralKeyIsDrawnAndAOneColourRunOfTheKeyDrawsNothing) {
    fillRings(0xAAAA, 0, 0);
    // literal [0x1234, 0xF81F], one-colour 3 x 0xF81F, one-colour 2 x 0x4321
    const std::vector<uint8_t> frame =
        makeFrame(0, 0, 7, SpriteEncoding::DIRECT,
                  {{0x02, 0x34, 0x12, 0x1F, 0xF8, 0x83, 0x1F, 0xF8, 0x82, 0x21, 0x43}});
    desc->draw.drawSpriteRle7Direct(20, 5, asFrame(frame));
    const uint16_t expected[] = {0x1234, 0xF81F, 0xAAAA, 0xAAAA, 0xAAAA, 0x4321, 0x4321, 0xAAAA};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(work(20 + i, 5), expected[i]) << i;
}

TEST_F(SpriteRules, DirectColourClippedOnTheLeftDrawsTheSamePixelsAsUnclippedFromTheClipEdgeOn) {
    std::mt19937 random(5);
    const std::vector<uint8_t> frame = randomFrame(random, Runs::DIRECT, 120, 16, 0, 0);
    for (int32_t clipLeft : {101, 150, 163, 219}) {
        SCOPED_TRACE(clipLeft);
        fillRings(0x5555, 0, 0);
        desc->draw.resetScreenDescriptor();
        desc->draw.drawSpriteRle7Direct(100, 50, asFrame(frame));
        const std::vector<uint16_t> unclipped = screenView(desc->workBuffer);
        fillRings(0x5555, 0, 0);
        desc->clipLeft = clipLeft;
        desc->draw.drawSpriteRle7Direct(100, 50, asFrame(frame));
        const std::vector<uint16_t> clipped = screenView(desc->workBuffer);
        for (int32_t y = 50; y < 66; ++y) {
            for (int32_t x = 90; x < 230; ++x) {
                const size_t at = static_cast<size_t>(y) * SCREEN_WIDTH + x;
                ASSERT_EQ(clipped[at], x < clipLeft ? 0x5555 : unclipped[at]) << x << "," << y;
            }
        }
    }
}

TEST_F(SpriteRules, BlendedRunStartingLeftOfTheClipDrawsItsVisiblePixelsBlended) {
    fillRings(0xFFFF, 0xFFFF, 0);
    palette[7] = 0x0000;
    // a blended run of 6 x index 7 from column 8; the clip starts at column 10
    const std::vector<uint8_t> frame = makeFrame(0, 0, 6, SpriteEncoding::RLE6, {{0x46, 7, 7, 7, 7, 7, 7}});
    desc->clipLeft = 10;
    desc->draw.drawSpriteRle6D(8, 3, palette.data(), asFrame(frame));
    desc->draw.drawSpriteRle6C(8, 4, palette.data(), asFrame(frame));
    for (int32_t x = 8; x < 14; ++x) {
        const uint16_t want = x < 10 ? 0xFFFF : 0x7BEF; // the mean of white and black
        EXPECT_EQ(work(x, 3), want) << x;
        EXPECT_EQ(background(x, 4), want) << x;
    }
}

TEST_F(SpriteRules, TopRowsAboveTheClipLeaveTheLowerRowsWhereTheyWouldBeUnclipped) {
    std::mt19937 random(8);
    const std::vector<uint8_t> frame = randomFrame(random, Runs::RLE6, 30, 40, 2, -5);
    desc->draw.drawSpriteRle6D(50, 50, palette.data(), asFrame(frame));
    const std::vector<uint16_t> unclipped = screenView(desc->workBuffer);
    fillRings(0, 0, 0);
    desc->clipTop = 60;
    desc->draw.drawSpriteRle6D(50, 50, palette.data(), asFrame(frame));
    const std::vector<uint16_t> clipped = screenView(desc->workBuffer);
    for (int32_t y = 40; y < 90; ++y) {
        for (int32_t x = 40; x < 90; ++x) {
            const size_t at = static_cast<size_t>(y) * SCREEN_WIDTH + x;
            ASSERT_EQ(clipped[at], y < 60 ? 0 : unclipped[at]) << x << "," << y;
        }
    }
}

TEST_F(SpriteRules, FrameAcrossWrapRowShowsNoSeam) {
    std::mt19937 random(9);
    const std::vector<uint8_t> frame7 = randomFrame(random, Runs::RLE7, 50, 60, 0, 0);
    const std::vector<uint8_t> direct = randomFrame(random, Runs::DIRECT, 50, 60, 0, 0);
    auto drawAll = [&](int32_t y) {
        desc->draw.drawSpriteRle7(30, y, palette.data(), asFrame(frame7));
        desc->draw.drawSpriteRle7Direct(SCREEN_WIDTH - 40, y, asFrame(direct));
    };
    drawAll(200);
    const std::vector<uint16_t> plain = screenView(desc->workBuffer);
    for (int32_t origin :
         {2 * (SCREEN_HEIGHT - 220) * SCREEN_WIDTH, 2 * ((SCREEN_HEIGHT - 230) * SCREEN_WIDTH + 333)}) {
        SCOPED_TRACE(origin);
        fillRings(0, 0, 0);
        setOrigin(origin);
        ASSERT_GT(desc->wrapRow, 200);
        ASSERT_LT(desc->wrapRow, 260);
        drawAll(200);
        EXPECT_EQ(screenView(desc->workBuffer), plain);
    }
}

TEST_F(SpriteRules, StampingKeepsFlagBitsZeroAndOneClearsTwoAndShadesWhereBitOneIsSet) {
    palette[5] = 0xFFFF;
    desc->fixedPalette0[5] = 0xFFFF;
    const std::vector<uint8_t> frame7 = makeFrame(0, 0, 8, SpriteEncoding::RLE7, {{0x88, 5}});
    const std::vector<uint8_t> frame6 = makeFrame(0, 0, 8, SpriteEncoding::RLE6, {{0x88, 5}});
    const uint16_t key = depthKey(40);
    const uint16_t shaded = 0x7C74; // white at half brightness plus the 5-6-5 tint 0x0085
    for (int stamp = 0; stamp < 2; ++stamp) {
        SCOPED_TRACE(stamp == 0 ? "drawSpriteRle7StampShaded" : "drawSpriteRle6StampShaded");
        fillRings(0, 0x1234, 0);
        for (int32_t flags = 0; flags < 8; ++flags)
            depth(10 + flags, 7) = static_cast<uint16_t>(7 * 32 | flags);
        if (stamp == 0)
            desc->draw.drawSpriteRle7StampShaded(10, 7, 40, palette.data(), asFrame(frame7));
        else
            desc->draw.drawSpriteRle6StampShaded(10, 7, 40, asFrame(frame6));
        for (int32_t flags = 0; flags < 8; ++flags) {
            EXPECT_EQ(depth(10 + flags, 7), key | (flags & 3)) << flags;
            EXPECT_EQ(background(10 + flags, 7), (flags & 2) != 0 ? shaded : 0xFFFF) << flags;
        }
    }
    desc->fixedPalette0[5] = 0;
}

TEST_F(SpriteRules, SettingClearsEveryFlagAndNeverShades) {
    palette[5] = 0xFFFF;
    const std::vector<uint8_t> frame = makeFrame(0, 0, 8, SpriteEncoding::RLE6, {{0x88, 5}});
    for (int32_t flags = 0; flags < 8; ++flags)
        depth(10 + flags, 7) = static_cast<uint16_t>(7 * 32 | flags);
    desc->draw.drawSpriteRle6Stamp(10, 7, 40, palette.data(), asFrame(frame));
    for (int32_t flags = 0; flags < 8; ++flags) {
        EXPECT_EQ(depth(10 + flags, 7), depthKey(40)) << flags;
        EXPECT_EQ(background(10 + flags, 7), 0xFFFF) << flags;
    }
}

TEST_F(SpriteRules, DepthKeysWrapModuloOneWord) {
    EXPECT_EQ(depthKey(0), 1088 * 32);
    EXPECT_EQ(depthKey(-64), 1024 * 32);
    EXPECT_EQ(depthKey(959), 0xFFE0);
    EXPECT_EQ(depthKey(960), 0);
    EXPECT_EQ(depthKey(-1088), 0);
}

TEST_F(SpriteRules, TestingDrawsOverTerrainAndNotBehindNearerStampsAndAnEqualKeyOnlyAfterALowerLeftWord) {
    palette[5] = 0x0F0F;
    const std::vector<uint8_t> frame7 = makeFrame(0, 0, 6, SpriteEncoding::RLE7, {{0x86, 5}});
    const std::vector<uint8_t> frame6 = makeFrame(0, 0, 6, SpriteEncoding::RLE6, {{0x86, 5}});
    const int32_t d = 200;
    const uint16_t key = depthKey(d);
    const struct {
        const char* name;
        std::function<void(int32_t y)> draw;
    } drawers[] = {
        {"drawSpriteRle7Sorted",
         [&](int32_t y) { desc->draw.drawSpriteRle7Sorted(20, y, d, palette.data(), asFrame(frame7)); }},
        {"drawSpriteRle6Sorted",
         [&](int32_t y) { desc->draw.drawSpriteRle6Sorted(20, y, d, palette.data(), asFrame(frame6)); }},
    };
    for (const auto& drawer : drawers) {
        SCOPED_TRACE(drawer.name);
        fillRings(0xAAAA, 0, 0);
        desc->draw.resetDepthPlane();
        // row 30: terrain; row 31: stamped nearer; row 32: equal keys after a lower and an equal word
        for (int32_t x = 19; x < 26; ++x)
            depth(x, 31) = static_cast<uint16_t>(key + 32);
        const uint16_t row32[] = {
            static_cast<uint16_t>(key - 32), key, key, static_cast<uint16_t>(key - 32), key,
            static_cast<uint16_t>(key + 1),  key};
        for (int32_t i = 0; i < 7; ++i)
            depth(19 + i, 32) = row32[i];
        for (int32_t y : {30, 31, 32})
            drawer.draw(y);
        const bool drawn32[] = {true, false, true, true, false, false};
        for (int32_t i = 0; i < 6; ++i) {
            EXPECT_EQ(work(20 + i, 30), 0x0F0F) << i;
            EXPECT_EQ(work(20 + i, 31), 0xAAAA) << i;
            EXPECT_EQ(work(20 + i, 32), drawn32[i] ? 0x0F0F : 0xAAAA) << i;
        }
    }
}

TEST_F(SpriteRules, SeeThroughShowsAWholeSpriteOverTerrainAndARingAnchoredCheckerboardBehindStamps) {
    palette[5] = 0x0F0F;
    const std::vector<uint8_t> frame =
        makeFrame(0, 0, 16, SpriteEncoding::RLE6, {{0x90, 5}, {0x90, 5}, {0x90, 5}});
    for (int32_t origin : {0, 2, 2 * (100 * SCREEN_WIDTH + 5)}) {
        SCOPED_TRACE(origin);
        fillRings(0xAAAA, 0, 0);
        setOrigin(origin);
        desc->draw.resetDepthPlane();
        desc->draw.drawSpriteRle6SortedSeeThrough(40, 50, 300, palette.data(), asFrame(frame));
        for (int32_t y = 50; y < 53; ++y) {
            for (int32_t x = 40; x < 56; ++x)
                ASSERT_EQ(work(x, y), 0x0F0F) << x << "," << y;
        }
        fillRings(0xAAAA, 0, static_cast<uint16_t>(depthKey(300) + 32));
        desc->draw.drawSpriteRle6SortedSeeThrough(40, 50, 300, palette.data(), asFrame(frame));
        int drawn = 0;
        for (int32_t y = 50; y < 53; ++y) {
            for (int32_t x = 40; x < 56; ++x) {
                const bool even = ((x + y + origin / 2) & 1) == 0;
                ASSERT_EQ(work(x, y), even ? 0x0F0F : 0xAAAA) << x << "," << y;
                drawn += even;
            }
        }
        EXPECT_EQ(drawn, 24);
    }
}

TEST_F(SpriteRules,
       BlendFactorZeroDrawsThirtyOneThirtySecondsOfTheColourAndThirtyOneLeavesAsMuchOfTheGround) {
    palette[1] = 0xFFFF;
    palette[2] = 0x0000;
    const std::vector<uint8_t> white = makeFrame(0, 0, 2, SpriteEncoding::RLE7, {{0x82, 1}});
    const std::vector<uint8_t> black = makeFrame(0, 0, 2, SpriteEncoding::RLE7, {{0x82, 2}});
    const uint16_t thirtyOneThirtySeconds = 0xF7BE; // red 30 of 31, green 61 of 63, blue 30 of 31
    const struct {
        uint16_t ground;
        const std::vector<uint8_t>* frame;
        int32_t factor;
        uint16_t expected;
    } cases[] = {
        {0x0000, &white, 0, thirtyOneThirtySeconds},
        {0xFFFF, &black, 31, thirtyOneThirtySeconds},
        {0xFFFF, &white, 31, thirtyOneThirtySeconds},
        {0x0000, &black, 0, 0x0000},
        {0x0000, &white, -5, thirtyOneThirtySeconds},
        {0xFFFF, &black, 40, thirtyOneThirtySeconds},
        {0xFFFF, &black, 16, 0x7BEF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.factor << " over " << c.ground);
        fillRings(c.ground, 0, 0);
        desc->draw.drawSpriteRle7Blend(5, 5, c.factor, palette.data(), asFrame(*c.frame));
        EXPECT_EQ(work(5, 5), c.expected);
        EXPECT_EQ(work(6, 5), c.expected);
        EXPECT_EQ(work(7, 5), c.ground);
    }
}

TEST_F(SpriteRules, AlphaEntryOfWeightThirtyOneNeverChangesThePixel) {
    std::array<uint32_t, 256> alpha{};
    for (uint32_t i = 0; i < 256; ++i)
        alpha[i] = (31u << 19) | (i * 0x0101u) | ((i & 7) << 16);
    alpha[200] = 0x4321; // weight 0: the colour as it is
    alpha[202] = (16u << 19) | 0x0001;
    std::vector<uint8_t> literal{0x7F};
    for (int i = 0; i < 127; ++i)
        literal.push_back(static_cast<uint8_t>(i * 2 + 1));
    const std::vector<uint8_t> frame =
        makeFrame(0, 0, 129, SpriteEncoding::ALPHA, {literal, {0x85, 7, 0x01, 200, 0x01, 202}});
    fillRings(0xFFFF, 0, 0);
    desc->draw.resetDepthPlane();
    desc->draw.drawSpriteRle7SortedAlpha(0, 0, 0, alpha.data(), asFrame(frame));
    for (int32_t x = 0; x < 127; ++x)
        ASSERT_EQ(work(x, 0), 0xFFFF) << x;
    for (int32_t x = 0; x < 5; ++x)
        EXPECT_EQ(work(x, 1), 0xFFFF) << x;
    EXPECT_EQ(work(5, 1), 0x4321);
    EXPECT_EQ(work(6, 1), 0x7BEF + 1); // half of white, plus the entry's colour
}

} // namespace
