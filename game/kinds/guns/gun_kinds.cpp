// The factory of the towed-gun classes.
#include "game/kinds/guns/gun_kinds.h"

#include <new>

// Creates the unit object for a gun class, with nothrow allocation so that lack of memory gives
// null instead of an exception.
Unit* newGunUnit(UnitClass unitClass) {
    switch (unitClass) {
    case UnitClass::ATG:
        return new (std::nothrow) AtgUnit();
    case UnitClass::GAUB:
        return new (std::nothrow) GaubUnit();
    case UnitClass::SZENIT:
        return new (std::nothrow) SzenitUnit();
    default:
        return nullptr;
    }
}
