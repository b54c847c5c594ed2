#pragma once
// Flat shapes for the interface's pictures: rectangles, boxes with a raised edge, single pixels,
// lines, rings and discs, each clipped to the picture.
#include "tools/sprite/sprite_picture.h"

#include <cstdint>

void fillRect(SpritePicture& picture, int32_t left, int32_t top, int32_t width, int32_t height, uint32_t rgb);
// The box's edge: light along the top and left, dark along the bottom and right.
void outline(SpritePicture& picture, int32_t left, int32_t top, int32_t width, int32_t height, uint32_t light,
             uint32_t dark);
void plot(SpritePicture& picture, int32_t x, int32_t y, uint32_t rgb);
void line(SpritePicture& picture, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t rgb);
void ring(SpritePicture& picture, double cx, double cy, double radius, double thickness, uint32_t rgb);
void disc(SpritePicture& picture, double cx, double cy, double radius, uint32_t rgb);

// A fixed scatter in [0, 1) for a pixel (and a seed), so that a grainy picture is drawn the same
// every time.
double pixelScatter(int32_t x, int32_t y, int32_t seed = 0);
