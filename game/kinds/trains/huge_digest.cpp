// The digest hook of the huge unit: its place and cells with their chains, the gun mounts, the wagon
// and turret links, the repair and its workers, the computer player's wait, and the consist it runs
// in (every wagon hands its consist's state, so a consist is in the digest as long as it has wagons).
#include "game/kinds/trains/huge_unit.h"
#include "game/kinds/trains/train_consist.h"
#include "game/units/digest_sink.h"

void HugeUnit::digestFields(DigestSink& sink) const {
    Unit::digestFields(sink);
    for (const int16_t value : {worker1X, worker1Y, worker2X, worker2Y})
        sink.add(static_cast<uint16_t>(value), 2);
    const uint8_t workerBytes[] = {worker1Sector, worker2Sector, worker1Anim,
                                   worker1Frame,  worker2Anim,   worker2Frame};
    sink.addRaw(workerBytes, sizeof workerBytes);
    sink.add(aiWaitTicks, 4);
    sink.add(static_cast<uint32_t>(posX), 4);
    sink.add(static_cast<uint32_t>(posY), 4);
    for (const int32_t edge : {cellRect.x0, cellRect.y0, cellRect.x1, cellRect.y1})
        sink.add(static_cast<uint32_t>(edge), 4);
    sink.add(cellList.size(), 4);
    for (const HugeCellEntry& entry : cellList) {
        sink.add(entry.key, 4);
        sink.add(entry.below, 2);
    }
    sink.add(gunStates.size(), 4);
    for (const HugeGunState& mount : gunStates) {
        digestFireTimer(mount.timer, sink);
        sink.addUnit(mount.target);
        sink.add(mount.flash, 1);
        sink.add(mount.lastDirection, 1);
    }
    sink.add(scanCountdown, 2);
    sink.addUnit(ahead);
    sink.addUnit(behind);
    sink.add(turrets.size(), 4);
    for (const Unit* turret : turrets)
        sink.addUnit(turret);
    sink.add(static_cast<uint32_t>(repairCountdown), 4);
    sink.add(static_cast<uint16_t>(savedX), 2);
    sink.add(static_cast<uint16_t>(savedY), 2);
    sink.add(savedOrder, 4);
    sink.add(savedTarget, 4);
    sink.add(consist != nullptr ? 1 : 0, 1);
    if (consist == nullptr)
        return;
    sink.add(consist->arrival != nullptr ? 1 : 0, 1);
    sink.addUnit(consist->head);
    sink.addUnit(consist->tail);
    sink.add(consist->direction, 4);
    sink.add(consist->stopPoint(), 4);
    sink.add(static_cast<uint32_t>(consist->speed), 4);
    sink.add(static_cast<uint32_t>(consist->maxSpeed), 4);
    sink.add(static_cast<uint32_t>(consist->acceleration), 4);
}
