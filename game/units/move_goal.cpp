/*
 * Keeps a goal as a kind and one 32-bit value, a packed cell or a unit handle, and turns it into a
 * cell on request. A goal unit is looked up again on each call, so its approach cell is never
 * stored.
 */
#include "game/units/move_goal.h"

#include "game/units/unit.h"
#include "game/units/unit_registry.h"

int32_t g_pathStatus = PATH_MOVING;

namespace {
uint32_t packCell(int32_t x, int32_t y) {
    // Cutting x to 16 bits keeps a negative one out of y's half: (-1, 2) packs to 0x0002FFFF, and
    // cellX() returns -1.
    return static_cast<uint32_t>(static_cast<uint16_t>(x)) | static_cast<uint32_t>(static_cast<uint16_t>(y))
                                                                 << 16;
}
} // namespace

bool MoveGoal::isPoint(int32_t x, int32_t y) const {
    return kind == GOAL_KIND_POINT && value == packCell(x, y);
}

bool MoveGoal::isUnit(const Unit* unit) const {
    // The kind is tested first, since a packed cell could equal a handle's number.
    return kind >= GOAL_KIND_FOLLOW && unit != nullptr && value == unitHandle(unit).value;
}

Unit* MoveGoal::unit() const {
    return kind >= GOAL_KIND_FOLLOW ? unitByHandle(UnitHandle{value}) : nullptr;
}

void MoveGoal::setPoint(int32_t x, int32_t y) {
    kind = GOAL_KIND_POINT;
    value = packCell(x, y);
}

void MoveGoal::setUnit(uint8_t unitKind, const Unit* unit) {
    kind = unitKind;
    value = unitHandle(unit).value;
}

int32_t resolveGoalPoint(const MoveGoal& goal, Unit& mover, int32_t& x, int32_t& y) {
    if (goal.kind == GOAL_KIND_NONE)
        return GOAL_NONE;
    if (goal.kind == GOAL_KIND_POINT) {
        x = goal.cellX();
        y = goal.cellY();
        return GOAL_IS_POINT;
    }
    Unit* target = goal.unit();
    if (target == nullptr || !target->isSeenBy(mover.owner))
        return GOAL_NONE;
    target->approachCell(mover.cellX, mover.cellY, goal.kind, x, y);
    return GOAL_IS_UNIT;
}

bool isAtGoal(const MoveGoal& goal, Unit& mover) {
    if (goal.kind == GOAL_KIND_NONE)
        return true;
    if (goal.kind == GOAL_KIND_POINT)
        return mover.cellX == goal.cellX() && mover.cellY == goal.cellY();
    Unit* target = goal.unit();
    // Sight is not asked for here, unlike in resolveGoalPoint; a goal unit that is gone counts as
    // not reached.
    if (target == nullptr)
        return false;
    int32_t x = 0;
    int32_t y = 0;
    target->approachCell(mover.cellX, mover.cellY, goal.kind, x, y);
    return mover.cellX == x && mover.cellY == y;
}
