// The digest hooks of the armoured vehicles: the targets, fire timers, scan countdown, turret, hatches
// and muzzle flashes that their tick decides, and the anti-aircraft vehicle's air scan, plane and
// barrels. Left out as the local view's own: the figures on the hull (riderDirs, riderAnims,
// animatedRider and crewIdle, partly drawn from the local generator), the passenger marks and hull
// places of the last drawing record.
#include "game/kinds/armour/armour_kinds.h"
#include "game/units/avia_list.h"
#include "game/units/digest_sink.h"

void GunVehicleUnit::digestFields(DigestSink& sink) const {
    Vehicle::digestFields(sink);
    for (const Unit* target : targets)
        sink.addUnit(target);
    for (const FireTimer& timer : fireTimers)
        digestFireTimer(timer, sink);
    sink.add(scanCountdown, 2);
    sink.add(aiFlags, 1);
    sink.add(aiWaitAttack, 1);
    sink.add(aiWaitZoneMove, 1);
    sink.add(aiWaitRandomMove, 2);
    sink.add(buttonedUp, 1);
    sink.add(flash1, 1);
    sink.add(turretDir, 1);
    sink.add(wantedTurretDir, 1);
    sink.add(turretDelay, 1);
    sink.add(flash2, 1);
}

void MzenitUnit::digestFields(DigestSink& sink) const {
    GunVehicleUnit::digestFields(sink);
    sink.add(airScanCountdown, 2);
    sink.addPlane(airTarget);
    sink.add(barrelSet, 1);
    sink.add(flash3, 1);
    sink.add(flash4, 1);
}
