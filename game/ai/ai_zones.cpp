// The moves of a unit that holds its group's zones: now and then to another cell inside them, and
// back into them when it stands outside, as long as the group's side test wants it there.
#include "game/ai/ai_blocks.h"
#include "game/ai/ai_random.h"
#include "game/units/unit.h"

namespace {

// Whether the unit's current order is one of the pair heading for a cell of the zones (the running
// order's point is in cells).
bool headsIntoZones(const Unit& unit, const UnitOrder (&orders)[2], ZonePair zones) {
    return aiIsOneOf(unit.order, orders) &&
           aiCellInZones(orderPointX(unit.orderPoint), orderPointY(unit.orderPoint), zones);
}

} // namespace

void aiRandomMoveInZones(Unit& unit, ZonePair zones, uint32_t flags, const AiKind& kind,
                         const AiWaits& waits) {
    if (unit.order != ORDER_STOP || (flags & GROUP_FLAG_RANDOM_IN_ZONES) == 0)
        return;
    if (!aiCountdown(waits.randomMove, kind.waitRandomMove))
        return;
    int32_t x = 0, y = 0;
    if (randomPlaceableCellInZones(zones, x, y, unit.owner, unit.desc))
        kind.moveOrder(unit, x, y);
}

void aiReturnToZones(Unit& unit, ZonePair zones, uint32_t flags, const AiKind& kind, const AiWaits& waits) {
    if (!aiCountdown(waits.toZone, kind.waitToZone))
        return;
    if (zoneSideTest(zones, static_cast<int32_t>(flags), unit.owner, kind.sideFriendsMask,
                     kind.sideEnemiesMask) == 0) {
        // The zones are no place for the unit now: it stops going there.
        if (headsIntoZones(unit, kind.moveOrders, zones))
            unit.clearOrders();
        return;
    }
    if (headsIntoZones(unit, kind.zoneHeadingOrders, zones))
        return;
    int32_t x = 0, y = 0;
    if (!randomCellInZones(zones, x, y, unit.owner, unit.desc))
        return;
    unit.clearOrders();
    kind.moveOrder(unit, x, y);
}
