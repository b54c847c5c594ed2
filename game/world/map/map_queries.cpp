/*
 * Answers what stands or lies on map cells by reading the layers of mapGrid directly. Unit queries
 * start from the id in cellUnits, turn it into a unit through the lookup they are given, and
 * follow Unit::nextInCell for the rest of the cell. The public forms pass unitById to the Via
 * forms. Results are linked through the units themselves, so a later query that finds the same
 * units relinks an earlier list.
 */
#include "game/world/map/map_queries.h"

#include "game/units/units.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_queries_local.h"
#include "game/world/map/map_walks.h"

#include <algorithm>

namespace {
// The class flag of turret descriptions (units carried by trains and ships).
constexpr int TURRET_CLASS_FLAG = 20;
constexpr int32_t QUARTER_PIXELS = 16;
constexpr int32_t QUARTER_CENTRE = 8;

// A unit without a description counts as no turret and so stays in the lists.
bool isTurret(const Unit& unit) {
    return unit.desc != nullptr && unit.desc->hasFlag(TURRET_CLASS_FLAG);
}

// The first unit registered on a map cell.
Unit* firstUnitOn(UnitLookup lookup, int32_t x, int32_t y) {
    // The index is not checked here; callers clip or test the cell first.
    const uint16_t id = mapGrid.cellUnits[cellIndex(x, y)];
    return id != 0 ? lookup(id) : nullptr;
}

// Pushes the units of a cell onto a list, in chain order.
Unit* pushUnitsOfCell(UnitLookup lookup, int32_t x, int32_t y, bool skipTurrets, Unit* list) {
    for (Unit* unit = firstUnitOn(lookup, x, y); unit != nullptr; unit = unit->nextInCell) {
        if (skipTurrets && isTurret(*unit))
            continue;
        // Pushing at the head reverses the chain: A then B pushed onto an empty list gives B, A.
        unit->nextInList = list;
        list = unit;
    }
    return list;
}

// Carries the lookup and the growing list through the walk's void pointer, as the callback
// captures nothing.
struct ScreenPick {
    UnitLookup lookup;
    Unit* list;
};
} // namespace

CellRect squareRect(int32_t x, int32_t y, int32_t size) {
    const int32_t half = size / 2;
    return {x - half, y - half, x + half, y + half};
}

Unit* unitsInRectVia(UnitLookup lookup, const CellRect& rect, bool skipTurrets) {
    // A rectangle wholly off the map becomes empty: on a map 256 wide, x0 = 300 leaves x1 = 255,
    // no cell is visited and the result is null.
    const int32_t x0 = std::max(rect.x0, 0);
    const int32_t y0 = std::max(rect.y0, 0);
    const int32_t x1 = std::min(rect.x1, mapInfo.width - 1);
    const int32_t y1 = std::min(rect.y1, mapInfo.height - 1);
    Unit* list = nullptr;
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            list = pushUnitsOfCell(lookup, x, y, skipTurrets, list);
    return list;
}

Unit* unitsInScreenRectVia(UnitLookup lookup, int32_t sx0, int32_t sy0, int32_t sx1, int32_t sy1) {
    ScreenPick pick{lookup, nullptr};
    forEachCellInRectBackward(
        sx0, sy0, sx1, sy1,
        [](int32_t x, int32_t y, int32_t, int32_t, void* context) {
            auto* found = static_cast<ScreenPick*>(context);
            if (isInsideMargin(x, y))
                found->list = pushUnitsOfCell(found->lookup, x, y, false, found->list);
            return true;
        },
        &pick);
    return pick.list;
}

bool cellHasUncrushableUnitVia(UnitLookup lookup, int32_t x, int32_t y) {
    if (!isInsideMap(x, y))
        return false;
    for (Unit* unit = firstUnitOn(lookup, x, y); unit != nullptr; unit = unit->nextInCell) {
        // One such unit settles it; a unit without a description does not count.
        if (unit->desc != nullptr && unit->desc->canBeCrushed == 0)
            return true;
    }
    return false;
}

Unit* unitsInRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool skipTurrets) {
    return unitsInRectVia(unitById, {x0, y0, x1, y1}, skipTurrets);
}

Unit* unitsInSquare(int32_t x, int32_t y, int32_t size, bool skipTurrets) {
    return unitsInRectVia(unitById, squareRect(x, y, size), skipTurrets);
}

Unit* unitsInScreenRect(int32_t sx0, int32_t sy0, int32_t sx1, int32_t sy1) {
    return unitsInScreenRectVia(unitById, sx0, sy0, sx1, sy1);
}

bool cellHasUncrushableUnit(int32_t x, int32_t y) {
    return cellHasUncrushableUnitVia(unitById, x, y);
}

void setSightBlocking(int32_t x, int32_t y, bool on) {
    if (!isInsideMargin(x, y))
        return;
    uint32_t& flags = mapGrid.cellFlags[cellIndex(x, y)];
    flags = on ? flags | CELL_BLOCKS_SIGHT : flags & ~CELL_BLOCKS_SIGHT;
}

bool isPontonSite(int32_t x, int32_t y) {
    // The margin test comes first, so the flags are never indexed with a cell off the map.
    return isInsideMargin(x, y) && (mapGrid.cellFlags[cellIndex(x, y)] & CELL_PONTON_SITE_MASK) != 0;
}

bool hasCrater(int32_t x, int32_t y) {
    if (!isInsideMap(x, y))
        return false;
    const uint8_t marks = mapGrid.cellMarks[cellIndex(x, y)];
    return (marks & MARK_NO_LANDING) == 0 && (marks & MARK_CRATER_QUARTERS) != 0;
}

void craterPixel(int32_t& x, int32_t& y) {
    // Read before x and y are overwritten with pixels. Unlike hasCrater, this ignores
    // MARK_NO_LANDING.
    const uint8_t quarters =
        isInsideMap(x, y) ? mapGrid.cellMarks[cellIndex(x, y)] & MARK_CRATER_QUARTERS : 0;
    x *= MAP_CELL_PIXELS;
    y *= MAP_CELL_PIXELS;
    for (int quarter = 0; quarter < 4; ++quarter) {
        // The lowest set bit wins: cell (10, 5) with quarters 2 and 3 set gives x = 320 + 0 + 8 =
        // 328 and y = 160 + 16 + 8 = 184.
        if ((quarters >> quarter) & 1) {
            // Quarter q lies at column q & 1 and row q >> 1 of the cell's 2 by 2 quarters.
            x += (quarter & 1) * QUARTER_PIXELS + QUARTER_CENTRE;
            y += (quarter >> 1) * QUARTER_PIXELS + QUARTER_CENTRE;
            return;
        }
    }
}
