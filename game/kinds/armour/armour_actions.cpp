// What an armoured vehicle tells the interface: the command codes its panel offers, what a click on
// the map or on a unit means for it, and whether an action can be carried out now (2), after closing
// in (1) or not at all (0). The carrier answers its towing and unloading actions before these.
#include "game/kinds/armour/armour_kinds.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/world/desc/gun_vehicle_desc.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"

namespace {

constexpr int32_t ACTION_AFTER_CLOSING_IN = 1;
// Points this close to a map edge are no place to send a vehicle.
constexpr int32_t EDGE_CELLS = 4;
constexpr int32_t EDGE_PIXELS = EDGE_CELLS * CELL_PIXELS;

// A point the vehicle may be sent to: at least four cells inside every edge of the map.
bool isInsideEdges(int32_t x, int32_t y) {
    return x >= EDGE_PIXELS && y >= EDGE_PIXELS && x / CELL_PIXELS < mapInfo.width - EDGE_CELLS &&
           y / CELL_PIXELS < mapInfo.height - EDGE_CELLS;
}

// The hull points at the point within `tolerance` direction steps.
bool hullPointsAt(const GunVehicleUnit& unit, int32_t x, int32_t y, int32_t tolerance) {
    const int32_t direction = direction32(x - unit.pixelX(), y - unit.pixelY());
    return directionDifference(unit.body, direction) <= tolerance;
}

// The distance from the vehicle to the target's aim point, with that point.
int32_t aimDistance(GunVehicleUnit& unit, Unit& target, int32_t& x, int32_t& y) {
    int32_t distance = 0;
    target.aimPoint(unit.pixelX(), unit.pixelY(), x, y, distance);
    return distance;
}

} // namespace

bool GunVehicleUnit::anyWeaponUsable() {
    return isLoaded(0) || isLoaded(1) || container.canPassengersFire(false);
}

void GunVehicleUnit::listActions(FlagSet96& actions) {
    actions.set(COMMAND_CODE_STOP);
    actions.set(COMMAND_CODE_HOLD_POSITION);
    actions.set(COMMAND_CODE_HOLD_FIRE);
    const bool mobile = disabled == 0 && canMove();
    if (mobile) {
        actions.set(COMMAND_CODE_MOVE);
        actions.set(COMMAND_CODE_ROTATE);
    }
    if (anyWeaponUsable() && morale > desc->moraleNoAttack && canAttack()) {
        actions.set(COMMAND_CODE_ATTACK);
        if (mobile)
            actions.set(COMMAND_CODE_ATTACK_MOVE);
    }
    if (canDoAction(ACTION_ALT_MODE, 0, 0, nullptr) != ACTION_IMPOSSIBLE)
        actions.set(COMMAND_CODE_MARCH);
    if (container.passengerCount > 0)
        actions.set(COMMAND_CODE_UNLOAD);
}

int32_t GunVehicleUnit::classifyTarget(const TargetQuery& query) {
    Unit* target = query.target;
    if (target != nullptr) {
        if (target->isVisibleEnemyOf(owner))
            return ACTION_ATTACK_UNIT;
        if (canDoAction(ACTION_GO_INTO, 0, 0, target) != ACTION_IMPOSSIBLE &&
            target->canDoAction(ACTION_PICK_UP, 0, 0, this) != ACTION_IMPOSSIBLE)
            return ACTION_GO_INTO;
        const int32_t pickUp = pickUpActionFor(target);
        if (pickUp != 0)
            return pickUp;
    }
    if (disabled != 0)
        return 0;
    return isInsideEdges(query.x, query.y) ? ACTION_MOVE : 0;
}

int32_t GunVehicleUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    switch (action) {
    case ACTION_ATTACK_UNIT: {
        Unit* target = query.target;
        if (!canAttack() || target == nullptr || !target->isVisibleEnemyOf(owner))
            break;
        int32_t x = 0, y = 0;
        const int32_t distance = aimDistance(*this, *target, x, y);
        for (int32_t weapon = 0; weapon < ARMOUR_WEAPONS; ++weapon) {
            if (!isLoaded(weapon))
                continue;
            if (distance > weaponRange(weapon))
                return disabled == 0 || !hasTurret() ? ACTION_AFTER_CLOSING_IN : ACTION_IMPOSSIBLE;
            if (distance >= weaponMinRange(weapon))
                return ACTION_POSSIBLE;
        }
        break;
    }
    case ACTION_MOVE: {
        if (disabled != 0 || !canMove() || !isInsideEdges(query.x, query.y))
            return ACTION_IMPOSSIBLE;
        const int32_t cell = cellIndex(query.x / CELL_PIXELS, query.y / CELL_PIXELS);
        return (mapGrid.cellObstacles[cell] & desc->walkMask) != 0 ? ACTION_IMPOSSIBLE : ACTION_POSSIBLE;
    }
    default:
        break;
    }
    return Vehicle::performOnTarget(query, action);
}

int32_t GunVehicleUnit::canAttackUnit(Unit* target) {
    if (!target->isVisibleTargetFor(owner) || !canAttack())
        return ACTION_IMPOSSIBLE;
    int32_t x = 0, y = 0;
    const int32_t distance = aimDistance(*this, *target, x, y);
    const bool living = disabled == 0;
    if (isLoaded(0) && distance >= weaponMinRange(0)) {
        if (distance <= weaponRange(0))
            return ACTION_POSSIBLE;
        return living ? ACTION_AFTER_CLOSING_IN : ACTION_IMPOSSIBLE;
    }
    if (isLoaded(1) && distance >= weaponMinRange(1)) {
        if (distance <= weaponRange(1))
            return living || hullPointsAt(*this, x, y, 1) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
        return living ? ACTION_AFTER_CLOSING_IN : ACTION_IMPOSSIBLE;
    }
    return fallbackAttack(target);
}

// The answer when neither weapon decided: the passengers fire from inside, or the vehicle can still
// drive up to the target.
int32_t GunVehicleUnit::fallbackAttack(Unit* target) {
    if (container.canPassengersFire(false))
        return ACTION_POSSIBLE;
    return canStillAttack(target, false) ? ACTION_AFTER_CLOSING_IN : ACTION_IMPOSSIBLE;
}

int32_t GunVehicleUnit::canAttackPoint(int32_t x, int32_t y) {
    const GunVehicleDesc& d = gunVehicleDesc();
    if (d.canAttackPoint == 0 || !canAttack() || !isLoaded(0))
        return ACTION_IMPOSSIBLE;
    const int32_t distance = octagonalDistance(x - pixelX(), y - pixelY());
    if (distance < weaponMinRange(0))
        return ACTION_IMPOSSIBLE;
    if (distance <= weaponRange(0))
        return ACTION_POSSIBLE;
    return disabled != 0 || d.cannotMove != 0 ? ACTION_IMPOSSIBLE : ACTION_AFTER_CLOSING_IN;
}

int32_t GunVehicleUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    switch (action) {
    case ACTION_ATTACK_UNIT:
        if (target.unit() == nullptr)
            return anyWeaponUsable() ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
        return canAttackUnit(target.unit());
    case ACTION_ATTACK_POINT:
        return canAttackPoint(x, y);
    case ACTION_ATTACK_MOVE:
        if (!anyWeaponUsable() || !canAttack())
            return ACTION_IMPOSSIBLE;
        return canDoAction(ACTION_MOVE, x, y, target);
    case ACTION_ROTATE:
        return disabled == 0 ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    case ACTION_ALT_MODE:
        return gunVehicleDesc().marchEnabled != 0 && canAttack() ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    default:
        return Vehicle::canDoAction(action, x, y, target);
    }
}

int32_t SamoUnit::canAttackUnit(Unit* target) {
    if (!target->isVisibleTargetFor(owner) || !canAttack())
        return ACTION_IMPOSSIBLE;
    int32_t x = 0, y = 0;
    const int32_t distance = aimDistance(*this, *target, x, y);
    // A gun in the hull: a vehicle that cannot turn fires only where the hull points.
    for (int32_t weapon = 0; weapon < ARMOUR_WEAPONS; ++weapon) {
        if (!isLoaded(weapon) || distance < weaponMinRange(weapon))
            continue;
        if (disabled == 0)
            return ACTION_POSSIBLE;
        // The main gun must point exactly, the second allows one step.
        const int32_t tolerance = weapon == 0 ? 0 : 1;
        if (distance <= weaponRange(weapon) && hullPointsAt(*this, x, y, tolerance))
            return ACTION_POSSIBLE;
    }
    return fallbackAttack(target);
}

int32_t SamoUnit::canAttackPoint(int32_t x, int32_t y) {
    const GunVehicleDesc& d = gunVehicleDesc();
    if (d.canAttackPoint == 0 || !canAttack() || !isLoaded(0))
        return ACTION_IMPOSSIBLE;
    const int32_t distance = octagonalDistance(x - pixelX(), y - pixelY());
    if (distance < weaponMinRange(0))
        return ACTION_IMPOSSIBLE;
    const bool inRange = distance <= weaponRange(0);
    if (disabled != 0)
        return inRange && hullPointsAt(*this, x, y, 0) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    return inRange ? ACTION_POSSIBLE : ACTION_AFTER_CLOSING_IN;
}
