// Placeholders of the plane list, until aircraft are built.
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
// No train runs yet: nothing to free.
void freeTrainConsists() {}
