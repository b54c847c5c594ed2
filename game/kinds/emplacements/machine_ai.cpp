// The emplacement's computer-player think: the gunner acts for his own mission group and decides only
// whether he stays at the gun; he leaves when his group does not hold the place where it stands, when
// the leader he escorts has moved away, or when his group keeps out of other groups' emplacements.
#include "game/ai/ai_blocks.h"
#include "game/ai/ai_random.h"
#include "game/flow/mission_group.h"
#include "game/kinds/emplacements/machine_unit.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map_zones.h"

namespace {

constexpr uint32_t ANY_KIND = 0xFFFFFFFFu; // any unit may lead an escorting emplacement
constexpr int32_t LEADER_STAY_WITHIN = 8;  // the gunner stays while his leader is nearer than this
constexpr int32_t LEAVE_RADIUS = 1;        // the gunner gets out to a cell drawn this far around

uint16_t cellPixel(int32_t cell) {
    return static_cast<uint16_t>(cell * CELL_PIXELS);
}

void leave(MachineUnit& nest) {
    nest.clearOrders();
    int32_t x = 0, y = 0;
    (void)randomCellNear(nest.cellX, nest.cellY, LEAVE_RADIUS, x, y);
    nest.queueOrderAt(ORDER_UNLOAD, cellPixel(x), cellPixel(y), nullptr);
}

// The escort: stays near a kept leader; without one a new leader is chosen on the decision phase
// behind the countdown; with none at all the gunner stays while the emplacement stands in the zones.
bool staysEscorting(MachineUnit& nest, MissionGroup& group, int32_t phase) {
    const Unit* leader = aiKeepLeader(nest, group.leaderGroups);
    if (leader == nullptr) {
        if (phase == AI_PHASE_ATTACK && aiCountdown(nest.waitLeader, AI_SOLD_WAIT_TO_ZONE_MOVE))
            chooseLeader(nest, group.leaderGroups, ANY_KIND, ANY_KIND);
        leader = nest.aiUnit;
    }
    if (leader != nullptr)
        return aiLeaderDistance(nest, *leader) < LEADER_STAY_WITHIN;
    return aiUnitInZones(nest, aiZonesOf(group));
}

bool gunnerStays(MachineUnit& nest, MissionGroup& group, int32_t phase) {
    switch (group.mode) {
    case GROUP_MODE_HOLD_ZONES:
        return aiUnitInZones(nest, aiZonesOf(group));
    case GROUP_MODE_ESCORT:
        return staysEscorting(nest, group, phase);
    case GROUP_MODE_HOLD_ZONE:
        return true;
    default:
        return false;
    }
}

} // namespace

void MachineUnit::aiTick(int32_t phase) {
    if (!hasGunner() || order != ORDER_STOP)
        return;
    MissionGroup* group = missionGroup(gunner.squad);
    // A gunner of no group's table follows no mode the emplacement answers.
    if (group == nullptr) {
        leave(*this);
        return;
    }
    if (gunner.squad != squad && (group->flags & GROUP_FLAG_NO_FOREIGN_GUNS) != 0) {
        leave(*this);
        return;
    }
    if (!gunnerStays(*this, *group, phase))
        leave(*this);
}
