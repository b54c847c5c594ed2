// The digest hook of the jeep: the computer player's working fields and the masks of the passengers'
// last firing. Left out as the local view's own: the screen record.
#include "game/kinds/transport/jeep_unit.h"
#include "game/units/digest_sink.h"

void JeepUnit::digestFields(DigestSink& sink) const {
    Vehicle::digestFields(sink);
    sink.add(aiFlags, 1);
    sink.add(aiWaitAttack, 1);
    sink.add(aiWaitZoneMove, 1);
    sink.add(aiWaitRandomMove, 2);
    sink.add(firedOutOfRange, 1);
    sink.add(firedNoSolution, 1);
}
