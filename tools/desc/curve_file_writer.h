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
// A plain set: a vehicle that stepped in direction g (0..7) drives in four even steps from the cell's
// edge it came through to the centre, whatever its step before; group 8 (stop) closes in on the centre
// in two steps from where the step before left it.
CurveSet straightCurves();
// Writes the file; false when it cannot be written.
bool writeCurveFile(const std::string& path, const CurveSet& curves);
