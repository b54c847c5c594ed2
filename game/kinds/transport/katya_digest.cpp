// The digest hook of the rocket lorry: its launcher, reload and flash, its deployed state and the
// computer player's working fields. Left out as the local view's own: the screen record.
#include "game/kinds/transport/katya_unit.h"
#include "game/units/digest_sink.h"

void KatyaUnit::digestFields(DigestSink& sink) const {
    Vehicle::digestFields(sink);
    sink.add(static_cast<uint16_t>(fireTimer.timer), 2);
    sink.add(fireTimer.burst, 1);
    sink.add(deployProgress, 1);
    sink.add(deployTarget, 1);
    sink.add(flashCountdown, 1);
    sink.add(aiWaitFire, 2);
    sink.add(aiWaitRandomMove, 2);
    sink.add(aiWaitZoneMove, 1);
    sink.add(deployed, 1);
}
