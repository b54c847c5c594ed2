// The computer-player think of trains and ships (group mode 12): they repair the craters of their
// zones, the second zone's first, go back to the first zone when the second has none left, and now
// and then drive to another cell of the zones while the group's side test wants them there. This step
// never clears an order.
#include "game/ai/ai_blocks.h"
#include "game/ai/ai_random.h"
#include "game/flow/mission_group.h"
#include "game/kinds/trains/huge_unit.h"

namespace {

uint16_t cellPixel(int32_t cell) {
    return static_cast<uint16_t>(cell * CELL_PIXELS);
}

bool accepts(HugeUnit& unit, int32_t action, int32_t cellX, int32_t cellY) {
    return unit.canDoAction(action, cellPixel(cellX), cellPixel(cellY), nullptr) != ACTION_IMPOSSIBLE;
}

// A drive to the cell, when the consist can drive there.
void driveTo(HugeUnit& unit, int32_t cellX, int32_t cellY) {
    if (accepts(unit, HUGE_ACTION_DRIVE, cellX, cellY))
        unit.queueOrderAt(ORDER_MOVE, cellPixel(cellX), cellPixel(cellY), nullptr);
}

// The repair of the first crater of the zones; without one, a unit in the second zone goes back into
// the first.
void repairCraters(HugeUnit& unit, ZonePair zones) {
    int32_t x = 0, y = 0;
    if (firstCraterInZonePair(zones, x, y)) {
        if (accepts(unit, HUGE_ACTION_FIX_TRACK, x, y))
            unit.queueOrderAt(HUGE_ORDER_FIXCRATER, cellPixel(x), cellPixel(y), nullptr);
        return;
    }
    if (unit.zone() != zones.second)
        return;
    if (randomCellInZones(ZonePair{zones.first, zones.first}, x, y, unit.owner, unit.desc))
        driveTo(unit, x, y);
}

// A drive to another cell of the zones, when the side test wants the unit there.
void wanderInZones(HugeUnit& unit, ZonePair zones, uint32_t flags) {
    if (!aiCountdown(unit.aiWaitTicks, AI_TRAIN_WAIT_RND_MOVE))
        return;
    if (zoneSideTest(zones, static_cast<int32_t>(flags), unit.owner,
                     static_cast<int32_t>(GROUP_FLAG_SIDE_FRIENDS),
                     static_cast<int32_t>(GROUP_FLAG_SIDE_ENEMIES)) == 0)
        return;
    int32_t x = 0, y = 0;
    if (randomPlaceableCellInZones(zones, x, y, unit.owner, unit.desc))
        driveTo(unit, x, y);
}

} // namespace

void HugeUnit::aiTick(int32_t phase) {
    const MissionGroup* group = aiGroupOf(*this);
    if (group == nullptr || group->mode != GROUP_MODE_TRAIN || order != ORDER_STOP)
        return;
    const ZonePair zones = aiZonesOf(*group);
    if (phase == AI_PHASE_ATTACK && (group->flags & GROUP_FLAG_REPAIR) != 0)
        repairCraters(*this, zones);
    else if (phase == AI_PHASE_RANDOM_MOVE && (group->flags & GROUP_FLAG_RANDOM_IN_ZONES) != 0)
        wanderInZones(*this, zones, group->flags);
}
