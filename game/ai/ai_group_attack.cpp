// The group attack: the units of a group report their targets, the group turns the sums into a mean
// cell, and each unit joins with an attack-move near it when its countdown runs out; a join whose
// point has drifted from where the targets now are is called off.
#include "game/ai/ai_blocks.h"
#include "game/ai/ai_random.h"
#include "game/flow/mission_group.h"
#include "game/units/unit.h"
#include "game/units/unit_action.h"

bool aiStartGroupAttack(Unit& unit, const MissionGroup& group, const AiKind& kind, const AiWaits& waits,
                        bool mayAttack) {
    if (!aiCountdown(waits.startAttack, kind.waitStartAttack) || !mayAttack || group.targetCount == 0)
        return false;
    if (unit.order == ORDER_ATTACK_MOVE && (waits.state & AI_ATTACK_MOVING) != 0)
        return false;
    int32_t x = 0, y = 0;
    (void)randomCellNear(group.targetX, group.targetY, kind.attackRadius, x, y);
    const uint16_t px = static_cast<uint16_t>(x * CELL_PIXELS);
    const uint16_t py = static_cast<uint16_t>(y * CELL_PIXELS);
    if (unit.canDoAction(ACTION_ATTACK_MOVE, px, py, nullptr) == ACTION_IMPOSSIBLE) {
        waits.state &= static_cast<uint8_t>(~AI_ATTACK_MOVING);
        return false;
    }
    unit.clearOrders();
    unit.queueOrderAt(ORDER_ATTACK_MOVE, px, py, nullptr);
    waits.state |= AI_ATTACK_MOVING;
    return true;
}

void aiCancelGroupAttack(Unit& unit, const MissionGroup& group, const AiKind& kind, const AiWaits& waits,
                         bool atHome) {
    if (waits.startAttack != 1 || unit.order != ORDER_ATTACK_MOVE || (waits.state & AI_ATTACK_MOVING) == 0)
        return;
    // The running order's point is in cells.
    const int32_t dx = orderPointX(unit.orderPoint) - group.targetX;
    const int32_t dy = orderPointY(unit.orderPoint) - group.targetY;
    if (group.targetCount != 0 && octagonalDistance(dx, dy) < kind.keepDistance)
        return;
    unit.clearOrders();
    waits.startAttack = 0;
    waits.state &= static_cast<uint8_t>(~AI_ATTACK_MOVING);
    if (atHome)
        waits.randomMove /= 4;
    else
        waits.toZone /= 4;
}

void aiReportTarget(MissionGroup& group, const Unit* target) {
    if (target == nullptr)
        return;
    // The sums wrap in their 16 bits as the group record keeps them.
    group.targetX = static_cast<int16_t>(group.targetX + target->cellX);
    group.targetY = static_cast<int16_t>(group.targetY + target->cellY);
    ++group.targetCount;
}
