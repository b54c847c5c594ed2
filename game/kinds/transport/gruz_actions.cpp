// What the lorry tells the interface and the group commands: the commands its panel offers, what a
// click means for it, whether it can do an action now and what that costs.
#include "game/kinds/transport/gruz_actions.h"
#include "game/kinds/transport/gruz_unit.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/land/land_buildings.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_queries.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t ACTION_PARTLY = 1; // a unit that needs nothing yet is worth approaching
// Thresholds for what supplyNeed answers: canDoAction refuses at 0 or below and says "partly" at
// exactly 1, while actionCost gives a price only from 3 up.
constexpr int32_t NEED_NOTHING = 1;
constexpr int32_t NEED_NOW = 3;
constexpr int32_t BUSY_SURCHARGE = 1000;
constexpr int32_t QUEUED_ORDER_SURCHARGE = 500;

bool isPlayer(uint32_t owner) {
    return owner < PLAYER_COUNT;
}

bool isHostileTo(uint32_t owner, const Unit& unit) {
    // Both owners are range-checked first, because one indexes the mask array and the other is the
    // shift count. An owner outside the player range is therefore never hostile.
    return isPlayer(owner) && isPlayer(unit.owner) && ((playerEnemyMask[owner] >> unit.owner) & 1u) != 0;
}

// The point's cell when the pixel point lies on the playable cells.
bool playableCellOf(int32_t x, int32_t y, int32_t& cx, int32_t& cy) {
    // Negative pixels must go before the division, which truncates toward zero: -1 would otherwise
    // become cell 0. On this path cx and cy keep the caller's values.
    if (x < 0 || y < 0)
        return false;
    cx = x / CELL_PIXELS;
    cy = y / CELL_PIXELS;
    return isInsideMargin(cx, cy);
}

// A unit the lorry may be sent to serve: its owner's, an ally's, or a crate.
bool isServiceable(const GruzUnit& lorry, const Unit& unit) {
    // Crates and the lorry's own side pass without the friend mask, so this also works for an
    // owner that is no player.
    if (unit.desc->hasFlag(UDF_CRATE) || unit.owner == lorry.owner)
        return true;
    return isPlayer(lorry.owner) && isPlayer(unit.owner) &&
           ((playerFriendMask[lorry.owner] >> unit.owner) & 1u) != 0;
}

} // namespace

bool gruzObstacleSpotIsFree(int32_t x, int32_t y) {
    int32_t cx = 0;
    int32_t cy = 0;
    if (!playableCellOf(x, y, cx, cy))
        return false;
    // The index is valid only because playableCellOf has already accepted the point and filled cx
    // and cy.
    const uint32_t flags = mapGrid.cellFlags[cellIndex(cx, cy)];
    if ((flags & (CELL_BARRIER | CELL_PONTON_BUILT)) != 0 || mapGrid.cellBuildings[cellIndex(cx, cy)] != 0)
        return false;
    // The cell itself and its edge neighbours must be passable everywhere; playable cells never lie on
    // the map's last row, so the neighbours are inside the layers.
    constexpr int32_t EDGE[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& step : EDGE)
        if ((mapGrid.cellFlags[cellIndex(cx + step[0], cy + step[1])] & CELL_BLOCKED_QUARTERS) != 0)
            return false;
    // A diagonal neighbour may be blocked, but not in the quarter next to the point's quarter.
    constexpr int32_t DIAGONAL[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    constexpr uint32_t DIAGONAL_MASK[4][4] = {{1, 4, 2, 1}, {8, 2, 2, 1}, {8, 4, 4, 1}, {8, 4, 2, 8}};
    // Numbers the point's 16-pixel quarter 0 to 3, left to right, then top to bottom: x 50, y 20
    // gives 1 + 2 * 1 = 3. It picks the row of DIAGONAL_MASK, whose columns follow the order of
    // DIAGONAL.
    const int32_t quarter = ((x >> 4) & 1) + 2 * ((y >> 4) & 1);
    for (int32_t i = 0; i < 4; ++i) {
        const uint32_t blocked =
            mapGrid.cellFlags[cellIndex(cx + DIAGONAL[i][0], cy + DIAGONAL[i][1])] & CELL_BLOCKED_QUARTERS;
        if ((blocked & DIAGONAL_MASK[quarter][i]) != 0)
            return false;
    }
    return true;
}

void GruzUnit::listActions(FlagSet96& actions) {
    actions.set(COMMAND_CODE_STOP);
    actions.set(COMMAND_CODE_HOLD_POSITION);
    actions.set(COMMAND_CODE_HOLD_FIRE);
    actions.set(COMMAND_CODE_AUTO_CRATER);
    if (disabled == 0 && canMove())
        actions.set(COMMAND_CODE_MOVE);
    // Leaves after the general commands, so a lorry that cannot work still offers those. What
    // follows does not ask canMove.
    if (!canAttack() || disabled != 0)
        return;
    const GruzDesc& d = gruzDesc();
    // Building and repairs are weighed against ammo2; canDoAction looks at ammo1 for supplying. A
    // stock equal to the cost is enough.
    const int32_t stock = ammo2;
    actions.set(COMMAND_CODE_SUPPLY);
    if (stock >= d.ez1BuildCost)
        actions.set(COMMAND_CODE_BUILD_EZ1);
    if (stock >= d.ez2BuildCost)
        actions.set(COMMAND_CODE_BUILD_EZ2);
    if (stock >= d.pontBuildCost)
        actions.set(COMMAND_CODE_BUILD_PONTOON);
    if (stock >= d.fixRailCost)
        actions.set(COMMAND_CODE_FIX_CRATER);
    if (stock > 0)
        actions.set(COMMAND_CODE_FIX_BRIDGE);
}

// The order of the tests is the priority of a click: entering, crater, bridge, supply, then a
// plain move. A click on a unit standing over a crater that can be filled thus means the crater. 0
// means that nothing fits.
int32_t GruzUnit::classifyTarget(const TargetQuery& query) {
    Unit* clicked = query.target;
    if (canEnterUnit(clicked) != ACTION_IMPOSSIBLE)
        return ACTION_GO_INTO;
    if (canDoAction(GRUZ_ACTION_FIX_CRATER, query.x, query.y, nullptr) != ACTION_IMPOSSIBLE)
        return GRUZ_ACTION_FIX_CRATER;
    if (canDoAction(GRUZ_ACTION_FIX_BRIDGE, query.x, query.y, nullptr) != ACTION_IMPOSSIBLE)
        return GRUZ_ACTION_FIX_BRIDGE;
    // Narrower than canDoAction, which turns away only hostile units: a click on a neutral unit
    // that is no crate does not mean supply.
    if (canAttack() && clicked != nullptr && isServiceable(*this, *clicked) &&
        canDoAction(GRUZ_ACTION_SUPPLY, query.x, query.y, clicked) != ACTION_IMPOSSIBLE)
        return GRUZ_ACTION_SUPPLY;
    int32_t cx = 0;
    int32_t cy = 0;
    // Obstacles are not looked at here; performOnTarget refuses a move onto a cell that blocks
    // this unit's walkMask.
    if (disabled == 0 && canMove() && playableCellOf(query.x, query.y, cx, cy))
        return ACTION_MOVE;
    return 0;
}

int32_t GruzUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    Unit* clicked = query.target;
    switch (action) {
    case ACTION_MOVE: {
        int32_t cx = 0;
        int32_t cy = 0;
        if (disabled != 0 || !canMove() || !playableCellOf(query.x, query.y, cx, cy))
            return ACTION_IMPOSSIBLE;
        return (mapGrid.cellObstacles[cellIndex(cx, cy)] & desc->walkMask) != 0 ? ACTION_IMPOSSIBLE
                                                                                : ACTION_POSSIBLE;
    }
    case GRUZ_ACTION_SUPPLY:
        // Folds "partly" into "possible", so a unit that needs nothing yet is still accepted as a
        // target.
        return canAttack() && clicked != nullptr && isServiceable(*this, *clicked) &&
                       canDoAction(GRUZ_ACTION_SUPPLY, query.x, query.y, clicked) != ACTION_IMPOSSIBLE
                   ? ACTION_POSSIBLE
                   : ACTION_IMPOSSIBLE;
    case GRUZ_ACTION_FIX_BRIDGE:
    case GRUZ_ACTION_FIX_CRATER:
        return canDoAction(action, query.x, query.y, nullptr);
    default:
        return canPickUpOrEnter(clicked, action);
    }
}

int32_t GruzUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget asked) {
    const GruzDesc& d = gruzDesc();
    int32_t cx = 0;
    int32_t cy = 0;
    switch (action) {
    case GRUZ_ACTION_SUPPLY: {
        if (disabled != 0 || !canAttack())
            return ACTION_IMPOSSIBLE;
        Unit* served = asked.unit();
        // Without a unit the question is a general one: has the lorry anything in ammo1 to hand
        // out?
        if (served == nullptr)
            return ammo1 > 0 ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
        if (served == this || !served->isSeenBy(owner) || isHostileTo(owner, *served))
            return ACTION_IMPOSSIBLE;
        // supplyNeed requires this output; only its return value matters here.
        int32_t priority = 0;
        const int32_t need = served->supplyNeed(this, priority);
        if (need <= 0)
            return ACTION_IMPOSSIBLE;
        return need == NEED_NOTHING ? ACTION_PARTLY : ACTION_POSSIBLE;
    }
    case GRUZ_ACTION_FIX_BRIDGE:
        // playableCellOf must stay first, since it fills the cx and cy that the bridge test reads.
        return playableCellOf(x, y, cx, cy) && canAttack() && ammo2 > 0 && isBridgeDamagedAt(cx, cy)
                   ? ACTION_POSSIBLE
                   : ACTION_IMPOSSIBLE;
    case GRUZ_ACTION_BUILD: {
        // A request without a value is judged as the first build kind.
        const uint32_t kind = asked.value().value_or(GRUZ_BUILD_EZ1_KIND);
        // The range check precedes the cost lookup, so gruzBuildCost is asked only about kinds 0
        // to 2.
        if (kind > GRUZ_BUILD_PONTOON_KIND || !canAttack() ||
            ammo2 < gruzBuildCost(d, static_cast<int32_t>(kind)))
            return ACTION_IMPOSSIBLE;
        if (kind == GRUZ_BUILD_PONTOON_KIND)
            return playableCellOf(x, y, cx, cy) && isPontonSite(cx, cy) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
        return gruzObstacleSpotIsFree(x, y) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    }
    case GRUZ_ACTION_FIX_CRATER:
        return playableCellOf(x, y, cx, cy) && canAttack() && ammo2 >= d.fixRailCost && hasCrater(cx, cy)
                   ? ACTION_POSSIBLE
                   : ACTION_IMPOSSIBLE;
    case ACTION_ALT_MODE:
        return ACTION_POSSIBLE;
    default:
        return Vehicle::canDoAction(action, x, y, asked);
    }
}

int32_t GruzUnit::actionCost(int32_t action, int32_t x, int32_t y, ActionTarget asked, bool queued) {
    int64_t distance = 0;
    switch (action) {
    case GRUZ_ACTION_SUPPLY: {
        Unit* served = asked.unit();
        int32_t priority = 0;
        // Stricter than canDoAction: a need of 1 or 2 may be served there, but has no price here.
        if (served == nullptr || served->supplyNeed(this, priority) < NEED_NOW)
            return ACTION_COST_IMPOSSIBLE;
        distance = octagonalDistance(served->pixelX() - pixelX(), served->pixelY() - pixelY());
        break;
    }
    case GRUZ_ACTION_BUILD:
        distance = octagonalDistance(x - pixelX(), y - pixelY());
        break;
    case GRUZ_ACTION_FIX_BRIDGE:
    case GRUZ_ACTION_FIX_CRATER:
        // Measured in cells, unlike the pixel distances of supply and build.
        distance = octagonalDistance(x / CELL_PIXELS - cellX, y / CELL_PIXELS - cellY);
        break;
    default:
        return Vehicle::actionCost(action, x, y, asked, queued);
    }
    const ValuePair& speedPair = vehicleDesc().moveSpeed;
    const int32_t speed = skillValue(speedPair.base, speedPair.spread);
    // A lorry that does not move never gets there.
    if (speed <= 0)
        return ACTION_COST_IMPOSSIBLE;
    // Distance over speed, scaled by 256 to keep precision in whole numbers: distance 100 at speed
    // 50 costs 512. The speed check above also keeps the divisor from being zero.
    int64_t cost = distance * 256 / speed;
    if (queued) {
        // A running order adds 1000 and each waiting one 500, so a busy lorry with two queued
        // orders goes from 512 to 2512.
        if (order != ORDER_STOP)
            cost += BUSY_SURCHARGE;
        cost += int64_t{QUEUED_ORDER_SURCHARGE} * g_orderPool.queueLength(orderQueue);
    }
    // The sum is kept in 64 bits and capped, so a huge cost cannot wrap to a negative one when
    // narrowed.
    return static_cast<int32_t>(std::min<int64_t>(cost, INT32_MAX));
}
