// The colour effects on 5-6-5 colours.
#include "engine/palette/colour_effects.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t CHANNEL_MAX = 255;
// A light grey on map 1 is dimmed to this share of the factor.
constexpr double GREY_RULE_SHARE = 0.7;
// How far a player variant pulls a dark channel toward the player's colour; brighter channels move more.
constexpr double PLAYER_PULL = 0.05;
// A soldier's tint channel k gives mean x k / SOLDIER_TINT_UNIT.
constexpr int64_t SOLDIER_TINT_UNIT = 250;

// A computed channel truncated toward zero and clamped to 0..high; not-a-number gives 0.
int32_t truncateToChannel(double value, int32_t high = CHANNEL_MAX) {
    if (!(value > 0.0))
        return 0;
    if (value >= static_cast<double>(high))
        return high;
    return static_cast<int32_t>(value);
}

int32_t scaleChannel(int32_t channel, double factor, int32_t high = CHANNEL_MAX) {
    return truncateToChannel(static_cast<double>(channel) * factor, high);
}

ColourChannels scaleChannels(ColourChannels c, double factor, int32_t high = CHANNEL_MAX) {
    return {scaleChannel(c.red, factor, high), scaleChannel(c.green, factor, high),
            scaleChannel(c.blue, factor, high)};
}

int32_t tintChannel(int32_t channel, int32_t target, double weight) {
    // The pull is truncated toward zero before it is added; a wild weight cannot push it past the range.
    double pull = (static_cast<double>(target) - static_cast<double>(channel)) * weight;
    if (!(pull == pull))
        pull = 0.0;
    pull = std::clamp(pull, -2.0 * CHANNEL_MAX, 2.0 * CHANNEL_MAX);
    return truncateToChannel(static_cast<double>(channel + static_cast<int32_t>(pull)));
}

} // namespace

ColourChannels splitColour(uint16_t colour) {
    return {(colour >> 8) & 0xF8, (colour >> 3) & 0xFC, (colour & 0x1F) << 3};
}

uint16_t packColour(ColourChannels c) {
    return static_cast<uint16_t>((c.red & 0xF8) << 8 | (c.green & 0xFC) << 3 | c.blue >> 3);
}

int32_t colourMean(ColourChannels c) {
    return (c.red + c.green + c.blue) / 3;
}

int32_t colourSpread(ColourChannels c) {
    return std::max({std::abs(c.red - c.blue), std::abs(c.blue - c.green), std::abs(c.red - c.green)});
}

void scaleColours(uint16_t* colours, size_t count, double factor) {
    for (size_t i = 0; i < count; ++i)
        colours[i] = packColour(scaleChannels(splitColour(colours[i]), factor));
}

void scaleColoursGreyRule(uint16_t* colours, size_t count, double factor, bool mapOne) {
    const double greyFactor = factor * GREY_RULE_SHARE;
    for (size_t i = 0; i < count; ++i) {
        const ColourChannels c = splitColour(colours[i]);
        const int32_t mean = colourMean(c);
        const bool lightGrey = mapOne && mean > 100 && colourSpread(c) < mean / 4;
        colours[i] = packColour(scaleChannels(c, lightGrey ? greyFactor : factor));
    }
}

void tintColours(uint16_t* colours, size_t count, const PaletteTint& tint) {
    const double weight = static_cast<double>(tint.weight);
    if (!(weight != 0.0)) // no pull (a weight that is not a number pulls nothing either)
        return;
    for (size_t i = 0; i < count; ++i) {
        const ColourChannels c = splitColour(colours[i]);
        colours[i] =
            packColour({tintChannel(c.red, tint.red, weight), tintChannel(c.green, tint.green, weight),
                        tintChannel(c.blue, tint.blue, weight)});
    }
}

void makeHighlightColours(const uint16_t* base, uint16_t* highlight, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const ColourChannels c = splitColour(base[i]);
        const int32_t light = (colourMean(c) + CHANNEL_MAX) / 4;
        const auto lift = [light](int32_t channel) { return std::min(CHANNEL_MAX, (light + channel) / 2); };
        highlight[i] = packColour({lift(c.red), lift(c.green), lift(c.blue)});
    }
}

void makeSoldierVariant(const uint16_t* base, const int32_t k[3], uint16_t* variant) {
    for (size_t i = 0; i < PALETTE_COLOURS; ++i) {
        const ColourChannels c = splitColour(base[i]);
        const int32_t mean = colourMean(c);
        if (k[0] == -1 || colourSpread(c) > mean / 5) {
            variant[i] = base[i];
            continue;
        }
        const auto tinted = [mean](int32_t tintChannel) {
            return static_cast<int32_t>(
                std::clamp<int64_t>(int64_t{mean} * tintChannel / SOLDIER_TINT_UNIT, 0, CHANNEL_MAX));
        };
        variant[i] = packColour({tinted(k[0]), tinted(k[1]), tinted(k[2])});
    }
}

void makePlayerVariant(const uint16_t* base, uint16_t playerColour, uint16_t* variant) {
    const ColourChannels t = splitColour(playerColour);
    // Split channels are at most 252, so the divisor stays above zero.
    const auto pull = [](int32_t channel, int32_t target) {
        const double c = static_cast<double>(channel);
        return truncateToChannel(c + PLAYER_PULL * (static_cast<double>(target) - c) / (1.0 - c / 255.0));
    };
    for (size_t i = 0; i < PALETTE_COLOURS; ++i) {
        const ColourChannels c = splitColour(base[i]);
        variant[i] = packColour({pull(c.red, t.red), pull(c.green, t.green), pull(c.blue, t.blue)});
    }
}

void scaleAlphaColours(uint32_t* entries, size_t count, double factor) {
    for (size_t i = 0; i < count; ++i) {
        const int32_t opacityRoom = CHANNEL_MAX - static_cast<int32_t>((entries[i] >> 16) & 0xFF);
        const ColourChannels c =
            scaleChannels(splitColour(static_cast<uint16_t>(entries[i])), factor, opacityRoom);
        entries[i] = (entries[i] & 0xFFFF0000u) | packColour(c);
    }
}
