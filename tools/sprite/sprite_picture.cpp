/*
 * Allocates pictures and converts colours between 24 bits and 5-6-5.
 */
#include "tools/sprite/sprite_picture.h"

// A width or height below 1 gives no pixels, though both fields keep the value passed.
SpritePicture::SpritePicture(int32_t w, int32_t h, uint32_t fill)
    : width(w), height(h), rgb(static_cast<size_t>(w > 0 && h > 0 ? w : 0) * (h > 0 ? h : 0), fill) {}

uint16_t rgbTo565(uint32_t rgb) {
    // 127 is half of 255 and rounds to nearest: 128 gives (3968 + 127) / 255 = 16.
    const uint32_t red = ((rgb >> 16) & 0xFFu) * 31u + 127u;
    const uint32_t green = ((rgb >> 8) & 0xFFu) * 63u + 127u;
    const uint32_t blue = (rgb & 0xFFu) * 31u + 127u;
    return static_cast<uint16_t>(((red / 255u) << 11) | ((green / 255u) << 5) | (blue / 255u));
}

uint32_t rgbFrom565(uint16_t colour) {
    const uint32_t red = ((colour >> 11) & 31u) * 255u + 15u;
    const uint32_t green = ((colour >> 5) & 63u) * 255u + 31u;
    const uint32_t blue = (colour & 31u) * 255u + 15u;
    return ((red / 31u) << 16) | ((green / 63u) << 8) | (blue / 31u);
}
