// The digest hook of the lorry: its target, the countdowns and timers of its work, its workers (the
// work places and advances them alike on every peer), the computer player's fields and its switch.
// The screen record is the local view's own and stays out.
#include "game/kinds/transport/gruz_unit.h"
#include "game/units/digest_sink.h"

void GruzUnit::digestFields(DigestSink& sink) const {
    Vehicle::digestFields(sink);
    sink.addUnit(target);
    sink.add(rescanCountdown, 2);
    sink.add(static_cast<uint32_t>(workTimer), 4);
    for (const GruzWorker& worker : workers) {
        sink.add(static_cast<uint16_t>(worker.x), 2);
        sink.add(static_cast<uint16_t>(worker.y), 2);
        sink.add(worker.sector, 1);
        sink.add(worker.animation, 1);
        sink.add(worker.progress, 1);
    }
    sink.add(waitService, 1);
    sink.add(waitToZone, 1);
    sink.add(waitRandomMove, 2);
    sink.add(static_cast<uint32_t>(craterTimer), 4);
    sink.add(noAutoCrater, 1);
}
