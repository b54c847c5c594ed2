// The orders with which the kinds send a unit to a cell, and the reaction of a unit that was hit a
// moment ago while standing idle: it moves off to a cell nearby with its kind's reaction order.
#include "game/ai/ai_blocks.h"
#include "game/units/unit.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"

namespace {

uint16_t cellPixel(int32_t cell) {
    return static_cast<uint16_t>(cell * CELL_PIXELS);
}

bool isPossible(Unit& unit, int32_t action, int32_t cellX, int32_t cellY) {
    return unit.canDoAction(action, cellPixel(cellX), cellPixel(cellY), nullptr) != ACTION_IMPOSSIBLE;
}

} // namespace

bool aiOrderAttackMove(Unit& unit, int32_t cellX, int32_t cellY) {
    unit.queueOrderAt(ORDER_ATTACK_MOVE, cellPixel(cellX), cellPixel(cellY), nullptr);
    return true;
}

bool aiOrderAttackMoveOrFormation(Unit& unit, int32_t cellX, int32_t cellY) {
    const UnitOrder order =
        isPossible(unit, ACTION_ATTACK_MOVE, cellX, cellY) ? ORDER_ATTACK_MOVE : ORDER_MOVE_FORMATION;
    unit.queueOrderAt(order, cellPixel(cellX), cellPixel(cellY), nullptr);
    return true;
}

bool aiOrderAttackMoveOrMove(Unit& unit, int32_t cellX, int32_t cellY) {
    UnitOrder order = ORDER_ATTACK_MOVE;
    if (!isPossible(unit, ACTION_ATTACK_MOVE, cellX, cellY)) {
        if (!isPossible(unit, ACTION_MOVE, cellX, cellY))
            return false;
        order = ORDER_MOVE;
    }
    unit.queueOrderAt(order, cellPixel(cellX), cellPixel(cellY), nullptr);
    return true;
}

bool aiHitReaction(Unit& unit, const AiKind& kind) {
    int32_t goalX = 0, goalY = 0;
    if (unit.order != ORDER_STOP || unit.goalPoint(goalX, goalY) != GOAL_NONE || unit.lastHitTick == 0)
        return false;
    // A hit stamped later than now (a clock that went back) is no recent hit.
    const int64_t since = int64_t{g_unitTick} - int64_t{unit.lastHitTick};
    if (since < AI_HIT_REACTION_FROM || since >= AI_HIT_REACTION_UNTIL)
        return false;
    int32_t x = 0, y = 0;
    (void)randomCellNear(unit.cellX, unit.cellY, AI_HIT_REACTION_RADIUS, x, y);
    return kind.reactionOrder(unit, x, y);
}
