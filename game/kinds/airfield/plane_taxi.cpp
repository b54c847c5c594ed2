// The plane unit's ground sequences: its speed on the ground, the idle taxi from the runway to the
// parking place with the turnaround count-down, and the take-off: waiting for the runway, taxiing to the
// runway end, the roll and the lift-off.
#include "game/kinds/airfield/plane_unit.h"

#include "game/kinds/kinds.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle_upkeep.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/map/airfields.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int32_t CELL_CENTRE = 15;         // pixels from a cell's corner
constexpr int64_t BRAKE_MARGIN = 64;        // pixels short of the point by which the speed is reached
constexpr int64_t SPEED_UNIT = 256;         // 1/256 pixel
constexpr int64_t START_SPEED = 16;         // the speed a standing plane sets off with
constexpr int64_t ACCELERATION = 4;         // per tick
constexpr float ROLL_SPEED_FACTOR = 200.0f; // "flyspeed" (pixels per tick) into the roll's cap
constexpr int32_t NEAR_CELLS = 2;           // cells: a point this near is reached
constexpr int32_t PARKING_DIRECTION_STEP = 8;

int32_t cellCentre(int32_t cell) {
    return cell * CELL_PIXELS + CELL_CENTRE;
}

int32_t pixelCell(int32_t pixel) {
    return pixel >> 5;
}

} // namespace

void PlaneUnit::adjustGroundSpeed(int32_t tx, int32_t ty, int32_t cap) {
    const int64_t s = groundSpeed;
    const int64_t wanted = std::max(cap, 0);
    if (s == wanted)
        return;
    const int64_t d = std::max<int64_t>(octagonalDistance(pixelX() - tx, pixelY() - ty) - BRAKE_MARGIN, 0);
    int64_t next = s;
    if (s > 0) {
        // The change still to make is spread over the ticks left at this speed.
        const int64_t k = d * SPEED_UNIT / s;
        next = k > 0 ? s - (s - wanted) / k : wanted;
    }
    if (s > wanted) {
        groundSpeed = static_cast<uint32_t>(next);
        return;
    }
    if ((state & UNIT_MOVING) == 0) {
        groundSpeed = static_cast<uint32_t>(std::max(START_SPEED, s - START_SPEED));
        return;
    }
    const int64_t step = std::min(s + ACCELERATION, wanted);
    groundSpeed = static_cast<uint32_t>(next > step ? next : step);
}

void PlaneUnit::releaseRunway() {
    if (runwayHold != PLANE_RUNWAY_TAKE_OFF)
        return;
    if (Airfield* field = heldAirfield(); field != nullptr && field->runwayUsers > 0)
        --field->runwayUsers;
    runwayHold = PLANE_RUNWAY_FREE;
}

void PlaneUnit::groundStep() {
    if (isUnmanned())
        return;
    Airfield* field = heldAirfield();
    if (field != nullptr && parking >= 0 && parking < field->parkingCount) {
        const ParkingPlace& place = field->parking[parking];
        if (taxiPhase == 0)
            adjustGroundSpeed(cellCentre(field->p0x), cellCentre(field->p0y), taxiSpeed());
        else
            adjustGroundSpeed(cellCentre(place.x), cellCentre(place.y), taxiSpeed());
        if (octagonalDistance(cellX - field->p0x, cellY - field->p0y) < NEAR_CELLS)
            taxiPhase = 1;
        setGoalPoint(GOAL_KIND_POINT, place.x, place.y);
        runOver();
        if ((state & UNIT_MOVING) == 0 && cellX == place.x && cellY == place.y) {
            wanted = static_cast<uint8_t>((place.value * PARKING_DIRECTION_STEP) & (BODY_DIRECTIONS - 1));
            if (body == wanted && turnaround != 0)
                --turnaround;
            if (runwayHold != PLANE_RUNWAY_FREE) {
                if (field->runwayUsers > 0)
                    --field->runwayUsers;
                runwayHold = PLANE_RUNWAY_FREE;
            }
        }
    }
    vehicleSelfRepairStep(*this);
}

void PlaneUnit::takeOffStep() {
    Airfield* field = heldAirfield();
    if (field == nullptr)
        return;
    runOver();
    const int32_t endX = cellCentre(field->p0x);
    const int32_t endY = cellCentre(field->p0y);
    if (taxiPhase == PLANE_TAXI_ROLL) {
        const AviaDesc* form = aviaForm();
        const float flySpeed = form != nullptr ? form->flySpeed : 0.0f;
        adjustGroundSpeed(field->p1x, field->p1y, static_cast<int32_t>(flySpeed * ROLL_SPEED_FACTOR));
    } else {
        adjustGroundSpeed(endX, endY, taxiSpeed());
    }
    const int32_t touchX = pixelCell(field->p1x);
    const int32_t touchY = pixelCell(field->p1y);
    switch (taxiPhase) {
    case PLANE_TAXI_WAIT_RUNWAY:
        if (field->runwayUsers == 0 && isAreaBlocked(owner, field->runwayB) == AREA_CLEAR) {
            ++field->runwayUsers;
            runwayHold = PLANE_RUNWAY_TAKE_OFF;
            taxiPhase = PLANE_TAXI_TO_RUNWAY_END;
        } else {
            groundStep();
        }
        return;
    case PLANE_TAXI_TO_RUNWAY_END: {
        removeFromGrid();
        const int32_t clear = field->isRunwayClear(owner, cellX, cellY);
        placeOnGrid();
        if (clear != AREA_CLEAR) {
            groundStep();
        } else if (cellX == field->p0x && cellY == field->p0y) {
            taxiPhase = PLANE_TAXI_ROLL;
            setGoalPoint(GOAL_KIND_POINT, touchX, touchY);
        } else {
            setGoalPoint(GOAL_KIND_POINT, field->p0x, field->p0y);
        }
        return;
    }
    case PLANE_TAXI_ROLL: {
        removeFromGrid();
        const int32_t clear = field->isRunwayClear(owner, cellX, cellY);
        placeOnGrid();
        if (clear != AREA_CLEAR) {
            taxiPhase = PLANE_TAXI_TO_RUNWAY_END;
            groundStep();
            return;
        }
        if (goal.kind != GOAL_KIND_NONE && isHeldUp()) {
            taxiPhase = PLANE_TAXI_TO_RUNWAY_END;
            return;
        }
        setGoalPoint(GOAL_KIND_POINT, touchX, touchY);
        if (octagonalDistance(cellX - touchX, cellY - touchY) >= NEAR_CELLS)
            return;
        if (AviaList::launchFromUnit(*this, airfield)) {
            deleteUnit(*this, true);
            return;
        }
        // No flying plane could take the unit over: it stays on the ground with its orders, brakes to
        // taxi speed (a fast plane that stops would crash) and taxis back to the runway end to try again.
        taxiPhase = PLANE_TAXI_TO_RUNWAY_END;
        groundSpeed = std::min(groundSpeed, static_cast<uint32_t>(std::max(taxiSpeed(), 0)));
        return;
    }
    default:
        return;
    }
}
