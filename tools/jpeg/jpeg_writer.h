#pragma once
// Writes JPEG pictures for tests and demo data on libjpeg-turbo's compressor: grey, colour, and the
// channel counts our decoder refuses (two channels, CMYK), at any width and height.
#include <cstdint>
#include <vector>

// What the picture's channels are; the pixels hold this many bytes a pixel.
enum class JpegWriterColour : uint8_t {
    Grey,       // 1 byte a pixel
    TwoChannel, // 2 bytes a pixel, stored as they are
    Rgb,        // 3 bytes a pixel (red, green, blue), stored as YCbCr
    Cmyk,       // 4 bytes a pixel, stored as CMYK with an Adobe marker
};

// Bytes a pixel of the colour.
uint32_t jpegWriterChannels(JpegWriterColour colour);

struct JpegWriterPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    JpegWriterColour colour = JpegWriterColour::Rgb;
    std::vector<uint8_t> pixels; // rows from the top, width x channels bytes each, no padding
};

struct JpegWriterOptions {
    int quality = 100; // 1 to 100
    // Every channel at full resolution; otherwise the library's default halves the colour channels.
    bool fullColourResolution = true;
    bool progressive = false;
};

// The compressed bytes of the picture; false (and nothing) when the picture's size does not match its
// pixels or the library refuses it.
[[nodiscard]] bool writeJpeg(const JpegWriterPicture& picture, const JpegWriterOptions& options,
                             std::vector<uint8_t>& out);
