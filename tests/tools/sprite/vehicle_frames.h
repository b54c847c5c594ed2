#pragma once
// A vehicle pack's frame decoded back with the drawers' reference: 6-bit pictures and shadow masks told
// apart by their header, and the pixels a frame covers.
#include "tests/draw/sprite_reference.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

using PixelSet = std::set<std::pair<int32_t, int32_t>>;

bool isShadowFrame(const std::vector<uint8_t>& frame);
// The frame's pixels with their colours, read as a shadow mask or as 6-bit runs.
std::vector<FramePixel> decodeVehicleFrame(const std::vector<uint8_t>& frame);
// The (x, y) the frame covers.
PixelSet pixelsOf(const std::vector<uint8_t>& frame);
