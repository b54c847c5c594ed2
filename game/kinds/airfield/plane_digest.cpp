// The digest hook of the plane unit: its ground state, its airfield and parking place, the runway it
// holds, the turnaround, the footprint it put on the grid and the computer player's wait. Left out as
// the local view's own: the screen record.
#include "game/kinds/airfield/plane_unit.h"
#include "game/units/digest_sink.h"

void PlaneUnit::digestFields(DigestSink& sink) const {
    Vehicle::digestFields(sink);
    sink.add(groundSpeed, 4);
    sink.add(static_cast<uint32_t>(airfield), 4);
    sink.add(static_cast<uint32_t>(parking), 4);
    sink.add(runwayHold, 4);
    sink.add(turnaround, 4);
    sink.add(taxiPhase, 4);
    for (const uint32_t mask : footprintMasks)
        sink.add(mask, 4);
    sink.add(aiZoneMoveWait, 1);
    sink.add(wayBlocked ? 1 : 0, 1);
}
