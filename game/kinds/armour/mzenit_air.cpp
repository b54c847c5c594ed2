// The mobile anti-aircraft vehicle's air step: before the ground work of the standing and moving orders
// it looks for a hostile plane; while it has one it raises its barrels, leads the plane and fires at it,
// and the order's ground work waits.
#include "engine/math/maths.h"
#include "game/kinds/armour/armour_kinds.h"
#include "game/kinds/avia.h"
#include "game/units/fire_solution.h"
#include "game/world/desc/gun_vehicle_desc.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Pixels beyond the anti-aircraft range in which a plane may still be chosen, at a penalty.
constexpr int32_t AIR_SCAN_EXTRA_RANGE = 256;
constexpr uint8_t BARRELS_DOWN = 0;
constexpr uint8_t BARRELS_RAISED = 1;

// Octagonal length of a vector of whole pixels.
int32_t octagonal(int32_t a, int32_t b) {
    a = std::abs(a);
    b = std::abs(b);
    return std::max(a, b) + std::min(a, b) / 2;
}

// The orders whose run starts with the air step.
bool hasAirStep(UnitOrder order) {
    switch (order) {
    case ORDER_STOP:
    case ORDER_MOVE:
    case ORDER_ATTACK_MOVE:
    case ORDER_COUNTERATTACK:
    case ORDER_MOVE_FORMATION:
        return true;
    default:
        return false;
    }
}

// With a plane engaged the order does no ground work: a standing vehicle is done for this tick, a
// moving one drives on, and the others halt where they are.
bool runWhileEngaged(MzenitUnit& unit, UnitOrder current) {
    switch (current) {
    case ORDER_STOP:
        return true;
    case ORDER_MOVE:
        return unit.Vehicle::runOrder(ORDER_MOVE);
    default:
        if (unit.goal.kind != GOAL_KIND_NONE)
            unit.clearGoal();
        return false;
    }
}
} // namespace

bool MzenitUnit::runOrder(UnitOrder current) {
    if (!hasAirStep(current))
        return GunVehicleUnit::runOrder(current);
    if ((state & UNIT_HOLD_FIRE) != 0 || !canAttack() || !hasAirAmmunition()) {
        barrelSet = BARRELS_DOWN;
        return GunVehicleUnit::runOrder(current);
    }
    chooseAirTarget(airScanCountdown, *this, airMinRange(), airRange(), airTarget, AIR_SCAN_EXTRA_RANGE);
    if (airTarget == nullptr) {
        barrelSet = BARRELS_DOWN;
        return GunVehicleUnit::runOrder(current);
    }
    barrelSet = BARRELS_RAISED;
    (void)engagePlane(*airTarget);
    return runWhileEngaged(*this, current);
}

bool MzenitUnit::engagePlane(Avia& plane) {
    const int32_t speed = airShotSpeed();
    // The flight time divides by the shell's speed; a description without one is refused at link, and a
    // vehicle whose skill still leaves none cannot lead.
    if (speed <= 0)
        return false;
    const FireSolution& s = g_fireSolution;
    const auto dx = static_cast<int32_t>(plane.x - static_cast<float>(s.shooterX));
    const auto dy = static_cast<int32_t>(plane.y - static_cast<float>(s.shooterY));
    const auto height = static_cast<int32_t>(plane.height);
    const int32_t distance = octagonal(octagonal(dx, dy), height);
    const int32_t flight = distance / speed;
    const float lead = static_cast<float>(flight) * plane.speed;
    const auto x = static_cast<int32_t>(plane.x + static_cast<float>(mathCos(plane.heading)) * lead);
    const auto y = static_cast<int32_t>(plane.y + static_cast<float>(mathSin(plane.heading)) * lead);
    FireSolution::aimAtAirPoint(0, effectiveSkill(), x, y, height, mzenitDesc().airWeapon);
    if (s.direction != turretDir) {
        wantedTurretDir = static_cast<uint8_t>(s.direction);
        return false;
    }
    if ((s.flags & FIRE_MAY_FIRE) == 0 || fireTimers[0].timer > 0)
        return false;
    // The shot restarts weapon 1's timer with the anti-aircraft weapon's reload and burst.
    if (FireSolution::fireShot(fireTimers[0]) == nullptr)
        return false;
    flashNextBarrel();
    return true;
}
