#include "tests/game/battle/battle_units.h"

#include "game/flow/flow.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"

#include <cstring>

Unit* nearestEnemySoldier(int32_t cellX, int32_t cellY) {
    Unit* best = nullptr;
    int32_t bestDistance = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (unit->owner == Net::localPlayer || unit->owner >= UNIT_OWNER_COUNT - 1 || !unit->isAlive() ||
            std::strcmp(unit->desc->name, "rifleman") != 0)
            continue;
        const int32_t distance = octagonalDistance(unit->cellX - cellX, unit->cellY - cellY);
        if (best == nullptr || distance < bestDistance) {
            best = unit;
            bestDistance = distance;
        }
    }
    return best;
}
