// The display's pixel format: the fields every blend derives from the channel masks, and the
// conversion of 5-6-5 colours into that format.
#include "draw/draw_local.h"

#include <algorithm>
#include <bit>
#include <iterator>

namespace {

// 5-6-5 magenta, the transparent key: kept as it is by the keyed conversion.
constexpr uint16_t TRANSPARENT_KEY = 0xF81F;

// Zero bits above the highest set bit, counted from bit 15; 16 for an empty mask.
uint16_t channelShift(uint16_t mask) {
    return static_cast<uint16_t>(std::countl_zero(mask));
}

uint16_t highestBit(uint16_t mask) {
    return mask == 0 ? 0 : static_cast<uint16_t>(0x8000u >> channelShift(mask));
}

uint16_t lowestBit(uint16_t mask) {
    return static_cast<uint16_t>(mask & (~mask + 1u));
}

void storeTwice(uint16_t (&field)[2], uint32_t value) {
    field[0] = static_cast<uint16_t>(value);
    field[1] = static_cast<uint16_t>(value);
}

// Each channel of a 5-6-5 colour, top-aligned and cut to the display channel's width.
uint16_t convertColour(const ScreenDesc& desc, uint32_t colour) {
    const uint32_t red = ((colour & 0xF800u) >> desc.redShift) & desc.redMask[0];
    const uint32_t green = (((colour & 0x07E0u) << 5) >> desc.greenShift) & desc.greenMask[0];
    const uint32_t blue = (((colour & 0x001Fu) << 11) >> desc.blueShift) & desc.blueMask[0];
    return static_cast<uint16_t>(red | green | blue);
}

} // namespace

void setPixelFormatMasks(uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
    ScreenDesc& desc = screenDesc();
    // A desktop deeper than 16 bits would give wider masks; the rings hold 16-bit pixels only.
    const uint16_t red = static_cast<uint16_t>(redMask);
    const uint16_t green = static_cast<uint16_t>(greenMask);
    const uint16_t blue = static_cast<uint16_t>(blueMask);
    storeTwice(desc.redMask, red);
    storeTwice(desc.greenMask, green);
    storeTwice(desc.blueMask, blue);
    desc.redShift = channelShift(red);
    desc.greenShift = channelShift(green);
    desc.blueShift = channelShift(blue);

    const uint16_t top = highestBit(red) | highestBit(green) | highestBit(blue);
    const uint16_t low = lowestBit(red) | lowestBit(green) | lowestBit(blue);
    storeTwice(desc.topBits, top);
    storeTwice(desc.lowBits, low);
    storeTwice(desc.notTopBits, static_cast<uint16_t>(~top));
    storeTwice(desc.notLowBits, static_cast<uint16_t>(~low));

    // Five 5-bit steps of blue and two of green, each counted from its channel's top bit.
    const uint32_t tint = ((5u << 11) >> desc.blueShift) + ((2u << 11) >> desc.greenShift);
    storeTwice(desc.shadeTint, tint);

    // The channel in the middle by position goes to the upper half, the outer two to the lower.
    struct Channel {
        uint16_t shift;
        uint16_t mask;
    };
    Channel channels[3] = {{desc.redShift, red}, {desc.greenShift, green}, {desc.blueShift, blue}};
    std::stable_sort(std::begin(channels), std::end(channels),
                     [](const Channel& a, const Channel& b) { return a.shift < b.shift; });
    desc.spreadMask = (uint32_t{channels[1].mask} << 16) | channels[0].mask | channels[2].mask;
    desc.spreadTopBits = desc.spreadMask & ((uint32_t{top} << 16) | top);
}

void convertRowKeyed(const uint16_t* src, uint16_t* dst, int32_t count) {
    if (src == nullptr || dst == nullptr)
        return;
    const ScreenDesc& desc = screenDesc();
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t colour = src[i];
        dst[i] = colour == TRANSPARENT_KEY ? colour : convertColour(desc, colour);
    }
}

void convertRow(const uint32_t* src, uint32_t* dst, int32_t count) {
    if (src == nullptr || dst == nullptr)
        return;
    const ScreenDesc& desc = screenDesc();
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t converted = convertColour(desc, src[i] & 0xFFFFu);
        dst[i] = (dst[i] & 0xFFFF0000u) | converted;
    }
}
