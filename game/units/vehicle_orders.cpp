// The orders every vehicle shares: move, go into a portal, leave the map, let the passengers attack,
// unload, pick a unit up and wait for it, and let one occupant out.
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int32_t PASSENGER_PLACES = 4; // places that fire from inside, one bit each
constexpr uint8_t ALL_PASSENGER_PLACES = 0xF;
constexpr int32_t SPEECH_START_ATTACK = 1;     // "startattack"
constexpr int32_t UNLOAD_DRIVE_DISTANCE = 4;   // cells: nearer than this the passengers walk
constexpr int32_t EXIT_ALIGNMENT = 3;          // misalignment a unit still gets out at
constexpr int32_t EXIT_ALIGNMENT_DISABLED = 4; // ... from a vehicle that cannot turn
constexpr int32_t PICKUP_REACH = 1;            // cells (Chebyshev) from the unit to stop at
constexpr int32_t PICKUP_REACH_WALKER = 2;     // walking soldiers come the rest of the way
constexpr int32_t UNLOAD_ONE_SCATTER = 3;      // cells around the vehicle the occupant walks to
constexpr int32_t QUARTER_TURN = 8;

uint16_t cellOf(uint16_t pixel) {
    return static_cast<uint16_t>(pixel / CELL_PIXELS);
}

uint16_t pixelOf(int32_t cell) {
    return static_cast<uint16_t>(cell * CELL_PIXELS);
}

// The order point turned from pixels into cells, as the orders that drive somewhere keep it.
uint32_t orderPointToCells(uint32_t point) {
    return packOrderPoint(cellOf(orderPointX(point)), cellOf(orderPointY(point)));
}
} // namespace

bool Vehicle::startOrder() {
    return startVehicleOrder();
}

bool Vehicle::startVehicleOrder() {
    Unit* target = orderTargetsUnit(order) ? unitByHandle(orderTarget) : nullptr;
    switch (order) {
    case ORDER_MOVE:
    // A group that moves in march order gives its non-soldiers the formation move (a right click on
    // the ground with a van or a lorry selected); a vehicle without a formation move of its own drives
    // there as on a plain move rather than dropping the order.
    case ORDER_MOVE_FORMATION:
        orderPoint = orderPointToCells(orderPoint);
        setGoalPoint(GOAL_KIND_POINT, orderPointX(orderPoint), orderPointY(orderPoint));
        return true;
    case ORDER_GOIN:
        return target != nullptr && canDoAction(ACTION_GO_INTO, 0, 0, target) != 0 &&
               target->canDoAction(ACTION_PICK_UP, 0, 0, this) != 0;
    case ORDER_EXIT_MAP:
    case ORDER_UNLOAD_ONE:
        return true;
    case ORDER_ATTACK_UNIT:
        if (target == nullptr || target == this)
            return false;
        if (container.targets != nullptr)
            for (int32_t i = 0; i < container.passengerCount; ++i)
                container.targets[i] = target;
        return true;
    case ORDER_UNLOAD:
        orderPoint = orderPointToCells(orderPoint);
        return true;
    case ORDER_WAIT_ENTRY:
        return target != nullptr && target != this;
    case ORDER_PICKUP:
        return target != nullptr && target != this && canDoAction(ACTION_PICK_UP, 0, 0, target) != 0 &&
               target->canDoAction(ACTION_GO_INTO, 0, 0, this) != 0;
    default:
        return Unit::startOrder();
    }
}

bool Vehicle::runOrder(UnitOrder current) {
    Unit* target = orderTargetsUnit(current) ? unitByHandle(orderTarget) : nullptr;
    switch (current) {
    case ORDER_MOVE:
    case ORDER_MOVE_FORMATION:
        return runMoveOrder();
    case ORDER_GOIN:
        return runGoInOrder(target);
    case ORDER_EXIT_MAP:
        return runExitMapOrder();
    case ORDER_ATTACK_UNIT:
        return runAttackUnitOrder();
    default:
        break;
    }
    if (current != ORDER_UNLOAD && current != ORDER_WAIT_ENTRY && current != ORDER_PICKUP &&
        current != ORDER_UNLOAD_ONE)
        return Unit::runOrder(current);
    // Passengers of a vehicle that drives, waits or unloads go on firing from inside.
    uint8_t outOfReach = 0;
    uint8_t done = 0;
    passengersFire(outOfReach, done);
    switch (current) {
    case ORDER_UNLOAD:
        return runUnloadOrder(target);
    case ORDER_WAIT_ENTRY:
        return runWaitEntryOrder(target);
    case ORDER_PICKUP:
        return runPickUpOrder(target);
    default:
        return runUnloadOneOrder();
    }
}

bool Vehicle::runMoveOrder() {
    if (g_pathStatus != PATH_ARRIVED && g_pathStatus != PATH_FAILED)
        return false;
    clearGoal();
    return true;
}

bool Vehicle::runGoInOrder(Unit* target) {
    if (target == nullptr || canDoAction(ACTION_GO_INTO, 0, 0, target) == 0 ||
        target->canDoAction(ACTION_PICK_UP, 0, 0, this) == 0) {
        clearGoal();
        return true;
    }
    const bool atEntry = isAtEntryCell(target);
    if (!atEntry)
        approachEntryCell(target);
    if (!target->isReadyToTakeIn(this)) {
        target->prepareToTakeIn(this);
        return false;
    }
    if (!atEntry)
        return false;
    target->takeIn(this);
    // The vehicle is gone now: nothing of it may be touched, and the order driver must not go on
    // with it, so the order reports that it goes on.
    deleteUnit(*this, true);
    return false;
}

bool Vehicle::runExitMapOrder() {
    const uint16_t x = orderPointX(orderPoint);
    const uint16_t y = orderPointY(orderPoint);
    if (canDoAction(ACTION_MOVE, x, y, nullptr) == 0)
        return true;
    // The mark is gone when the vehicle was handed over or renumbered on the way.
    if (orderTarget.isNone()) {
        clearGoal();
        return true;
    }
    const int32_t cx = cellOf(x);
    const int32_t cy = cellOf(y);
    if (octagonalDistance(cellX - cx, cellY - cy) == 0 && (state & UNIT_MOVING) == 0) {
        orderTarget = UNIT_HANDLE_NONE;
        // Gone: as after going into a portal, the order must not be finished on a deleted unit.
        vanish();
        return false;
    }
    setGoalPoint(GOAL_KIND_POINT, cx, cy);
    return g_pathStatus == PATH_FAILED;
}

bool Vehicle::runAttackUnitOrder() {
    if (container.passengerCount == 0)
        return true;
    if (passengersAttackStep() != 2)
        return false;
    clearGoal();
    return true;
}

bool Vehicle::alignForExit() {
    const int32_t limit = disabled != 0 ? EXIT_ALIGNMENT_DISABLED : EXIT_ALIGNMENT;
    if (g_exitPlace.misalignment <= limit)
        return true;
    if (disabled == 0) {
        // Turn the nearer side of the vehicle toward the exit place.
        const int32_t right = (g_exitPlace.direction + QUARTER_TURN) & (BODY_DIRECTIONS - 1);
        const int32_t left = (g_exitPlace.direction - QUARTER_TURN) & (BODY_DIRECTIONS - 1);
        wanted = static_cast<uint8_t>(
            directionDifference(right, body) <= directionDifference(left, body) ? right : left);
    }
    return false;
}

bool Vehicle::runUnloadOrder(Unit* target) {
    if (container.passengerCount == 0)
        return true;
    const int32_t pointX = orderPointX(orderPoint);
    const int32_t pointY = orderPointY(orderPoint);
    // Passengers slower than the vehicle are driven to the point; near it they walk.
    if (container.slowestPassengerSpeed() < cruiseSpeed() &&
        octagonalDistance(pointX - cellX, pointY - cellY) >= UNLOAD_DRIVE_DISTANCE &&
        g_pathStatus != PATH_FAILED && canMove()) {
        setGoalPoint(GOAL_KIND_POINT, pointX, pointY);
        return false;
    }
    // Nobody gets out of a vehicle that is still rolling.
    if ((state & UNIT_MOVING) != 0) {
        clearGoal();
        return false;
    }
    if (!exitPoint() || !alignForExit())
        return false;
    wanted = body;
    turnDelay = std::max(turnDelay, TAKE_IN_TURN_DELAY);
    Unit* passenger = container.alightPassenger(container.passengerCount - 1);
    if (passenger != nullptr) {
        if (target != nullptr)
            passenger->queueOrderAt(ORDER_GOIN, 0, 0, target);
        else
            passenger->queueOrderAt(ORDER_MOVE_FORMATION, pixelOf(pointX), pixelOf(pointY), nullptr);
    }
    return container.passengerCount == 0;
}

bool Vehicle::runWaitEntryOrder(Unit* target) {
    if (target == nullptr)
        return true;
    const bool stillComing = orderTargetsUnit(target->order) && target->orderTarget == unitHandle(this);
    return !stillComing;
}

bool Vehicle::runPickUpOrder(Unit* target) {
    if (target == nullptr || canDoAction(ACTION_PICK_UP, 0, 0, target) == 0 ||
        target->canDoAction(ACTION_GO_INTO, 0, 0, this) == 0) {
        clearGoal();
        return true;
    }
    const int32_t reach = target->desc->hasFlag(UDF_WALKER) ? PICKUP_REACH_WALKER : PICKUP_REACH;
    const int32_t distance = std::max(std::abs(target->cellX - cellX), std::abs(target->cellY - cellY));
    if (distance <= reach) {
        if ((state & UNIT_MOVING) != 0) {
            clearGoal();
            return false;
        }
        // The unit walks the rest of the way in; the vehicle waits for it.
        target->clearOrders();
        target->queueOrderAt(ORDER_GOIN, 0, 0, this);
        pushOrderAt(ORDER_WAIT_ENTRY, 0, 0, target);
        return true;
    }
    if (goal.kind < GOAL_KIND_ENTRY)
        setGoalUnit(GOAL_KIND_PICKUP, target);
    return g_pathStatus == PATH_FAILED;
}

bool Vehicle::runUnloadOneOrder() {
    const uint32_t recordId = orderTarget.value;
    int32_t index = 0;
    if (!container.findById(recordId, index))
        return true;
    if ((state & UNIT_MOVING) != 0) {
        clearGoal();
        return false;
    }
    // The waiting ticks are kept in the y half of the order point.
    const uint16_t spare = orderPointX(orderPoint);
    uint16_t waited = orderPointY(orderPoint);
    if (!exitPoint()) {
        ++waited;
        orderPoint = packOrderPoint(spare, waited);
        return waited >= UNLOAD_ONE_PATIENCE;
    }
    if (waited > 0)
        orderPoint = packOrderPoint(spare, --waited);
    if (!alignForExit())
        return false;
    wanted = body;
    turnDelay = std::max(turnDelay, TAKE_IN_TURN_DELAY);
    Unit* occupant = container.alightById(recordId);
    if (occupant != nullptr) {
        int32_t x = cellX;
        int32_t y = cellY;
        (void)randomCellNear(cellX, cellY, UNLOAD_ONE_SCATTER, x, y);
        occupant->queueOrderAt(ORDER_MOVE_FORMATION, pixelOf(x), pixelOf(y), nullptr);
    }
    // The last man out leaves the vehicle to whoever takes it.
    if (isUnmanned() && container.passengerCount == 0) {
        clearOrders();
        experience = 0;
        (void)changeUnitOwner(*this, UNIT_OWNER_NOBODY);
        setHoldFire(true);
    }
    return true;
}

void Vehicle::passengersFire(uint8_t& outOfReach, uint8_t& done) {
    outOfReach = 0;
    done = 0;
}

int32_t Vehicle::passengersAttackStep() {
    uint8_t outOfReach = 0;
    uint8_t done = 0;
    passengersFire(outOfReach, done);
    if ((done & ALL_PASSENGER_PLACES) == ALL_PASSENGER_PLACES)
        return 2;
    bool following = false;
    for (int32_t place = 0; place < PASSENGER_PLACES && !following; ++place) {
        const uint8_t bit = static_cast<uint8_t>(1u << place);
        if ((outOfReach & bit) == 0 || (done & bit) != 0)
            continue;
        Unit* target = place < container.passengerCount && container.targets != nullptr
                           ? container.targets[place]
                           : nullptr;
        if (target == nullptr)
            continue;
        if (!goal.isUnit(target)) {
            setGoalUnit(GOAL_KIND_FOLLOW, target);
            say(SPEECH_START_ATTACK);
            following = true;
        } else if (g_pathStatus == PATH_FAILED) {
            done |= bit; // that target cannot be reached: the place gives up
        } else {
            following = true;
        }
    }
    if (!following && goal.kind >= GOAL_KIND_FOLLOW)
        clearGoal();
    return (done & ALL_PASSENGER_PLACES) == ALL_PASSENGER_PLACES ? 2 : 0;
}
