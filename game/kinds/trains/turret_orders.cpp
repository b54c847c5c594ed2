// The turret's orders: the idle watch (scan, fight, turn home while the train runs, mend), the attack
// on a unit, direct and indirect fire at a point, and turning toward a point.
#include "game/kinds/trains/turret_unit.h"

#include "game/kinds/trains/huge_unit.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle_upkeep.h"

namespace {
// Checks whether an order can begin and then carries it out step by step. runOrder returns false
// while an order needs more steps, and true once it is done or cannot go on; the idle watch
// returns true each time. Each attack step aims first, because aiming fills the shared
// g_fireSolution that fire then reads.
constexpr uint8_t FIRE_HINDRANCES = FIRE_TOO_CLOSE | FIRE_OUT_OF_REACH | FIRE_NO_AMMO;

int32_t orderX(const Unit& unit) {
    return orderPointX(unit.orderPoint);
}
int32_t orderY(const Unit& unit) {
    return orderPointY(unit.orderPoint);
}
} // namespace

// Wanting the present direction cancels a turn still under way.
int32_t TurretUnit::idle() {
    wantedDirection = direction;
    return Unit::idle();
}

bool TurretUnit::startOrder() {
    switch (order) {
    case ORDER_ATTACK_UNIT: {
        Unit* target = unitByHandle(orderTarget);
        return target != nullptr && target != this &&
               canDoAction(ACTION_ATTACK_UNIT, 0, 0, target) == ACTION_POSSIBLE;
    }
    case ORDER_ATTACK_GROUND:
        return canDoAction(ACTION_ATTACK_POINT, orderX(*this), orderY(*this), nullptr) == ACTION_POSSIBLE;
    case ORDER_ROTATE:
        return true;
    // Only the turret's type is asked here; range and ammunition show up as hindrances when
    // runAttackPoint aims.
    case TURRET_ORDER_INDIRECT_FIRE:
        return firesIndirectly();
    default:
        return false;
    }
}

bool TurretUnit::runOrder(UnitOrder current) {
    switch (current) {
    case ORDER_STOP:
        watchStep();
        return true;
    case ORDER_ATTACK_UNIT:
        return runAttackUnit();
    case ORDER_ATTACK_GROUND:
        return runAttackPoint(TURRET_WEAPON_DIRECT);
    case TURRET_ORDER_INDIRECT_FIRE:
        return runAttackPoint(TURRET_WEAPON_SECOND);
    case ORDER_ROTATE:
        return runRotate();
    default:
        return true;
    }
}

void TurretUnit::watchStep() {
    if ((state & UNIT_HOLD_FIRE) != 0)
        return;
    chooseTargets();
    // True only when a shot left, so a turret still turning or reloading for a plane goes on to
    // the steps below.
    if (engagePlane())
        return;
    if (groundTarget != nullptr) {
        const uint8_t flags = aimAtUnit(*groundTarget);
        turnTowardSolution();
        if ((flags & FIRE_MAY_FIRE) != 0)
            fire();
        return;
    }
    // While the train runs the turret faces home again.
    if (huge != nullptr && (huge->state & UNIT_MOVING) != 0 && huge->canMove())
        wantedDirection = static_cast<uint8_t>(defaultDirection());
    vehicleSelfRepairStep(*this);
}

bool TurretUnit::runAttackUnit() {
    Unit* target = unitByHandle(orderTarget);
    if (target == nullptr)
        return true;
    const uint8_t flags = aimAtUnit(*target);
    // FIRE_TOO_CLOSE also stands for a direction outside the arc, so a target that leaves the arc
    // ends the order.
    if ((flags & FIRE_HINDRANCES) != 0)
        return true;
    if ((flags & FIRE_MAY_FIRE) != 0)
        fire();
    else
        turnTowardSolution();
    return false;
}

bool TurretUnit::runAttackPoint(int32_t which) {
    const uint8_t flags = aimAtPoint(orderX(*this), orderY(*this), which);
    if ((flags & FIRE_HINDRANCES) != 0)
        return true;
    if ((flags & FIRE_MAY_FIRE) != 0) {
        fire();
        // The order lasts until the burst is spent.
        return timer.burst == 0;
    }
    turnTowardSolution();
    return false;
}

bool TurretUnit::runRotate() {
    const int32_t dir = directionTo(orderX(*this), orderY(*this));
    // A point outside the arc ends the order without a turn.
    if (!isInArc(dir))
        return true;
    wantedDirection = static_cast<uint8_t>(dir);
    return direction == dir;
}
