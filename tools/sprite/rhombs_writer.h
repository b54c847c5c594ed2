#pragma once
// Writes the terrain tile files: "rhombs.res", the tiles one after the other (tile number t at offset
// t * 1024), each the draw back-end's tile (palette indexes row by row down the diamond: 16 rows of
// 3, 7, ..., 63 pixels, then 16 rows of 61, 57, ..., 1); and "rhombs.pl", the terrain shade table:
// 64 rows of 256 little-endian 5-6-5 colours, row L the palette at light level L, where levels L and
// L + 32 are one step apart so that the back-end's dither between them smooths the light.
#include "game/world/land/rhombs.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using RhombTile = std::array<uint8_t, RHOMB_TILE_BYTES>;
using RhombColours = std::array<uint16_t, 256>; // the palette at full light, 5-6-5

// Where a tile byte is drawn, from the diamond's top corner: dx across (-31..31), dy down (0..31).
struct RhombPixel {
    int32_t dx;
    int32_t dy;
};
// The pixel of a tile byte 0..1023.
RhombPixel rhombPixelOf(size_t byte);

// Every pixel the palette index.
RhombTile flatRhomb(uint8_t colour);
// Squares of `squarePixels` on the map's pixel grid, alternating between the two palette indexes.
RhombTile checkerRhomb(uint8_t first, uint8_t second, int32_t squarePixels);

// A railway track through the middle of the cell on a tile: a ballast bed, sleepers across it and two
// rails, along map x, along map y, or both where two lines cross; the ground tile shows beside it.
enum class RailAxis : uint8_t { X, Y, CROSSING };
struct RailColours {
    uint8_t ballast;
    uint8_t sleeper;
    uint8_t rail;
};
RhombTile railRhomb(const RhombTile& ground, RailColours colours, RailAxis axis);

// A strip of an airfield's runway along map x: tarmac over the whole cell and, with `mark` not 0, a
// dashed centre line along the middle of the cell in that palette index.
RhombTile runwayRhomb(uint8_t tarmac, uint8_t mark);

// The tiles as "rhombs.res" holds them.
std::vector<uint8_t> writeRhombsRes(const std::vector<RhombTile>& tiles);
// The colour at light level 0..63: each channel scaled by ((level & 31) * 2 + (level >> 5)) / 63.
uint16_t rhombShade(uint16_t colour, int32_t level);
// The shade table as "rhombs.pl" holds it.
std::vector<uint8_t> writeRhombsPalette(const RhombColours& colours);

// Both files into the folder; false when one cannot be written.
[[nodiscard]] bool writeRhombsFiles(const std::string& folder, const std::vector<RhombTile>& tiles,
                                    const RhombColours& colours);
