// The van's side of towing, over the towers' shared steps: the handshake while a gun drives up, taking
// its crew aboard, putting it down, and the order that drives the van up to a gun.
#include "game/kinds/transport/furg_unit.h"
#include "game/kinds/transport/towing.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t HITCH_REACH = 1;           // cells (Chebyshev): the gun drives the rest of the way
constexpr int32_t MAKE_ROOM_TURN_LIMIT = 16; // any exit will do for the passenger who makes room

// The exit of the last passenger, who gets out to make room for the gun's crew.
bool findRoomForCrew(Vehicle& tower) {
    auto& van = static_cast<FurgUnit&>(tower);
    return van.container.passengerCount > 0 &&
           van.findExit(van.container.passengerCount - 1, false, 0, 0, MAKE_ROOM_TURN_LIMIT);
}

} // namespace

bool FurgUnit::isReadyToHitch(Unit* gun) {
    return gun != nullptr && towerReadyToHitch(*this, *gun, findRoomForCrew);
}

void FurgUnit::prepareToHitch(Unit* gun) {
    if (gun != nullptr)
        prepareTowerToHitch(*this, *gun);
}

void FurgUnit::hitch(Unit* gun) {
    if (gun == nullptr)
        return;
    towed = gun;
    takeGunCrewAboard(*this, *gun);
    exposureCheck();
}

void FurgUnit::unhitched() {
    towed = nullptr;
    exposureCheck();
}

bool FurgUnit::runPutDown() {
    const bool goesOn = ::runPutDown(*this, towed);
    if (towed == nullptr)
        exposureCheck();
    return goesOn;
}

bool FurgUnit::runHitchOrder() {
    Unit* gun = unitByHandle(orderTarget);
    if (gun == nullptr || canDoAction(ACTION_HITCH, 0, 0, gun) == ACTION_IMPOSSIBLE ||
        gun->canDoAction(ACTION_GO_INTO, 0, 0, this) == ACTION_IMPOSSIBLE) {
        clearGoal();
        return false;
    }
    if (std::max(std::abs(gun->cellX - cellX), std::abs(gun->cellY - cellY)) <= HITCH_REACH) {
        if (goal.kind != GOAL_KIND_NONE) {
            clearGoal();
            return true;
        }
        if ((state & UNIT_MOVING) != 0)
            return true;
        // The gun's crew line it up behind the van, which waits for it.
        gun->clearOrders();
        gun->queueOrderAt(ORDER_GOIN, 0, 0, this);
        pushOrderAt(ORDER_WAIT_ENTRY, 0, 0, gun);
        return false;
    }
    if (goal.kind < GOAL_KIND_ENTRY)
        setGoalUnit(GOAL_KIND_PICKUP, gun);
    else if (g_pathStatus == PATH_FAILED) {
        clearGoal();
        return false;
    }
    return true;
}
