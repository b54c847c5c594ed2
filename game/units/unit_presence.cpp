// How a unit is registered in the unit chains of the map cells, and the root steps of putting it on
// the map and taking it off.
#include "engine/random/random.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"

namespace {
bool isOnLayers(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < MAP_SIZE && y < MAP_SIZE;
}
} // namespace

void Unit::enterCell(int32_t x, int32_t y) {
    if (!isOnLayers(x, y))
        return;
    uint16_t& first = mapGrid.cellUnits[cellIndex(x, y)];
    nextInCell = unitById(first);
    first = id;
}

void Unit::leaveCell(int32_t x, int32_t y) {
    if (!isOnLayers(x, y))
        return;
    uint16_t& first = mapGrid.cellUnits[cellIndex(x, y)];
    if (first == id) {
        first = nextInCell != nullptr ? nextInCell->id : UNIT_ID_NONE;
        nextInCell = nullptr;
        return;
    }
    for (Unit* unit = unitById(first); unit != nullptr; unit = unit->nextInCell) {
        if (unit->nextInCell == this) {
            unit->nextInCell = nextInCell;
            nextInCell = nullptr;
            return;
        }
    }
}

void Unit::setCell(int32_t x, int32_t y) {
    if (x == cellX && y == cellY)
        return;
    leaveCell(cellX, cellY);
    cellX = static_cast<int16_t>(x);
    cellY = static_cast<int16_t>(y);
    enterCell(x, y);
}

void Unit::putOnMap() {
    constexpr uint32_t FOG_PHASE_BASE = 31;
    revealFog();
    fogPhase = static_cast<uint8_t>(FOG_PHASE_BASE + ((nextRandom(syncRandom) >> 16) & 31));
    updateVisibility();
    enterCell(cellX, cellY);
    idle();
    container.updateMorale();
    addExperience(0);
}

void Unit::takeOffMap(bool quiet) {
    if (!quiet)
        explodeDesc(desc->removeExplosion, pixelX(), pixelY(), 0, 0, owner);
    leaveCell(cellX, cellY);
    g_orderPool.clear(orderQueue);
}
