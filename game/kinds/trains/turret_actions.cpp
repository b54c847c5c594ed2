// What the turret tells the interface and the group commands: the command codes it offers, what a
// click means for it, which actions it can do and what indirect fire costs.
#include "game/kinds/trains/turret_unit.h"

#include "game/kinds/avia.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/world/desc/huge_desc.h"
#include "game/world/map/map_grid.h"

#include <algorithm>
#include <climits>

namespace {
// Answers which commands a turret offers, what a click means, whether an action is possible and
// what an indirect shot costs; it issues no orders itself. canDoAction is the centre:
// classifyTarget and performOnTarget both ask it, and it asks itself about ACTION_ROTATE before
// allowing a shot at a point. listActions knows no target, so a command it offers can still be
// refused for a given place.
constexpr int32_t COMMAND_CODE_SALVO = 6;
constexpr int32_t ALWAYS_OFFERED[] = {COMMAND_CODE_STOP, COMMAND_CODE_ROTATE, COMMAND_CODE_HOLD_FIRE};
constexpr int32_t ACTION_POINT_FIRE = 10; // fire at a point: the group commands ask its cost as well
constexpr int32_t CELL_SHIFT = 5;

// The shift rounds down, so pixel -1 falls in cell -1 and stays off the map, where a division
// would give cell 0.
bool isOnMap(int32_t x, int32_t y) {
    return isInsideMap(x >> CELL_SHIFT, y >> CELL_SHIFT);
}

// Both limits belong to the window.
bool inWindow(int32_t distance, int32_t minimum, int32_t maximum) {
    return distance >= minimum && distance <= maximum;
}
} // namespace

void TurretUnit::listActions(FlagSet96& actions) {
    for (const int32_t code : ALWAYS_OFFERED)
        actions.set(code);
    const bool willing = moraleAllowsAttack() && hugeCanAttack();
    if (attacksDirectly() && hasAmmoFor(TURRET_WEAPON_DIRECT) && willing)
        actions.set(COMMAND_CODE_ATTACK);
    if (firesIndirectly() && hasAmmoForAnotherIndirectOrder() && willing)
        actions.set(COMMAND_CODE_SALVO);
}

int32_t TurretUnit::classifyTarget(const TargetQuery& query) {
    Unit* unit = query.target;
    // A direct attack is tried first, so a salvo is the answer only when that fails. The salvo
    // needs no unit and can be aimed at bare ground.
    if (unit != nullptr && unit->isVisibleEnemyOf(owner) && attacksDirectly() &&
        canDoAction(ACTION_ATTACK_UNIT, query.x, query.y, unit) == ACTION_POSSIBLE)
        return ACTION_ATTACK_UNIT;
    if (firesIndirectly() && canDoAction(ACTION_SALVO, query.x, query.y, unit) == ACTION_POSSIBLE)
        return ACTION_SALVO;
    return 0;
}

int32_t TurretUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    // Accepts just the two actions classifyTarget can answer and checks again, as the situation
    // may have changed since.
    if (action != ACTION_ATTACK_UNIT && action != ACTION_SALVO)
        return ACTION_IMPOSSIBLE;
    return canDoAction(action, query.x, query.y, query.target);
}

int32_t TurretUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    int32_t px = 0, py = 0;
    pixelPosition(px, py);
    switch (action) {
    case ACTION_ATTACK_UNIT: {
        Unit* unit = target.unit();
        if (!attacksDirectly() || !hasAmmoFor(TURRET_WEAPON_DIRECT) || !hugeCanAttack() || unit == nullptr ||
            !unit->isVisibleTargetFor(owner))
            return ACTION_IMPOSSIBLE;
        int32_t tx = 0, ty = 0, distance = 0;
        // The distance comes from the unit's aim point; x and y play no part in this case.
        unit->aimPoint(px, py, tx, ty, distance);
        return inWindow(distance, weaponMinRange(TURRET_WEAPON_DIRECT), weaponMaxRange(TURRET_WEAPON_DIRECT))
                   ? ACTION_POSSIBLE
                   : ACTION_IMPOSSIBLE;
    }
    case ACTION_ATTACK_POINT:
        // The nested question ends at once, since the ACTION_ROTATE case asks nothing further of
        // canDoAction.
        if (!attacksDirectly() || !isOnMap(x, y) || canDoAction(ACTION_ROTATE, x, y, nullptr) != ACTION_POSSIBLE ||
            !hugeCanAttack() || desc->canAttackPoint == 0 || !hasAmmoFor(TURRET_WEAPON_DIRECT))
            return ACTION_IMPOSSIBLE;
        return inWindow(octagonalDistance(x - px, y - py), weaponMinRange(TURRET_WEAPON_DIRECT),
                        weaponMaxRange(TURRET_WEAPON_DIRECT))
                   ? ACTION_POSSIBLE
                   : ACTION_IMPOSSIBLE;
    case ACTION_SALVO:
        if (!firesIndirectly() || !isOnMap(x, y) || canDoAction(ACTION_ROTATE, x, y, nullptr) != ACTION_POSSIBLE ||
            !hugeCanAttack() ||
            !inWindow(octagonalDistance(x - px, y - py), weaponMinRange(TURRET_WEAPON_SECOND),
                      weaponMaxRange(TURRET_WEAPON_SECOND)))
            return ACTION_IMPOSSIBLE;
        return hasAmmoForAnotherIndirectOrder() ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    case ACTION_ROTATE:
        // Only the direction from the turret to the point counts here, not the distance.
        return isInArc(fireDirection(x - px, y - py)) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    default:
        return ACTION_IMPOSSIBLE;
    }
}

int32_t TurretUnit::actionCost(int32_t action, int32_t, int32_t, ActionTarget, bool) {
    const int32_t type = turretDesc().turretType;
    const bool indirect = type == TURRET_TYPE_GAUB || type == TURRET_TYPE_ATG_GAUB;
    // Every other turret type or action gets the fixed answer for no commands.
    if (!indirect || (action != ACTION_POINT_FIRE && action != ACTION_SALVO))
        return ACTION_COST_NO_COMMANDS;
    const int64_t orders = g_orderPool.queueLength(orderQueue);
    // The wait is one reload for each queued order plus what is left on the timer: reload 50, 3
    // orders and timer 20 give 170. A negative timer counts as 0, and 64 bits keep the product
    // from overflowing before the clamp.
    const int64_t cost = int64_t{weaponReload(TURRET_WEAPON_SECOND)} * orders + std::max<int16_t>(timer.timer, 0);
    return static_cast<int32_t>(std::clamp<int64_t>(cost, 0, INT32_MAX - 1));
}
