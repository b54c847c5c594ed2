#pragma once
// The game's own sine, cosine, arctangents and square root. Unit directions, aiming and distances
// are computed from these, and every peer must get the same bits: they use no mathematics library,
// only double additions, multiplications and divisions in a fixed order.

// Pi as the game has it: the float 3.1415925, one unit in the last place below the float nearest
// to pi. Every pi, pi/2 and pi/4 of these functions is this value.
constexpr double MATH_PI = static_cast<double>(3.1415925f);

double mathSin(double x);
double mathCos(double x);  // mathSin(x + MATH_PI / 2)
double mathAtan(double x); // in -pi/2 .. pi/2
// Five Newton steps from a power of two: mathSqrt(0) is 1/32 and a negative value gives 0.
double mathSqrt(double v);
// The angle of the vector (x, y) in -pi .. pi; 0 when both parts are below 1e-8 in size.
double mathAtan2(double y, double x);
