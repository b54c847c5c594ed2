// The digest hook of the house: the garrison and the assault with their places' fire state, and the
// building's counters and modes. Everything here changes only through commands, the tick and the
// game's rules; the occupants' key groups stay out with the records' (digestSoldierRecord).
#include "game/kinds/houses/house_unit.h"
#include "game/units/digest_sink.h"

void HouseUnit::digestFields(DigestSink& sink) const {
    Unit::digestFields(sink);
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
        digestSoldierRecord(occupants[p], sink);
        sink.add(flash[p], 1);
        digestFireTimer(reload[p], sink);
        sink.addUnit(targets[p]);
        digestSoldierRecord(attackers[p], sink);
    }
    sink.add(scanDelay, 2);
    sink.add(houseIndex, 4);
    sink.add(knownBy, 1);
    sink.add(houseSeenBy, 1);
    sink.add(unloadCountdown, 1);
    sink.add(dangerCount, 1);
    sink.add(waitLeader, 1);
    sink.add(static_cast<uint32_t>(selectedPlace), 4);
    sink.add(moveCountdown, 1);
    sink.add(arrangeMode, 1);
    sink.add(ruined, 1);
    sink.add(fighting, 1);
    sink.add(fightDelay, 1);
    sink.add(attackerOwner, 1);
    sink.add(fightLevel, 1);
    sink.add(savedReference, 4);
    sink.add(savedHoldFire, 1);
    sink.add(static_cast<uint32_t>(topLevel), 4);
}
