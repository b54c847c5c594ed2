// The armoured vehicles' orders: how an order is accepted, and each tick of the orders the family
// carries out itself (standing and fighting, moving with the turret at work, attacking a unit or a
// point, the attack move, the counterattack and the way back from it, the formation move, turning on
// the spot and letting one occupant out). Every other order is the vehicle's.
#include "game/kinds/armour/armour_kinds.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"

#include <algorithm>

namespace {

// Extra reach of the target scan (pixels) beyond each weapon's range.
constexpr int32_t SCAN_EXTRA_RANGE1 = 128;
constexpr int32_t SCAN_EXTRA_RANGE1_ATTACK_MOVE = 192;
constexpr int32_t SCAN_EXTRA_RANGE2 = 48;
constexpr bool TURN_WHILE_MOVING = true;
// An attacker older than this draws no counterattack.
constexpr uint8_t COUNTERATTACK_ATTACKER_AGE = 64;
// The turret waits at least this long after the vehicle went idle.
constexpr uint8_t IDLE_TURRET_DELAY = 2;
constexpr uint8_t BOTH_WEAPONS = 3;
constexpr uint8_t WEAPON1_BIT = 1;
constexpr uint8_t WEAPON2_BIT = 2;

bool isMoving(const GunVehicleUnit& unit) {
    return (unit.state & UNIT_MOVING) != 0;
}

// Whether the weapons may work at all: not holding fire and enough crew to fight.
bool weaponsAllowed(GunVehicleUnit& unit) {
    return (unit.state & UNIT_HOLD_FIRE) == 0 && unit.canAttack();
}

void freeTurret(GunVehicleUnit& unit) {
    if (unit.hasTurret())
        unit.wantedTurretDir = TURRET_FREE;
}

void setTurretGoal(GunVehicleUnit& unit, uint8_t direction) {
    if (unit.hasTurret())
        unit.wantedTurretDir = direction;
}

// The effective "alarmrange" in cells.
int32_t alarmRange(const GunVehicleUnit& unit) {
    return unit.skillValue(unit.desc->alarmRange.base, unit.desc->alarmRange.spread);
}

int32_t cellDistance(const GunVehicleUnit& unit, int32_t x, int32_t y) {
    return octagonalDistance(x - unit.cellX, y - unit.cellY);
}

// The fire control of a standing or formation-moving vehicle. The turret kinds let weapon 1 choose the
// turret's direction (from none) and weapon 2 the hull's; "samo" aims both with the hull, so both
// start from where the hull is headed.
FireControlResult idleFireControl(GunVehicleUnit& unit) {
    if (unit.hasTurret())
        return unit.fireControlIdle(TURRET_FREE, unit.wanted);
    return unit.fireControlIdle(unit.wanted, unit.body);
}

// The hull direction of a vehicle at work with both weapons: toward the weapon that has something to do.
// `preferWeapon1` is set when weapon 1's direction is taken for the turret kinds.
void turnHullToWork(GunVehicleUnit& unit, const FireControlResult& fire, bool preferWeapon1) {
    if (isMoving(unit))
        return;
    if (unit.hasTurret())
        unit.setHullGoal(preferWeapon1 ? fire.direction1 : fire.direction2);
    else
        unit.setHullGoal((fire.unusable & WEAPON1_BIT) != 0 ? fire.direction2 : fire.direction1);
}

// An order that fights on goes on only while nothing else is queued behind it.
bool finishedWhenQueued(const GunVehicleUnit& unit) {
    return unit.orderQueue != ORDER_NODE_NONE;
}

bool runStop(GunVehicleUnit& unit) {
    if (unit.isUnmanned())
        return true;
    if (!weaponsAllowed(unit)) {
        unit.selfRepairStep();
        freeTurret(unit);
        return true;
    }
    unit.weaponTick(SCAN_EXTRA_RANGE1, SCAN_EXTRA_RANGE2, TURN_WHILE_MOVING);
    const FireControlResult fire = idleFireControl(unit);
    setTurretGoal(unit, fire.direction1);
    // The hull serves weapon 2, unless weapon 2 is of no use and weapon 1 has a direction.
    turnHullToWork(unit, fire, (fire.unusable & WEAPON2_BIT) != 0 && fire.direction1 != TURRET_FREE);

    Unit* attacker = unit.attacker;
    if ((unit.state & UNIT_HOLD_POSITION) == 0 && attacker != nullptr &&
        unit.attackerAge < COUNTERATTACK_ATTACKER_AGE &&
        cellDistance(unit, attacker->cellX, attacker->cellY) < alarmRange(unit)) {
        // The counterattack goes on from the next tick, from where the vehicle was struck.
        unit.order = ORDER_COUNTERATTACK;
        unit.orderTarget = unitHandle(attacker);
        unit.orderPoint =
            packOrderPoint(static_cast<uint16_t>(unit.cellX), static_cast<uint16_t>(unit.cellY));
        return false;
    }
    if ((fire.outOfRange | fire.unusable) == BOTH_WEAPONS)
        unit.selfRepairStep();
    return true;
}

bool runMove(GunVehicleUnit& unit) {
    if (unit.Vehicle::runOrder(ORDER_MOVE))
        return true;
    if (!weaponsAllowed(unit)) {
        freeTurret(unit);
        return false;
    }
    // The turret tracks and fires; the hull keeps its course.
    unit.weaponTick(SCAN_EXTRA_RANGE1, SCAN_EXTRA_RANGE2, !TURN_WHILE_MOVING);
    if (unit.targets[0] != nullptr) {
        const uint8_t flags = unit.canFireAtUnit(0);
        setTurretGoal(unit, static_cast<uint8_t>(g_fireSolution.direction));
        if ((flags & FIRE_MAY_FIRE) != 0)
            (void)unit.fireWeapon();
    } else {
        freeTurret(unit);
    }
    if (unit.targets[1] != nullptr && (unit.canFireAtUnit(1) & FIRE_MAY_FIRE) != 0)
        (void)unit.fireWeapon();
    return false;
}

bool runAttackUnit(GunVehicleUnit& unit) {
    // Without passengers there is nobody to fight from inside.
    const int32_t passengers = unit.container.passengerCount > 0 ? unit.passengersAttackStep() : 2;
    if (unit.targets[0] != nullptr && unit.canAttack()) {
        const int32_t fight = unit.chooseTarget();
        if (fight == FIGHT_ENGAGED || fight == FIGHT_CLOSING_IN)
            return false;
    }
    if (passengers == 0)
        return false;
    unit.clearGoal();
    return true;
}

bool runAttackGround(GunVehicleUnit& unit) {
    if (!unit.canAttack())
        return true;
    const int16_t x = static_cast<int16_t>(orderPointX(unit.orderPoint));
    const int16_t y = static_cast<int16_t>(orderPointY(unit.orderPoint));
    const uint8_t flags = unit.canFireAtPoint(x, y);
    const uint8_t direction = static_cast<uint8_t>(g_fireSolution.direction);
    setTurretGoal(unit, direction);
    if ((flags & FIRE_NO_AMMO) != 0) {
        unit.clearGoal();
        return true;
    }
    // A hull gun on a vehicle that cannot turn will never point elsewhere.
    if (!unit.hasTurret() && (flags & FIRE_NOT_TURNED) != 0 && unit.disabled != 0)
        return true;
    if ((flags & FIRE_OUT_OF_REACH) != 0) {
        if (unit.goal.kind != GOAL_KIND_POINT) {
            unit.setGoalPoint(GOAL_KIND_POINT, x / CELL_PIXELS, y / CELL_PIXELS);
            return false;
        }
        if (g_pathStatus == PATH_FAILED) {
            unit.clearGoal();
            return true;
        }
        return false;
    }
    unit.clearGoal();
    if (!unit.hasTurret() && !isMoving(unit))
        unit.setHullGoal(direction);
    if ((flags & FIRE_TOO_CLOSE) != 0)
        return true;
    if ((flags & FIRE_MAY_FIRE) == 0)
        return false;
    // One burst: the order ends with the shot that closes it (every shot, for a weapon without bursts).
    if (unit.fireWeapon() == nullptr)
        return false;
    return unit.fireTimers[unit.pointWeapon()].burst == 0;
}

bool runAttackMove(GunVehicleUnit& unit) {
    if (weaponsAllowed(unit)) {
        unit.weaponTick(SCAN_EXTRA_RANGE1_ATTACK_MOVE, SCAN_EXTRA_RANGE2, TURN_WHILE_MOVING);
        if (unit.targets[0] == nullptr && unit.targets[1] == nullptr)
            freeTurret(unit);
        else if (unit.attackTarget() != FIGHT_OVER)
            return false; // fighting where it stands, or closing in
    } else {
        freeTurret(unit);
    }
    if (unit.goal.kind == GOAL_KIND_POINT)
        return unit.runOrder(ORDER_MOVE);
    unit.setGoalPoint(GOAL_KIND_POINT, orderPointX(unit.orderPoint), orderPointY(unit.orderPoint));
    return false;
}

bool runCounterattack(GunVehicleUnit& unit) {
    Unit* attacker = unitByHandle(unit.orderTarget);
    const bool unheld = (unit.state & (UNIT_HOLD_FIRE | UNIT_HOLD_POSITION)) == 0;
    if (unheld && unit.canAttack() && attacker != nullptr) {
        unit.weaponTick(SCAN_EXTRA_RANGE1, SCAN_EXTRA_RANGE2, TURN_WHILE_MOVING);
        if (unit.targets[0] == nullptr && unit.targets[1] == nullptr) {
            unit.targets[0] = attacker;
            unit.targets[1] = attacker;
        }
        const int32_t fight = unit.attackTarget();
        const bool nearStrike = cellDistance(unit, orderPointX(unit.orderPoint),
                                             orderPointY(unit.orderPoint)) <= alarmRange(unit);
        if (fight == FIGHT_ENGAGED || (fight == FIGHT_CLOSING_IN && nearStrike))
            return finishedWhenQueued(unit);
    }
    // The fight is over or too far from where the vehicle was struck: back there, fighting on the way.
    unit.clearGoal();
    unit.order = ORDER_MOVE_FORMATION;
    unit.orderTarget = UNIT_HANDLE_NONE;
    return finishedWhenQueued(unit);
}

bool runMoveFormation(GunVehicleUnit& unit) {
    if (weaponsAllowed(unit)) {
        unit.weaponTick(SCAN_EXTRA_RANGE1, SCAN_EXTRA_RANGE2, TURN_WHILE_MOVING);
        const FireControlResult fire = idleFireControl(unit);
        setTurretGoal(unit, fire.direction1);
        if ((fire.outOfRange | fire.unusable) != BOTH_WEAPONS) {
            // A weapon has work: the vehicle stops for it.
            if (unit.goal.kind == GOAL_KIND_POINT)
                unit.clearGoal();
            turnHullToWork(unit, fire, (fire.unusable & WEAPON2_BIT) != 0);
            return false;
        }
    } else {
        freeTurret(unit);
    }
    if (unit.goal.kind != GOAL_KIND_POINT) {
        unit.setGoalPoint(GOAL_KIND_POINT, orderPointX(unit.orderPoint), orderPointY(unit.orderPoint));
        return false;
    }
    if (g_pathStatus == PATH_ARRIVED || g_pathStatus == PATH_FAILED) {
        unit.clearGoal();
        return true;
    }
    return false;
}

bool runRotate(GunVehicleUnit& unit) {
    (void)unit.runOrder(ORDER_STOP);
    // The stop step may have turned the order into a counterattack, which goes on from here.
    if (unit.order != ORDER_ROTATE)
        return false;
    if (isMoving(unit))
        return false;
    const int32_t dx = orderPointX(unit.orderPoint) - unit.pixelX();
    const int32_t dy = orderPointY(unit.orderPoint) - unit.pixelY();
    unit.wanted = static_cast<uint8_t>(direction32(dx, dy));
    return unit.body == unit.wanted || unit.disabled != 0;
}

// The vehicle fires where its weapons already point while someone gets out; neither turret nor hull is
// turned for it.
bool runLetOneOut(GunVehicleUnit& unit) {
    if (weaponsAllowed(unit)) {
        unit.weaponTick(SCAN_EXTRA_RANGE1, SCAN_EXTRA_RANGE2, TURN_WHILE_MOVING);
        (void)idleFireControl(unit);
    }
    return unit.Vehicle::runOrder(ORDER_LET_ONE_OUT);
}

} // namespace

int32_t GunVehicleUnit::idle() {
    if (hasTurret())
        turretDelay = std::max(turretDelay, IDLE_TURRET_DELAY);
    targets[0] = nullptr;
    targets[1] = nullptr;
    scanCountdown = 0;
    return Vehicle::idle();
}

bool GunVehicleUnit::startOrder() {
    switch (order) {
    case ORDER_ATTACK_UNIT: {
        Unit* target = unitByHandle(orderTarget);
        if (target == nullptr || target == this)
            return false;
        targets[0] = target;
        targets[1] = target;
        return Vehicle::startOrder();
    }
    case ORDER_ATTACK_GROUND:
    case ORDER_ROTATE:
        return true;
    case ORDER_ATTACK_MOVE:
    case ORDER_MOVE_FORMATION:
        // These orders keep their point as a cell.
        orderPoint = packOrderPoint(static_cast<uint16_t>(orderPointX(orderPoint) / CELL_PIXELS),
                                    static_cast<uint16_t>(orderPointY(orderPoint) / CELL_PIXELS));
        return true;
    default:
        return Vehicle::startOrder();
    }
}

bool GunVehicleUnit::runOrder(UnitOrder current) {
    switch (current) {
    case ORDER_STOP:
        return runStop(*this);
    case ORDER_MOVE:
        return runMove(*this);
    case ORDER_ATTACK_UNIT:
        return runAttackUnit(*this);
    case ORDER_ATTACK_GROUND:
        return runAttackGround(*this);
    case ORDER_ATTACK_MOVE:
        return runAttackMove(*this);
    case ORDER_COUNTERATTACK:
        return runCounterattack(*this);
    case ORDER_MOVE_FORMATION:
        return runMoveFormation(*this);
    case ORDER_ROTATE:
        return runRotate(*this);
    case ORDER_LET_ONE_OUT:
        return runLetOneOut(*this);
    default:
        return Vehicle::runOrder(current);
    }
}
