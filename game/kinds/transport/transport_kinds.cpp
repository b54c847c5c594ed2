/*
 * Creates the transport units by class and gives each its description as its own type, through a
 * downcast of the shared desc pointer.
 */
#include "game/kinds/transport/transport_kinds.h"

#include "game/kinds/transport/furg_unit.h"
#include "game/kinds/transport/gruz_unit.h"
#include "game/kinds/transport/jeep_unit.h"
#include "game/kinds/transport/katya_unit.h"
#include "game/world/desc/transport_desc.h"

#include <new>

Unit* newTransportUnit(UnitClass unitClass) {
    switch (unitClass) {
    case UnitClass::FURG:
        // With nothrow a failed allocation gives null instead of an exception, so callers test one
        // result for both failures.
        return new (std::nothrow) FurgUnit();
    case UnitClass::JEEP:
        return new (std::nothrow) JeepUnit();
    case UnitClass::GRUZ:
        return new (std::nothrow) GruzUnit();
    case UnitClass::KATYA:
        return new (std::nothrow) KatyaUnit();
    default:
        return nullptr;
    }
}

// The static_cast checks nothing at run time: desc must already be set and point to a FurgDesc.
const FurgDesc& FurgUnit::furgDesc() const {
    return static_cast<const FurgDesc&>(*desc);
}

bool FurgUnit::isScout() const {
    // A spyFurg of 1 makes a scout, 0 does not.
    return furgDesc().spyFurg > 0;
}

const GruzDesc& GruzUnit::gruzDesc() const {
    return static_cast<const GruzDesc&>(*desc);
}

const JeepDesc& JeepUnit::jeepDesc() const {
    return static_cast<const JeepDesc&>(*desc);
}

const KatyaDesc& KatyaUnit::katyaDesc() const {
    return static_cast<const KatyaDesc&>(*desc);
}
