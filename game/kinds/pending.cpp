// Placeholders of the unit kinds and the plane list, until their classes are built.
#include "game/kinds/kinds.h"

#include "game/units/cell_unit.h"
#include "game/units/vehicle.h"

#include <new>

// The kinds' own unit classes are not built yet: each kind gets the base it is built on, so its
// units stand, move and take hits as that base does (vehicles for armour and guns, the one-cell unit
// for soldiers) without the kind's own behaviour.
Unit* newKindUnit(UnitClass unitClass) {
    switch (unitClass) {
    case UnitClass::GUNER:
    case UnitClass::MEDIC:
    case UnitClass::MINER:
        return new (std::nothrow) CellUnit();
    default:
        return new (std::nothrow) Vehicle();
    }
}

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
