// The plane unit on the grids: its 5 x 5-cell footprint by body direction, the standing test of a cell,
// craters under it and the units it runs over.
#include "game/kinds/airfield/plane_unit.h"

#include "game/units/unit_registry.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t FOOTPRINT_SHAPES = 8; // by body direction & 7
constexpr int32_t SHAPE_CELLS = 9;
// The covered cells of the 5 x 5 block, numbered row by row (12 is the centre), by body direction & 7:
// along an axis a cross, on a diagonal both diagonals, between them a skewed cross.
constexpr int32_t FOOTPRINT_SHAPE[FOOTPRINT_SHAPES][SHAPE_CELLS] = {
    {2, 7, 10, 11, 12, 13, 14, 17, 22}, {3, 5, 7, 11, 12, 13, 17, 19, 21}, {3, 5, 7, 11, 12, 13, 17, 19, 21},
    {3, 5, 7, 11, 12, 13, 17, 19, 21},  {0, 4, 6, 8, 12, 16, 18, 20, 24},  {1, 7, 9, 11, 12, 13, 15, 17, 23},
    {1, 7, 9, 11, 12, 13, 15, 17, 23},  {1, 7, 9, 11, 12, 13, 15, 17, 23},
};
constexpr int32_t CRUSH_REACH = 20;     // pixels: a crushable unit nearer than this is run over
constexpr int32_t COLLISION_REACH = 22; // pixels: any other unit nearer than this is rammed
constexpr int32_t HALF_CELL = 16;
constexpr int32_t CRUSH_DAMAGE = -19999;
constexpr uint32_t CRUSH_FLAGS = 2;

int32_t cellDx(int32_t i) {
    return i % PLANE_FOOTPRINT_SIDE - PLANE_FOOTPRINT_REACH;
}
int32_t cellDy(int32_t i) {
    return i / PLANE_FOOTPRINT_SIDE - PLANE_FOOTPRINT_REACH;
}

bool insideLayers(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < MAP_SIZE && y < MAP_SIZE;
}

// A centre at column 0 is no centre: the footprint is off the grid.
bool isCentreSet(const VehicleFootprint& footprint) {
    return footprint.x != 0;
}

} // namespace

void PlaneUnit::computeFootprint() {
    for (uint32_t& mask : footprintMasks)
        mask = 0;
    for (const int32_t cell : FOOTPRINT_SHAPE[body & (FOOTPRINT_SHAPES - 1)])
        footprintMasks[cell] = PLANE_CELL_COVERED;
}

void PlaneUnit::applyFootprint(bool add) {
    if (!isCentreSet(footprint))
        return;
    for (int32_t i = 0; i < PLANE_FOOTPRINT_CELLS; ++i) {
        if (footprintMasks[i] == 0)
            continue;
        const int32_t x = footprint.x + cellDx(i);
        const int32_t y = footprint.y + cellDy(i);
        if (add)
            addOccupancy(x, y, footprintMasks[i]);
        else
            removeOccupancy(x, y, footprintMasks[i]);
    }
}

void PlaneUnit::placeOnGrid() {
    applyFootprint(true);
}

void PlaneUnit::removeFromGrid() {
    applyFootprint(false);
}

// Writes a value into the reservation byte of every covered cell.
void PlaneUnit::markReservations(uint8_t value) {
    if (!isCentreSet(footprint))
        return;
    for (int32_t i = 0; i < PLANE_FOOTPRINT_CELLS; ++i) {
        const int32_t x = footprint.x + cellDx(i);
        const int32_t y = footprint.y + cellDy(i);
        if (footprintMasks[i] != 0 && insideLayers(x, y))
            mapGrid.cellReservations[cellIndex(x, y)] = value;
    }
}

void PlaneUnit::reserveCells() {
    markReservations(RESERVATION_WHOLE_CELL);
}

void PlaneUnit::releaseCells() {
    markReservations(RESERVATION_FREE);
}

void PlaneUnit::turnTowardWanted() {
    // The footprint follows the body: the old shape leaves the grid before the turn.
    removeFromGrid();
    Vehicle::turnTowardWanted();
    computeFootprint();
    placeOnGrid();
}

bool PlaneUnit::canEnterCell(int32_t x, int32_t y) {
    // Only the cells' own bits are read, never the occupancy, so the plane's own footprint cannot
    // block it and need not be lifted. A block reaching beyond the playable cells is refused.
    const uint32_t knownMine =
        owner < PLAYER_COUNT
            ? (uint32_t{playerSideBit[owner]} << CELL_MINE_KNOWN_SHIFT) & CELL_MINE_KNOWN_MASK
            : 0;
    bool allowed = true;
    for (int32_t i = 0; i < PLANE_FOOTPRINT_CELLS && allowed; ++i) {
        const int32_t cx = x + cellDx(i);
        const int32_t cy = y + cellDy(i);
        if (!isInsideMargin(cx, cy)) {
            allowed = false;
            break;
        }
        const int32_t index = cellIndex(cx, cy);
        const uint32_t flags = mapGrid.cellFlags[index];
        allowed = (flags & (CELL_BLOCKED_QUARTERS | CELL_BARRIER)) == 0 && (flags & knownMine) == 0 &&
                  (mapGrid.cellMarks[index] & MARK_CRATER_QUARTERS) == 0;
    }
    wayBlocked = !allowed;
    return allowed;
}

bool PlaneUnit::canStepTo(int32_t, int32_t, int32_t x1, int32_t y1, int32_t) {
    return canEnterCell(x1, y1);
}

bool PlaneUnit::onCrater() const {
    for (int32_t i = 0; i < PLANE_FOOTPRINT_CELLS; ++i) {
        const int32_t x = cellX + cellDx(i);
        const int32_t y = cellY + cellDy(i);
        if (insideLayers(x, y) && (mapGrid.cellMarks[cellIndex(x, y)] & MARK_CRATER_QUARTERS) != 0)
            return true;
    }
    return false;
}

void PlaneUnit::runOver() {
    const int32_t reach = planeDesc().bigPressRange != 0 ? PLANE_FOOTPRINT_REACH : 1;
    const int32_t centreX = isCentreSet(footprint) ? footprint.x : cellX;
    const int32_t centreY = isCentreSet(footprint) ? footprint.y : cellY;
    struct Hit {
        UnitHandle unit;
        bool crushed;
        int32_t x, y; // where a ram sets off its explosion
    };
    // The victims are found first: damage may kill and unlink them from the cell chains.
    std::vector<Hit> hits;
    for (int32_t i = 0; i < PLANE_FOOTPRINT_CELLS; ++i) {
        const int32_t dx = cellDx(i);
        const int32_t dy = cellDy(i);
        if (footprintMasks[i] == 0 || dx < -reach || dx > reach || dy < -reach || dy > reach)
            continue;
        const int32_t x = centreX + dx;
        const int32_t y = centreY + dy;
        if (!insideLayers(x, y))
            continue;
        const int32_t cornerX = x * CELL_PIXELS;
        const int32_t cornerY = y * CELL_PIXELS;
        for (Unit* unit = unitById(mapGrid.cellUnits[cellIndex(x, y)]); unit != nullptr;
             unit = unit->nextInCell) {
            if (unit == this || !unit->isTargetable())
                continue;
            const int32_t ux = unit->pixelX();
            const int32_t uy = unit->pixelY();
            const int32_t d =
                octagonalDistance(std::abs(ux - cornerX) - HALF_CELL, std::abs(uy - cornerY) - HALF_CELL);
            const bool crushable = unit->desc->canBeCrushed != 0;
            if ((crushable && d < CRUSH_REACH) || (!crushable && d < COLLISION_REACH))
                hits.push_back({unitHandle(unit), crushable, (cornerX + ux) / 2, (cornerY + uy) / 2});
        }
    }
    const ValuePair& gain = planeDesc().expaCrush;
    for (const Hit& hit : hits) {
        Unit* victim = unitByHandle(hit.unit);
        if (victim == nullptr)
            continue;
        if (!hit.crushed) {
            explodeDesc(planeDesc().collisionExplosion, hit.x, hit.y, 0, 0, owner);
            continue;
        }
        damageUnit(*victim, CRUSH_DAMAGE, CRUSH_FLAGS, owner);
        addExperience(skillValue(gain.base, gain.spread));
    }
}
