// The digest hook of the emplacement: the gunner with his animation set and firing phase, the gun's
// direction, turning, timers and target, and the gunner's walk to a crate. The tick advances every one
// of them.
#include "game/kinds/emplacements/machine_unit.h"
#include "game/units/digest_sink.h"

void MachineUnit::digestFields(DigestSink& sink) const {
    CellUnit::digestFields(sink);
    digestSoldierRecord(gunner, sink);
    // The byte fields in their order; the wider ones after them.
    const uint8_t bytes[] = {gunner.marker,
                             gunner.secondByte,
                             flashCountdown,
                             direction,
                             wantedDirection,
                             turnDelay,
                             static_cast<uint8_t>(walkX),
                             static_cast<uint8_t>(walkY),
                             waitLeader};
    sink.addRaw(bytes, sizeof bytes);
    digestFireTimer(timer, sink);
    sink.add(scanCountdown, 2);
    sink.add(static_cast<uint16_t>(resupplyWalk), 2);
    sink.addUnit(target);
}
