#pragma once
// The movement curves that shape every vehicle's drive from cell to cell: 9 x 9 curves, one per step
// direction just taken (the group, 0..7, or 8 to stop at the cell centre) and direction of the step
// before it (the curve, 0..8). Read from the data file "curvenew" at session start.
#include <cstdint>

constexpr int32_t CURVE_GROUPS = 9;
constexpr int32_t CURVES_PER_GROUP = 9;
constexpr int32_t CURVE_COUNT = CURVE_GROUPS * CURVES_PER_GROUP;
constexpr uint32_t CURVE_POINT_BYTES = 6;
constexpr const char* CURVE_FILE = "curvenew";

// A point of a curve, in 1/256 pixel from the corner of the cell the vehicle has just entered
// ((3840, 3840) is the cell's centre).
struct CurvePoint {
    int16_t x;
    int16_t y;
    int16_t spare;
};

struct MovementCurve {
    uint8_t count;      // points
    CurvePoint* points; // a tagged block "curve %i:%i" (curve index, group); null without points
};

// The curve of a group and curve number (both 0..8).
const MovementCurve& movementCurve(int32_t group, int32_t curve);

// Reads "curvenew": 81 records in group-major order, each a point count byte and that many 6-byte
// points. False when the file is missing (quietly) or ends inside its records ("Damaged file"); no
// curve is kept then.
[[nodiscard]] bool loadCurves();
// Frees every curve's points.
void freeCurves();
