/*
 * Sums fixed-length series for sine and arctangent after folding the argument into a range where
 * few terms are enough. Cosine is a shifted sine, and the two-argument arctangent divides, then
 * restores the quadrant; the square root stands apart. Rounding depends on the order of
 * operations, so even an algebraically equal rewrite can change the results.
 */
#include "engine/math/maths.h"

#include <cstdint>

static_assert(MATH_PI == 3.1415925025939941);

namespace {

constexpr int ATAN_TERMS = 20;

// Taylor coefficients of the arctangent at 0, for the powers 0 to 19.
constexpr double ATAN_AT_0[ATAN_TERMS] = {
    0.0, 1.0,       0.0, -1.0 / 3, 0.0, 1.0 / 5,   0.0, -1.0 / 7, 0.0, 1.0 / 9,
    0.0, -1.0 / 11, 0.0, 1.0 / 13, 0.0, -1.0 / 15, 0.0, 1.0 / 17, 0.0, -1.0 / 19,
};

// Taylor coefficients of the arctangent at 1, for the powers 0 to 19.
constexpr double ATAN_AT_1[ATAN_TERMS] = {
    MATH_PI / 4, 1.0 / 2,     -1.0 / 4,  1.0 / 12,   0.0,         -1.0 / 40,   1.0 / 48,
    -1.0 / 112,  0.0,         1.0 / 288, -1.0 / 320, 1.0 / 704,   0.0,         -1.0 / 1664,
    1.0 / 1792,  -1.0 / 3840, 0.0,       1.0 / 8704, -1.0 / 9216, 1.0 / 19456,
};

constexpr double HALF_PI = MATH_PI / 2;

double absolute(double v) {
    return v < 0 ? -v : v;
}

// v truncated toward zero, in double: no integer conversion that could overflow. Values of 2^52
// and more (and infinities, NaN) are integral already or stay what they are.
double truncated(double v) {
    constexpr double INTEGRAL_FROM = 4503599627370496.0; // 2^52
    // Negated so that NaN, which fails the comparison, also returns before the cast.
    if (!(absolute(v) < INTEGRAL_FROM))
        return v;
    return static_cast<double>(static_cast<int64_t>(v));
}

} // namespace

double mathSin(double x) {
    double sign = 1;
    if (x < 0) {
        sign = -1;
        x = -x;
    }
    // Whole turns to drop: for x = 7, k is 1 and about 0.717 remains.
    const double k = truncated(x * 0.5 / MATH_PI);
    x = x - 2 * k * MATH_PI;
    if (x >= MATH_PI) {
        x = x - MATH_PI;
        sign = -sign;
    }
    if (x > HALF_PI)
        x = MATH_PI - x;
    const double minusSquare = -(x * x);
    double sum = 0;
    double term = x;
    double divisor = 1;
    for (int n = 2; n <= 20; n += 2) {
        sum += term / divisor;
        term *= minusSquare;
        // Grows as 1, 6, 120: the odd factorials, up to 19! for the tenth and last term.
        divisor = divisor * n * (n + 1);
    }
    return sign * sum;
}

double mathCos(double x) {
    return mathSin(x + HALF_PI);
}

double mathAtan(double x) {
    if (x < 0)
        return -mathAtan(-x);
    if (x > 1)
        return HALF_PI - mathAtan(1 / x);
    // Picking the nearer expansion point keeps the step within -0.5 .. 0.5, where the powers
    // shrink quickly.
    const double* coefficients = x < 0.5 ? ATAN_AT_0 : ATAN_AT_1;
    const double step = x < 0.5 ? x : x - 1;
    double sum = 0;
    double power = 1;
    for (int k = 0; k < ATAN_TERMS; ++k) {
        sum += coefficients[k] * power;
        power *= step;
    }
    return sum;
}

double mathSqrt(double v) {
    double g = 1;
    if (v > 1)
        while (g * g < v)
            g *= 2;
    // The start is at or just above the root: v = 10 begins at 4, then 3.25. The zero test
    // prevents a division by zero, as after the first step for v = -1.
    for (int step = 0; step < 5 && g != 0; ++step)
        g = (g * g + v) / (2 * g);
    return g;
}

double mathAtan2(double y, double x) {
    const double ax = absolute(x);
    const double ay = absolute(y);
    if (ax < 1e-8 && ay < 1e-8)
        return 0;
    // Dividing the smaller part by the larger keeps the quotient at most 1 and the divisor above
    // zero.
    const double r = ax > ay ? mathAtan(ay / ax) : HALF_PI - mathAtan(ax / ay);
    double angle;
    if (x >= 0)
        angle = y >= 0 ? r : -r;
    else
        angle = y >= 0 ? MATH_PI - r : r - MATH_PI;
    if (angle < -MATH_PI)
        return -MATH_PI;
    if (angle > MATH_PI)
        return MATH_PI;
    return angle;
}
