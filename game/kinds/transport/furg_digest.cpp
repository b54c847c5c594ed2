// The digest hook of the van: the towed gun, the healing countdown, the exposure of the scout van, the
// computer player's fields and the ladder's timer (the take-in and the tick set it alike on every
// peer). The screen record is the local view's own and stays out.
#include "game/kinds/transport/furg_unit.h"
#include "game/units/digest_sink.h"

void FurgUnit::digestFields(DigestSink& sink) const {
    Vehicle::digestFields(sink);
    sink.addUnit(towed);
    sink.add(healCountdown, 1);
    sink.add(exposed, 1);
    sink.add(waitToZone, 1);
    sink.add(waitTowSearch, 1);
    sink.add(waitRandomMove, 2);
    sink.add(static_cast<uint32_t>(ladderTimer), 4);
}
