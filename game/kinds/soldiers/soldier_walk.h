#pragma once
// The soldier's steps between the four quarters of a cell: the quarter-move table that turns a route
// direction into a step, and the quarter geometry the body and its drawing share.
#include <cstdint>

// Quarters are numbered by their half of the cell: bit 0 the half of larger x, bit 1 of larger y.
constexpr int32_t SOLDIER_QUARTER_PIXELS = 16;
constexpr int32_t SOLDIER_QUARTER_CENTRE = 7; // pixels from a quarter's corner to where a soldier stands
constexpr uint8_t SOLDIER_NO_ALTERNATIVE = 8;

// One entry of the quarter-move table: whether the step enters the neighbouring cell in the route's
// direction (and so uses that direction up), the step's own direction, and the direction tried when
// the first target quarter is taken (SOLDIER_NO_ALTERNATIVE: none).
struct QuarterMove {
    uint8_t cross;
    uint8_t step;
    uint8_t alternative;
};

// The step for a soldier in quarter q (0..3) whose route goes in direction d (0..7).
const QuarterMove& quarterMove(int32_t quarter, int32_t direction);
// The quarter a step in direction s leads to from quarter q.
int32_t quarterAfterStep(int32_t quarter, int32_t step);
// A quarter's centre inside its cell, in 1/256 pixel.
int32_t quarterCentreSubX(int32_t quarter);
int32_t quarterCentreSubY(int32_t quarter);
