// The plane unit's orders: standing by, the fly orders that start a take-off, unloading its passengers
// at a point, letting one occupant out, and the search for an exit place.
#include "game/kinds/airfield/plane_unit.h"

#include "game/kinds/soldiers/soldier_unit.h"
#include "game/units/occupancy.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/players.h"

#include <cstdint>

namespace {

constexpr uint16_t LET_OUT_PATIENCE = 200; // failed exit searches after which letting one out gives up
constexpr int32_t SCATTER = 5;             // cells around the plane where one let out walks to
constexpr int32_t CELL_CENTRE = 15;
constexpr uint8_t WALK_START_PHASE = 128;
constexpr int32_t SECTORS = 8;
constexpr int32_t QUARTER_PIXELS = 16;
constexpr int32_t QUARTER_REACH = 8; // pixels around an exit point where quarter places are tried
constexpr int32_t HALF_CELL_SHIFT = 4;

uint16_t pixelOf(int32_t cell) {
    return static_cast<uint16_t>(cell * CELL_PIXELS);
}

bool isFlyOrder(UnitOrder order) {
    return order == ORDER_MOVE || order == ORDER_ATTACK_UNIT || order == ORDER_ATTACK_GROUND ||
           order == ORDER_ROTATE;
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

// The centre of the 16-pixel quarter that holds a map pixel.
int32_t quarterCentre(int32_t pixel) {
    return (pixel & ~(QUARTER_PIXELS - 1)) + QUARTER_PIXELS / 2;
}

} // namespace

void PlaneUnit::clearOrders() {
    taxiPhase = 0;
    releaseRunway();
    Vehicle::clearOrders();
}

int32_t PlaneUnit::idle() {
    taxiPhase = 0;
    releaseRunway();
    return Vehicle::idle();
}

bool PlaneUnit::startOrder() {
    if (isFlyOrder(order)) {
        // Not during the turnaround, and not without a runway to take off from.
        if (turnaround != 0 || heldAirfield() == nullptr)
            return false;
        taxiPhase = 0;
        return true;
    }
    // Unloading at a point (turned into cells), waiting for an entry and letting one out start as
    // every vehicle's do.
    return Vehicle::startOrder();
}

bool PlaneUnit::runOrder(UnitOrder current) {
    if (isFlyOrder(current)) {
        // Never finishes by itself: at lift-off the unit is deleted.
        takeOffStep();
        return false;
    }
    switch (current) {
    case ORDER_STOP:
        groundStep();
        return true;
    case ORDER_UNLOAD:
        return !runUnload();
    case ORDER_LET_ONE_OUT:
        return !runLetOneOut();
    default:
        return Vehicle::runOrder(current);
    }
}

bool PlaneUnit::runUnload() {
    if (container.passengerCount == 0)
        return false;
    if ((state & UNIT_MOVING) != 0)
        return true;
    const int32_t pointX = orderPointX(orderPoint);
    const int32_t pointY = orderPointY(orderPoint);
    const int32_t last = container.passengerCount - 1;
    if (!findExit(pointX * CELL_PIXELS + CELL_CENTRE, pointY * CELL_PIXELS + CELL_CENTRE, last))
        return true;
    Unit* passenger = container.alightPassenger(last);
    if (passenger != nullptr) {
        Unit* into = unitByHandle(orderTarget);
        if (into != nullptr)
            passenger->queueOrderAt(ORDER_GOIN, 0, 0, into);
        else
            passenger->queueOrderAt(ORDER_MOVE_FORMATION, pixelOf(pointX), pixelOf(pointY), nullptr);
        setOffWalking(*passenger);
    }
    return true;
}

bool PlaneUnit::runLetOneOut() {
    const uint32_t recordId = orderTarget.value;
    int32_t index = 0;
    if (!container.findById(recordId, index))
        return false;
    if ((state & UNIT_MOVING) != 0)
        return true;
    // The failed searches are counted in the high half of the order point.
    const uint16_t spare = orderPointX(orderPoint);
    uint16_t failed = orderPointY(orderPoint);
    if (!findExit(pixelX(), pixelY(), index)) {
        ++failed;
        orderPoint = packOrderPoint(spare, failed);
        return failed <= LET_OUT_PATIENCE;
    }
    if (failed > 0)
        orderPoint = packOrderPoint(spare, --failed);
    int32_t x = cellX;
    int32_t y = cellY;
    static_cast<void>(randomCellNear(cellX, cellY, SCATTER, x, y));
    Unit* occupant = container.alightById(recordId);
    if (occupant != nullptr) {
        occupant->queueOrderAt(ORDER_MOVE_FORMATION, pixelOf(x), pixelOf(y), nullptr);
        setOffWalking(*occupant);
    }
    if (container.crewCount == 0 && container.passengerCount == 0) {
        // Nobody is left aboard: the plane belongs to whoever gets in next.
        clearOrders();
        static_cast<void>(changeUnitOwner(*this, UNIT_OWNER_NOBODY));
        state |= UNIT_HOLD_FIRE;
    }
    return false;
}

bool PlaneUnit::findExit(int32_t pointX, int32_t pointY, int32_t occupant) {
    const AviaDesc* form = aviaForm();
    if (form == nullptr || form->exitOffsets == nullptr)
        return false;
    const SoldierRecord* record = nullptr;
    if (occupant >= PLANE_CREW_INDEX) {
        const int32_t crew = occupant - PLANE_CREW_INDEX;
        if (crew < container.crewCount && container.crew != nullptr)
            record = &container.crew[crew];
    } else if (occupant >= 0 && occupant < container.passengerCount && container.passengers != nullptr) {
        record = &container.passengers[occupant];
    }
    if (record == nullptr || record->desc == nullptr)
        return false;
    const UnitDesc* occupantDesc = record->desc;
    const bool quarterKind = occupantDesc->hasFlag(UDF_STATIC);
    bool found = false;
    int32_t bestX = 0;
    int32_t bestY = 0;
    int32_t bestDistance = 0;
    auto consider = [&](int32_t x, int32_t y) {
        const int32_t distance = octagonalDistance(x - pointX, y - pointY);
        if (found && distance >= bestDistance)
            return;
        found = true;
        bestX = x;
        bestY = y;
        bestDistance = distance;
    };
    for (int32_t e = 0; e < form->exitCount; ++e) {
        const UnitHotPoint& offset = form->exitOffsets[e * AVIA_EXIT_POINTS];
        const int32_t exitX = pixelX() + offset.x;
        const int32_t exitY = pixelY() + offset.y;
        if (!quarterKind) {
            const int32_t cx = exitX >> 5;
            const int32_t cy = exitY >> 5;
            if (isInsideMargin(cx, cy) && canPlaceUnitAt(cx, cy, owner, occupantDesc))
                consider(exitX, exitY);
            continue;
        }
        for (const int32_t dy : {-QUARTER_REACH, QUARTER_REACH})
            for (const int32_t dx : {-QUARTER_REACH, QUARTER_REACH}) {
                const int32_t x = exitX + dx;
                const int32_t y = exitY + dy;
                const int32_t cx = x >> 5;
                const int32_t cy = y >> 5;
                const auto quarter = static_cast<uint8_t>(1u << quarterOfPixel(x, y));
                if (isInsideMargin(cx, cy) && isCellFreeFor(cx, cy, quarter, occupantDesc))
                    consider(quarterCentre(x), quarterCentre(y));
            }
    }
    if (!found)
        return false;
    g_exitPlace.halfX = bestX >> HALF_CELL_SHIFT;
    g_exitPlace.halfY = bestY >> HALF_CELL_SHIFT;
    g_exitPlace.direction = direction32(bestX - pixelX(), bestY - pixelY());
    g_exitPlace.misalignment = 0;
    return true;
}
