// What the planes in the air give the mission statistics: each plane and its cargo counted in the
// census, and the cargo's share of a mission group's ammunition mean.
#include "game/kinds/avia.h"
#include "game/kinds/kinds.h"

#include "game/flow/mission_stats.h"
#include "game/units/avia_list.h"

#include <algorithm>
#include <cstdint>

namespace {
// A plane's squad word beyond a group byte counts in no group.
constexpr uint32_t SQUAD_BYTE_MOST = 255;
} // namespace

int32_t Avia::cargoGroupAmmoPercent(int32_t weapon, int32_t& count, uint8_t group) const {
    return cargo.groupAmmoPercent(weapon, count, group);
}

void AviaList::countIntoStats() {
    // A plane flies over every zone: it and its cargo count in zone 0, the whole map.
    for (Avia* plane = first(); plane != nullptr; plane = next(*plane)) {
        MissionStats::countManned(plane->owner, static_cast<uint8_t>(std::min(plane->squad, SQUAD_BYTE_MOST)),
                                  0);
        plane->cargo.countPassengersInStatsFor(plane->owner);
    }
}
