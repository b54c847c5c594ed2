// The factory of the train and ship class.
#include "game/kinds/trains/train_kinds.h"

#include "game/kinds/kinds.h"
#include "game/kinds/trains/huge_unit.h"
#include "game/kinds/trains/turret_unit.h"

#include <new>

// Maps a unit class to a new heap object; as the allocation does not throw, one null test covers
// both a foreign class and exhausted memory.
Unit* newTrainKindUnit(UnitClass unitClass) {
    switch (unitClass) {
    case UnitClass::HUGE:
        return new (std::nothrow) HugeUnit();
    case UnitClass::TURRET:
        return new (std::nothrow) TurretUnit();
    default:
        return nullptr;
    }
}
