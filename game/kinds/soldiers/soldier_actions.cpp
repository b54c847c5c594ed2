// What a soldier tells the interface and the command group: the panel codes it offers, what a click
// on the map or on a unit means for it, and whether it can carry an action out now (2), only after
// walking up (1) or not at all (0).
#include "game/kinds/soldiers/soldier_fight.h"
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/units/unit_group.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"

#include <algorithm>

namespace {
constexpr int32_t ACTION_AFTER_WALKING = 1;
// Panel codes a soldier always offers, and those that depend on it.
constexpr int32_t ALWAYS_OFFERED[] = {
    COMMAND_CODE_STOP, COMMAND_CODE_HOLD_POSITION, COMMAND_CODE_HOLD_FIRE, COMMAND_CODE_MOVE, 15, 16, 17};
constexpr int32_t COMMAND_CODE_LAY_MINE = 14;
constexpr int32_t COMMAND_CODE_OBSERVE = 25;
constexpr int32_t COMMAND_CODE_STANCE = 39;
// The figure animations that lying down needs in every direction.
constexpr int LYING_ANIMATIONS[] = {SOLDIER_ANIM_STOP, SOLDIER_ANIM_FIRE, SOLDIER_ANIM_RUN,
                                    SOLDIER_ANIM_THROW};

// A map point (pixels) inside the map's playable cells.
bool isInsideMapPoint(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && isInsideMargin(x / CELL_PIXELS, y / CELL_PIXELS);
}

// Whether the soldier may walk onto the cell of a map point: the cell's obstacle word meets nothing
// of its movement mask. A point outside the map's layers is no cell at all.
int32_t canWalkTo(const SoldierUnit& soldier, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || !isInsideMap(x / CELL_PIXELS, y / CELL_PIXELS))
        return ACTION_IMPOSSIBLE;
    const uint16_t obstacles = mapGrid.cellObstacles[cellIndex(x / CELL_PIXELS, y / CELL_PIXELS)];
    return (obstacles & soldier.desc->walkMask) == 0 ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
}

bool hasBinoculars(const SoldierUnit& soldier) {
    return soldier.soldierDesc().binocularRange > 0;
}

// Whether the description has the figures of a lying soldier.
bool canLieDown(const SoldierDesc& d) {
    for (const int animation : LYING_ANIMATIONS)
        for (int direction = 0; direction < SOLDIER_DIRECTIONS; ++direction)
            if (d.graphics.counts[soldierBlockIndex(animation, 1, direction)] <= 0)
                return false;
    return true;
}

// Action 3: the supplies the soldier can take from a crate (none given: whether it lacks any).
int32_t supplyAnswer(const SoldierUnit& soldier, const Unit* crate) {
    const UnitDesc& d = *soldier.desc;
    if (crate == nullptr)
        return soldier.ammo1 < d.ammo1 || soldier.ammo2 < d.ammo2 ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    if (!crate->desc->hasFlag(UDF_CRATE))
        return ACTION_IMPOSSIBLE;
    const int32_t stock = crate->ammo1;
    int32_t answer = ACTION_IMPOSSIBLE;
    if (d.ammo1 != 0 && stock >= d.reload1Cost)
        answer = std::max(answer, soldier.ammo1 < d.ammo1 ? ACTION_POSSIBLE : ACTION_AFTER_WALKING);
    if (d.ammo2 != 0 && stock >= d.reload2Cost)
        answer = std::max(answer, soldier.ammo2 < d.ammo2 ? ACTION_POSSIBLE : ACTION_AFTER_WALKING);
    return answer;
}

// Action 23: firing at a point with the "canattackpoint" weapon.
int32_t groundAttackAnswer(const SoldierUnit& soldier, int32_t x, int32_t y) {
    const int32_t weapon = soldier.desc->canAttackPoint - 1;
    if (weapon < 0 || weapon >= SOLDIER_WEAPONS || !soldier.hasAmmoFor(weapon))
        return ACTION_IMPOSSIBLE;
    const int32_t distance = octagonalDistance(x - soldier.pixelX(), y - soldier.pixelY());
    if (distance < soldier.weaponMinRange(weapon))
        return ACTION_IMPOSSIBLE;
    return distance <= soldier.weaponMaxRange(weapon) ? ACTION_POSSIBLE : ACTION_AFTER_WALKING;
}

// Whether the soldier can go into the unit and the unit takes it.
bool canGoInto(SoldierUnit& soldier, Unit& unit) {
    return soldier.canDoAction(ACTION_GO_INTO, 0, 0, &unit) != ACTION_IMPOSSIBLE &&
           unit.canDoAction(ACTION_PICK_UP, 0, 0, &soldier) != ACTION_IMPOSSIBLE;
}
} // namespace

void SoldierUnit::listActions(FlagSet96& actions) {
    for (const int32_t code : ALWAYS_OFFERED)
        actions.set(code);
    if (hasAmmo() && morale > desc->moraleNoAttack) {
        actions.set(COMMAND_CODE_ATTACK);
        actions.set(COMMAND_CODE_ATTACK_MOVE);
    }
    if (ammo2 >= gunerDesc().mineAmmo)
        actions.set(COMMAND_CODE_LAY_MINE);
    if (hasBinoculars(*this))
        actions.set(COMMAND_CODE_OBSERVE);
    if (canDoAction(ACTION_STANCE, 0, 0, nullptr) != ACTION_IMPOSSIBLE)
        actions.set(COMMAND_CODE_STANCE);
}

int32_t SoldierUnit::classifyTarget(const TargetQuery& query) {
    if (Unit* unit = query.target) {
        if (unit->isVisibleEnemyOf(owner))
            return ACTION_ATTACK_UNIT;
        if (canGoInto(*this, *unit))
            return ACTION_GO_INTO;
        if (canDoAction(ACTION_TAKE_SUPPLY, 0, 0, unit) != ACTION_IMPOSSIBLE)
            return ACTION_TAKE_SUPPLY;
    }
    return isInsideMapPoint(query.x, query.y) ? ACTION_MOVE : 0;
}

int32_t SoldierUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    Unit* unit = query.target;
    switch (action) {
    case ACTION_MOVE:
        return isInsideMapPoint(query.x, query.y) ? canWalkTo(*this, query.x, query.y) : ACTION_IMPOSSIBLE;
    case ACTION_GO_INTO:
        return unit != nullptr && canGoInto(*this, *unit) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    case ACTION_ATTACK_UNIT: {
        if (unit == nullptr || !unit->isVisibleEnemyOf(owner) || !hasAmmo())
            return ACTION_IMPOSSIBLE;
        int32_t x = 0, y = 0, distance = 0;
        unit->aimPoint(pixelX(), pixelY(), x, y, distance);
        return distance <= weaponMaxRange(0) ? ACTION_POSSIBLE : ACTION_AFTER_WALKING;
    }
    case ACTION_TAKE_SUPPLY:
        return canDoAction(ACTION_TAKE_SUPPLY, 0, 0, unit);
    default:
        return CellUnit::performOnTarget(query, action);
    }
}

int32_t SoldierUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget asked) {
    Unit* unit = asked.unit();
    switch (action) {
    case ACTION_ATTACK_UNIT:
        if (unit != nullptr && !unit->isVisibleTargetFor(owner))
            return ACTION_IMPOSSIBLE;
        return hasAmmo() ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    case ACTION_ATTACK_POINT:
        return groundAttackAnswer(*this, x, y);
    case ACTION_ATTACK_MOVE:
        return hasAmmo() ? canDoAction(ACTION_MOVE, x, y, asked) : ACTION_IMPOSSIBLE;
    case ACTION_GET_MINE:
    case ACTION_TAKE_COVER:
    case ACTION_SCATTER:
        return ACTION_POSSIBLE;
    case ACTION_LAY_MINE:
        return layMineTest(x, y);
    case ACTION_OBSERVE:
        return hasBinoculars(*this) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    case ACTION_TAKE_SUPPLY:
        return supplyAnswer(*this, unit);
    case ACTION_MOVE:
    case ACTION_MOVE_ALT:
        return canWalkTo(*this, x, y);
    case ACTION_GO_INTO:
        if (!isAlive())
            return ACTION_IMPOSSIBLE;
        return unit == nullptr || desc->canEnter(*unit->desc) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    case ACTION_STANCE:
        return canLieDown(soldierDesc()) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    default:
        return CellUnit::canDoAction(action, x, y, asked);
    }
}
