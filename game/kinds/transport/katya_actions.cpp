// What the rocket lorry tells the interface: the commands its panel offers, what a click means for it,
// whether it can fire at or drive to a point now (2), after closing in (1) or not at all (0), and what
// a salvo costs it for the group commands' choice.
#include "game/kinds/transport/katya_unit.h"

#include "game/flow/command_queue.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/map/map_grid.h"

#include <algorithm>

namespace {

constexpr int32_t ACTION_AFTER_CLOSING_IN = 1;
constexpr int32_t EDGE_CELLS = 4; // a click this near the map's edge means nothing
constexpr int64_t COST_SCALE = 256;
constexpr int64_t COST_IDLE = 0;
constexpr int64_t COST_SALVO = 10000;
constexpr int64_t COST_DEPLOYED = 10000;
constexpr int64_t COST_BUSY = 500;

bool isClickInsideMap(int32_t x, int32_t y) {
    if (x < 0 || y < 0)
        return false;
    const int32_t cx = x / CELL_PIXELS;
    const int32_t cy = y / CELL_PIXELS;
    return cx >= EDGE_CELLS && cy >= EDGE_CELLS && cx < mapInfo.width - EDGE_CELLS &&
           cy < mapInfo.height - EDGE_CELLS;
}

// Neither raised nor stopped by damage.
bool isFreeToDrive(KatyaUnit& lorry) {
    return lorry.deployed == 0 && lorry.disabled == 0 && lorry.canMove();
}

bool meetsMovementMask(const Unit& unit, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || !isInsideMap(x / CELL_PIXELS, y / CELL_PIXELS))
        return true;
    return (mapGrid.cellObstacles[cellIndex(x / CELL_PIXELS, y / CELL_PIXELS)] & unit.desc->walkMask) != 0;
}

} // namespace

void KatyaUnit::listActions(FlagSet96& actions) {
    actions.set(COMMAND_CODE_STOP);
    if (isFreeToDrive(*this))
        actions.set(COMMAND_CODE_MOVE);
    if (hasRocketsForShot() && canAttack())
        actions.set(COMMAND_CODE_ROCKET_SALVO);
}

int32_t KatyaUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget asked) {
    switch (action) {
    case ACTION_ROCKET_SALVO: {
        if (!canAttack() || !hasRocketsForShot())
            return ACTION_IMPOSSIBLE;
        const int32_t distance = octagonalDistance(x - pixelX(), y - pixelY());
        if (distance < weaponDeadZone())
            return ACTION_IMPOSSIBLE;
        return distance <= weaponRange() ? ACTION_POSSIBLE : ACTION_AFTER_CLOSING_IN;
    }
    case ACTION_MOVE:
        if (!isFreeToDrive(*this) || meetsMovementMask(*this, x, y))
            return ACTION_IMPOSSIBLE;
        return ACTION_POSSIBLE;
    default:
        return Vehicle::canDoAction(action, x, y, asked);
    }
}

int32_t KatyaUnit::actionCost(int32_t action, int32_t x, int32_t y, ActionTarget asked, bool queued) {
    if (action != ACTION_ROCKET_SALVO)
        return Vehicle::actionCost(action, x, y, asked, queued);
    if (!hasRocketsForShot())
        return ACTION_COST_IMPOSSIBLE;
    int64_t base = COST_BUSY;
    if (order == ORDER_STOP)
        base = COST_IDLE;
    else if (order == ORDER_SALVO)
        base = COST_SALVO;
    else if (deployed != 0)
        base = COST_DEPLOYED;
    const int64_t beyond =
        std::max<int64_t>(0, octagonalDistance(x - pixelX(), y - pixelY()) - weaponRange());
    if (beyond == 0)
        return static_cast<int32_t>(base);
    // A lorry that does not drive never closes in on a point out of its reach.
    const VehicleDesc& vd = vehicleDesc();
    const int32_t speed = skillValue(vd.moveSpeed.base, vd.moveSpeed.spread);
    if (speed <= 0)
        return ACTION_COST_IMPOSSIBLE;
    return static_cast<int32_t>(std::min<int64_t>(base + beyond * COST_SCALE / speed, INT32_MAX));
}

int32_t KatyaUnit::classifyTarget(const TargetQuery& query) {
    if (query.target != nullptr && canEnterUnit(query.target) != ACTION_IMPOSSIBLE)
        return ACTION_GO_INTO;
    if (!isClickInsideMap(query.x, query.y))
        return 0;
    // Alt held: the click fires at the point instead of driving there.
    return (query.modifiers & MODIFIER_ALT) != 0 ? ACTION_ROCKET_SALVO : ACTION_MOVE;
}

int32_t KatyaUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    if (!isClickInsideMap(query.x, query.y))
        return ACTION_IMPOSSIBLE;
    switch (action) {
    case ACTION_MOVE:
        return isFreeToDrive(*this) && !meetsMovementMask(*this, query.x, query.y) ? ACTION_POSSIBLE
                                                                                   : ACTION_IMPOSSIBLE;
    case ACTION_ROCKET_SALVO: {
        if (!canAttack())
            return ACTION_IMPOSSIBLE;
        const int32_t distance = octagonalDistance(query.x - pixelX(), query.y - pixelY());
        if (distance > weaponRange())
            return ACTION_AFTER_CLOSING_IN;
        return distance >= weaponDeadZone() ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    }
    default:
        return canPickUpOrEnter(query.target, action);
    }
}
