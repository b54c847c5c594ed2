// The factory of the armoured kinds.
#include "game/kinds/armour/armour_kinds.h"

#include <new>

// Creates the unit object for an armoured class; the nothrow allocation makes running out of
// memory return null, just as an unlisted class does, so callers must check the result.
Unit* newArmourUnit(UnitClass unitClass) {
    switch (unitClass) {
    case UnitClass::TANK:
        return new (std::nothrow) TankUnit();
    case UnitClass::TANK2:
        return new (std::nothrow) Tank2Unit();
    case UnitClass::APC:
        return new (std::nothrow) ApcUnit();
    case UnitClass::MZENIT:
        return new (std::nothrow) MzenitUnit();
    case UnitClass::SAMO:
        return new (std::nothrow) SamoUnit();
    default:
        return nullptr;
    }
}
