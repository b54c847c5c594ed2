// The digest hook of the towed guns: the crew places with their figures' animation and phase (the
// tick advances them), the tower, the barrel and its timers, the deploy counter, the steps driven,
// the tow position, the computer player's state and the ammunition carry. The screen record is the
// local view's own and stays out.
#include "game/kinds/guns/gun_unit.h"
#include "game/units/digest_sink.h"

void GunUnit::digestFields(DigestSink& sink) const {
    Vehicle::digestFields(sink);
    for (const GunCrewRecord& place : crew) {
        digestSoldierRecord(place, sink);
        sink.add(place.marker, 1);
        sink.add(place.secondByte, 1);
    }
    sink.addUnit(tower);
    sink.add(flashCountdown, 1);
    sink.add(barrelDir, 1);
    sink.add(wantedBarrelDir, 1);
    sink.add(barrelDelay, 1);
    digestFireTimer(fireTimer, sink);
    sink.add(deployCounter, 1);
    sink.add(stepDir, 1);
    sink.add(prevStepDir, 1);
    sink.addFloat(towX);
    sink.addFloat(towY);
    sink.add(towWait, 1);
    sink.add(waitFire, 1);
    sink.add(static_cast<uint16_t>(carryTimer), 2);
    sink.add(static_cast<uint8_t>(carryDX), 1);
    sink.add(static_cast<uint8_t>(carryDY), 1);
}
