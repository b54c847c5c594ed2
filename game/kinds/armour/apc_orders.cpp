// The armoured carrier's orders: hitching a gun, unloading (the passengers, or the towed gun with its
// crew), unloading by itself when immobilised, and the turret at work while it waits, picks up or lets
// one out. Every other order is the family's.
#include "game/kinds/armour/armour_kinds.h"
#include "game/kinds/transport/towing.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Extra reach of the target scan (pixels) beyond each weapon's range.
constexpr int32_t SCAN_EXTRA_RANGE1 = 128;
constexpr int32_t SCAN_EXTRA_RANGE2 = 48;
constexpr bool TURN_WHILE_MOVING = true;
constexpr uint8_t PASSENGER_TURRET_DELAY = 10; // the turret holds while someone gets out
constexpr int32_t HITCH_CALL_REACH = 2;        // cells (Chebyshev): nearer, the gun is called in

} // namespace

void ApcUnit::weaponsAtWork() {
    if ((state & UNIT_HOLD_FIRE) != 0 || !canAttack())
        return;
    weaponTick(SCAN_EXTRA_RANGE1, SCAN_EXTRA_RANGE2, TURN_WHILE_MOVING);
    wantedTurretDir = fireControlIdle(TURRET_FREE, wanted).direction1;
}

bool ApcUnit::startOrder() {
    if (order != ORDER_PRICEP)
        return GunVehicleUnit::startOrder();
    Unit* gun = unitByHandle(orderTarget);
    if (gun == nullptr || gun == this || canDoAction(ACTION_HITCH, 0, 0, gun) == ACTION_IMPOSSIBLE)
        return false;
    return gun->canDoAction(ACTION_GO_INTO, 0, 0, this) > 0;
}

bool ApcUnit::runOrder(UnitOrder current) {
    switch (current) {
    case ORDER_STOP:
        queueUnloadBehind(*this);
        return GunVehicleUnit::runOrder(current);
    case ORDER_UNLOAD:
        return runUnloadOrder();
    case ORDER_WAIT_ENTRY: {
        const bool done = GunVehicleUnit::runOrder(current);
        if (!done)
            weaponsAtWork();
        return done;
    }
    case ORDER_PICKUP:
        weaponsAtWork();
        return GunVehicleUnit::runOrder(current);
    case ORDER_PRICEP:
        return runHitchOrder();
    case ORDER_LET_ONE_OUT:
        // The family's step keeps the weapons at work.
        turretDelay = std::max(turretDelay, PASSENGER_TURRET_DELAY);
        return GunVehicleUnit::runOrder(current);
    default:
        return GunVehicleUnit::runOrder(current);
    }
}

bool ApcUnit::runHitchOrder() {
    Unit* gun = unitByHandle(orderTarget);
    if (gun == nullptr || canDoAction(ACTION_HITCH, 0, 0, gun) == ACTION_IMPOSSIBLE ||
        gun->canDoAction(ACTION_GO_INTO, 0, 0, this) == ACTION_IMPOSSIBLE) {
        clearGoal();
        return true;
    }
    weaponsAtWork();
    const int32_t distance = std::max(std::abs(gun->cellX - cellX), std::abs(gun->cellY - cellY));
    if (distance < HITCH_CALL_REACH) {
        if (goal.kind != GOAL_KIND_NONE) {
            clearGoal();
            return false;
        }
        if ((state & UNIT_MOVING) != 0)
            return false;
        // The gun drives up the rest of the way; the carrier waits for it.
        gun->clearOrders();
        gun->queueOrderAt(ORDER_GOIN, 0, 0, this);
        pushOrderAt(ORDER_WAIT_ENTRY, 0, 0, gun);
        return true;
    }
    if (goal.kind < GOAL_KIND_ENTRY) {
        setGoalUnit(GOAL_KIND_PICKUP, gun);
        return false;
    }
    if (g_pathStatus == PATH_FAILED) {
        clearGoal();
        return true;
    }
    return false;
}

bool ApcUnit::runUnloadOrder() {
    weaponsAtWork();
    if (towedUnit != nullptr)
        return !runPutDown(*this, towedUnit);
    turretDelay = std::max(turretDelay, PASSENGER_TURRET_DELAY);
    return GunVehicleUnit::runOrder(ORDER_UNLOAD);
}
