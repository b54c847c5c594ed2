#pragma once
// Rectangles that the interface's data files give (panel.dat, menu.dat, msgb.dat, the save progress
// layout), made safe where they are read: each coordinate is held to FILE_COORD_MIN..FILE_COORD_MAX.
// No screen reaches that far, so a valid file reads as written, while every width, centre or
// one-pixel margin that the windows and controls compute from a few coordinates stays far inside
// 32 bits.
#include "game/view/screen/screen_element.h"

#include <cstdint>

constexpr int32_t FILE_COORD_MIN = -32768;
constexpr int32_t FILE_COORD_MAX = 32767;
// A rectangle record: four signed little-endian 32-bit numbers (left, top, right, bottom).
constexpr uint32_t FILE_RECT_BYTES = 16;

// A coordinate of a file, held to the range.
constexpr int32_t fileCoord(int32_t value) {
    return value < FILE_COORD_MIN ? FILE_COORD_MIN : value > FILE_COORD_MAX ? FILE_COORD_MAX : value;
}

// The rectangle record at `record` (FILE_RECT_BYTES readable bytes), each coordinate held.
PixelRect readFileRect(const uint8_t* record);
