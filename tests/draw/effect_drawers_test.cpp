// The effect drawers' own cases: shadows that fall once, light factors and additive glow at the
// channels' limits. The general behaviour over every frame and placement is in the sprite harness.
#include "tests/draw/ring_fixture.h"
#include "tests/draw/sprite_reference.h"

#include <array>
#include <vector>

namespace {

// The frame is a view into the vector's own bytes, not a copy, so the vector must outlive each use
// of the pointer and must not be resized meanwhile.
const SpriteFrame* asFrame(const std::vector<uint8_t>& bytes) {
    return reinterpret_cast<const SpriteFrame*>(bytes.data());
}

// 5-6-5 pixel from its channels.
constexpr uint16_t rgb(int r, int g, int b) {
    // Nothing is masked, so callers keep red and blue within 0 to 31 and green within 0 to 63; a
    // larger value would spill into the neighbouring channel.
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

class EffectDrawers : public RingTest {};

TEST_F(EffectDrawers, ShadowWithAFlagDarkensGroundOnceAndWithoutFlagsEachTime) {
    const std::vector<uint8_t> shadow = makeFrame(0, 0, 4, SpriteEncoding::SHADOW, {{0x04}});
    const uint16_t ground = rgb(20, 40, 20);
    // 0xF7DE clears the lowest bit of each channel, so one shift halves all three without a bit
    // falling into the channel below. Here (20, 40, 20) becomes (10, 20, 10) before the tint is
    // added.
    const uint16_t once = static_cast<uint16_t>(((ground & 0xF7DE) >> 1) + desc->shadeTint[0]);
    const uint16_t twice = static_cast<uint16_t>(((once & 0xF7DE) >> 1) + desc->shadeTint[0]);
    // Both cases draw the shadow twice. With flag 4 the first call leaves 3200 + 4 in the depth
    // word and the second finds the ground marked; with flags 0 the word stays at the bare row key
    // 3200, so the second call darkens again.
    const struct {
        int32_t flags;
        uint16_t pixel;
        uint16_t word;
    } cases[] = {{4, once, 100 * 32 + 4}, {0, twice, 100 * 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        fillRings(ground, ground, 0);
        desc->draw.resetDepthPlane();
        desc->draw.drawSpriteShadow(10, 100, c.flags, asFrame(shadow));
        desc->draw.drawSpriteShadow(10, 100, c.flags, asFrame(shadow));
        EXPECT_EQ(work(12, 100), c.pixel);
        EXPECT_EQ(depth(12, 100), c.word);
        // The two calls reach the work ring and the depth words only, which is why the background
        // draw below still starts from the plain ground colour and expects a single darkening in
        // both cases.
        EXPECT_EQ(background(12, 100), ground);
        // After the game clears flag bit 2 the ground takes a shadow again.
        desc->draw.clearDepthFlag(0, 100, 32, 1);
        desc->draw.drawSpriteShadowBackground(10, 100, c.flags, asFrame(shadow));
        EXPECT_EQ(background(12, 100), once);
    }
}

TEST_F(EffectDrawers, ShadowLeavesObjectsAndFlaggedWordsAlone) {
    const std::vector<uint8_t> shadow = makeFrame(0, 0, 4, SpriteEncoding::SHADOW, {{0x04}});
    fillRings(0x1234, 0x1234, 0);
    // Row 50 has the bare key 1600. The four words are one with the top bit set, then 1601 and
    // 1602 with a flag already present, and last the bare key, the one word where the shadow may
    // fall.
    depth(10, 50) = 0x8000 | 96;
    depth(11, 50) = 50 * 32 + 1;
    depth(12, 50) = 50 * 32 + 2;
    depth(13, 50) = 50 * 32;
    desc->draw.drawSpriteShadow(10, 50, 0xFFFF, asFrame(shadow));
    EXPECT_EQ(work(10, 50), 0x1234);
    EXPECT_EQ(work(11, 50), 0x1234);
    EXPECT_EQ(work(12, 50), 0x1234);
    EXPECT_NE(work(13, 50), 0x1234);
    // Bits of the argument beyond the flags do not reach the key.
    EXPECT_EQ(depth(13, 50), 50 * 32 + 7);
}

TEST_F(EffectDrawers, LightFactorsScaleEachChannelAndHoldItAtItsMaximum) {
    // Factors count in sixteenths. Red 17 is chosen to overflow at factor 31: 17 * 31 / 16 gives
    // 32, held to 31, while 8 * 31 / 16 gives 15 and stays below the limit.
    const uint16_t pixel = rgb(17, 8, 8);
    // A first byte of 0x81 is a one-colour run of one pixel, 0x01 a literal run of one. Just the
    // low five bits of the value scale: 16 + 64 still means 16, and 0x20 means 0 but is not the
    // zero byte that marks a one-colour run as transparent.
    const struct {
        const char* name;
        std::vector<uint8_t> runs;
        uint16_t expected;
    } cases[] = {
        {"factor 16 leaves the pixel", {0x81, 16}, pixel},
        {"factor 16 with high bits", {0x81, 16 + 64}, pixel},
        {"0x20 in a one-colour run is black", {0x81, 0x20}, 0},
        {"0 in a one-colour run is transparent", {0x81, 0}, pixel},
        {"0 in a literal run is black", {0x01, 0}, 0},
        {"factor 31 nearly doubles and clamps", {0x01, 31}, rgb(31, 15, 15)},
        {"factor 8 halves", {0x01, 8}, rgb(8, 4, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fillRings(pixel, 0, 0);
        const std::vector<uint8_t> frame = makeFrame(0, 0, 1, SpriteEncoding::RLE7, {c.runs});
        desc->draw.drawSpriteRle7Light(30, 40, 0, asFrame(frame));
        EXPECT_EQ(work(30, 40), c.expected);
        EXPECT_EQ(work(31, 40), pixel);
    }
}

TEST_F(EffectDrawers, AdditiveGlowHoldsEachChannelAtItsMaximumWithoutCarry) {
    std::array<uint16_t, 256> palette{};
    palette[1] = rgb(0, 0, 31);
    palette[2] = rgb(20, 40, 20);
    const std::vector<uint8_t> frame = makeFrame(0, 0, 2, SpriteEncoding::RLE7, {{0x02, 1, 2}});
    // Entry 1 adds 31 to a blue that is already 31, and green must stay 50 with no carry. Entry 2
    // gives red 5 + 20 = 25, green 50 + 40 held to 63, and blue 31 + 20 held to 31.
    fillRings(rgb(5, 50, 31), 0, 0);
    desc->draw.drawSpriteRle7Additive(30, 40, 0, palette.data(), asFrame(frame));
    EXPECT_EQ(work(30, 40), rgb(5, 50, 31));
    EXPECT_EQ(work(31, 40), rgb(25, 63, 31));
}

TEST_F(EffectDrawers, EqualKeyDrawsOnlyWhereTheLeftWordIsBelowIt) {
    std::array<uint16_t, 256> palette{};
    palette[1] = rgb(1, 1, 1);
    // The calls pass 100 while drawing on row 60, so the key 1188 * 32 = 38016 follows the
    // argument. A key taken from the row would be 36736, below all the words set here, and pixel
    // 10 would stay hidden.
    const uint16_t key = static_cast<uint16_t>((100 + 1088) * 32);
    const std::vector<uint8_t> glow = makeFrame(0, 0, 3, SpriteEncoding::RLE7, {{0x83, 1}});
    const std::vector<uint8_t> light = makeFrame(0, 0, 3, SpriteEncoding::RLE7, {{0x83, 0x20}});
    for (int which = 0; which < 2; ++which) {
        fillRings(rgb(4, 4, 4), 0, 0);
        // Column 9 lies outside the three-pixel frame, yet its word decides pixel 10, because each
        // pixel is judged by the word to its left as well as its own.
        depth(9, 60) = static_cast<uint16_t>(key - 32);
        depth(10, 60) = key; // left word below: drawn
        depth(11, 60) = key; // left word equal: hidden
        depth(12, 60) = static_cast<uint16_t>(key + 32);
        if (which == 0)
            desc->draw.drawSpriteRle7Additive(10, 60, 100, palette.data(), asFrame(glow));
        else
            desc->draw.drawSpriteRle7Light(10, 60, 100, asFrame(light));
        EXPECT_NE(work(10, 60), rgb(4, 4, 4));
        EXPECT_EQ(work(11, 60), rgb(4, 4, 4));
        EXPECT_EQ(work(12, 60), rgb(4, 4, 4));
    }
}

} // namespace
