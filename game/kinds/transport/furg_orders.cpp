// The van's orders: idle, unloading its passengers at a point (or putting its gun down there), driving
// up to a gun to hitch it, and letting one occupant out.
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/kinds/transport/furg_unit.h"
#include "game/kinds/transport/towing.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle_upkeep.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {

constexpr int32_t WALK_REACH = 1;      // cells: passengers are driven closer than this to the point
constexpr int32_t WALK_REACH_FAR = 3;  // ... unless they walk (soldiers)
constexpr int32_t BASE_TURN_LIMIT = 3; // the turn a mobile van accepts before letting one out (+1 immobile)
constexpr int32_t SCATTER = 3;         // cells around the van where one let out walks to
constexpr uint16_t LET_OUT_PATIENCE = 200; // failed exit searches after which letting one out gives up
constexpr int32_t CELL_CENTRE = 15;        // the pixel of a cell's centre, from its corner
constexpr uint8_t WALK_START_PHASE = 128;
constexpr int32_t SECTORS = 8;

uint16_t cellOf(uint16_t pixel) {
    return static_cast<uint16_t>(pixel / CELL_PIXELS);
}

uint16_t pixelOf(int32_t cell) {
    return static_cast<uint16_t>(cell * CELL_PIXELS);
}

// A soldier who just got out sets off walking, facing away as the exit place says.
void setOffWalking(Unit& unit) {
    auto* soldier = dynamic_cast<SoldierUnit*>(&unit);
    if (soldier == nullptr)
        return;
    soldier->animState = SOLDIER_WALKING;
    soldier->animPhase = WALK_START_PHASE;
    soldier->facing = static_cast<uint8_t>((g_exitPlace.direction / 4) % SECTORS);
}

} // namespace

int32_t FurgUnit::exitTurnLimit() const {
    return BASE_TURN_LIMIT + (disabled != 0 ? 1 : 0);
}

void FurgUnit::restartLadder() {
    if (furgDesc().haveLadder != 0)
        ladderTimer = furgDesc().ladderShowTime;
}

void FurgUnit::becomeOwnerlessWhenEmpty() {
    if (!isUnmanned() || container.passengerCount > 0)
        return;
    clearOrders();
    experience = 0;
    static_cast<void>(changeUnitOwner(*this, UNIT_OWNER_NOBODY));
    setHoldFire(true);
}

bool FurgUnit::startOrder() {
    switch (order) {
    case ORDER_UNLOAD: {
        orderPoint = packOrderPoint(cellOf(orderPointX(orderPoint)), cellOf(orderPointY(orderPoint)));
        const int32_t x = orderPointX(orderPoint);
        const int32_t y = orderPointY(orderPoint);
        // One cell away the van drives onto the point, to roll on from there.
        const bool gunThere = towed != nullptr && towed->cellX == x && towed->cellY == y;
        if (towed != nullptr && !gunThere && octagonalDistance(x - cellX, y - cellY) == 1)
            setGoalPoint(GOAL_KIND_POINT, x, y);
        return true;
    }
    case ORDER_PRICEP: {
        Unit* gun = unitByHandle(orderTarget);
        return gun != nullptr && gun != this && canDoAction(ACTION_HITCH, 0, 0, gun) != ACTION_IMPOSSIBLE &&
               gun->canDoAction(ACTION_GO_INTO, 0, 0, this) != ACTION_IMPOSSIBLE;
    }
    default:
        return Vehicle::startOrder();
    }
}

bool FurgUnit::runOrder(UnitOrder current) {
    switch (current) {
    case ORDER_STOP:
        runIdle();
        return Vehicle::runOrder(current);
    case ORDER_UNLOAD:
        return towed != nullptr ? !runPutDown() : !runUnloadPassengers();
    case ORDER_PRICEP:
        return !runHitchOrder();
    case ORDER_LET_ONE_OUT:
        return !runLetOneOut();
    default:
        return Vehicle::runOrder(current);
    }
}

void FurgUnit::runIdle() {
    if (isUnmanned())
        return;
    if (disabled != 0 && container.passengerCount > 0 && orderQueue == ORDER_NODE_NONE)
        queueUnloadBehind(*this);
    vehicleSelfRepairStep(*this);
}

bool FurgUnit::runUnloadPassengers() {
    if (container.passengerCount == 0)
        return false;
    const int32_t pointX = orderPointX(orderPoint);
    const int32_t pointY = orderPointY(orderPoint);
    const SoldierRecord& last = container.passengers[container.passengerCount - 1];
    const int32_t reach =
        last.desc != nullptr && last.desc->hasFlag(UDF_WALKER) ? WALK_REACH_FAR : WALK_REACH;
    if (octagonalDistance(pointX - cellX, pointY - cellY) > reach && g_pathStatus != PATH_FAILED &&
        disabled == 0 && canMove()) {
        setGoalPoint(GOAL_KIND_POINT, pointX, pointY);
        return true;
    }
    // Nobody gets out of a van that is still rolling.
    if ((state & UNIT_MOVING) != 0) {
        clearGoal();
        return true;
    }
    const int32_t limit = exitTurnLimit();
    if (!findExit(container.passengerCount - 1, true, pointX * CELL_PIXELS + CELL_CENTRE,
                  pointY * CELL_PIXELS + CELL_CENTRE, limit))
        return true;
    if (g_exitPlace.misalignment > limit) {
        if (disabled == 0)
            wanted = static_cast<uint8_t>(g_exitPlace.direction);
        return true;
    }
    restartLadder();
    Unit* passenger = container.alightPassenger(container.passengerCount - 1);
    if (exposed == 0)
        exposureCheck();
    if (passenger != nullptr && passenger->desc->hasFlag(UDF_SOLDIER)) {
        Unit* into = unitByHandle(orderTarget);
        if (into != nullptr)
            passenger->queueOrderAt(ORDER_GOIN, 0, 0, into);
        else
            passenger->queueOrderAt(ORDER_MOVE_FORMATION, pixelOf(pointX), pixelOf(pointY), nullptr);
        setOffWalking(*passenger);
    }
    if (container.passengerCount > 0)
        return true;
    becomeOwnerlessWhenEmpty();
    return false;
}

bool FurgUnit::runLetOneOut() {
    const uint32_t recordId = orderTarget.value;
    int32_t index = 0;
    if (!container.findById(recordId, index))
        return false;
    if ((state & UNIT_MOVING) != 0) {
        clearGoal();
        return true;
    }
    restartLadder();
    // The failed searches are counted in the high half of the order point.
    const uint16_t spare = orderPointX(orderPoint);
    uint16_t failed = orderPointY(orderPoint);
    const int32_t limit = exitTurnLimit();
    if (!findExit(index, false, 0, 0, limit)) {
        ++failed;
        orderPoint = packOrderPoint(spare, failed);
        return failed <= LET_OUT_PATIENCE;
    }
    if (failed > 0)
        orderPoint = packOrderPoint(spare, --failed);
    if (g_exitPlace.misalignment > limit) {
        if (disabled == 0)
            wanted = static_cast<uint8_t>(g_exitPlace.direction);
        return true;
    }
    wanted = body;
    turnDelay = std::max(turnDelay, TAKE_IN_TURN_DELAY);
    Unit* occupant = container.alightById(recordId);
    if (occupant != nullptr && occupant->desc->hasFlag(UDF_SOLDIER)) {
        int32_t x = cellX;
        int32_t y = cellY;
        static_cast<void>(randomCellNear(cellX, cellY, SCATTER, x, y));
        occupant->queueOrderAt(ORDER_MOVE_FORMATION, pixelOf(x), pixelOf(y), nullptr);
        setOffWalking(*occupant);
    }
    becomeOwnerlessWhenEmpty();
    return false;
}
