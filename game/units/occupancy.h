#pragma once
// Which parts of which map cells the ground units stand on and plan to stand on next. Two layers of the
// map grid hold it: `mapGrid.cellOccupancy`, eight 4-bit counters per cell (quarter counter q in bits
// 4q..4q+3 counts the footprints covering quarter q; side counter s in bits 16+4s..19+4s counts the
// footprints that block units of side s), and `mapGrid.cellReservations`, one byte per cell written
// during the movement pass. Vehicles carry a `VehicleFootprint`, one-cell units a `CellFootprint`;
// adding a footprint adds its mask to every cell it covers and removing subtracts the same mask.
//
// Quarters: 0 at the (-x, -y) corner of a cell, 1 at (+x, -y), 2 at (-x, +y), 3 at (+x, +y).
//
// Trust: footprints and owners come from the unit core, not from files. Every write still stays inside
// the 512 by 512 layers whatever the footprint holds, and every cell test answers "no" outside the
// playable cells (the 4-cell margin is never free).
#include <cstdint>

class UnitDesc;

// The occupancy word's counters. A counter holds at most 15: a 16th footprint over one quarter would
// carry into the next counter, which debug builds stop with an assertion.
constexpr uint32_t OCCUPANCY_QUARTER_COUNTERS = 0x0000FFFFu;
constexpr uint32_t OCCUPANCY_SIDE_COUNTERS = 0xFFFF0000u;
constexpr uint32_t OCCUPANCY_ALL_SIDES = 0x11110000u; // one footprint blocking every side
constexpr uint32_t OCCUPANCY_WHOLE = 0x11111111u;     // every quarter and every side
constexpr int OCCUPANCY_COUNTER_BITS = 4;
constexpr uint32_t OCCUPANCY_COUNTER_MAX = 0xF;
constexpr int OCCUPANCY_SIDE_SHIFT = 16;
constexpr int QUARTER_COUNT = 4;
constexpr uint8_t ALL_QUARTERS = 0xF; // a quarter set, bit q = quarter q

// The reservation byte.
constexpr uint8_t RESERVATION_FREE = 0;
constexpr uint8_t RESERVATION_VEHICLE = 0xF0; // with the reserved quarters in bits 0-3
constexpr uint8_t RESERVATION_WHOLE_CELL = 0xFF;
constexpr int RESERVATION_MASK_KIND_SHIFT = 4; // one-cell units: mask kind * 16 + quarter bit

// VehicleFootprint directions and modes.
constexpr uint8_t FOOTPRINT_STANDING = 8; // direction: standing in one cell
enum FootprintMode : uint8_t {
    FOOTPRINT_WHOLE_CELLS = 0, // front and back cell whole
    FOOTPRINT_HALF_CELLS = 1,  // half of the front cell and half of the back cell
    FOOTPRINT_WHOLE_FRONT = 2, // the whole front cell and half of the back cell
};
// CellFootprint quarter of a unit that is not on the map.
constexpr uint8_t QUARTER_OFF_MAP = 4;

// The quarter counter of quarter q and the side counter of side s, as one count each.
constexpr uint32_t quarterCounter(int quarter) {
    return 1u << (OCCUPANCY_COUNTER_BITS * quarter);
}
constexpr uint32_t sideCounter(int side) {
    return 1u << (OCCUPANCY_SIDE_SHIFT + OCCUPANCY_COUNTER_BITS * side);
}
// One count of every quarter in a quarter set (bit q = quarter q).
uint32_t quarterCounters(uint8_t quarters);
// One count of every side in a side set (bit s = side s), in the side counters.
uint32_t sideCounters(uint8_t sides);
// The quarter of a cell that a map pixel lies in.
constexpr int quarterOfPixel(int32_t pixelX, int32_t pixelY) {
    return ((pixelX >> 4) & 1) + 2 * ((pixelY >> 4) & 1);
}

// Adds or subtracts one mask in one cell's occupancy word; nothing outside the layer. Debug builds
// assert that no counter carries into its neighbour or borrows from it.
void addOccupancy(int32_t x, int32_t y, uint32_t mask);
void removeOccupancy(int32_t x, int32_t y, uint32_t mask);

// Where a vehicle stands: the front cell (x, y), the direction of the step being driven (0..7, or
// FOOTPRINT_STANDING) and how much of the front and back cell it covers. Kept in the vehicle record;
// 6 bytes where it is saved.
struct VehicleFootprint {
    int16_t x = 0; // cell
    int16_t y = 0;
    uint8_t direction = FOOTPRINT_STANDING;
    uint8_t mode = FOOTPRINT_WHOLE_CELLS;

    // The cleared footprint, parked at cell (0, 0) inside the margin that no test reads.
    void clear() { *this = VehicleFootprint{}; }
    bool isSame(int32_t cellX, int32_t cellY, int32_t stepDirection, int32_t footprintMode) const {
        return x == cellX && y == cellY && direction == stepDirection && mode == footprintMode;
    }
};
static_assert(sizeof(VehicleFootprint) == 6, "a vehicle footprint is 6 bytes");

// Big vehicles ("longunit") cover the 3 by 3 cells around their cell instead of their step's cells.
bool isBigVehicle(const UnitDesc* desc);

// Adds or subtracts the vehicle footprint's masks in the occupancy grid.
void addVehicleFootprint(const VehicleFootprint& footprint, bool big);
void removeVehicleFootprint(const VehicleFootprint& footprint, bool big);
// Writes the vehicle footprint's marks into the reservation grid, or clears the cells it marks.
void reserveVehicleCells(const VehicleFootprint& footprint, bool big);
void releaseVehicleCells(const VehicleFootprint& footprint, bool big);

// Moves a vehicle's footprint: nothing (false) when all four values are unchanged; else the vehicle's
// removeFromGrid, its onFootprintMove, the new values stored, its placeOnGrid (true). The vehicle's own
// operations are called, so that the classes that put more than their footprint on the grid (a van
// with a towed gun) move everything.
template <class V>
bool relocateVehicleFootprint(V& vehicle, VehicleFootprint& footprint, int32_t x, int32_t y,
                              int32_t direction, int32_t mode) {
    if (footprint.isSame(x, y, direction, mode))
        return false;
    vehicle.removeFromGrid();
    vehicle.onFootprintMove();
    footprint.x = static_cast<int16_t>(x);
    footprint.y = static_cast<int16_t>(y);
    footprint.direction = static_cast<uint8_t>(direction);
    footprint.mode = static_cast<uint8_t>(mode);
    vehicle.placeOnGrid();
    return true;
}

// Where a one-cell unit stands: one quarter of one cell, counted for the sides of its mask kind. Kept in
// the one-cell unit record; 6 bytes where it is saved.
struct CellFootprint {
    int16_t x = 0; // cell
    int16_t y = 0;
    uint8_t quarter = QUARTER_OFF_MAP; // 0..3
    uint8_t maskKind = 0;              // bit s: the unit blocks units of side s

    void clear() { *this = CellFootprint{}; }
    bool isOnMap() const { return quarter < QUARTER_OFF_MAP; }
    // The quarter's counter plus the side counter of every side of the mask kind.
    uint32_t occupancyMask() const;
    // The quarter's bit plus the mask kind * 16.
    uint8_t reservationMask() const;
};
static_assert(sizeof(CellFootprint) == 6, "a cell footprint is 6 bytes");

// Adds or subtracts the footprint's mask; nothing while it is off the map.
void addCellFootprint(const CellFootprint& footprint);
void removeCellFootprint(const CellFootprint& footprint);
// Moves a one-cell footprint: nothing (false) when unchanged; else the old mask out (when on the map),
// the new values stored, the new mask in (when on the map); true.
bool relocateCellFootprint(CellFootprint& footprint, int32_t x, int32_t y, int32_t quarter, int32_t maskKind);
// ORs the footprint's reservation mask into its cell (nothing while off the map); release sets the
// cell's byte to free.
void reserveCellFootprint(const CellFootprint& footprint);
void releaseCellFootprint(const CellFootprint& footprint);

// Cell tests. Every one answers false outside the playable cells (the map less its 4-cell margin).

// No barrier, and at least one quarter neither blocked by the cell's blocking bits nor counted in the
// occupancy grid.
bool cellHasRoom(int32_t x, int32_t y);
// No barrier; none of the asked quarters blocked or holding a unit; and none of them an obstacle for
// the description (its walk mask over the obstacle word; no description: the obstacle word's bits 4-7).
bool isCellFreeFor(int32_t x, int32_t y, uint8_t quarters, const UnitDesc* desc);
// As isCellFreeFor, and also no building and no pontoon on the cell; without a description the
// obstacle word is not tested.
bool isCellFreeForMask(int32_t x, int32_t y, uint8_t quarters, const UnitDesc* desc);
// No building and no pontoon on the cell.
bool isCellEmptyGround(int32_t x, int32_t y);
// Whether the terrain alone lets a unit of the description and owner stand on the cell; false for a
// null description or an owner outside the players table.
bool canStandOnTerrain(int32_t x, int32_t y, uint32_t owner, const UnitDesc* desc);
// canStandOnTerrain, and room among the units already on the cell; armour also needs a cell whose
// obstacle word does not meet its walk mask.
bool canPlaceUnitAt(int32_t x, int32_t y, uint32_t owner, const UnitDesc* desc);
