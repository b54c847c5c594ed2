#pragma once
// Reads a PNG file back as 8-bit RGB, to check what the host wrote.
#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb; // 3 bytes a pixel, rows top down

    // The pixel at (x, y) as 0xRRGGBB.
    uint32_t pixel(uint32_t x, uint32_t y) const;
};

// False when the file is missing or not a PNG.
bool readPng(const std::string& path, RgbImage& image);
