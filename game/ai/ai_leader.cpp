// The escort leader: a unit of the group's leader groups that the escort keeps near, chosen at random
// among those its owner sees, and dropped when the owner loses sight of it or it changes group.
#include "game/ai/ai_blocks.h"
#include "game/ai/ai_random.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"

#include <vector>

namespace {

bool isInEitherGroup(Unit& unit, const uint8_t (&groups)[2]) {
    return unit.isInSquad(groups[0]) || unit.isInSquad(groups[1]);
}

bool isOfKinds(const Unit& unit, uint32_t kindMaskLow, uint32_t kindMaskHigh) {
    const uint64_t flags = unit.desc->classFlags;
    return (static_cast<uint32_t>(flags) & kindMaskLow) != 0 ||
           (static_cast<uint32_t>(flags >> 32) & kindMaskHigh) != 0;
}

} // namespace

void chooseLeader(Unit& unit, const uint8_t (&groups)[2], uint32_t kindMaskLow, uint32_t kindMaskHigh) {
    std::vector<Unit*> candidates; // in unit-list order
    for (Unit* other = unitList; other != nullptr; other = other->nextUnit) {
        if (other == &unit || !isOfKinds(*other, kindMaskLow, kindMaskHigh))
            continue;
        if (other->isSeenBy(unit.owner) && isInEitherGroup(*other, groups))
            candidates.push_back(other);
    }
    if (candidates.empty()) {
        unit.aiUnit = nullptr;
        return;
    }
    const auto count = static_cast<int64_t>(candidates.size());
    const int64_t k = (int64_t{aiRand15()} * count) >> AI_DRAW_BITS;
    // The k-th counted from the last one backwards.
    unit.aiUnit = candidates[static_cast<size_t>(count - 1 - k)];
}

Unit* aiKeepLeader(Unit& unit, const uint8_t (&groups)[2]) {
    Unit* leader = unit.aiUnit;
    if (leader != nullptr && !(leader->isSeenBy(unit.owner) && isInEitherGroup(*leader, groups)))
        unit.aiUnit = nullptr;
    return unit.aiUnit;
}

int32_t aiLeaderDistance(const Unit& unit, const Unit& leader) {
    return octagonalDistance(unit.cellX - leader.cellX, unit.cellY - leader.cellY);
}

void aiReturnToLeader(Unit& unit, const AiKind& kind, const AiWaits& waits) {
    const Unit* leader = unit.aiUnit;
    if (leader == nullptr || !aiCountdown(waits.toZone, kind.waitToZone))
        return;
    if (aiLeaderDistance(unit, *leader) <= AI_LEADER_RETURN_BEYOND)
        return;
    // Already on its way to the leader: the running order's point (in cells) lies near it.
    if (aiIsOneOf(unit.order, kind.moveOrders) &&
        octagonalDistance(orderPointX(unit.orderPoint) - leader->cellX,
                          orderPointY(unit.orderPoint) - leader->cellY) < AI_LEADER_NEAR)
        return;
    int32_t x = 0, y = 0;
    (void)randomCellNear(leader->cellX, leader->cellY, AI_LEADER_SCATTER, x, y);
    unit.clearOrders();
    kind.moveOrder(unit, x, y);
}

void aiRandomMoveNearLeader(Unit& unit, const uint8_t (&groups)[2], uint32_t flags, const AiKind& kind,
                            const AiWaits& waits) {
    if (unit.order != ORDER_STOP || (flags & GROUP_FLAG_RANDOM_NEAR_LEADER) == 0)
        return;
    if (!aiCountdown(waits.randomMove, kind.waitRandomMove))
        return;
    chooseLeader(unit, groups, kind.leaderMaskLow, kind.leaderMaskHigh);
    const Unit* leader = unit.aiUnit;
    if (leader == nullptr)
        return;
    int32_t x = 0, y = 0;
    (void)randomCellNear(leader->cellX, leader->cellY, AI_LEADER_SCATTER, x, y);
    unit.clearOrders();
    kind.moveOrder(unit, x, y);
}
