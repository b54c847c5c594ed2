// What the blocks read of a unit's mission group and of the map's zones.
#include "game/ai/ai_blocks.h"
#include "game/flow/mission_group.h"
#include "game/units/unit.h"
#include "game/world/map/map_grid.h"

MissionGroup* aiGroupOf(const Unit& unit) {
    // Test the result for null before handing it to aiZonesOf, which takes a reference.
    return missionGroup(unit.squad);
}

ZonePair aiZonesOf(const MissionGroup& group) {
    return ZonePair{group.zones[0], group.zones[1]};
}

bool aiCellInZones(int32_t x, int32_t y, ZonePair zones) {
    // This must precede the lookup, since cellIndex of a point off the map could address a wrong
    // cell; such a point counts as outside both zones.
    if (!isInsideMap(x, y))
        return false;
    const uint32_t zone = (mapGrid.cellFlags[cellIndex(x, y)] & CELL_ZONE_MASK) >> CELL_ZONE_SHIFT;
    // Zone 0 is compared like any other number: the pair {3, 0} matches cells numbered 3 and cells
    // numbered 0.
    return zone == zones.first || zone == zones.second;
}

bool aiUnitInZones(const Unit& unit, ZonePair zones) {
    const int32_t zone = unit.zone();
    return zone == zones.first || zone == zones.second;
}

bool aiIsOneOf(UnitOrder order, const UnitOrder (&orders)[2]) {
    return order == orders[0] || order == orders[1];
}
