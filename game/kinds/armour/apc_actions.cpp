// What the armoured carrier tells the interface beyond the family's answers: hitching a gun, putting it
// down, picking units up (not while towing), the cost of sending it for a unit, and its occupant list.
#include "game/kinds/armour/armour_kinds.h"
#include "game/kinds/transport/towing.h"
#include "game/units/order_pool.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/world/desc/gun_vehicle_desc.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int32_t COMMAND_CODE_UNHITCH = 10; // the put-down button
// Cost penalties of a queued order: the carrier is busy, and per order already waiting.

} // namespace

// Walks the waiting orders by their index links in the shared order pool, from orderQueue until
// ORDER_NODE_NONE or an index that yields no node. The order being carried out now is not looked
// at, and an ORDER_PRICEP whose argument2 is zero does not count.
bool ApcUnit::hasQueuedHitch() const {
    for (uint16_t index = orderQueue; index != ORDER_NODE_NONE;) {
        const OrderQueueNode* node = g_orderPool.node(index);
        if (node == nullptr)
            break;
        if (node->order == ORDER_PRICEP && node->argument2 != 0)
            return true;
        index = node->next;
    }
    return false;
}

// At most one of the two buttons is added here. Putting down the gun is asked first, and since a
// queued hitch already makes it possible, the plain unload button gives way even before a gun is
// on tow.
void ApcUnit::listActions(FlagSet96& actions) {
    GunVehicleUnit::listActions(actions);
    if (canDoAction(ACTION_UNLOAD_TOWED, pixelX(), pixelY(), nullptr) != ACTION_IMPOSSIBLE)
        actions.set(COMMAND_CODE_UNHITCH);
    else if (canDoAction(ACTION_UNLOAD, pixelX(), pixelY(), nullptr) != ACTION_IMPOSSIBLE)
        actions.set(COMMAND_CODE_UNLOAD);
}

// The family answers first, and its attack, go-into and pick-up answers stand even for a disabled
// carrier. Any other answer can still be replaced by a pick-up or a hitch.
int32_t ApcUnit::classifyTarget(const TargetQuery& query) {
    const int32_t answer = GunVehicleUnit::classifyTarget(query);
    if (answer == ACTION_ATTACK_UNIT || answer == ACTION_GO_INTO || answer == ACTION_PICK_UP)
        return answer;
    if (disabled != 0)
        return 0;
    Unit* target = query.target;
    // Both sides must agree: the target has to be able to go into this carrier, and the carrier
    // has to be able to take it. While towing, canDoAction refuses both actions, so the family's
    // answer is kept.
    if (target != nullptr && target->canDoAction(ACTION_GO_INTO, 0, 0, this) != ACTION_IMPOSSIBLE) {
        if (canDoAction(ACTION_PICK_UP, 0, 0, target) != ACTION_IMPOSSIBLE)
            return ACTION_PICK_UP;
        if (canDoAction(ACTION_HITCH, 0, 0, target) != ACTION_IMPOSSIBLE)
            return ACTION_HITCH;
    }
    // The family's map point test.
    return answer;
}

// Tests both sides again for the action given; if a test fails, the same action goes on to the
// family instead of being refused here.
int32_t ApcUnit::performOnTarget(const TargetQuery& query, int32_t action) {
    if (action == ACTION_PICK_UP || action == ACTION_HITCH) {
        Unit* target = query.target;
        if (disabled == 0 && canMove() && target != nullptr &&
            target->canDoAction(ACTION_GO_INTO, 0, 0, this) != ACTION_IMPOSSIBLE &&
            canDoAction(action, 0, 0, target) != ACTION_IMPOSSIBLE)
            return ACTION_POSSIBLE;
    }
    return GunVehicleUnit::performOnTarget(query, action);
}

int32_t ApcUnit::canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) {
    const int32_t towMask = apcDesc().towMask;
    switch (action) {
    case ACTION_UNLOAD_TOWED:
        if (disabled != 0 || towMask == 0)
            return ACTION_IMPOSSIBLE;
        return isTowing() || hasQueuedHitch() ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    case ACTION_HITCH: {
        if (towMask == 0 || disabled != 0 || !isAlive() || isTowing())
            return ACTION_IMPOSSIBLE;
        Unit* gun = target.unit();
        // Without a target the question is only whether the carrier could hitch at all.
        if (gun == nullptr)
            return ACTION_POSSIBLE;
        if (!mayTowGun(*this, towMask, *gun))
            return ACTION_IMPOSSIBLE;
        // An equal count is enough: a capacity of 4 takes a crew of 4 but not of 5.
        return container.passengerCapacity >= towedCrewCount(*gun) ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    }
    case ACTION_PICK_UP:
        if (isTowing())
            return ACTION_IMPOSSIBLE;
        return GunVehicleUnit::canDoAction(action, x, y, target);
    default:
        return GunVehicleUnit::canDoAction(action, x, y, target);
    }
}

int32_t ApcUnit::actionCost(int32_t action, int32_t x, int32_t y, ActionTarget asked, bool queued) {
    if (action != ACTION_PICK_UP && action != ACTION_HITCH)
        return GunVehicleUnit::actionCost(action, x, y, asked, queued);
    Unit* target = asked.unit();
    if (target == nullptr)
        return ACTION_COST_IMPOSSIBLE;
    if (action == ACTION_PICK_UP && container.canBoard(target) == 0)
        return ACTION_COST_IMPOSSIBLE;
    // Only the carrier's own state is tested here; whether this particular gun may be towed is
    // left to canDoAction.
    if (action == ACTION_HITCH && (apcDesc().towMask == 0 || isTowing()))
        return ACTION_COST_IMPOSSIBLE;
    const VehicleDesc& vd = vehicleDesc();
    return travelCost(*target, skillValue(vd.moveSpeed.base, vd.moveSpeed.spread), queued);
}

void ApcUnit::listOccupants() {
    listTowerOccupants(*this, isTowing());
}
