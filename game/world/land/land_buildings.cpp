// The dispatch by building id: a cell's cellBuildings value names the bridge or house standing there.
#include "game/world/land/land_buildings.h"

#include "game/units/shot.h"
#include "game/world/land/land.h"
#include "game/world/map/map_grid.h"

namespace {
enum class BuildingKind : uint8_t { NONE, BRIDGE, HOUSE };

// NONE carries number 0, which is also the number of the first bridge, so kind must be tested
// before number is used.
struct Building {
    BuildingKind kind;
    int32_t number; // the bridge or house number
};

// The two ranges are half-open and adjoin: id 250 is bridge 249, id 251 is house 0 and id 1270 is
// house 1019. Id 0 and ids from 1271 up name no building.
Building buildingOfId(uint16_t id) {
    if (id >= BUILDING_BRIDGE_FIRST && id < BUILDING_BRIDGE_FIRST + BRIDGE_COUNT)
        return {BuildingKind::BRIDGE, id - BUILDING_BRIDGE_FIRST};
    if (id >= BUILDING_HOUSE_FIRST && id < BUILDING_HOUSE_END)
        return {BuildingKind::HOUSE, id - BUILDING_HOUSE_FIRST};
    return {BuildingKind::NONE, 0};
}

// The building of a cell; none outside the map, whose cells carry no building.
Building buildingAt(int32_t x, int32_t y) {
    // Must come before the grid is indexed; it also lets callers pass cells beyond the map edge,
    // as findDamagedBridgeNear does.
    if (!isInsideMap(x, y))
        return {BuildingKind::NONE, 0};
    return buildingOfId(mapGrid.cellBuildings[cellIndex(x, y)]);
}
} // namespace

int32_t buildingImpact(const Shot& shot) {
    // A negative coordinate would round toward the first cell: it is outside as it stands.
    if (shot.targetX < 0 || shot.targetY < 0)
        return 0;
    const int32_t x = shot.targetX / MAP_CELL_PIXELS;
    const int32_t y = shot.targetY / MAP_CELL_PIXELS;
    // buildingAt checks the bounds too, but would lead to -1 here; a target outside the map has to
    // answer 0.
    if (!isInsideMap(x, y))
        return 0;
    const Building building = buildingAt(x, y);
    switch (building.kind) {
    case BuildingKind::BRIDGE:
        return bridgeImpact(shot, building.number);
    case BuildingKind::HOUSE:
        return houseImpact(shot, building.number);
    case BuildingKind::NONE:
        break;
    }
    return -1;
}

// The building's handler gets only its number and the new byte, not which of its cells changed.
void buildingVisibilityChanged(int32_t x, int32_t y, uint8_t visibility) {
    const Building building = buildingAt(x, y);
    switch (building.kind) {
    case BuildingKind::BRIDGE:
        bridgeVisibilityChanged(building.number, visibility);
        break;
    case BuildingKind::HOUSE:
        houseVisibilityChanged(building.number, visibility);
        break;
    case BuildingKind::NONE:
        break;
    }
}

bool isBuildingDestroyedAt(int32_t x, int32_t y) {
    const Building building = buildingAt(x, y);
    switch (building.kind) {
    case BuildingKind::BRIDGE:
        return isBridgeDestroyed(building.number);
    case BuildingKind::HOUSE:
        return isHouseDestroyed(building.number);
    case BuildingKind::NONE:
        break;
    }
    // A cell without a building, or outside the map, counts as destroyed.
    return true;
}

bool isBridgeDamagedAt(int32_t x, int32_t y) {
    const Building building = buildingAt(x, y);
    return building.kind == BuildingKind::BRIDGE && isBridgeDamaged(building.number);
}

bool repairBridgeStepAt(int32_t x, int32_t y) {
    const Building building = buildingAt(x, y);
    return building.kind == BuildingKind::BRIDGE && repairBridgeStep(building.number);
}

bool findDamagedBridgeNear(int32_t x, int32_t y, int32_t& outX, int32_t& outY) {
    // One more than the reach means nothing found yet, which the final return tests.
    int32_t best = DAMAGED_BRIDGE_REACH + 1;
    for (int32_t cy = y - DAMAGED_BRIDGE_REACH; cy <= y + DAMAGED_BRIDGE_REACH; ++cy)
        for (int32_t cx = x - DAMAGED_BRIDGE_REACH; cx <= x + DAMAGED_BRIDGE_REACH; ++cx) {
            const int32_t adx = cx > x ? cx - x : x - cx;
            const int32_t ady = cy > y ? cy - y : y - cy;
            // The longer side plus half the shorter, rounded down: offsets 3 and 4 give 4 + 1 = 5.
            // A corner of the square, 16 and 16, gives 24 and is refused, so the area searched is
            // an octagon.
            const int32_t distance = adx > ady ? adx + ady / 2 : ady + adx / 2;
            // Comparing with >= keeps the earlier cell on a tie, and testing distance first spares
            // the bridge lookup for cells that cannot win.
            if (distance >= best || !isBridgeDamagedAt(cx, cy))
                continue;
            best = distance;
            // Written only on a hit, so the caller's values stay as they were when the search
            // fails.
            outX = cx;
            outY = cy;
        }
    return best <= DAMAGED_BRIDGE_REACH;
}

void applyBuildingFootprints() {
    // Bridges go first: applyHouseFootprints is declared to run after them.
    applyBridgeFootprints();
    applyHouseFootprints();
}
