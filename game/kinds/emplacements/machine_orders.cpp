// The emplacement's orders and what it tells the interface and the group commands: the commands it
// offers, what a click on a unit means for it and which actions it can do.
#include "game/kinds/emplacements/emplacement_kinds.h"
#include "game/kinds/emplacements/machine_unit.h"

#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/view/view.h"
#include "game/world/desc/static_kind_desc.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/players.h"

#include <optional>

namespace {
constexpr int32_t COMMAND_CODE_GUNNER = 9; // the gunner's button, offered always
constexpr int32_t ALWAYS_OFFERED[] = {COMMAND_CODE_STOP, COMMAND_CODE_HOLD_FIRE, COMMAND_CODE_GUNNER};
constexpr int32_t ACTION_LET_GUNNER_OUT = 26;
constexpr int32_t ACTION_ENEMY_ONLY = 1; // canDoAction 9 on a unit that is not an enemy
constexpr int32_t LEAVE_SCATTER = 3;     // cells around the emplacement an ordered-out gunner walks to
constexpr int32_t UNLOAD_SCATTER = 1;    // ... one unloaded onto the emplacement's own cell

// An owner outside the players, or an id of 16 and up, is answered with false before the mask is
// indexed or shifted, so both tests must stay in front of it.
bool isEnemy(uint32_t of, uint32_t other) {
    return of < static_cast<uint32_t>(PLAYER_COUNT) && other < 16u &&
           ((playerEnemyMask[of] >> other) & 1u) != 0;
}

uint16_t pixelOfCell(int32_t cell) {
    return static_cast<uint16_t>(cell * CELL_PIXELS);
}

// A visible enemy in the gun's range window, with ammunition to fire at it.
bool reachesEnemy(MachineUnit& machine, Unit* unit) {
    // The null test comes first because the later ones read the unit; the distance is taken to its
    // aim point, not its cell.
    return unit != nullptr && unit->isVisibleEnemyOf(machine.owner) && machine.hasAmmoForShot() &&
           machine.isInRangeWindow(machine.aimDistanceTo(*unit));
}

// A walk of the gunner who has just left: to the cell (pixels of its corner).
void sendTo(Unit& soldier, int32_t x, int32_t y) {
    soldier.queueOrderAt(ORDER_MOVE_FORMATION, pixelOfCell(x), pixelOfCell(y), nullptr);
}

// Whether the order's unit may be entered by the gunner once out: another emplacement or a towed gun.
bool isPostForGunner(const Unit* unit) {
    return unit != nullptr && (unit->desc->hasFlag(UDF_MACHINE) || unit->desc->hasFlag(UDF_GUN));
}
} // namespace

void MachineUnit::listActions(FlagSet96& actions) {
    for (const int32_t code : ALWAYS_OFFERED)
        actions.set(code);
    // Morale exactly at moraleNoAttack already withdraws the attack command; it has to be above.
    if (hasAmmoForShot() && morale > desc->moraleNoAttack)
        actions.set(COMMAND_CODE_ATTACK);
}

int32_t MachineUnit::classifyTarget(const TargetQuery& query) {
    return reachesEnemy(*this, query.target) ? ACTION_ATTACK_UNIT : 0;
}

int32_t MachineUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    // The target is tested afresh, so an attack classified earlier is refused once the unit has
    // left the range window or the ammunition has run out.
    return action == ACTION_ATTACK_UNIT && reachesEnemy(*this, query.target) ? ACTION_POSSIBLE
                                                                             : ACTION_IMPOSSIBLE;
}

int32_t MachineUnit::actionCost(int32_t, int32_t, int32_t, ActionTarget, bool) {
    return ACTION_COST_NO_COMMANDS;
}

int32_t MachineUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    Unit* unit = target.unit();
    switch (action) {
    case ACTION_LET_OUT: {
        const std::optional<uint32_t> id = target.value();
        // The target's value here is the id in the gunner's crew record, not a unit; startOrder
        // makes the same comparison for ORDER_LET_ONE_OUT.
        return hasGunner() && id.has_value() && *id == gunner.id ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    }
    case ACTION_LET_GUNNER_OUT:
        return hasGunner() && unit != this ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    case ACTION_ATTACK_UNIT:
        if (!hasAmmoForShot())
            return ACTION_IMPOSSIBLE;
        // With no unit named the question is only whether the gun could attack at all, so
        // ammunition decides and range is not asked.
        if (unit == nullptr)
            return ACTION_POSSIBLE;
        if (!unit->isVisibleTargetFor(owner) || !isInRangeWindow(aimDistanceTo(*unit)))
            return ACTION_IMPOSSIBLE;
        // A visible unit in range that is no enemy gets its own answer, distinct from impossible.
        return isEnemy(owner, unit->owner) ? ACTION_POSSIBLE : ACTION_ENEMY_ONLY;
    case ACTION_ATTACK_POINT:
        // x and y are map pixels, measured from the emplacement against the same window as a
        // unit's distance.
        return desc->canAttackPoint != 0 && hasAmmoForShot() &&
                       isInRangeWindow(octagonalDistance(x - pixelX(), y - pixelY()))
                   ? ACTION_POSSIBLE
                   : ACTION_IMPOSSIBLE;
    case ACTION_GO_INTO:
        return isAlive() && hasGunner() && unit != nullptr && desc->canEnter(*unit->desc) ? ACTION_POSSIBLE
                                                                                          : ACTION_IMPOSSIBLE;
    case ACTION_PICK_UP:
        // There is one place, so a manned emplacement takes nobody; an empty one takes soldiers of
        // its own side, or of any side while it belongs to nobody.
        if (hasGunner())
            return ACTION_IMPOSSIBLE;
        if (unit == nullptr)
            return ACTION_POSSIBLE;
        return desc->acceptsPassenger(*unit->desc) && (unit->owner == owner || owner == UNIT_OWNER_NOBODY)
                   ? ACTION_POSSIBLE
                   : ACTION_IMPOSSIBLE;
    default:
        return ACTION_IMPOSSIBLE;
    }
}

bool MachineUnit::startOrder() {
    Unit* unit = orderTargetsUnit(order) ? unitByHandle(orderTarget) : nullptr;
    switch (order) {
    case ORDER_STOP:
        idle();
        return true;
    case ORDER_ATTACK_UNIT:
        // Range and ammunition are not checked at the start: runAttackUnit ends the order when the
        // fire solution shows a hindrance.
        if (unit == nullptr || unit == this || !unit->isVisibleTargetFor(owner))
            return false;
        target = unit;
        return true;
    case ORDER_ATTACK_GROUND:
        return true;
    case ORDER_UNLOAD:
        // The point is turned from pixels into cells in place, and runUnload reads it as cells.
        // This must happen once per order, since a second pass would divide the cell numbers
        // again.
        orderPoint = packOrderPoint(static_cast<uint16_t>(orderPointX(orderPoint) / CELL_PIXELS),
                                    static_cast<uint16_t>(orderPointY(orderPoint) / CELL_PIXELS));
        // A target he cannot man is dropped, so runUnload sends him to the cell instead.
        if (!isPostForGunner(unit))
            orderTarget = UNIT_HANDLE_NONE;
        return true;
    case ORDER_GOIN:
        return canBeLoadedInto(*this, unit);
    case ORDER_LET_ONE_OUT:
        if (!hasGunner() || orderTarget.value != gunner.id)
            return false;
        // The crew id has served its purpose and is no unit handle, so it does not stay in the
        // target field.
        orderTarget = UNIT_HANDLE_NONE;
        return true;
    default:
        return false;
    }
}

bool MachineUnit::runOrder(UnitOrder current) {
    switch (current) {
    case ORDER_STOP:
        // The watch needs a gunner: its mending step reads his description, which is null in an
        // empty emplacement.
        if (hasGunner())
            watchStep();
        return true;
    case ORDER_ATTACK_UNIT:
        return runAttackUnit();
    case ORDER_ATTACK_GROUND:
        return runAttackGround();
    case ORDER_UNLOAD:
        return runUnload();
    case ORDER_GOIN:
        return runLoadIntoTarget(*this, true);
    case ORDER_LET_ONE_OUT:
        return runLetGunnerOut();
    default:
        return true;
    }
}

bool MachineUnit::runUnload() {
    // Letting the gunner out changes the owner: what the order asks is read first.
    Unit* post = unitByHandle(orderTarget);
    const int32_t x = orderPointX(orderPoint);
    const int32_t y = orderPointY(orderPoint);
    Unit* soldier = letGunnerOut();
    // Null has two meanings: with no gunner the order is over, while a gunner still at his post
    // means no unit could be made, and false keeps the order for another try.
    if (soldier == nullptr)
        return !hasGunner();
    if (post != nullptr) {
        // The post takes precedence over the order's point, which is then ignored.
        soldier->queueOrderAt(ORDER_GOIN, 0, 0, post);
    } else if (x != cellX || y != cellY) {
        sendTo(*soldier, x, y);
    } else {
        // Ordered out onto the emplacement's own cell, he walks to a random cell near it; the
        // coordinates start as that cell because the draw's result is not checked.
        int32_t rx = cellX, ry = cellY;
        (void)randomCellNear(cellX, cellY, UNLOAD_SCATTER, rx, ry);
        sendTo(*soldier, rx, ry);
    }
    return true;
}

bool MachineUnit::runLetGunnerOut() {
    Unit* soldier = letGunnerOut();
    // As in runUnload, the order waits while the gunner is still inside and ends if there is none.
    if (soldier == nullptr)
        return !hasGunner();
    int32_t x = cellX, y = cellY;
    (void)randomCellNear(cellX, cellY, LEAVE_SCATTER, x, y);
    sendTo(*soldier, x, y);
    return true;
}
