/*
 * Finds battle units by walking the global unit list on each call, so answers reflect the list as
 * it stands. The target searches share one nearest-unit walk and differ in the test they pass it.
 */
#include "tests/game/battle/battle_units.h"

#include "game/flow/flow.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"

#include <string_view>

namespace {
// Either side's rifleman: "rifleman", "ru_rifleman".
bool isRifleman(std::string_view name) {
    constexpr std::string_view RIFLEMAN = "rifleman";
    // The size check must come first because the subtraction is unsigned: "tank" would wrap at 4 -
    // 8 and make substr throw. "ru_rifleman" compares from 11 - 8 = 3.
    return name.size() >= RIFLEMAN.size() && name.substr(name.size() - RIFLEMAN.size()) == RIFLEMAN;
}

// A unit of the player's enemy, alive.
bool livingEnemy(Unit& unit) {
    return unit.owner != Net::localPlayer && unit.owner < UNIT_OWNER_COUNT - 1 && unit.isAlive();
}

// The nearest to the cell of the units that pass the test.
template <typename Test> Unit* nearestUnit(int32_t cellX, int32_t cellY, Test test) {
    Unit* best = nullptr;
    int32_t bestDistance = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (!test(*unit))
            continue;
        const int32_t distance = octagonalDistance(unit->cellX - cellX, unit->cellY - cellY);
        // The null check admits the first match at whatever distance; the strict comparison keeps
        // the earlier listed unit on a tie.
        if (best == nullptr || distance < bestDistance) {
            best = unit;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

Unit* nearestEnemySoldier(int32_t cellX, int32_t cellY) {
    return nearestUnit(cellX, cellY, [](Unit& unit) { return livingEnemy(unit) && isRifleman(unit.desc->name); });
}

Unit* nearestEnemyTarget(int32_t cellX, int32_t cellY) {
    if (Unit* rifleman = nearestEnemySoldier(cellX, cellY))
        return rifleman;
    return nearestUnit(cellX, cellY, [](Unit& unit) {
        return livingEnemy(unit) && !unit.isUnmanned() && !unit.desc->hasFlag(UDF_HOUSE) &&
               !unit.desc->hasFlag(UDF_PLANE);
    });
}

Unit* listedUnit(const Unit* wanted) {
    // Only addresses are compared, so the wanted object is never read and may already be
    // destroyed.
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit == wanted)
            return unit;
    return nullptr;
}
