#pragma once
// The pictures the sprite tools encode: 24-bit RGB with a transparent key colour, an optional alpha
// channel and an optional mark of pixels that a 6-bit frame draws blended with the ground; and the
// conversions between 24-bit colours and the 5-6-5 colours that palettes and direct frames store.
#include <cstddef>
#include <cstdint>
#include <vector>

// Magenta: pixels of this colour are transparent unless the encoder is told another key.
constexpr uint32_t SPRITE_KEY_RGB = 0xFF00FF;

struct SpritePicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> rgb;    // 0xRRGGBB per pixel, row by row (the top byte is ignored)
    std::vector<uint8_t> alpha;   // empty, or per pixel 0 (transparent) to 255 (opaque)
    std::vector<uint8_t> blended; // empty, or per pixel non-zero: drawn as the mean with the ground

    SpritePicture() = default;
    // A picture of one colour, opaque.
    SpritePicture(int32_t width, int32_t height, uint32_t fill = SPRITE_KEY_RGB);

    uint32_t& at(int32_t x, int32_t y) { return rgb[static_cast<size_t>(y) * width + x]; }
    uint32_t at(int32_t x, int32_t y) const { return rgb[static_cast<size_t>(y) * width + x]; }
    uint8_t alphaAt(int32_t x, int32_t y) const {
        return alpha.empty() ? 255 : alpha[static_cast<size_t>(y) * width + x];
    }
    bool blendedAt(int32_t x, int32_t y) const {
        return !blended.empty() && blended[static_cast<size_t>(y) * width + x] != 0;
    }
    // Fully transparent: the key colour or alpha 0.
    bool transparentAt(int32_t x, int32_t y, uint32_t key) const {
        return (at(x, y) & 0xFFFFFFu) == (key & 0xFFFFFFu) || alphaAt(x, y) == 0;
    }
};

// Each channel rounded to its nearest 5-6-5 step.
uint16_t rgbTo565(uint32_t rgb);
// Each channel of a 5-6-5 colour spread over 8 bits.
uint32_t rgbFrom565(uint16_t colour);
