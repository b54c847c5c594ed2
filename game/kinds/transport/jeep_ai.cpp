// The jeep's computer-player think: it waits for a soldier walking up to board it, does nothing while
// nobody sits in it, holds both zones (mode 2) or zone z0 (mode 4) or escorts (mode 3), and answers a
// hit by attacking the ground nearby.
#include "game/flow/mission_group.h"
#include "game/kinds/fighting_vehicle_ai.h"
#include "game/kinds/transport/jeep_unit.h"
#include "game/units/ai_marks.h"

namespace {

// The jeep fights only through its passengers: the targets of the first two, one target counted once.
void reportPassengerTargets(Unit& unit, MissionGroup& group) {
    const UnitContainer& seats = unit.container;
    if (seats.targets == nullptr || seats.passengerCount <= 0)
        return;
    Unit* first = seats.targets[0];
    aiReportTarget(group, first);
    if (seats.passengerCount > 1 && seats.targets[1] != first)
        aiReportTarget(group, seats.targets[1]);
}

// Orders during which the jeep already stands for the soldier walking up to it.
bool waitsForBoarding(UnitOrder order) {
    return order == ORDER_STOP || order == ORDER_PICKUP || order == ORDER_WAIT_ENTRY;
}

} // namespace

void JeepUnit::aiTick(int32_t phase) {
    if ((Unit::aiFlags & AIMARK_BOARDING) != 0) {
        // A soldier is on his way in: the jeep stops and waits for him.
        if (!waitsForBoarding(order))
            clearOrders();
        return;
    }
    if (isUnmanned() && container.passengerCount == 0)
        return;
    if (MissionGroup* group = aiGroupOf(*this); group != nullptr) {
        const FightingThink think{.unit = *this,
                                  .group = *group,
                                  .waits = {aiFlags, aiWaitAttack, aiWaitZoneMove, aiWaitRandomMove},
                                  .report = reportPassengerTargets,
                                  .disabled = disabled != 0,
                                  .phase = phase};
        if (group->mode == GROUP_MODE_HOLD_ZONES)
            fightingZoneBehaviour(think, aiZonesOf(*group));
        else if (group->mode == GROUP_MODE_HOLD_ZONE)
            fightingZoneBehaviour(think, ZonePair{group->zones[0], group->zones[0]});
        else if (group->mode == GROUP_MODE_ESCORT)
            fightingEscortBehaviour(think);
    }
    if (canAttack())
        (void)aiHitReaction(*this, FIGHTING_VEHICLE_AI);
}
