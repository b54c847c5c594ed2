// The soldier's walking: from quarter to quarter along its route, one step per walk animation, its
// position inside the cell while it slides, and the speeds the movement pass and march groups read.
#include "game/kinds/soldiers/soldier_walk.h"

#include "game/kinds/soldiers/soldier_unit.h"
#include "game/units/occupancy.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/map/map.h"

#include <algorithm>

namespace {
// Rows by quarter, columns by route direction.
constexpr QuarterMove QUARTER_MOVES[QUARTER_COUNT][DIRECTION_COUNT] = {
    {{0, 0, 1}, {0, 1, 8}, {0, 2, 1}, {0, 2, 8}, {1, 4, 3}, {1, 5, 8}, {1, 6, 7}, {0, 0, 8}},
    {{1, 0, 1}, {0, 2, 8}, {0, 2, 3}, {0, 3, 8}, {0, 4, 3}, {0, 4, 8}, {1, 6, 5}, {1, 7, 8}},
    {{0, 0, 7}, {0, 0, 8}, {1, 2, 1}, {1, 3, 8}, {1, 4, 5}, {0, 6, 8}, {0, 6, 7}, {0, 7, 8}},
    {{1, 0, 7}, {1, 1, 8}, {1, 2, 3}, {0, 4, 8}, {0, 4, 5}, {0, 5, 8}, {0, 6, 5}, {0, 6, 8}},
};
// The quarter bits a step in each direction flips.
constexpr uint8_t STEP_FLIPS[DIRECTION_COUNT] = {1, 3, 2, 3, 1, 3, 2, 3};
// Bit q: a neighbour in this 8-sector direction may be entered from quarter q (the side of the cell
// that faces it).
constexpr uint8_t ENTRY_QUARTERS[DIRECTION_COUNT] = {0xA, 0x8, 0xC, 0x4, 0x5, 0x1, 0x3, 0x2};
constexpr int32_t SLIDE_PER_PHASE = 16; // 1/256 pixel: a whole walk phase slides 16 pixels
constexpr int32_t CURRENT_SPEED_DIVISOR = 8;
constexpr int32_t REMAINING_PRIORITY_DIVISOR = 16;
constexpr int32_t MOVE_PRIORITY_MAX = 255;

// Whether the soldier may take quarter q of cell (x, y).
bool quarterIsFree(const SoldierUnit& soldier, int32_t x, int32_t y, int32_t quarter) {
    return isCellFreeFor(x, y, static_cast<uint8_t>(1u << quarter), soldier.desc);
}

// A trickle of ammunition while marching: one more round, with chance marad / (cost x 32768). A cost of
// 0 (or less) gives none.
void trickle(uint16_t& ammo, int32_t maximum, int32_t cost, int32_t marad) {
    if (ammo >= maximum || cost <= 0)
        return;
    const int64_t draw = syncRand15();
    if (draw * cost < marad)
        ++ammo;
}
} // namespace

const QuarterMove& quarterMove(int32_t quarter, int32_t direction) {
    return QUARTER_MOVES[quarter & 3][direction & 7];
}

int32_t quarterAfterStep(int32_t quarter, int32_t step) {
    return quarter ^ STEP_FLIPS[step & 7];
}

int32_t quarterCentreSubX(int32_t quarter) {
    return ((quarter & 1) * SOLDIER_QUARTER_PIXELS + SOLDIER_QUARTER_CENTRE) << SUB_PIXEL_SHIFT;
}

int32_t quarterCentreSubY(int32_t quarter) {
    return ((quarter >> 1) * SOLDIER_QUARTER_PIXELS + SOLDIER_QUARTER_CENTRE) << SUB_PIXEL_SHIFT;
}

bool SoldierUnit::directionAllowedFromQuarter(int32_t direction, int32_t fromQuarter) {
    if (direction < 0 || direction >= DIRECTION_COUNT || fromQuarter < 0 || fromQuarter >= QUARTER_COUNT)
        return false;
    return ((ENTRY_QUARTERS[direction] >> fromQuarter) & 1) != 0;
}

int32_t SoldierUnit::walkSpeed() {
    const ValuePair& pair = posture == POSTURE_LYING ? soldierDesc().crouchMoveSpeed : desc->walkSpeed;
    return skillValue(pair.base, pair.spread);
}

// Groups march at the pace of the standing walk.
int32_t SoldierUnit::marchSpeed() {
    return skillValue(desc->walkSpeed.base, desc->walkSpeed.spread);
}

void SoldierUnit::nextStep() {
    step = SoldierStep{};
    stepFlags = static_cast<uint8_t>(stepFlags & ~SOLDIER_STEP_PENDING);
    if (!plannedRoute.isEmpty()) {
        const int32_t d = plannedRoute.stepAt(plannedRoute.readIndex) & 7;
        const QuarterMove& move = quarterMove(quarter, d);
        const int32_t x = move.cross != 0 ? cellX + DIRECTION_DX[d] : cellX;
        const int32_t y = move.cross != 0 ? cellY + DIRECTION_DY[d] : cellY;
        int32_t s = move.step;
        if (!quarterIsFree(*this, x, y, quarterAfterStep(quarter, s))) {
            // A diagonal has no way round; a straight route direction tries the other quarter.
            s = isDiagonal(d) ? SOLDIER_NO_ALTERNATIVE : move.alternative;
            if (s != SOLDIER_NO_ALTERNATIVE && !quarterIsFree(*this, x, y, quarterAfterStep(quarter, s)))
                s = SOLDIER_NO_ALTERNATIVE;
        }
        if (s != SOLDIER_NO_ALTERNATIVE) {
            step.possible = 1;
            step.routeIndex =
                static_cast<uint8_t>(move.cross != 0 ? (plannedRoute.readIndex + 1) & (ROUTE_RING_SIZE - 1)
                                                     : plannedRoute.readIndex);
            step.direction = static_cast<uint8_t>(s);
            step.quarter = static_cast<uint8_t>(quarterAfterStep(quarter, s));
            step.cellX = static_cast<int16_t>(x);
            step.cellY = static_cast<int16_t>(y);
            stepFlags |= SOLDIER_STEP_PENDING;
            g_pathStatus = PATH_MOVING;
            return;
        }
    }
    // No step to take: arrived, given up, or a new plan is wanted (the held step is planned around).
    if (isAtGoal(goal, *this)) {
        state &= static_cast<uint16_t>(~UNIT_MOVING);
        g_pathStatus = PATH_ARRIVED;
    } else if (plannedRoute.state == ROUTE_NONE) {
        state &= static_cast<uint16_t>(~UNIT_MOVING);
        g_pathStatus = PATH_FAILED;
    } else {
        plannedRoute.state = ROUTE_WANTED;
        g_pathStatus = PATH_WAITING;
    }
}

void SoldierUnit::applyStep() {
    checkMineAtCell(cellX, cellY, *this);
    if ((state & UNIT_DEAD) != 0 || unitById(id) != this)
        return;
    // A new goal set by the orders of this tick dropped the step that nextStep found.
    const bool pending = (stepFlags & SOLDIER_STEP_PENDING) != 0 && step.possible != 0;
    stepFlags = static_cast<uint8_t>(stepFlags & ~SOLDIER_STEP_PENDING);
    if (!pending || animState != SOLDIER_IDLE)
        return;
    plannedRoute.readIndex = step.routeIndex;
    facing = step.direction;
    startAnimation(SOLDIER_WALKING);
    state |= UNIT_MOVING;
    const bool newCell = step.cellX != cellX || step.cellY != cellY;
    if (newCell) {
        setCell(step.cellX, step.cellY);
        const GunerDesc& d = gunerDesc();
        trickle(ammo1, d.ammo1, d.reload1Cost, d.marad);
        trickle(ammo2, d.ammo2, d.reload2Cost, d.marad);
    }
    quarter = step.quarter;
    relocate(cellX, cellY, quarter, maskKind);
    updateSubCellPosition();
    if (newCell && syncDrawMasked(1) == 0)
        revealFog();
}

void SoldierUnit::updateSubCellPosition() {
    int32_t x = quarterCentreSubX(quarter);
    int32_t y = quarterCentreSubY(quarter);
    if (animState == SOLDIER_WALKING) {
        // The soldier slides from the old quarter's centre to the new one's.
        const int32_t behind = (SOLDIER_PHASE_END - animPhase) * SLIDE_PER_PHASE;
        x -= behind * DIRECTION_DX[facing & 7];
        y -= behind * DIRECTION_DY[facing & 7];
    }
    subX = static_cast<int16_t>(x);
    subY = static_cast<int16_t>(y);
    if (walkCurrentUnit() == this) {
        g_fireSolution.shooterX = pixelX();
        g_fireSolution.shooterY = pixelY();
    }
}

int32_t SoldierUnit::currentSpeed() {
    if (goal.kind == GOAL_KIND_NONE)
        return 0;
    const bool wantsPlan = plannedRoute.state == ROUTE_WANTED && plannedRoute.waitTicks == 0;
    if (animState == SOLDIER_WALKING || plannedRoute.state == ROUTE_PLANNED || wantsPlan)
        return walkSpeed() / CURRENT_SPEED_DIVISOR;
    return 0;
}

int32_t SoldierUnit::movePriority() {
    const int64_t priority = int64_t{currentSpeed()} + plannedRoute.remaining / REMAINING_PRIORITY_DIVISOR;
    return static_cast<int32_t>(std::min<int64_t>(priority, MOVE_PRIORITY_MAX));
}
