/*
 * Builds the two-network battlefield and drives its portals for tests. A test fetches a portal by
 * building number, queues a transfer that gets one tick to run, then finds a unit's record by id
 * among the places inside.
 */
#include "tests/game/kinds/portal_world.h"

#include "game/world/land/land_dom.h"

#include <stdexcept>

namespace {
namespace hw = house_world;
namespace pw = portal_world;
} // namespace

// The list order gives the building numbers: NEAR_GATE is 0, FAR_DEPOT 3.
PortalWorld::PortalWorld()
    : HouseWorld(44, 22,
                 {{{4, 4}, hw::GATE},
                  {{4 + pw::DISTANCE, 4}, hw::GATE},
                  {{4, 14}, hw::DEPOT},
                  {{4 + pw::DISTANCE, 14}, hw::DEPOT}}) {}

PortalUnit& PortalWorld::portal(int32_t n) const {
    auto* unit = dynamic_cast<PortalUnit*>(&house(n));
    // The pointer cast gives null for another kind of building.
    if (unit == nullptr)
        throw std::runtime_error("no portal unit");
    return *unit;
}

void PortalWorld::send(PortalUnit& from, MapCell cell, Unit* target) {
    from.queueOrderAt(ORDER_TRANSFER, static_cast<uint16_t>(centreX(cell)),
                      static_cast<uint16_t>(centreY(cell)), target);
    runTicks(1);
}

MapCell PortalWorld::exitOf(const PortalUnit& unit) {
    return {unit.cellX + unit.houseType().exitX, unit.cellY + unit.houseType().exitY};
}

int32_t PortalWorld::placeOf(const PortalUnit& unit, uint32_t recordId) {
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p)
        if (unit.occupants[p].desc != nullptr && unit.occupants[p].id == recordId)
            return p;
    return -1;
}
