/*
 * Writes flat colours into a picture's pixels, clipping by loop limits or by a test of the point,
 * so callers may pass shapes that lie partly or wholly outside.
 */
#include "tools/sprite/picture_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void fillRect(SpritePicture& picture, int32_t left, int32_t top, int32_t width, int32_t height,
              uint32_t rgb) {
    for (int32_t y = std::max(top, 0); y < top + height && y < picture.height; ++y)
        for (int32_t x = std::max(left, 0); x < left + width && x < picture.width; ++x)
            picture.at(x, y) = rgb;
}

void outline(SpritePicture& picture, int32_t left, int32_t top, int32_t width, int32_t height, uint32_t light,
             uint32_t dark) {
    // The dark sides come last, so the top right and bottom left corners end up dark.
    fillRect(picture, left, top, width, 1, light);
    fillRect(picture, left, top, 1, height, light);
    fillRect(picture, left, top + height - 1, width, 1, dark);
    fillRect(picture, left + width - 1, top, 1, height, dark);
}

void plot(SpritePicture& picture, int32_t x, int32_t y, uint32_t rgb) {
    if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
        picture.at(x, y) = rgb;
}

void line(SpritePicture& picture, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb) {
    // One step per pixel of the longer axis leaves no gaps; equal ends give 0 steps, so the
    // division is skipped and one pixel is plotted.
    const int32_t steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int32_t i = 0; i <= steps; ++i) {
        const int32_t x = steps == 0 ? x0 : x0 + (x1 - x0) * i / steps;
        // From (0, 0) to (4, 2) the truncated y runs 0, 0, 1, 1, 2.
        const int32_t y = steps == 0 ? y0 : y0 + (y1 - y0) * i / steps;
        plot(picture, x, y, rgb);
    }
}

void ring(SpritePicture& picture, double cx, double cy, double radius, double thickness, uint32_t rgb) {
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            // The inner edge is excluded, so rings of radius 5 and 4 with thickness 1 share no
            // pixel.
            if (d <= radius && d > radius - thickness)
                picture.at(x, y) = rgb;
        }
}

void disc(SpritePicture& picture, double cx, double cy, double radius, uint32_t rgb) {
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x)
            if (std::hypot(x - cx, y - cy) <= radius)
                picture.at(x, y) = rgb;
}

double pixelScatter(int32_t x, int32_t y, int32_t seed) {
    // Unsigned products wrap, so negative coordinates work too; the low 16 bits give at most 65535
    // / 65536, below 1.
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 static_cast<uint32_t>(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return (h & 0xFFFFu) / 65536.0;
}
