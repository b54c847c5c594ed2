#pragma once
// The writer of "curvenew", the movement curves of the vehicles: 81 records in group-major order, each
// a point count byte and that many points of three little-endian i16 (x, y, spare) in 1/256 pixel from
// the corner of the cell just entered.
#include "game/units/movement_curves.h"

#include <array>
#include <string>
#include <vector>

using CurveSet = std::array<std::vector<CurvePoint>, CURVE_COUNT>; // index group * 9 + curve

// The file's bytes; a curve of more than 255 points is cut to 255.
std::vector<uint8_t> encodeCurveFile(const CurveSet& curves);
// A plain set that fits together: a step curve leads in four even steps from where the curve before it
// ended to a quarter cell short of the new cell's centre, on the line of the step; a stop curve (group 8)
// leads from there to the centre in two steps. A vehicle never drives backwards on them.
CurveSet straightCurves();
// Writes the file; false when it cannot be written.
bool writeCurveFile(const std::string& path, const CurveSet& curves);
