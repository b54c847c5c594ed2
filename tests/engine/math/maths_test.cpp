/*
 * Checks the engine's sine, cosine, arctangent and square root against exact bit patterns and
 * against the standard library. A golden row names a function by Fn; call sends it to the engine
 * and library sends it to std, so the same arguments give one value to compare bit for bit and
 * another to bound its error. The remaining tests pin what a table of ordinary values would miss:
 * symmetry, huge and non-finite arguments, the switch between arctangent series and the range of
 * the two-argument form.
 */
#include "engine/math/maths.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// Comparing bits is stricter than == on doubles, which takes 0.0 and -0.0 as equal.
uint64_t bitsOf(double value) {
    return std::bit_cast<uint64_t>(value);
}

enum class Fn { SIN, COS, ATAN, SQRT, ATAN2 };

// Only ATAN2 reads b; the golden rows of the other functions pass 0 for it. The return after the
// switch is reached only by a value outside the enum.
double call(Fn fn, double a, double b) {
    switch (fn) {
    case Fn::SIN:
        return mathSin(a);
    case Fn::COS:
        return mathCos(a);
    case Fn::ATAN:
        return mathAtan(a);
    case Fn::SQRT:
        return mathSqrt(a);
    case Fn::ATAN2:
        return mathAtan2(a, b);
    }
    return 0;
}

double library(Fn fn, double a, double b) {
    switch (fn) {
    case Fn::SIN:
        return std::sin(a);
    case Fn::COS:
        return std::cos(a);
    case Fn::ATAN:
        return std::atan(a);
    case Fn::SQRT:
        return std::sqrt(a);
    case Fn::ATAN2:
        return std::atan2(a, b);
    }
    return 0;
}

struct Golden {
    Fn fn;
    double a;
    double b;
    uint64_t bits;    // every peer must produce exactly these
    double tolerance; // distance allowed from the library's value
};

// Bit patterns worked out independently with IEEE doubles, step by step as the functions define them.
constexpr Golden GOLDEN[] = {
    {Fn::SIN, 1.0, 0, 0x3FEAED548F090CEE, 1e-12},        {Fn::SIN, -2.5, 0, 0xBFE326AECCDDE4DE, 1e-6},
    {Fn::SIN, 100.0, 0, 0xBFE0341CFA9D20E6, 1e-5},       {Fn::COS, 0.7, 0, 0x3FE879963882FC4A, 1e-6},
    {Fn::COS, 3.0, 0, 0xBFEFAE04C43E3551, 1e-6},         {Fn::ATAN, 0.3, 0, 0x3FD2A73A661E8EA1, 1e-9},
    {Fn::ATAN, 0.4999, 0, 0x3FDDAB1762D38AB3, 1e-6},     {Fn::ATAN, 0.5, 0, 0x3FDDAC66DCD497A7, 1e-6},
    {Fn::ATAN, 0.75, 0, 0x3FE4978F8EE271CA, 1e-6},       {Fn::ATAN, 5.0, 0, 0x3FF5F97300E11B3F, 1e-6},
    {Fn::ATAN, -0.9, 0, 0xBFE7733893C1D6A6, 1e-6},       {Fn::SQRT, 2.0, 0, 0x3FF6A09E667F3BCC, 1e-15},
    {Fn::SQRT, 0.5, 0, 0x3FE6A09E667F3BCC, 1e-15},       {Fn::SQRT, 1e6, 0, 0x408F400000000000, 0},
    {Fn::SQRT, 12345.678, 0, 0x405BC71C5EAB9ED7, 1e-12}, {Fn::ATAN2, -3.0, -4.0, 0xC003FC175C47638E, 1e-6},
    {Fn::ATAN2, 3.0, -4.0, 0x4003FC175C47638E, 1e-6},    {Fn::ATAN2, -1.0, 2.0, 0xBFDDAC66DCD497A7, 1e-6},
    {Fn::ATAN2, 5.0, 0.25, 0x3FF8555A13436B07, 1e-6},
};

TEST(Maths, GoldenValuesHaveExactBitsAndStayNearTheLibrary) {
    for (const Golden& golden : GOLDEN) {
        const double value = call(golden.fn, golden.a, golden.b);
        SCOPED_TRACE(testing::Message() << "fn " << static_cast<int>(golden.fn) << " (" << golden.a << ", "
                                        << golden.b << ") = " << value);
        EXPECT_EQ(bitsOf(value), golden.bits);
        // A tolerance of 0 asks for the library's value itself: the square root of 1e6 must be
        // exactly 1000.
        EXPECT_NEAR(value, library(golden.fn, golden.a, golden.b), golden.tolerance);
    }
}

TEST(Maths, PiIsTheFloatOneUnitBelowTheNearestToPi) {
    EXPECT_EQ(MATH_PI, 3.1415925025939941);
    // nextafter toward 0 steps down one float, from 3.14159274 to 3.14159250, so MATH_PI lies
    // about 1.5e-7 below pi.
    EXPECT_EQ(static_cast<float>(MATH_PI), std::nextafter(static_cast<float>(M_PI), 0.0f));
}

TEST(Maths, SineIsOddAndZeroAtZeroAndNearOneAtHalfPi) {
    EXPECT_EQ(bitsOf(mathSin(0.0)), bitsOf(0.0));
    EXPECT_NEAR(mathSin(MATH_PI / 2), 1.0, 1e-14);
    // This is 28 steps of 2^-53 below 1, about 3.1e-15. Most of it comes from the argument:
    // MATH_PI / 2 is 7.5e-8 short of a right angle, which alone costs about 2.8e-15.
    EXPECT_EQ(bitsOf(mathSin(MATH_PI / 2)), 0x3FEFFFFFFFFFFFE4u);
    for (double x : {0.1, 1.0, 2.0, 3.0, 4.5, 7.0, 40.0})
        EXPECT_EQ(mathSin(-x), -mathSin(x)) << x;
    EXPECT_EQ(bitsOf(mathCos(0.0)), bitsOf(mathSin(MATH_PI / 2)));
}

TEST(Maths, SineOfHugeArgumentsReducesInDoubleWithoutOverflow) {
    // Past 2^31 turns of 2 pi an integer count would overflow; the count stays a double.
    const struct {
        double x;
        uint64_t bits;
    } cases[] = {
        {3e9, 0x3FEF9566B753BED7},
        {1e10, 0x3FE0680D7B26C964},
        {-1e12, 0xBFDA6D2A8F157A4D},
        {1e300, 0x0000000000000000},
    };
    // -1e12 is about 1.6e11 turns, far beyond 2^31. The all-zero pattern for 1e300 asks for +0.0,
    // since -0.0 has its sign bit set.
    for (const auto& c : cases)
        EXPECT_EQ(bitsOf(mathSin(c.x)), c.bits) << c.x;
    EXPECT_TRUE(std::isnan(mathSin(INFINITY)));
    EXPECT_TRUE(std::isnan(mathSin(NAN)));
}

TEST(Maths, ArctangentOfOneIsTheTableConstantExactly) {
    EXPECT_EQ(bitsOf(mathAtan(1.0)), bitsOf(MATH_PI / 4));
    // MATH_PI holds a float's value, so its low 29 bits are zero, and dividing by 4 changes only
    // the exponent.
    EXPECT_EQ(bitsOf(MATH_PI / 4), 0x3FE921FB40000000u);
    EXPECT_EQ(mathAtan(0.0), 0.0);
    EXPECT_EQ(mathAtan(-2.0), -mathAtan(2.0));
}

TEST(Maths, ArctangentSwitchesToTheTableAtOneAtAHalf) {
    // Below 0.5 the series at 0 is already off by 1.8e-8, at 0.5 the series at 1 by 3.8e-8: the
    // two sides of the switch do not meet, which shows which table each one used.
    const double below = mathAtan(0.4999);
    const double at = mathAtan(0.5);
    // The 1e-15 tolerance is far smaller than either error, so each check accepts only the series
    // it names.
    EXPECT_NEAR(below - std::atan(0.4999), -1.841558261439502e-08, 1e-15);
    EXPECT_NEAR(at - std::atan(0.5), -3.776636470220751e-08, 1e-15);
}

TEST(Maths, SquareRootTakesFiveNewtonStepsFromAPowerOfTwo) {
    // For 0 a Newton step (x + 0 / x) / 2 just halves x, so five steps from 1 end at 1/32 =
    // 0.03125 rather than at 0.
    EXPECT_EQ(mathSqrt(0.0), 0.03125);
    EXPECT_EQ(mathSqrt(4.0), 2.0);
    EXPECT_EQ(mathSqrt(1.0), 1.0);
    EXPECT_EQ(mathSqrt(-1.0), 0.0); // the first step reaches 0 and stops
}

TEST(Maths, TwoArgumentArctangentSpecialCases) {
    EXPECT_EQ(mathAtan2(0.0, 0.0), 0.0);
    // Arguments this close to the origin count as the origin; the true angle here would be three
    // quarters of pi.
    EXPECT_EQ(mathAtan2(1e-9, -1e-9), 0.0);
    EXPECT_EQ(bitsOf(mathAtan2(1.0, 0.0)), bitsOf(MATH_PI / 2));
    EXPECT_EQ(bitsOf(mathAtan2(0.0, -1.0)), bitsOf(MATH_PI));
    EXPECT_EQ(bitsOf(mathAtan2(1.0, 1.0)), bitsOf(MATH_PI / 4));
    EXPECT_EQ(bitsOf(mathAtan2(-1.0, 0.0)), bitsOf(-MATH_PI / 2));
    for (double y : {-0.01, -1.0, -50.0})
        for (double x : {-0.01, -1.0, -50.0}) {
            const double angle = mathAtan2(y, x);
            EXPECT_GE(angle, -MATH_PI) << y << " " << x;
            EXPECT_LE(angle, -MATH_PI / 2) << y << " " << x;
        }
}

// The bounds are MATH_PI, not pi: std::atan2(0.0, -1.0) returns the double nearest pi and would
// already break the upper one.
TEST(Maths, TwoArgumentArctangentNeverLeavesMinusPiToPi) {
    for (double y : {-1e-300, -1e-7, 0.0, 1e-7, 3.0})
        for (double x : {-1e9, -1.0, -1e-7, 0.0, 1.0}) {
            const double angle = mathAtan2(y, x);
            EXPECT_GE(angle, -MATH_PI);
            EXPECT_LE(angle, MATH_PI);
        }
}

} // namespace
