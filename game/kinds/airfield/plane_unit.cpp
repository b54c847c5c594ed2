// The plane unit: set-up, the parking place it takes on the map, leaving the map, dying, the tick with
// its crashes, and the hand-over from a landing plane.
#include "game/kinds/airfield/plane_unit.h"

#include "engine/random/random.h"
#include "game/kinds/kinds.h"
#include "game/units/movement_classes.h"
#include "game/units/route.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/map/airfields.h"
#include "game/world/mission/players.h"

#include <cstdint>

namespace {

constexpr int32_t RANDOM_SHIFT = 16;
constexpr uint32_t AI_WAIT_DRAW_MASK = 0x7FFF;
constexpr int32_t AI_WAIT_DRAW_SHIFT = 15;
constexpr uint32_t CRASH_FLAGS = 2;
// A plane rolling faster than 6/5 of its taxi speed is on a landing run or a take-off roll.
constexpr int64_t FAST_ROLL_NUMERATOR = 6;
constexpr int64_t FAST_ROLL_DENOMINATOR = 5;

// The computer player's wait from its misc pair {a, b - a}: a + draw x (b - a) / 32768.
int32_t aiWait(AiWaitPair which) {
    const ValuePair& pair = miscTables.settings.aiWaitPairs[which];
    const int64_t r = (nextRandom(syncRandom) >> RANDOM_SHIFT) & AI_WAIT_DRAW_MASK;
    return static_cast<int32_t>(pair.base + (r * pair.spread) / (int64_t{1} << AI_WAIT_DRAW_SHIFT));
}

int32_t pixelCell(int32_t pixel) {
    return pixel >> 5;
}

} // namespace

void PlaneUnit::initFromRecord(const UnitInitRecord& record) {
    Vehicle::initFromRecord(record);
    screenRecord = PlaneScreenRecord{};
    airfield = -1;
    parking = -1;
    groundSpeed = 0;
    runwayHold = PLANE_RUNWAY_FREE;
    turnaround = 0;
    taxiPhase = 0;
    wayBlocked = false;
    computeFootprint();
    aiZoneMoveWait = static_cast<uint8_t>(aiWait(AI_PLANE_WAIT_TO_ZONE_MOVE));
}

void PlaneUnit::putOnMap() {
    if (heldAirfield() != nullptr) {
        // Just landed: it holds the runway until it stands parked, and must be serviced before it flies.
        runwayHold = PLANE_RUNWAY_LANDED;
        turnaround = static_cast<uint32_t>(planeDesc().reloadTime);
    } else {
        airfield = -1;
        parking = -1;
        // A plane that stands on no parking place counts nowhere.
        for (int32_t f = 0; f < AIRFIELD_COUNT && airfield < 0; ++f) {
            Airfield& field = g_airfields.records[f];
            for (int32_t p = 0; p < field.parkingCount; ++p) {
                ParkingPlace& place = field.parking[p];
                if (place.x == cellX && place.y == cellY) {
                    airfield = f;
                    parking = p;
                    ++place.occupant;
                    break;
                }
            }
        }
    }
    Vehicle::putOnMap();
}

void PlaneUnit::takeOffMap(bool quiet) {
    hideFromScreen();
    if (Airfield* field = heldAirfield()) {
        if (parking >= 0 && parking < field->parkingCount && field->parking[parking].occupant > 0)
            --field->parking[parking].occupant;
        if (runwayHold != PLANE_RUNWAY_FREE && field->runwayUsers > 0)
            --field->runwayUsers;
    }
    runwayHold = PLANE_RUNWAY_FREE;
    Vehicle::takeOffMap(quiet);
}

void PlaneUnit::die(uint32_t flags, uint32_t killerOwner) {
    // The wreck is registered where it really stands, which after a roll may be off its footprint's cell.
    const int32_t x = pixelCell(pixelX());
    const int32_t y = pixelCell(pixelY());
    subX = static_cast<int16_t>(subX + (cellX - x) * CELL_SUB_UNITS);
    subY = static_cast<int16_t>(subY + (cellY - y) * CELL_SUB_UNITS);
    waypointX = static_cast<int16_t>(waypointX + (cellX - x) * CELL_SUB_UNITS);
    waypointY = static_cast<int16_t>(waypointY + (cellY - y) * CELL_SUB_UNITS);
    setCell(x, y);
    Vehicle::die(flags, killerOwner);
}

bool PlaneUnit::isHeldUp() const {
    // A route waits when its plan found the way held; a route merely wanted after a new goal is planned
    // in the same tick's movement pass and holds nothing up.
    return wayBlocked || (state & UNIT_MOVING) == 0 || plannedRoute.waitTicks > 0;
}

void PlaneUnit::tick() {
    Vehicle::tick();
    wayBlocked = false;
    if (canMove()) {
        stepMovement();
        runOver();
    }
    if ((state & (UNIT_MOVING | UNIT_TURNING)) != 0 && onCrater()) {
        // A crater stops the plane where it is and ends whatever it was doing.
        state &= static_cast<uint16_t>(~(UNIT_MOVING | UNIT_TURNING));
        clearOrders();
    }
    const int64_t fast = int64_t{taxiSpeed()} * FAST_ROLL_NUMERATOR / FAST_ROLL_DENOMINATOR;
    if (int64_t{groundSpeed} > fast) {
        const bool blocked = goal.kind != GOAL_KIND_NONE && isHeldUp();
        if ((state & UNIT_TURNING) != 0 || blocked || isUnmanned()) {
            killUnit(*this, CRASH_FLAGS, owner);
            return;
        }
    }
    processOrders();
}

int32_t PlaneUnit::taxiSpeed() const {
    const ValuePair& pair = planeDesc().moveSpeed;
    return skillValue(pair.base, pair.spread);
}

bool PlaneUnit::planRoute(int32_t goalX, int32_t goalY) {
    return findPathPlane(*this, cellX, cellY, goalX, goalY) != 0;
}

int32_t PlaneUnit::moveSpeed(bool) {
    return static_cast<int32_t>(groundSpeed);
}

void settleLandedPlaneUnit(Unit& unit, int32_t airfield, int32_t parking, int32_t groundSpeed) {
    auto* plane = dynamic_cast<PlaneUnit*>(&unit);
    if (plane == nullptr)
        return;
    plane->airfield = airfield;
    plane->parking = parking;
    plane->runwayHold = PLANE_RUNWAY_LANDED;
    plane->groundSpeed = static_cast<uint32_t>(groundSpeed < 0 ? 0 : groundSpeed);
    plane->state |= UNIT_MOVING;
}
