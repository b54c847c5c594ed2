#pragma once
// 16-bit display pixels to 8-bit RGB. The display format is given by its three channel masks
// (5-6-5, 5-5-5, red and blue in either order); each channel is widened by shifting its top bit to
// bit 7, so a 5-bit 31 becomes 248 and a 6-bit 63 becomes 252.
#include <cstdint>

struct PixelFormat16 {
    uint32_t redMask = 0xF800;
    uint32_t greenMask = 0x07E0;
    uint32_t blueMask = 0x001F;

    // The given masks; all three zero stands for 5-6-5, as with a window that names no format.
    static PixelFormat16 fromMasks(uint32_t red, uint32_t green, uint32_t blue);
};

struct Rgb8 {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    bool operator==(const Rgb8&) const = default;
};

// Converts one format's pixels; the channel positions are worked out once.
class PixelConverter {
  public:
    explicit PixelConverter(const PixelFormat16& format);
    Rgb8 toRgb(uint16_t pixel) const;
    // count pixels to 3 bytes each, red first.
    void rowToRgb24(const uint16_t* pixels, int32_t count, uint8_t* out) const;
    // count pixels to 0xFFRRGGBB words.
    void rowToArgb32(const uint16_t* pixels, int32_t count, uint32_t* out) const;

  private:
    struct Channel {
        uint16_t mask = 0;
        int lowBit = 0;
        int width = 0;
        uint8_t widen(uint16_t pixel) const;
    };
    Channel red_, green_, blue_;
};
