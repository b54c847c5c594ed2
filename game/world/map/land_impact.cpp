// What a landing shot finds on the ground: the boom type of the cell it comes down on, from the
// ground's kind, a ship or train standing there, the building of the cell and the mines and land
// objects around it. It reads the grid's layers, so it lives with the map; buildings, mines and the
// land types answer for themselves.
#include "game/units/shot.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/land/land.h"
#include "game/world/land/land_buildings.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"

#include <algorithm>
#include <cstring>

namespace {
// Cells around the landing cell whose mines and land objects are asked: a 5 by 5 square.
constexpr int32_t IMPACT_REACH = 2;
constexpr char WATER_GROUND[] = "water";

// A ship floats on water: the ground kind of that name answers with the ships' boom type.
bool isWaterKind(int32_t kind) {
    return kind < miscTables.groundTypeCount && kind < BOOM_TABLE_CAPACITY &&
           std::strcmp(miscTables.boomTypes.names[kind], WATER_GROUND) == 0;
}
} // namespace

int32_t impactExplosionType(int32_t x, int32_t y, const Shot& shot) {
    const int32_t kind = static_cast<int32_t>((mapGrid.cellFlags[cellIndex(x, y)] & CELL_GROUND_KIND_MASK) >>
                                              CELL_GROUND_KIND_SHIFT);
    // A ship or train covers the cell: the shot hits it, not what lies below.
    if (mapGrid.cellHugeCover[cellIndex(x, y)] != 0)
        return isWaterKind(kind) ? miscTables.settings.shipBoomType : kind;

    int32_t result = std::max(buildingImpact(shot), kind);
    const int32_t x0 = std::max(x - IMPACT_REACH, 0);
    const int32_t y0 = std::max(y - IMPACT_REACH, 0);
    const int32_t x1 = std::min(x + IMPACT_REACH, mapInfo.width - 1);
    const int32_t y1 = std::min(y + IMPACT_REACH, mapInfo.height - 1);
    for (int32_t cy = y0; cy <= y1; ++cy) {
        for (int32_t cx = x0; cx <= x1; ++cx) {
            // The mine's answer is always -1: it never raises the result.
            (void)triggerMineByShot(cx, cy, shot);
            // The successor is taken first: an object may remove itself when it is hit.
            LandObject* object = mapGrid.cellLand[cellIndex(cx, cy)];
            while (object != nullptr) {
                LandObject* const next = object->next;
                result = std::max(result, shotImpactOnLandObject(cx, cy, *object, shot));
                object = next;
            }
        }
    }
    return result;
}
