// Placeholders of the flying planes' list, until aircraft are built. (A folder of their own, so that
// programs that stand in for the plane list do not also get the kinds' other placeholders.)
#include "game/kinds/kinds.h"

bool AviaList::init() {
    return true;
}
void AviaList::update() {}
void AviaList::clear() {}
// No plane takes off: the group keeps its planes and its allowance.
void AviaList::launchGroup(uint32_t, uint32_t, uint32_t, const PlaneOrder*, uint32_t) {}
void AviaList::notifyOwner(uint32_t) {}
// No plane flies, so none holds the unit.
void AviaList::forgetTarget(const Unit*) {}
// No plane can be made from a unit: the unit stays on the ground with its orders.
bool AviaList::launchFromUnit(Vehicle&, int32_t) {
    return false;
}
// No plane flies, so none is drawn or has a shadow.
void AviaList::invalidateAll() {}
void AviaList::drawShadows() {}
void AviaList::drawAll() {}
