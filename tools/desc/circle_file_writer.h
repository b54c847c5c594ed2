#pragma once
// The writer of "circ64.dat", the sight circles of the fog of war: for each radius 1..63 in order a
// little-endian u16 point count, then that many points of three bytes (i8 dx, i8 dy, u8 direction in
// 1/256 turn, 0 along +x, 64 along +y).
#include "game/world/map/visibility.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using VisCircleSet = std::array<std::vector<VisPoint>, VIS_CIRCLE_RADII>; // index = radius; 0 not written

// The file's bytes; a circle of more than 65535 points is cut to 65535.
std::vector<uint8_t> encodeCircleFile(const VisCircleSet& circles);
// The cells on the circle of each radius around (0, 0), listed once each by angle from +x toward +y,
// so that the first half runs across the columns from +r to -r. The centre is never a point.
VisCircleSet realCircles();
// Writes the file; false when it cannot be written.
bool writeCircleFile(const std::string& path, const VisCircleSet& circles);
