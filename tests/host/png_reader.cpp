/*
 * Decodes a PNG file into an RgbImage with libpng's simplified API and gives back single pixels.
 */
#include "tests/host/png_reader.h"

#include <png.h>

uint32_t RgbImage::pixel(uint32_t x, uint32_t y) const {
    size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return (uint32_t{rgb[at]} << 16) | (uint32_t{rgb[at + 1]} << 8) | rgb[at + 2];
}

bool readPng(const std::string& path, RgbImage& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGB;
    image.width = png.width;
    image.height = png.height;
    image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
    // A row stride of 0 means rows without padding, which pixel() relies on: row y starts at y *
    // width * 3.
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    return true;
}
