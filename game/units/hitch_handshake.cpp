/*
 * Defines the shared hitch record and computes 32-step directions.
 */
#include "game/units/hitch_handshake.h"

#include "engine/math/maths.h"

HitchHandshake g_hitchHandshake;

namespace {
constexpr int32_t DIRECTIONS = 32;
} // namespace

int32_t hitchDirection(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
    const double angle = mathAtan2(static_cast<double>(toY - fromY), static_cast<double>(toX - fromX));
    // The added full turn keeps negative angles positive, so the cast rounds to nearest: -pi/2
    // gives 24.5, hence 24.
    const double turn = DIRECTIONS * (angle + 2.0 * MATH_PI) / (2.0 * MATH_PI) + 0.5;
    return static_cast<int32_t>(turn) % DIRECTIONS;
}
