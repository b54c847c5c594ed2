#include "tests/game/world/mission/fakes.h"

#include "game/kinds/kinds.h"
#include "game/units/units.h"

namespace fakes {
std::vector<Launch> launches;
std::vector<uint32_t> notifiedOwners;
} // namespace fakes

void AviaList::launchGroup(uint32_t owner, uint32_t group, uint32_t count, const PlaneOrder* orders,
                           uint32_t orderCount) {
    fakes::launches.push_back({owner, group, count, std::vector<PlaneOrder>(orders, orders + orderCount)});
}

void AviaList::notifyOwner(uint32_t owner) {
    fakes::notifiedOwners.push_back(owner);
}

void AviaList::forgetTarget(const Unit*) {}

// No plane unit lifts off here.
bool AviaList::launchFromUnit(Vehicle&, int32_t) {
    return false;
}

// The map view's plane passes: no plane flies here.
void AviaList::invalidateAll() {}
void AviaList::drawShadows() {}
void AviaList::drawAll() {}
