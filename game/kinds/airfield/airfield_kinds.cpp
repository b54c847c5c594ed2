/*
 * Makes plane units by unit class and resolves a plane's description, flying form and airfield
 * slot.
 */
#include "game/kinds/airfield/airfield_kinds.h"

#include "game/kinds/airfield/plane_unit.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/map/airfields.h"

#include <new>

Unit* newAirfieldKindUnit(UnitClass unitClass) {
    switch (unitClass) {
    case UnitClass::PLANE:
        return new (std::nothrow) PlaneUnit();
    default:
        return nullptr;
    }
}

const PlaneDesc& PlaneUnit::planeDesc() const {
    // Unchecked downcast: desc must already point to a PlaneDesc.
    return static_cast<const PlaneDesc&>(*desc);
}

const AviaDesc* PlaneUnit::aviaForm() const {
    return static_cast<const AviaDesc*>(planeDesc().aircraft);
}

Airfield* PlaneUnit::heldAirfield() const {
    // An index outside the table, such as -1, means no airfield, so callers must handle null.
    if (airfield < 0 || airfield >= AIRFIELD_COUNT)
        return nullptr;
    return &g_airfields.records[airfield];
}
