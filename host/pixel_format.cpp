/*
 * Turns channel masks into bit positions and expands pixels with them. The constructor measures
 * each mask once; the row functions then take every pixel through toRgb, which has each channel
 * widen its own bits. Nothing changes after construction, so one converter serves any number of
 * rows of its format.
 */
#include "host/pixel_format.h"

#include <bit>

PixelFormat16 PixelFormat16::fromMasks(uint32_t red, uint32_t green, uint32_t blue) {
    if (red == 0 && green == 0 && blue == 0)
        return PixelFormat16{};
    return PixelFormat16{red, green, blue};
}

namespace {
// Only the low 16 bits of a mask describe a 16-bit pixel.
uint16_t low16(uint32_t mask) {
    return static_cast<uint16_t>(mask & 0xFFFF);
}
} // namespace

uint8_t PixelConverter::Channel::widen(uint16_t pixel) const {
    if (width == 0)
        return 0;
    uint32_t value = static_cast<uint32_t>(pixel & mask) >> lowBit;
    // The spare low bits stay zero: green 0x0400 under mask 0x07E0 is 32 in 6 bits and becomes 32
    // << 2 = 128.
    return static_cast<uint8_t>(width >= 8 ? value >> (width - 8) : value << (8 - width));
}

PixelConverter::PixelConverter(const PixelFormat16& format) {
    auto layout = [](uint32_t mask32) {
        Channel channel;
        channel.mask = low16(mask32);
        // An empty mask keeps width 0, for which widen returns 0. For 0x07E0 lowBit is 5 and width
        // 6.
        if (channel.mask != 0) {
            channel.lowBit = std::countr_zero(channel.mask);
            channel.width = std::bit_width(static_cast<uint16_t>(channel.mask >> channel.lowBit));
        }
        return channel;
    };
    red_ = layout(format.redMask);
    green_ = layout(format.greenMask);
    blue_ = layout(format.blueMask);
}

Rgb8 PixelConverter::toRgb(uint16_t pixel) const {
    return Rgb8{red_.widen(pixel), green_.widen(pixel), blue_.widen(pixel)};
}

void PixelConverter::rowToRgb24(const uint16_t* pixels, int32_t count, uint8_t* out) const {
    for (int32_t i = 0; i < count; ++i) {
        Rgb8 rgb = toRgb(pixels[i]);
        out[3 * i] = rgb.red;
        out[3 * i + 1] = rgb.green;
        out[3 * i + 2] = rgb.blue;
    }
}

void PixelConverter::rowToArgb32(const uint16_t* pixels, int32_t count, uint32_t* out) const {
    for (int32_t i = 0; i < count; ++i) {
        Rgb8 rgb = toRgb(pixels[i]);
        out[i] = 0xFF000000u | (uint32_t{rgb.red} << 16) | (uint32_t{rgb.green} << 8) | rgb.blue;
    }
}
