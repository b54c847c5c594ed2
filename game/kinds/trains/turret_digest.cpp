// The turret's fields in the world digest.
#include "game/kinds/trains/turret_unit.h"

#include "game/kinds/avia.h"
#include "game/kinds/trains/huge_unit.h"
#include "game/units/avia_list.h"
#include "game/units/digest_sink.h"

// Feeds the turret's own state to the sink after the common unit part, in one fixed order.
void TurretUnit::digestFields(DigestSink& sink) const {
    Unit::digestFields(sink);
    // The coordinates go in low byte first, so 0x0123 gives 0x23 and then 0x01, whatever the
    // machine's byte order or the footprint's padding.
    const uint8_t place[] = {static_cast<uint8_t>(footprint.x),
                             static_cast<uint8_t>(footprint.x >> 8),
                             static_cast<uint8_t>(footprint.y),
                             static_cast<uint8_t>(footprint.y >> 8),
                             footprint.direction,
                             footprint.mode};
    sink.addRaw(place, sizeof place);
    const uint8_t body[] = {direction, wantedDirection, turnDelay};
    sink.addRaw(body, sizeof body);
    sink.addUnit(huge);
    sink.add(static_cast<uint32_t>(index), 4);
    digestFireTimer(timer, sink);
    sink.add(scanCountdown, 2);
    // The count goes ahead of the bytes, so lists of different lengths stay distinct.
    sink.add(barrelFlash.size(), 4);
    sink.addBytes(barrelFlash.data(), barrelFlash.size());
    sink.addUnit(groundTarget);
    sink.addPlane(airTarget);
    const uint8_t weapons[] = {weapon, wantedWeapon, spare[0], spare[1]};
    sink.addRaw(weapons, sizeof weapons);
}
