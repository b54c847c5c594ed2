// The effect animations' frames decoded back with the drawers' reference, in the colours of their
// palettes: the explosion's fire burns out into smoke that rises from the ground point, the smoke puff
// rises, a rain drop falls as a streak down to its splash, and foam spreads on shallow water in rings.
#include "tests/draw/sprite_reference.h"
#include "tools/sprite/effect_animations.h"
#include "tools/sprite/sprite_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {
// Encodes effects by name, decodes their frames back into pixels placed around the hot point, and
// judges those by colour and position. framePixels turns palette indices into 24-bit colours; the
// predicates and means below reduce them to numbers that the tests compare between frames or
// between animations. Rows grow downwards with the hot point at row 0, so a rising shape has a
// falling mean y. The tests share no results: each encodes what it needs.
struct Pixel {
    int32_t x, y;
    uint32_t rgb;
};

const EffectAnimation& animation(const std::string& name) {
    const auto& all = effectAnimations();
    const auto found =
        std::find_if(all.begin(), all.end(), [&](const EffectAnimation& a) { return a.name == name; });
    EXPECT_NE(found, all.end()) << name;
    return *found;
}

// A frame's pixels around the hot point, in the colours of the animation's ".col" palette.
std::vector<Pixel> framePixels(const EncodedAnimation& encoded, size_t frame) {
    std::vector<Pixel> pixels;
    for (const FramePixel& p : decodeFrame(encoded.frames.at(frame), Runs::RLE7)) {
        // An entry is two bytes, low byte first: item 3 is read from bytes 6 and 7, and bytes
        // 0x00, 0xF8 make 0xF800. An index past the palette's end throws.
        const size_t at = 2u * p.item;
        const auto colour = static_cast<uint16_t>(encoded.col.at(at) | encoded.col.at(at + 1) << 8);
        pixels.push_back({p.x, p.y, rgbFrom565(colour)});
    }
    return pixels;
}

// Excludes isGrey: fire needs green at least 40 above blue, while grey needs all channels within
// less than 40. So 255, 160, 48 is fire, and 200, 200, 200 is not.
bool isFire(uint32_t rgb) {
    const int32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r > 190 && g > 60 && g - b >= 40 && r >= g;
}
// Only the spread between the channels counts, not the brightness, so black and white pass as
// well; 120, 110, 95 passes with a spread of 25.
bool isGrey(uint32_t rgb) {
    const int32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return std::max({r, g, b}) - std::min({r, g, b}) < 40;
}

template <typename Test> int32_t count(const std::vector<Pixel>& pixels, Test test) {
    return static_cast<int32_t>(
        std::count_if(pixels.begin(), pixels.end(), [&](const Pixel& p) { return test(p.rgb); }));
}

// An empty frame gives 0, the hot point's own row, instead of a division by zero. The smoke test
// therefore asserts that both frames have pixels before it compares their means.
double meanY(const std::vector<Pixel>& pixels) {
    double sum = 0;
    for (const Pixel& p : pixels)
        sum += p.y;
    return pixels.empty() ? 0.0 : sum / static_cast<double>(pixels.size());
}

int32_t brightness(uint32_t rgb) {
    return static_cast<int32_t>(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF));
}

// Each pixel weighs the same, not each frame: 10 pixels of brightness 300 and 30 of 500 give 450,
// not 400. The scale is the channel sum, 0 to 765.
double meanBrightness(const EncodedAnimation& encoded) {
    double sum = 0;
    size_t pixels = 0;
    for (size_t frame = 0; frame < encoded.frames.size(); ++frame)
        for (const Pixel& p : framePixels(encoded, frame)) {
            sum += brightness(p.rgb);
            ++pixels;
        }
    return pixels == 0 ? 0.0 : sum / static_cast<double>(pixels);
}
} // namespace

TEST(EffectAnimations, TheExplosionsFireBurnsOutIntoRisingSmoke) {
    const EffectAnimation& explosion = animation("explosion");
    const EncodedAnimation encoded = encodeEffectAnimation(explosion);
    // Exactly one variant's frames are expected, so index 0 and index size() - 1 are the start and
    // end of the same burn.
    ASSERT_EQ(encoded.frames.size(), static_cast<size_t>(explosion.framesPerVariant));
    const std::vector<Pixel> first = framePixels(encoded, 0);
    const std::vector<Pixel> last = framePixels(encoded, encoded.frames.size() - 1);
    EXPECT_GT(count(first, isFire), count(first, isGrey)) << "it starts as fire";
    EXPECT_EQ(count(last, isFire), 0) << "the fire is out at the end";
    EXPECT_GT(count(last, isGrey), 100) << "smoke is left";
    EXPECT_LT(meanY(last), meanY(first) - 5) << "the smoke rises";
    // At its largest the ball is as wide as a vehicle.
    int32_t widest = 0;
    for (size_t frame = 0; frame < encoded.frames.size(); ++frame) {
        const std::vector<Pixel> pixels = framePixels(encoded, frame);
        // For an empty frame both iterators are end(), so they may only be read after the check
        // below. The width counts both edge columns: x from -20 to 19 is 40 pixels.
        const auto [low, high] = std::minmax_element(
            pixels.begin(), pixels.end(), [](const Pixel& a, const Pixel& b) { return a.x < b.x; });
        if (!pixels.empty())
            widest = std::max(widest, high->x - low->x + 1);
    }
    EXPECT_GE(widest, 40);
}

TEST(EffectAnimations, TheSmokePuffRisesAndPales) {
    const EffectAnimation& smoke = animation("smoke");
    const EncodedAnimation encoded = encodeEffectAnimation(smoke);
    const std::vector<Pixel> first = framePixels(encoded, 0);
    const std::vector<Pixel> last = framePixels(encoded, encoded.frames.size() - 1);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(last.empty());
    EXPECT_LT(meanY(last), meanY(first));
    EXPECT_EQ(count(last, isGrey), static_cast<int32_t>(last.size())) << "smoke is grey";
}

TEST(EffectAnimations, ARainDropFallsAsAStreakToItsSplash) {
    const EffectAnimation& drop = animation("raindrop");
    const EncodedAnimation encoded = encodeEffectAnimation(drop);
    ASSERT_GE(encoded.frames.size(), 3u);
    // Starts one row above the drop's reach, so the strict comparison accepts a first streak
    // ending exactly at the reach: with a reach of 30 this is -31, and a bottom at -30 passes.
    int32_t lowest = -drop.reach - 1;
    // Stops before the last frame, which is the splash and is checked on its own below.
    for (size_t frame = 0; frame + 1 < encoded.frames.size(); ++frame) {
        const std::vector<Pixel> streak = framePixels(encoded, frame);
        ASSERT_GE(streak.size(), 8u) << frame;
        const auto [top, bottom] = std::minmax_element(
            streak.begin(), streak.end(), [](const Pixel& a, const Pixel& b) { return a.y < b.y; });
        // A difference of 6 means the streak spans at least seven rows.
        EXPECT_GE(bottom->y - top->y, 6) << "a streak, not a dot: " << frame;
        EXPECT_GT(bottom->y, lowest) << "falling: " << frame;
        EXPECT_LE(bottom->y, 0) << "above the ground: " << frame;
        lowest = bottom->y;
    }
    for (const Pixel& p : framePixels(encoded, encoded.frames.size() - 1)) {
        EXPECT_LE(std::abs(p.x), 4) << "the splash lies on the landing point";
        EXPECT_LE(std::abs(p.y), 2);
    }
}

TEST(EffectAnimations, ShallowFoamSpreadsAsFlatRingsPalerThanTheDeepRipples) {
    const EncodedAnimation foam = encodeEffectAnimation(animation("foam"));
    ASSERT_GE(foam.frames.size(), 3u);
    int32_t firstWidth = 0;
    int32_t lastWidth = 0;
    for (size_t frame = 0; frame < foam.frames.size(); ++frame) {
        const std::vector<Pixel> pixels = framePixels(foam, frame);
        ASSERT_FALSE(pixels.empty()) << frame;
        const auto [left, right] = std::minmax_element(
            pixels.begin(), pixels.end(), [](const Pixel& a, const Pixel& b) { return a.x < b.x; });
        const auto [top, bottom] = std::minmax_element(
            pixels.begin(), pixels.end(), [](const Pixel& a, const Pixel& b) { return a.y < b.y; });
        const int32_t width = right->x - left->x + 1;
        const int32_t height = bottom->y - top->y + 1;
        EXPECT_GT(width, height) << "lies flat on the water: " << frame;
        for (const Pixel& p : pixels) {
            const int32_t r = (p.rgb >> 16) & 0xFF, b = p.rgb & 0xFF;
            // Equal channels pass, so pure white is allowed; only a colour with more red than blue
            // fails.
            EXPECT_GE(b, r) << "white-blue, not tan: " << frame;
        }
        if (frame == 0)
            firstWidth = width;
        // Overwritten in each round, so after the loop it holds the last frame's width.
        lastWidth = width;
        if (frame + 1 == foam.frames.size()) {
            // A ring, not a disc: the hot point's neighbourhood is open water.
            for (const Pixel& p : pixels)
                EXPECT_FALSE(std::abs(p.x) <= 1 && std::abs(p.y) <= 1) << p.x << "," << p.y;
        }
    }
    EXPECT_GE(lastWidth, firstWidth + 8) << "the rings spread";
    // The margin of 60 is on the channel sum, about 20 steps per channel.
    EXPECT_GT(meanBrightness(foam), meanBrightness(encodeEffectAnimation(animation("ripple"))) + 60);
    EXPECT_GT(meanBrightness(foam), meanBrightness(encodeEffectAnimation(animation("burst"))));
}
