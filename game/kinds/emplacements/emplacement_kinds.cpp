// The factory of the emplacement and crate classes, and their loading into vehicles.
#include "game/kinds/emplacements/emplacement_kinds.h"

#include "game/kinds/emplacements/crate_unit.h"
#include "game/kinds/emplacements/machine_unit.h"
#include "game/kinds/kinds.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"

#include <new>

// Creates emplacement and crate objects by class and steps their loading into a vehicle, with one
// agreement test shared by CrateUnit::startOrder and each later step of the order.
Unit* newEmplacementKindUnit(UnitClass unitClass) {
    switch (unitClass) {
    case UnitClass::MACHINE:
        return new (std::nothrow) MachineUnit();
    case UnitClass::CRATE:
        return new (std::nothrow) CrateUnit();
    default:
        return nullptr;
    }
}

// The null test comes first because the later operands dereference target; a refusal by the unit
// leaves the target unasked.
bool canBeLoadedInto(Unit& unit, Unit* target) {
    return target != nullptr && target != &unit &&
           unit.canDoAction(ACTION_GO_INTO, 0, 0, target) != ACTION_IMPOSSIBLE &&
           target->canDoAction(ACTION_PICK_UP, 0, 0, &unit) != ACTION_IMPOSSIBLE;
}

bool runLoadIntoTarget(Unit& unit, bool quiet) {
    Unit* target = unitByHandle(unit.orderTarget);
    // Asked again on each step, since the target may vanish or refuse after the order started;
    // true then ends the order without loading.
    if (!canBeLoadedInto(unit, target))
        return true;
    if (!target->isReadyToTakeIn(&unit)) {
        target->prepareToTakeIn(&unit);
        return false;
    }
    // The target must receive the unit before deleteUnit removes it.
    target->takeIn(&unit);
    deleteUnit(unit, quiet);
    return true;
}
