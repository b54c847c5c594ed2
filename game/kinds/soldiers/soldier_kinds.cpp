// The factories of the infantry classes.
#include "game/kinds/soldiers/para_unit.h"
#include "game/kinds/soldiers/soldier_unit.h"

#include <new>

// Null means either a class without a case here or a failed allocation, so the caller must check
// before use.
Unit* newSoldierUnit(UnitClass unitClass) {
    switch (unitClass) {
    case UnitClass::GUNER:
        return new (std::nothrow) GunerUnit();
    case UnitClass::MEDIC:
        return new (std::nothrow) MedicUnit();
    case UnitClass::MINER:
        return new (std::nothrow) MinerUnit();
    default:
        return nullptr;
    }
}

Unit* newParaUnit() {
    // Running out of memory gives null here too, not an exception.
    return new (std::nothrow) ParaUnit();
}
