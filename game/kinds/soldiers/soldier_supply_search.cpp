// The idle soldier's look for ammunition: the nearest unit within 3 cells it can take supplies from.
#include "game/kinds/soldiers/soldier_ai.h"
#include "game/units/unit_action.h"
#include "game/world/map/map_queries.h"

#include <vector>

namespace {
constexpr int32_t SUPPLY_SQUARE = 7; // 3 cells around the soldier
} // namespace

bool takeSuppliesNearby(SoldierUnit& soldier) {
    // The list is copied: the supply questions may run square queries of their own.
    std::vector<Unit*> units;
    for (Unit* u = unitsInSquare(soldier.cellX, soldier.cellY, SUPPLY_SQUARE, false); u != nullptr;
         u = u->nextInList)
        units.push_back(u);
    Unit* best = nullptr;
    int32_t bestDistance = 0;
    for (Unit* u : units) {
        if (soldier.canDoAction(ACTION_TAKE_SUPPLY, 0, 0, u) != ACTION_POSSIBLE)
            continue;
        const int32_t distance = octagonalDistance(u->cellX - soldier.cellX, u->cellY - soldier.cellY);
        // Among equals the first of the list stays.
        if (best == nullptr || distance < bestDistance) {
            best = u;
            bestDistance = distance;
        }
    }
    if (best == nullptr)
        return false;
    soldier.queueOrderAt(ORDER_TAKE_SUPPLY, 0, 0, best);
    return true;
}
