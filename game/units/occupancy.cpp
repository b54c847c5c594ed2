// The occupancy and reservation grids: footprint masks and the cell tests on them.
#include "game/units/occupancy.h"

#include "game/units/route.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <cassert>

namespace {

constexpr int32_t ENGINE_TRACK = 0;           // VehicleDesc::engine of "track"
constexpr uint16_t OBSTACLE_NO_DESC = 0x00F0; // the obstacle bits that count without a description
constexpr int OBSTACLE_GROUP_BITS = 4;
// The cell steps of directions 0..7 are the routes' (DIRECTION_DX, DIRECTION_DY).
constexpr int STEP_DIRECTIONS = DIRECTION_COUNT;

// What a vehicle driving in one direction covers of each cell it touches, as quarter sets: the front
// cell's half, the back cell's half, and for diagonal steps the corner of side cell A = (x, y - dy)
// and of side cell B = (x - dx, y).
struct StepQuarters {
    uint8_t frontHalf;
    uint8_t backHalf;
    uint8_t sideA;
    uint8_t sideB;
};
constexpr uint8_t Q0 = 1, Q1 = 2, Q2 = 4, Q3 = 8;
constexpr StepQuarters STEP_QUARTERS[STEP_DIRECTIONS] = {
    {Q0 | Q2, Q1 | Q3, 0, 0}, // 0 (+1, 0)
    {Q0, Q3, Q2, Q1},         // 1 (+1, +1)
    {Q0 | Q1, Q2 | Q3, 0, 0}, // 2 (0, +1)
    {Q1, Q2, Q3, Q0},         // 3 (-1, +1)
    {Q1 | Q3, Q0 | Q2, 0, 0}, // 4 (-1, 0)
    {Q3, Q0, Q1, Q2},         // 5 (-1, -1)
    {Q2 | Q3, Q0 | Q1, 0, 0}, // 6 (0, -1)
    {Q2, Q1, Q0, Q3},         // 7 (+1, -1)
};

// Inside the 512 by 512 layers: the only cells that may be written at all.
bool isInsideLayer(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < MAP_SIZE && y < MAP_SIZE;
}

// Whether adding (or, with borrow, subtracting) the mask keeps every counter within 0..15.
[[maybe_unused]] bool countersStayInRange(uint32_t word, uint32_t mask, bool subtract) {
    for (int shift = 0; shift < 32; shift += OCCUPANCY_COUNTER_BITS) {
        const uint32_t have = (word >> shift) & OCCUPANCY_COUNTER_MAX;
        const uint32_t step = (mask >> shift) & OCCUPANCY_COUNTER_MAX;
        if (subtract ? step > have : have + step > OCCUPANCY_COUNTER_MAX)
            return false;
    }
    return true;
}

// The nine cells around a big vehicle's cell, those inside the margin; none while parked at x 0.
template <class F> void forBigVehicleCells(const VehicleFootprint& footprint, F&& visit) {
    if (footprint.x == 0)
        return;
    for (int32_t y = footprint.y - 1; y <= footprint.y + 1; ++y)
        for (int32_t x = footprint.x - 1; x <= footprint.x + 1; ++x)
            if (isInsideMargin(x, y))
                visit(x, y);
}

// The cells of a vehicle footprint with the occupancy mask each gets.
template <class F> void forVehicleCells(const VehicleFootprint& footprint, F&& visit) {
    const int32_t x = footprint.x, y = footprint.y;
    // Any direction outside 0..7 stands in one cell.
    if (footprint.direction >= STEP_DIRECTIONS) {
        visit(x, y, OCCUPANCY_WHOLE);
        return;
    }
    const int d = footprint.direction;
    const StepQuarters& q = STEP_QUARTERS[d];
    const int32_t backX = x - DIRECTION_DX[d], backY = y - DIRECTION_DY[d];
    // Mode 0 covers whole cells and counts the diagonal corners for no side; the half modes count
    // every covered part for every side. Modes beyond 2 are taken as mode 2.
    const bool whole = footprint.mode == FOOTPRINT_WHOLE_CELLS;
    const bool wholeFront = footprint.mode != FOOTPRINT_HALF_CELLS;
    const uint32_t sides = whole ? 0 : OCCUPANCY_ALL_SIDES;
    visit(x, y, wholeFront ? OCCUPANCY_WHOLE : quarterCounters(q.frontHalf) | OCCUPANCY_ALL_SIDES);
    visit(backX, backY, whole ? OCCUPANCY_WHOLE : quarterCounters(q.backHalf) | OCCUPANCY_ALL_SIDES);
    if (isDiagonal(d)) {
        visit(x, y - DIRECTION_DY[d], quarterCounters(q.sideA) | sides);
        visit(x - DIRECTION_DX[d], y, quarterCounters(q.sideB) | sides);
    }
}

void orReservation(int32_t x, int32_t y, uint8_t bits) {
    if (isInsideLayer(x, y))
        mapGrid.cellReservations[cellIndex(x, y)] |= bits;
}

void setReservation(int32_t x, int32_t y, uint8_t value) {
    if (isInsideLayer(x, y))
        mapGrid.cellReservations[cellIndex(x, y)] = value;
}

// The quarters of the cell that neither the blocking bits nor a unit hold.
uint8_t freeQuarters(int32_t index) {
    const uint32_t flags = mapGrid.cellFlags[index];
    const uint32_t occupancy = mapGrid.cellOccupancy[index];
    uint8_t free = 0;
    for (int q = 0; q < QUARTER_COUNT; ++q) {
        const bool blocked = (flags & CELL_BLOCKED_QUARTERS & (1u << q)) != 0;
        const bool held = ((occupancy >> (OCCUPANCY_COUNTER_BITS * q)) & OCCUPANCY_COUNTER_MAX) != 0;
        if (!blocked && !held)
            free |= static_cast<uint8_t>(1u << q);
    }
    return free;
}

// The quarters in which the masked obstacle word holds something: its four 4-bit groups OR-ed.
uint8_t obstacleQuarters(int32_t index, uint16_t walkMask) {
    const uint32_t word = mapGrid.cellObstacles[index] & walkMask;
    uint32_t quarters = 0;
    for (int shift = 0; shift < 16; shift += OBSTACLE_GROUP_BITS)
        quarters |= word >> shift;
    return static_cast<uint8_t>(quarters & ALL_QUARTERS);
}

bool hasBuildingOrPontoon(int32_t index) {
    return mapGrid.cellBuildings[index] != 0 || (mapGrid.cellFlags[index] & CELL_PONTON_BUILT) != 0;
}

bool ignoresMines(const UnitDesc& desc) {
    const auto* vehicle = dynamic_cast<const VehicleDesc*>(&desc);
    return vehicle != nullptr && vehicle->ignoreMines != 0;
}

bool isTrackedArmour(const UnitDesc& desc) {
    const auto* vehicle = dynamic_cast<const VehicleDesc*>(&desc);
    return desc.hasFlag(UDF_ARMOUR) && vehicle != nullptr && vehicle->engine == ENGINE_TRACK;
}

// A mine on the cell that the owner's side knows of. The neutral owner's side knows none.
bool hasKnownMine(uint32_t flags, uint32_t owner, const UnitDesc& desc) {
    if (ignoresMines(desc))
        return false;
    const uint8_t side = players[owner].side;
    if (side >= SIDE_COUNT)
        return false;
    return (flags & (1u << (CELL_MINE_KNOWN_SHIFT + side))) != 0;
}

// The terrain tests of a description's family, and with withUnits also the room among the units on
// the cell.
bool checkPlacement(int32_t x, int32_t y, uint32_t owner, const UnitDesc* desc, bool withUnits) {
    if (desc == nullptr || owner >= PLAYER_COUNT || !isInsideMargin(x, y))
        return false;
    const int32_t index = cellIndex(x, y);
    const uint32_t flags = mapGrid.cellFlags[index];
    const uint32_t occupancy = mapGrid.cellOccupancy[index];
    const bool anyBlocked = (flags & CELL_BLOCKED_QUARTERS) != 0;
    const bool barrier = (flags & CELL_BARRIER) != 0;

    // Paratroopers cannot come down on a pontoon or a building; the tests of their family follow.
    if (desc->hasFlag(UDF_PARA) && hasBuildingOrPontoon(index))
        return false;
    if (desc->hasFlag(UDF_STATIC)) {
        if (barrier || (flags & CELL_BLOCKED_QUARTERS) == CELL_BLOCKED_QUARTERS)
            return false;
        return !withUnits || freeQuarters(index) != 0;
    }
    if (isTrackedArmour(*desc)) {
        if (anyBlocked || hasKnownMine(flags, owner, *desc))
            return false;
        if (withUnits && (occupancy & players[owner].occupancyMask) != 0)
            return false;
    } else {
        if (anyBlocked || barrier || hasKnownMine(flags, owner, *desc))
            return false;
        if (withUnits && (occupancy & OCCUPANCY_QUARTER_COUNTERS) != 0)
            return false;
    }
    if (withUnits && desc->hasFlag(UDF_ARMOUR) && (mapGrid.cellObstacles[index] & desc->walkMask) != 0)
        return false;
    return true;
}

} // namespace

uint32_t quarterCounters(uint8_t quarters) {
    uint32_t counters = 0;
    for (int q = 0; q < QUARTER_COUNT; ++q)
        if (quarters & (1u << q))
            counters |= quarterCounter(q);
    return counters;
}

uint32_t sideCounters(uint8_t sides) {
    uint32_t counters = 0;
    for (int s = 0; s < SIDE_COUNT; ++s)
        if (sides & (1u << s))
            counters |= sideCounter(s);
    return counters;
}

void addOccupancy(int32_t x, int32_t y, uint32_t mask) {
    if (!isInsideLayer(x, y))
        return;
    uint32_t& word = mapGrid.cellOccupancy[cellIndex(x, y)];
    // Sixteen footprints over one quarter would carry into the neighbouring counter.
    assert(countersStayInRange(word, mask, false) && "occupancy counter overflow");
    word += mask;
}

void removeOccupancy(int32_t x, int32_t y, uint32_t mask) {
    if (!isInsideLayer(x, y))
        return;
    uint32_t& word = mapGrid.cellOccupancy[cellIndex(x, y)];
    // Taking out a footprint that was never added would borrow from the neighbouring counter.
    assert(countersStayInRange(word, mask, true) && "occupancy counter underflow");
    word -= mask;
}

bool isBigVehicle(const UnitDesc* desc) {
    return desc != nullptr && desc->isLongUnit();
}

void addVehicleFootprint(const VehicleFootprint& footprint, bool big) {
    if (big)
        forBigVehicleCells(footprint, [](int32_t x, int32_t y) { addOccupancy(x, y, OCCUPANCY_WHOLE); });
    else
        forVehicleCells(footprint, [](int32_t x, int32_t y, uint32_t mask) { addOccupancy(x, y, mask); });
}

void removeVehicleFootprint(const VehicleFootprint& footprint, bool big) {
    if (big)
        forBigVehicleCells(footprint, [](int32_t x, int32_t y) { removeOccupancy(x, y, OCCUPANCY_WHOLE); });
    else
        forVehicleCells(footprint, [](int32_t x, int32_t y, uint32_t mask) { removeOccupancy(x, y, mask); });
}

void reserveVehicleCells(const VehicleFootprint& footprint, bool big) {
    if (big) {
        forBigVehicleCells(footprint,
                           [](int32_t x, int32_t y) { setReservation(x, y, RESERVATION_WHOLE_CELL); });
        return;
    }
    const int32_t x = footprint.x, y = footprint.y;
    if (footprint.direction >= STEP_DIRECTIONS) {
        setReservation(x, y, RESERVATION_WHOLE_CELL);
        return;
    }
    const int d = footprint.direction;
    const StepQuarters& q = STEP_QUARTERS[d];
    const int32_t backX = x - DIRECTION_DX[d], backY = y - DIRECTION_DY[d];
    switch (footprint.mode) {
    case FOOTPRINT_WHOLE_CELLS:
        setReservation(x, y, RESERVATION_WHOLE_CELL);
        setReservation(backX, backY, RESERVATION_WHOLE_CELL);
        break;
    case FOOTPRINT_HALF_CELLS:
        orReservation(x, y, RESERVATION_VEHICLE | q.frontHalf);
        orReservation(backX, backY, RESERVATION_VEHICLE | q.backHalf);
        break;
    default: // FOOTPRINT_WHOLE_FRONT, as the occupancy takes it
        setReservation(x, y, RESERVATION_WHOLE_CELL);
        orReservation(backX, backY, RESERVATION_VEHICLE | q.backHalf);
        break;
    }
    if (isDiagonal(d)) {
        orReservation(x, y - DIRECTION_DY[d], RESERVATION_VEHICLE | q.sideA);
        orReservation(x - DIRECTION_DX[d], y, RESERVATION_VEHICLE | q.sideB);
    }
}

void releaseVehicleCells(const VehicleFootprint& footprint, bool big) {
    if (big) {
        forBigVehicleCells(footprint, [](int32_t x, int32_t y) { setReservation(x, y, RESERVATION_FREE); });
        return;
    }
    const int32_t x = footprint.x, y = footprint.y;
    setReservation(x, y, RESERVATION_FREE);
    if (footprint.direction >= STEP_DIRECTIONS)
        return;
    const int d = footprint.direction;
    setReservation(x - DIRECTION_DX[d], y - DIRECTION_DY[d], RESERVATION_FREE);
    if (isDiagonal(d)) {
        setReservation(x, y - DIRECTION_DY[d], RESERVATION_FREE);
        setReservation(x - DIRECTION_DX[d], y, RESERVATION_FREE);
    }
}

uint32_t CellFootprint::occupancyMask() const {
    if (!isOnMap())
        return 0;
    return quarterCounter(quarter) + sideCounters(maskKind);
}

uint8_t CellFootprint::reservationMask() const {
    if (!isOnMap())
        return RESERVATION_FREE;
    return static_cast<uint8_t>((1u << quarter) + ((maskKind & ALL_QUARTERS) << RESERVATION_MASK_KIND_SHIFT));
}

void addCellFootprint(const CellFootprint& footprint) {
    if (footprint.isOnMap())
        addOccupancy(footprint.x, footprint.y, footprint.occupancyMask());
}

void removeCellFootprint(const CellFootprint& footprint) {
    if (footprint.isOnMap())
        removeOccupancy(footprint.x, footprint.y, footprint.occupancyMask());
}

bool relocateCellFootprint(CellFootprint& footprint, int32_t x, int32_t y, int32_t quarter,
                           int32_t maskKind) {
    if (footprint.x == x && footprint.y == y && footprint.quarter == quarter &&
        footprint.maskKind == maskKind)
        return false;
    removeCellFootprint(footprint);
    footprint.x = static_cast<int16_t>(x);
    footprint.y = static_cast<int16_t>(y);
    footprint.quarter = static_cast<uint8_t>(quarter);
    footprint.maskKind = static_cast<uint8_t>(maskKind);
    addCellFootprint(footprint);
    return true;
}

void reserveCellFootprint(const CellFootprint& footprint) {
    if (footprint.isOnMap())
        orReservation(footprint.x, footprint.y, footprint.reservationMask());
}

void releaseCellFootprint(const CellFootprint& footprint) {
    setReservation(footprint.x, footprint.y, RESERVATION_FREE);
}

bool cellHasRoom(int32_t x, int32_t y) {
    if (!isInsideMargin(x, y))
        return false;
    const int32_t index = cellIndex(x, y);
    return (mapGrid.cellFlags[index] & CELL_BARRIER) == 0 && freeQuarters(index) != 0;
}

bool isCellFreeFor(int32_t x, int32_t y, uint8_t quarters, const UnitDesc* desc) {
    if (!isInsideMargin(x, y))
        return false;
    const int32_t index = cellIndex(x, y);
    if ((mapGrid.cellFlags[index] & CELL_BARRIER) != 0)
        return false;
    const uint8_t asked = quarters & ALL_QUARTERS;
    if ((freeQuarters(index) & asked) != asked)
        return false;
    const uint16_t walkMask = desc != nullptr ? desc->walkMask : OBSTACLE_NO_DESC;
    return (obstacleQuarters(index, walkMask) & asked) == 0;
}

bool isCellFreeForMask(int32_t x, int32_t y, uint8_t quarters, const UnitDesc* desc) {
    if (!isInsideMargin(x, y))
        return false;
    const int32_t index = cellIndex(x, y);
    if ((mapGrid.cellFlags[index] & CELL_BARRIER) != 0 || hasBuildingOrPontoon(index))
        return false;
    const uint8_t asked = quarters & ALL_QUARTERS;
    if ((freeQuarters(index) & asked) != asked)
        return false;
    return desc == nullptr || (obstacleQuarters(index, desc->walkMask) & asked) == 0;
}

bool isCellEmptyGround(int32_t x, int32_t y) {
    return isInsideMargin(x, y) && !hasBuildingOrPontoon(cellIndex(x, y));
}

bool canStandOnTerrain(int32_t x, int32_t y, uint32_t owner, const UnitDesc* desc) {
    return checkPlacement(x, y, owner, desc, false);
}

bool canPlaceUnitAt(int32_t x, int32_t y, uint32_t owner, const UnitDesc* desc) {
    return checkPlacement(x, y, owner, desc, true);
}
