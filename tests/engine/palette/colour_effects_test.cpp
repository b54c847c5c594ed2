/*
 * Checks the colour arithmetic behind the palette effects on small buffers of 5-6-5 colours and on
 * 32-bit entries that carry a weight above the colour. The scale, tint and alpha rules run as
 * tables of cases, each changing one colour in place; highlights, soldier variants and player
 * variants are built from a base palette into a second buffer. Expected colours go through rgb,
 * which cuts channels to their stored bits, so a written 70 stands for whatever 5-6-5 keeps of it.
 */
#include "engine/palette/colour_effects.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// A 5-6-5 colour from 8-bit channels, each cut to its stored bits.
uint16_t rgb(int32_t r, int32_t g, int32_t b) {
    // Shifts bind tighter than |, so each channel is masked, moved and then merged: rgb(200, 100,
    // 48) is 0xC800 | 0x0320 | 0x0006 = 0xCB26. The masks also drop bits above 255, so arguments
    // must already be clamped to 0..255.
    return static_cast<uint16_t>((r & 0xF8) << 8 | (g & 0xFC) << 3 | (b & 0xF8) >> 3);
}

TEST(ColourChannels, SplitGivesTheStoredBitsAtTheTopOfEachChannel) {
    const ColourChannels white = splitColour(0xFFFF);
    EXPECT_EQ(white.red, 248);
    EXPECT_EQ(white.green, 252);
    EXPECT_EQ(white.blue, 248);
    const ColourChannels c = splitColour(rgb(200, 100, 48));
    EXPECT_EQ(c.red, 200);
    EXPECT_EQ(c.green, 100);
    EXPECT_EQ(c.blue, 48);
    EXPECT_EQ(packColour(c), rgb(200, 100, 48));
    // The mean is (200 + 100 + 48) / 3 = 116, and the spread is the largest channel less the
    // smallest, 200 - 48 = 152.
    EXPECT_EQ(colourMean(c), 116);
    EXPECT_EQ(colourSpread(c), 152);
}

struct ScaleCase {
    const char* what;
    uint16_t colour;
    double factor;
    bool mapOne;
    uint16_t expected;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of
// ScaleCase; without it a failing case would be shown as raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.what;
}

class ScaleColours : public ::testing::TestWithParam<ScaleCase> {};

// Off map 1 the grey rule must not act, so those rows are also run through the plain scale and
// must give the same colour.
TEST_P(ScaleColours, GreyRuleDimsOnlyLightGreysOfMapOne) {
    const ScaleCase& c = GetParam();
    uint16_t colour = c.colour;
    scaleColoursGreyRule(&colour, 1, c.factor, c.mapOne);
    EXPECT_EQ(colour, c.expected) << c.what;
    if (!c.mapOne) {
        uint16_t plain = c.colour;
        scaleColours(&plain, 1, c.factor);
        EXPECT_EQ(plain, c.expected) << c.what << " (plain scale)";
    }
}

// The grey rule multiplies the factor by 0.7, so 200 becomes 140, and with factor 0.5 it becomes
// 70. The greenish grey has mean 216 and spread 48, under 216 / 4 = 54, so it still counts as grey
// and its green becomes 248 x 0.7 = 173.6, cut to 173. With a spread of 152 against a mean of 116,
// (200, 100, 48) does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleColours,
    ::testing::Values(
        ScaleCase{"factor 1 keeps", rgb(200, 100, 48), 1.0, false, rgb(200, 100, 48)},
        ScaleCase{"half truncates", rgb(200, 100, 48), 0.5, false, rgb(100, 50, 24)},
        ScaleCase{"products truncate toward zero", rgb(248, 252, 248), 0.3, false, rgb(74, 75, 74)},
        ScaleCase{"clamped at 255", rgb(200, 100, 48), 2.0, false, rgb(255, 200, 96)},
        ScaleCase{"negative factor gives black", rgb(200, 100, 48), -1.0, false, 0},
        ScaleCase{"light grey off map 1 untouched", rgb(200, 200, 200), 1.0, false, rgb(200, 200, 200)},
        ScaleCase{"light grey on map 1 at 0.7", rgb(200, 200, 200), 1.0, true, rgb(136, 140, 136)},
        ScaleCase{"greenish grey within a quarter of the mean", rgb(200, 248, 200), 1.0, true,
                  rgb(140, 173, 140)},
        ScaleCase{"dark grey on map 1 untouched", rgb(96, 96, 96), 1.0, true, rgb(96, 96, 96)},
        ScaleCase{"coloured on map 1 untouched", rgb(200, 100, 48), 1.0, true, rgb(200, 100, 48)},
        ScaleCase{"grey rule multiplies the factor", rgb(200, 200, 200), 0.5, true, rgb(70, 70, 70)}));

struct TintCase {
    const char* what;
    uint16_t colour;
    PaletteTint tint;
    uint16_t expected;
};

void PrintTo(const TintCase& c, std::ostream* out) {
    *out << c.what;
}

class TintColours : public ::testing::TestWithParam<TintCase> {};

// Each channel becomes channel + (tint - channel) x weight, so black pulled half way to (248, 252,
// 248) gives (124, 126, 124).
TEST_P(TintColours, PullsEachChannelTowardTheTint) {
    const TintCase& c = GetParam();
    uint16_t colour = c.colour;
    tintColours(&colour, 1, c.tint);
    EXPECT_EQ(colour, c.expected) << c.what;
}

// Rounding down in the fourth row would give 159, which is stored as 152 in red and blue, so the
// two ways of rounding stay apart even after the cut to 5-6-5. In the last row red reaches 200 +
// 55 x 100 = 5700 before the clamp.
INSTANTIATE_TEST_SUITE_P(
    Cases, TintColours,
    ::testing::Values(
        TintCase{"weight 0 keeps", rgb(200, 100, 48), {0, 0, 0, 0.0f}, rgb(200, 100, 48)},
        TintCase{"half way", 0, {248, 252, 248, 0.5f}, rgb(124, 126, 124)},
        TintCase{"weight 1 reaches the tint", rgb(200, 100, 48), {16, 32, 64, 1.0f}, rgb(16, 32, 64)},
        // 200 - 40.8: the pull is cut toward zero (-40), not rounded down (-41).
        TintCase{
            "downward pull truncated toward zero", rgb(200, 200, 200), {0, 0, 0, 0.204f}, rgb(160, 160, 160)},
        TintCase{"overshooting weight clamped", rgb(200, 100, 48), {255, 255, 255, 100.0f}, 0xFFFF}));

// The level is L = (mean + 255) / 4, and each channel moves half way to it: for (200, 100, 48) the
// mean 116 gives L = 92, and red becomes 200 - 54 = 146. Channels above L get darker, as white
// shows.
TEST(HighlightColours, LiftEachChannelHalfWayToAQuarterAboveTheMean) {
    const std::vector<uint16_t> base = {0, 0xFFFF, rgb(200, 100, 48)};
    std::vector<uint16_t> light(base.size());
    makeHighlightColours(base.data(), light.data(), base.size());
    EXPECT_EQ(light[0], rgb(31, 31, 31));    // L = 63
    EXPECT_EQ(light[1], rgb(187, 189, 187)); // mean 249, L = 126
    EXPECT_EQ(light[2], rgb(146, 96, 70));   // mean 116, L = 92
}

TEST(SoldierVariant, TintsGreysAndKeepsColouredOnes) {
    std::vector<uint16_t> base(PALETTE_COLOURS, rgb(200, 200, 200));
    base[1] = rgb(248, 0, 0);   // spread 248 > mean 82 / 5: kept
    base[2] = rgb(96, 112, 96); // spread 16 < mean 101 / 5 = 20: tinted
    std::vector<uint16_t> variant(PALETTE_COLOURS);

    const int32_t green[3] = {125, 250, 500};
    makeSoldierVariant(base.data(), green, variant.data());
    // A grey takes mean x colour / 250 in each channel, clamped at 255: 200 x 125 / 250 = 100, 200
    // x 250 / 250 = 200, and 200 x 500 / 250 = 400 becomes 255.
    EXPECT_EQ(variant[0], rgb(100, 200, 255));
    EXPECT_EQ(variant[1], base[1]);
    EXPECT_EQ(variant[2], rgb(50, 101, 202)); // stored as (96, 112, 96), mean 101

    // A first component of -1 copies the base unchanged, whatever the other two hold.
    const int32_t plain[3] = {-1, 250, 250};
    makeSoldierVariant(base.data(), plain, variant.data());
    EXPECT_EQ(variant, base);

    // Only -1 in the first place means "keep": a negative value elsewhere is multiplied as usual
    // and clamped to 0.
    const int32_t negative[3] = {0, -250, 250};
    makeSoldierVariant(base.data(), negative, variant.data());
    EXPECT_EQ(variant[0], rgb(0, 0, 200));
}

// A channel moves by 0.05 x (player - channel) / (1 - channel / 255). The divisor shrinks as the
// channel nears 255, so the same player colour pulls a bright channel much further than a dark
// one.
TEST(PlayerVariant, PullsBrighterChannelsHarderTowardThePlayerColour) {
    const std::vector<uint16_t> base = [] {
        std::vector<uint16_t> colours(PALETTE_COLOURS, 0);
        colours[1] = rgb(200, 200, 200);
        colours[2] = rgb(96, 96, 96);
        return colours;
    }();
    std::vector<uint16_t> toWhite(PALETTE_COLOURS), toBlack(PALETTE_COLOURS);
    makePlayerVariant(base.data(), 0xFFFF, toWhite.data());
    makePlayerVariant(base.data(), 0, toBlack.data());
    EXPECT_EQ(toWhite[0], rgb(12, 12, 12));    // 0 + 0.05 x 248
    EXPECT_EQ(toWhite[2], rgb(108, 108, 108)); // 96 + 0.05 x 152 / (1 - 96 / 255) = 108.19
    EXPECT_EQ(toBlack[1], rgb(153, 153, 153)); // 200 - 0.05 x 200 / (1 - 200 / 255) = 153.6
    EXPECT_EQ(toBlack[0], 0);
}

TEST(PlayerVariant, BrightestChannelsOvershootAndAreClamped) {
    std::vector<uint16_t> base(PALETTE_COLOURS, 0xFFFF);
    std::vector<uint16_t> variant(PALETTE_COLOURS);
    // The pull is 12.4 / 0.0275, about 452, far more than the 248 there is to take away.
    makePlayerVariant(base.data(), 0, variant.data()); // 248 - 0.05 x 248 / (7 / 255) goes below 0
    EXPECT_EQ(variant[0], 0);
}

// An entry holds the colour in its low 16 bits and the weight in bits 16 to 23; the top byte must
// come through unchanged.
struct AlphaCase {
    const char* what;
    uint32_t entry;
    double factor;
    uint32_t expected;
};

void PrintTo(const AlphaCase& c, std::ostream* out) {
    *out << c.what;
}

class AlphaColours : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(AlphaColours, ColourNeverOutweighsItsOpacity) {
    const AlphaCase& c = GetParam();
    uint32_t entry = c.entry;
    scaleAlphaColours(&entry, 1, c.factor);
    EXPECT_EQ(entry, c.expected) << c.what;
}

// Each channel is limited to 255 - weight after scaling: weight 64 leaves 191, weight 255 leaves
// 0. In the last row weight 16 would allow 239, so only the factor shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlphaColours,
    ::testing::Values(AlphaCase{"weight 0, factor 1 keeps", 0x0000FFFFu, 1.0, 0x0000FFFFu},
                      AlphaCase{"weight 64 caps at 191", 0xAB40FFFFu, 1.0, 0xAB400000u | rgb(191, 191, 191)},
                      AlphaCase{"weight 255 leaves black", 0x00FFFFFFu, 1.0, 0x00FF0000u},
                      AlphaCase{"scaled below the cap", 0x12100000u | rgb(200, 100, 48), 0.5,
                                0x12100000u | rgb(100, 50, 24)}));

} // namespace
