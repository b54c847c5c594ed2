#pragma once
// What the plane's sources share: the single-precision pi, the heading kept in [0, 2 pi), the
// game's mathematics in single precision, the 64-step heading and the plane's description.
#include "engine/math/maths.h"

#include <cstdint>

namespace AviaMath {
constexpr float PI = static_cast<float>(MATH_PI);
constexpr float TWO_PI = 2.0f * PI;

inline float sin(float a) {
    return static_cast<float>(mathSin(a));
}
inline float cos(float a) {
    return static_cast<float>(mathCos(a));
}
inline float atan2(float y, float x) {
    return static_cast<float>(mathAtan2(y, x));
}
inline float sqrt(float v) {
    return static_cast<float>(mathSqrt(v));
}
// An angle brought into [0, 2 pi).
inline float wrapHeading(float a) {
    while (a < 0.0f)
        a += TWO_PI;
    while (a >= TWO_PI)
        a -= TWO_PI;
    return a;
}
// An angle difference brought into [-pi, pi].
inline float wrapTurn(float d) {
    while (d > PI)
        d -= TWO_PI;
    while (d < -PI)
        d += TWO_PI;
    return d;
}
// The 64-step direction of a heading (sprites, smoke and gun points).
inline int32_t direction64(float heading) {
    return static_cast<int32_t>(heading * 32.0f / PI) & 63;
}
// The 32-step direction of a heading, not masked (explosions).
inline int32_t direction32(float heading) {
    return static_cast<int32_t>(heading * 16.0f / PI);
}
// Octagonal distance: max + min / 2.
inline int32_t octagonal(int32_t a, int32_t b) {
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    return a > b ? a + b / 2 : b + a / 2;
}
} // namespace AviaMath

struct UnitContainer;
class Unit;
// The crew and passengers of one container copied into another (plane and plane unit hand them over
// both ways), for a new owner; the passengers' targets are not carried over.
void copyCargo(UnitContainer& to, const UnitContainer& from, Unit* owner);

// The speed moves towards the wanted speed by at most 0.1 a tick; once within that it takes the
// wanted speed exactly, so that a wait for the two to be equal ends.
void approachWantedSpeed(float& speed, float wanted);
