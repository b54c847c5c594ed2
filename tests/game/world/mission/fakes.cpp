#include "tests/game/world/mission/fakes.h"

#include "game/kinds/kinds.h"
#include "game/units/units.h"

#include <map>

namespace {
std::map<uint16_t, Unit*> g_units;
} // namespace

namespace fakes {
std::vector<Launch> launches;
std::vector<uint32_t> notifiedOwners;

void registerUnit(Unit& unit) {
    g_units[unit.id] = &unit;
}

void clearUnits() {
    g_units.clear();
}
} // namespace fakes

void Unit::putOnMap() {}

Unit* unitById(uint16_t id) {
    auto found = g_units.find(id);
    return found == g_units.end() ? nullptr : found->second;
}

void AviaList::launchGroup(uint32_t owner, uint32_t group, uint32_t count, const PlaneOrder* orders,
                           uint32_t orderCount) {
    fakes::launches.push_back({owner, group, count, std::vector<PlaneOrder>(orders, orders + orderCount)});
}

void AviaList::notifyOwner(uint32_t owner) {
    fakes::notifiedOwners.push_back(owner);
}
