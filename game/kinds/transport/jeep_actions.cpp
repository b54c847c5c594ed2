// What the jeep tells the interface: the command codes its panel offers, what a click on the map or on
// a unit means for it, and whether an action can be carried out now (2), after closing in (1) or not
// at all (0). It fights only through the passengers who fire from inside.
#include "game/kinds/transport/jeep_unit.h"

#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/view/view.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/map/map_grid.h"

namespace {

constexpr int32_t ACTION_AFTER_CLOSING_IN = 1;

int32_t scaledValue(const ValuePair& pair, int32_t skill) {
    return pair.base + static_cast<int32_t>((int64_t{pair.spread} * skill) >> 15);
}

// A click point the jeep may be sent to: its cell lies off the map's border rings.
bool isInsideEdges(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && isInsideMargin(x / CELL_PIXELS, y / CELL_PIXELS);
}

bool isImmobile(const JeepUnit& jeep) {
    return jeep.disabled != 0;
}

// The passenger place fires from inside and has rounds for its first weapon.
bool firesFromInside(const SoldierRecord& record) {
    return record.desc != nullptr && record.desc->hasFlag(UDF_GUNER) &&
           record.desc->soldierWeapon1 != nullptr && record.ammo1 > 0;
}

} // namespace

void JeepUnit::listActions(FlagSet96& actions) {
    actions.set(COMMAND_CODE_HOLD_POSITION);
    actions.set(COMMAND_CODE_HOLD_FIRE);
    actions.set(COMMAND_CODE_STOP);
    const bool mobile = !isImmobile(*this) && canMove();
    if (!container.canPassengersFire(false) || morale <= desc->moraleNoAttack) {
        if (mobile)
            actions.set(COMMAND_CODE_MOVE);
        if (container.passengerCount > 0)
            actions.set(COMMAND_CODE_UNLOAD);
        return;
    }
    actions.set(COMMAND_CODE_ATTACK);
    actions.set(COMMAND_CODE_UNLOAD);
    if (mobile) {
        actions.set(COMMAND_CODE_MOVE);
        actions.set(COMMAND_CODE_ATTACK_MOVE);
    }
}

int32_t JeepUnit::classifyTarget(const TargetQuery& query) {
    Unit* target = query.target;
    if (target != nullptr) {
        if (target->isVisibleEnemyOf(owner))
            return ACTION_ATTACK_UNIT;
        if (canDoAction(ACTION_PICK_UP, 0, 0, target) != ACTION_IMPOSSIBLE &&
            target->canDoAction(ACTION_GO_INTO, 0, 0, this) != ACTION_IMPOSSIBLE)
            return ACTION_PICK_UP;
        if (canDoAction(ACTION_GO_INTO, 0, 0, target) != ACTION_IMPOSSIBLE &&
            target->canDoAction(ACTION_PICK_UP, 0, 0, this) != ACTION_IMPOSSIBLE)
            return ACTION_GO_INTO;
    }
    if (isImmobile(*this))
        return 0;
    return isInsideEdges(query.x, query.y) ? ACTION_MOVE : 0;
}

int32_t JeepUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    Unit* target = query.target;
    switch (action) {
    case ACTION_MOVE: {
        if (isImmobile(*this) || !canMove() || !isInsideEdges(query.x, query.y))
            return ACTION_IMPOSSIBLE;
        const int32_t cell = cellIndex(query.x / CELL_PIXELS, query.y / CELL_PIXELS);
        return (mapGrid.cellObstacles[cell] & desc->walkMask) != 0 ? ACTION_IMPOSSIBLE : ACTION_POSSIBLE;
    }
    case ACTION_PICK_UP:
        if (isImmobile(*this) || !canMove() || target == nullptr)
            return ACTION_IMPOSSIBLE;
        return target->canDoAction(ACTION_GO_INTO, 0, 0, this) != ACTION_IMPOSSIBLE &&
                       canDoAction(ACTION_PICK_UP, 0, 0, target) != ACTION_IMPOSSIBLE
                   ? ACTION_POSSIBLE
                   : ACTION_IMPOSSIBLE;
    case ACTION_ATTACK_UNIT:
        return attackAnswer(target);
    default:
        return canPickUpOrEnter(target, action);
    }
}

int32_t JeepUnit::attackAnswer(Unit* target) {
    if (target == nullptr || !target->isVisibleEnemyOf(owner))
        return ACTION_IMPOSSIBLE;
    int32_t x = 0;
    int32_t y = 0;
    int32_t distance = 0;
    target->aimPoint(pixelX(), pixelY(), x, y, distance);
    const JeepDesc& d = jeepDesc();
    const bool influenced = officerInfluence() != 0;
    bool reachable = false;
    for (int32_t i = 0; i < container.passengerCount; ++i) {
        const SoldierRecord& record = container.passengers[i];
        if (!firesFromInside(record))
            continue;
        const UnitDescShot& weapon = *record.desc->soldierWeapon1;
        const int32_t skill = record.effectiveSkill(influenced);
        // A target inside a passenger's dead zone is not one that passenger can fire at.
        if (distance < scaledValue(weapon.deadzone, skill) + d.bonusShotDeadzone)
            continue;
        if (distance <= scaledValue(weapon.range, skill) + d.bonusShotRange)
            return ACTION_POSSIBLE;
        reachable = true;
    }
    return reachable ? ACTION_AFTER_CLOSING_IN : ACTION_IMPOSSIBLE;
}

int32_t JeepUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget asked) {
    Unit* target = asked.unit();
    switch (action) {
    case ACTION_ATTACK_MOVE:
        if (!container.canPassengersFire(false) || !canAttack())
            return ACTION_IMPOSSIBLE;
        return Vehicle::canDoAction(ACTION_MOVE, x, y, asked);
    case ACTION_ATTACK_UNIT: {
        if (target == nullptr)
            return container.canPassengersFire(false) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
        if (!canAttack() || !target->isVisibleTargetFor(owner))
            return ACTION_IMPOSSIBLE;
        if (!isImmobile(*this))
            return container.canPassengersFire(false) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
        // A jeep that cannot drive up fights only what a passenger already reaches.
        int32_t px = 0;
        int32_t py = 0;
        int32_t distance = 0;
        target->aimPoint(pixelX(), pixelY(), px, py, distance);
        return container.passengersInRange(distance, false) != 0 ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    }
    case ACTION_ATTACK_POINT:
        return ACTION_IMPOSSIBLE;
    default:
        return Vehicle::canDoAction(action, x, y, asked);
    }
}
