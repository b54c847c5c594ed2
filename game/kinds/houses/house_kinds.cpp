/*
 * Creates the unit object for a building class and connects a house unit with its building record,
 * found by index, and through that record with its house type.
 */
#include "game/kinds/houses/house_kinds.h"

#include "game/kinds/houses/house_unit.h"
#include "game/kinds/houses/portal_unit.h"
#include "game/world/land/land_dom.h"

#include <new>

Unit* newHouseKindUnit(UnitClass unitClass) {
    switch (unitClass) {
    case UnitClass::HOUSE:
        return new (std::nothrow) HouseUnit();
    case UnitClass::PORTAL:
        return new (std::nothrow) PortalUnit();
    default:
        return nullptr;
    }
}

House& HouseUnit::house() const {
    return houseRecord(static_cast<int32_t>(houseIndex));
}

const HouseType& HouseUnit::houseType() const {
    return LandDom::instance().houseType(house().type);
}
