// Placeholders of the unit kinds, until their classes are built.
#include "game/kinds/kinds.h"

#include "game/kinds/airfield/airfield_kinds.h"
#include "game/kinds/armour/armour_kinds.h"
#include "game/kinds/emplacements/emplacement_kinds.h"
#include "game/kinds/guns/gun_kinds.h"
#include "game/kinds/houses/house_kinds.h"
#include "game/kinds/soldiers/para_unit.h"
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/kinds/trains/train_kinds.h"
#include "game/kinds/transport/transport_kinds.h"
#include "game/units/vehicle.h"

#include <new>

// The armoured kinds, the towed guns, the soldiers, the paratrooper, the van, the lorry, the jeep, the rocket
// lorry, the house, the portal, the emplacement, the crate, the plane unit, the trains and ships and their
// turrets have their classes. The other kinds' own unit classes are not built yet: each gets the base it is
// built on, so its units stand, move and take hits as that base does without the kind's own behaviour.
Unit* newKindUnit(UnitClass unitClass) {
    switch (unitClass) {
    case UnitClass::TANK:
    case UnitClass::TANK2:
    case UnitClass::APC:
    case UnitClass::MZENIT:
    case UnitClass::SAMO:
        return newArmourUnit(unitClass);
    case UnitClass::GUNER:
    case UnitClass::MEDIC:
    case UnitClass::MINER:
        return newSoldierUnit(unitClass);
    case UnitClass::PARA:
        return newParaUnit();
    case UnitClass::ATG:
    case UnitClass::GAUB:
    case UnitClass::SZENIT:
        return newGunUnit(unitClass);
    case UnitClass::FURG:
    case UnitClass::GRUZ:
    case UnitClass::JEEP:
    case UnitClass::KATYA:
        return newTransportUnit(unitClass);
    case UnitClass::MACHINE:
    case UnitClass::CRATE:
        return newEmplacementKindUnit(unitClass);
    case UnitClass::HOUSE:
    case UnitClass::PORTAL:
        return newHouseKindUnit(unitClass);
    case UnitClass::PLANE:
        return newAirfieldKindUnit(unitClass);
    case UnitClass::HUGE:
    case UnitClass::TURRET:
        return newTrainKindUnit(unitClass);
    default:
        return new (std::nothrow) Vehicle();
    }
}
