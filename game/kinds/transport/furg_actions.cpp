// What the van tells the interface and the group commands: the commands its panel offers, what a click
// means for it, whether it can do an action now and what that costs.
#include "game/kinds/transport/furg_unit.h"
#include "game/kinds/transport/towing.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/view/view.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"

#include <algorithm>

namespace {

// The panel's button that puts the towed gun down.
constexpr int32_t COMMAND_CODE_UNHITCH = 10;
// Penalties of a queued pick-up or hitch: the van is busy, and per order already waiting.

// A map point (pixels) the van may be sent to: inside the map's 4-cell margin.
bool isInsideMapPoint(int32_t x, int32_t y) {
    // The signs are tested before dividing, because integer division rounds toward zero: x = -5
    // would otherwise read as column 0.
    return x >= 0 && y >= 0 && isInsideMargin(x / CELL_PIXELS, y / CELL_PIXELS);
}

// Whether an ORDER_PRICEP waits in the unit's queue.
bool hitchIsQueued(const Unit& unit) {
    // Only waiting orders are walked, by pool index up to ORDER_NODE_NONE. The order being carried
    // out is not among them, so the caller tests that itself.
    for (uint16_t index = unit.orderQueue; index != ORDER_NODE_NONE;) {
        const OrderQueueNode* node = g_orderPool.node(index);
        // An index with no node ends the walk as not found.
        if (node == nullptr)
            return false;
        if (node->order == ORDER_PRICEP)
            return true;
        index = node->next;
    }
    return false;
}

} // namespace

void FurgUnit::listActions(FlagSet96& actions) {
    // Stop is offered even to a disabled van; moving needs a working one.
    actions.set(COMMAND_CODE_STOP);
    if (disabled == 0 && canMove())
        actions.set(COMMAND_CODE_MOVE);
    // The unhitch button takes precedence: the ordinary unload shows only when there is no gun to
    // put down or call off.
    if (canDoAction(ACTION_UNLOAD_TOWED, pixelX(), pixelY(), nullptr) != ACTION_IMPOSSIBLE)
        actions.set(COMMAND_CODE_UNHITCH);
    else if (canDoAction(ACTION_UNLOAD, pixelX(), pixelY(), nullptr) != ACTION_IMPOSSIBLE)
        actions.set(COMMAND_CODE_UNLOAD);
}

int32_t FurgUnit::classifyTarget(const TargetQuery& query) {
    Unit* target = query.target;
    // Tested before the disabled check, so a disabled van can still be given the answer to go into
    // another unit.
    if (canEnterUnit(target) != ACTION_IMPOSSIBLE)
        return ACTION_GO_INTO;
    if (disabled != 0)
        return 0;
    // Both sides must agree: the target has to accept going into this van, and the van has to be
    // able to take it. Carrying inside is preferred to towing when both would do.
    if (target != nullptr && target->canDoAction(ACTION_GO_INTO, 0, 0, this) != ACTION_IMPOSSIBLE) {
        if (canDoAction(ACTION_PICK_UP, 0, 0, target) != ACTION_IMPOSSIBLE)
            return ACTION_PICK_UP;
        if (canDoAction(ACTION_HITCH, 0, 0, target) != ACTION_IMPOSSIBLE)
            return ACTION_HITCH;
    }
    // Only the margin is checked here, not the ground; performOnTarget looks at the obstacles.
    return isInsideMapPoint(query.x, query.y) ? ACTION_MOVE : 0;
}

int32_t FurgUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    if (disabled != 0 || !canMove())
        return ACTION_IMPOSSIBLE;
    Unit* target = query.target;
    switch (action) {
    case ACTION_MOVE: {
        if (!isInsideMapPoint(query.x, query.y))
            return ACTION_IMPOSSIBLE;
        // The margin check above keeps this index within the map. One obstacle bit shared with the
        // van's walkMask is enough to refuse the move.
        const int32_t cell = cellIndex(query.x / CELL_PIXELS, query.y / CELL_PIXELS);
        return (mapGrid.cellObstacles[cell] & desc->walkMask) != 0 ? ACTION_IMPOSSIBLE : ACTION_POSSIBLE;
    }
    case ACTION_PICK_UP:
    case ACTION_HITCH:
        if (target != nullptr && target->canDoAction(ACTION_GO_INTO, 0, 0, this) != ACTION_IMPOSSIBLE &&
            canDoAction(action, 0, 0, target) != ACTION_IMPOSSIBLE)
            return ACTION_POSSIBLE;
        break;
    default:
        break;
    }
    // A pick-up or hitch refused above also ends here, so this call has the last word on it.
    return canPickUpOrEnter(target, action);
}

int32_t FurgUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget asked) {
    Unit* target = asked.unit();
    const FurgDesc& d = furgDesc();
    switch (action) {
    case ACTION_UNLOAD_TOWED: {
        if (disabled != 0 || d.towMask == 0)
            return ACTION_IMPOSSIBLE;
        // Possible before any gun is attached: a hitch under way or still queued counts too, which
        // lets the player call it off.
        if (towed != nullptr || order == ORDER_PRICEP || hitchIsQueued(*this))
            return ACTION_POSSIBLE;
        // Waiting for a gun that drives up to be hitched.
        const Unit* waitingFor = order == ORDER_WAIT_ENTRY ? unitByHandle(orderTarget) : nullptr;
        // The handle may no longer lead to a unit, hence the null test before its description is
        // read.
        return waitingFor != nullptr && waitingFor->desc->hasFlag(UDF_GUN) ? ACTION_POSSIBLE
                                                                           : ACTION_IMPOSSIBLE;
    }
    case ACTION_HITCH:
        if (d.towMask == 0 || d.pricepAsPickup != 0 || disabled != 0 || !isAlive() || towed != nullptr)
            return ACTION_IMPOSSIBLE;
        // Without a target the question is whether the van could hitch at all, so its own state
        // decides.
        if (target == nullptr)
            return ACTION_POSSIBLE;
        return mayTowGun(*this, d.towMask, *target) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    case ACTION_PICK_UP:
        // A van with a gun in tow takes nobody aboard; otherwise the common vehicle rules decide.
        if (towed != nullptr)
            return ACTION_IMPOSSIBLE;
        return Vehicle::canDoAction(action, x, y, asked);
    default:
        return Vehicle::canDoAction(action, x, y, asked);
    }
}

int32_t FurgUnit::actionCost(int32_t action, int32_t x, int32_t y, ActionTarget asked, bool queued) {
    Unit* target = asked.unit();
    switch (action) {
    case ACTION_PICK_UP:
        // The null test is also what allows the target to be dereferenced for travelCost at the
        // end; a new case that breaks out of the switch must make it too.
        if (target == nullptr || container.canBoard(target) == 0)
            return ACTION_COST_IMPOSSIBLE;
        break;
    case ACTION_HITCH:
        // Only the tow ability and a free hitch are checked here. Whether this gun suits the van
        // is settled by canDoAction, so a cost alone does not mean the hitch is allowed.
        if (target == nullptr || furgDesc().towMask == 0 || towed != nullptr)
            return ACTION_COST_IMPOSSIBLE;
        break;
    default:
        return Vehicle::actionCost(action, x, y, asked, queued);
    }
    return travelCost(*target, moveSpeed(false), queued);
}
