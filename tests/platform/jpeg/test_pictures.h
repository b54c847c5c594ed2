#pragma once
// Pictures for the decoder's tests, compressed by the project's JPEG writer, and one decode of the
// platform layer from start to end.
#include "platform/jpeg/jpeg.h"
#include "tools/jpeg/jpeg_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// The value of a smooth ramp from 0 to 255 over count steps.
inline uint8_t rampValue(uint32_t index, uint32_t count) {
    return static_cast<uint8_t>(index * 255 / std::max<uint32_t>(count - 1, 1));
}

// Red rises from left to right, green from top to bottom, blue stays: every channel tells apart.
inline JpegWriterPicture colourRamp(uint32_t width, uint32_t height) {
    JpegWriterPicture picture{
        .width = width, .height = height, .colour = JpegWriterColour::Rgb, .pixels = {}};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            picture.pixels.push_back(rampValue(x, width));
            picture.pixels.push_back(rampValue(y, height));
            picture.pixels.push_back(96);
        }
    }
    return picture;
}

// Grey rising from the top left corner to the bottom right one.
inline JpegWriterPicture greyRamp(uint32_t width, uint32_t height) {
    JpegWriterPicture picture{
        .width = width, .height = height, .colour = JpegWriterColour::Grey, .pixels = {}};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x)
            picture.pixels.push_back(rampValue(x + y, width + height - 1));
    }
    return picture;
}

// One value in every channel of every pixel.
inline JpegWriterPicture flatPicture(uint32_t width, uint32_t height, JpegWriterColour colour,
                                     uint8_t value) {
    const size_t size = size_t{jpegWriterChannels(colour)} * width * height;
    return JpegWriterPicture{
        .width = width, .height = height, .colour = colour, .pixels = std::vector<uint8_t>(size, value)};
}

inline std::vector<uint8_t> compressed(const JpegWriterPicture& picture,
                                       const JpegWriterOptions& options = {}) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(writeJpeg(picture, options, bytes));
    return bytes;
}

// What a whole decode reported.
struct DecodeResult {
    JpegStatus parameters = JpegStatus::BadState;
    JpegStatus image = JpegStatus::BadState;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;
    JpegColour colour = JpegColour::None;
};

// Initialises a decoder, reads the parameters, then the image into the destination, and frees it.
inline DecodeResult decodeJpeg(const uint8_t* source, size_t sourceSize, uint8_t* pixels, size_t pixelsSize,
                               JpegRowOrder order = JpegRowOrder::TopFirst) {
    DecodeResult result;
    JpegProperties properties;
    EXPECT_EQ(ijlInit(properties), JpegStatus::Ok);
    properties.source = source;
    properties.sourceSize = sourceSize;
    result.parameters = ijlRead(properties, JpegReadMode::Parameters);
    result.width = properties.width;
    result.height = properties.height;
    result.channels = properties.channels;
    result.colour = properties.colour;
    properties.pixels = pixels;
    properties.pixelsSize = pixelsSize;
    properties.rowOrder = order;
    result.image = ijlRead(properties, JpegReadMode::Image);
    EXPECT_EQ(ijlFree(properties), JpegStatus::Ok);
    return result;
}
