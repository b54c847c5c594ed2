// The digest hook of the soldiers: every field of the body and the orders that the battle reads. Left
// out as the local view's own: the drawing record; left out as a scratch of one tick: nextStep's step.
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/units/digest_sink.h"

void SoldierUnit::digestFields(DigestSink& sink) const {
    CellUnit::digestFields(sink);
    sink.add(facing, 1);
    sink.add(posture, 1);
    sink.add(wantedPosture, 1);
    sink.add(orderWork, 4);
    sink.add(animState, 1);
    sink.add(animPhase, 1);
    sink.add(autoStand, 1);
    sink.addUnit(target);
    sink.add(scanCountdown, 2);
    digestFireTimer(fireTimer, sink);
    sink.add(captiveRevealTicks, 4);
    sink.add(revealX, 4);
    sink.add(revealY, 4);
    sink.add(aiFlags, 1);
    sink.addBytes(aiWaits, SOLDIER_AI_WAITS);
    sink.add(aiMoveWait, 2);
}
