// Pushing a towed gun: the crew drive it cell by cell along its route, settle it on a free cell, and
// turn the carriage, the barrel following within its arc.
#include "engine/random/random.h"
#include "game/kinds/guns/gun_core.h"
#include "game/units/fire_solution.h"
#include "game/units/move_goal.h"
#include "game/units/unit_order.h"
#include "game/world/desc/gun_desc.h"
#include "game/world/land/land.h"
#include "game/world/map/map_grid.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int32_t STEP_REACH = 0x800;   // 8 pixels in 1/256: a waypoint of a step this near is reached
constexpr int32_t CENTRE_REACH = 0x400; // 4 pixels: the cell centre with no step driven
constexpr int32_t CENTRE_PIXEL = CELL_CENTRE_SUB >> SUB_PIXEL_SHIFT;
// Where the gun drives to in a cell it has just stepped into: 8 pixels past the centre in the step's
// direction, so that with the step's reach of 8 pixels the gun takes its next step at the centre.
constexpr int32_t ENTRY_PAST_CENTRE = 8 << SUB_PIXEL_SHIFT;

int32_t entryX(int32_t direction) {
    return CELL_CENTRE_SUB + DIRECTION_DX[direction] * ENTRY_PAST_CENTRE;
}
int32_t entryY(int32_t direction) {
    return CELL_CENTRE_SUB + DIRECTION_DY[direction] * ENTRY_PAST_CENTRE;
}

// The carriage's turn delay at the skill of the crew member who leads the turning.
int32_t carriageTurnDelay(const GunUnit& gun) {
    const ValuePair& delay = gun.gunDesc().turnDelay;
    const GunCrewRecord* first = gunFirstCrew(gun);
    const int32_t skill = first != nullptr ? first->effectiveSkill(gun.officerInfluence() != 0) : 0;
    return weaponValue(delay.base, delay.spread, skill);
}

// One step of the carriage toward the wanted direction after the turn delay: -1, 0 or +1.
int32_t turnCarriageStep(GunUnit& gun) {
    if (gun.body == gun.wanted) {
        if (gun.turnDelay > 0)
            --gun.turnDelay;
        gun.state &= static_cast<uint16_t>(~UNIT_TURNING);
        return 0;
    }
    gun.state |= UNIT_TURNING;
    if (gun.turnDelay > 0) {
        --gun.turnDelay;
        return 0;
    }
    const int32_t ahead = (gun.wanted - gun.body) & (BODY_DIRECTIONS - 1);
    const int32_t step = ahead >= 1 && ahead <= BODY_DIRECTIONS / 2 ? 1 : -1;
    gun.body = static_cast<uint8_t>((gun.body + step) & (BODY_DIRECTIONS - 1));
    gun.turnDelay = static_cast<uint8_t>(std::clamp(carriageTurnDelay(gun), int32_t{gun.turnDelay}, 255));
    return step;
}

// Which way the barrel still has to turn toward its target: -1, 0 or +1.
int32_t barrelWay(const GunUnit& gun) {
    const int32_t ahead = (gun.wantedBarrelDir - gun.barrelDir) & (BODY_DIRECTIONS - 1);
    if (ahead == 0)
        return 0;
    return ahead <= BODY_DIRECTIONS / 2 ? 1 : -1;
}

} // namespace

void GunUnit::turnTowardWanted() {
    // Nobody to push the carriage round.
    if (gunPresentCrew(*this) == 0) {
        wanted = body;
        state &= static_cast<uint16_t>(~UNIT_TURNING);
        return;
    }
    const int32_t step = turnCarriageStep(*this);
    if (step == 0)
        return;
    bool barrelTurns = true;
    if (wantedBarrelDir != BARREL_FOLLOWS_CARRIAGE && barrelWay(*this) != step) {
        // The barrel holds its target while the carriage turns under it, as far as its arc allows.
        barrelDelay = static_cast<uint8_t>(std::max<int32_t>(barrelDelay, gunDesc().gunTurnDelay));
        barrelTurns = std::abs(gunFoldedDeflection(barrelDir, body)) > gunDesc().maxGund;
    }
    if (barrelTurns)
        barrelDir = static_cast<uint8_t>((barrelDir + step) & (BODY_DIRECTIONS - 1));
}

void GunUnit::stepMovement() {
    if (gunPresentCrew(*this) >= gunDesc().soldToMove) {
        g_pathStatus = moveStep();
        return;
    }
    turnTowardWanted();
    state &= static_cast<uint16_t>(~UNIT_MOVING);
    g_pathStatus = PATH_FAILED;
}

int32_t GunUnit::moveStep() {
    state |= UNIT_MOVING;
    for (;;) {
        const int32_t dx = waypointX - subX;
        const int32_t dy = waypointY - subY;
        const int32_t distance = octagonalDistance(dx, dy);
        const int32_t reach = stepDir == GUN_STEP_NONE ? CENTRE_REACH : STEP_REACH;
        if (distance > reach) {
            wanted = static_cast<uint8_t>(direction32(dx, dy));
            turnTowardWanted();
            if (body != wanted)
                return PATH_TURNING;
            const int32_t step = std::clamp(moveSpeed(true), 0, distance);
            subX = static_cast<int16_t>(subX + step * dx / distance);
            subY = static_cast<int16_t>(subY + step * dy / distance);
            g_fireSolution.shooterX = pixelX();
            g_fireSolution.shooterY = pixelY();
            return PATH_MOVING;
        }
        // At the waypoint the carriage still turns where an order wants it.
        turnTowardWanted();
        if (stepDir != GUN_STEP_NONE)
            unitEntersCell(cellX, cellY, *this);
        const int32_t next = takeRouteStep(FOOTPRINT_WHOLE_CELLS);
        if (next != DIRECTION_NONE) {
            prevStepDir = stepDir;
            stepDir = static_cast<uint8_t>(next);
            waypointX = static_cast<int16_t>(entryX(next));
            waypointY = static_cast<int16_t>(entryY(next));
            if ((syncDraw() & 1) != 0)
                revealFog();
            continue;
        }
        if (stepDir != GUN_STEP_NONE) {
            // No step left: the crew push the gun on to the centre of the cell.
            waypointX = CELL_CENTRE_SUB;
            waypointY = CELL_CENTRE_SUB;
            prevStepDir = stepDir;
            stepDir = GUN_STEP_NONE;
            relocate(cellX, cellY, FOOTPRINT_STANDING, FOOTPRINT_WHOLE_CELLS);
            continue;
        }
        if (isAtGoal(goal, *this)) {
            state &= static_cast<uint16_t>(~UNIT_MOVING);
            return PATH_ARRIVED;
        }
        if (plannedRoute.state == ROUTE_NONE) {
            state &= static_cast<uint16_t>(~UNIT_MOVING);
            return PATH_FAILED;
        }
        plannedRoute.state = ROUTE_WANTED;
        return PATH_WAITING;
    }
}

void GunUnit::settleOnCell() {
    relocate(0, 0, FOOTPRINT_STANDING, FOOTPRINT_WHOLE_CELLS);
    clearGoal();
    waypointX = CELL_CENTRE_SUB;
    waypointY = CELL_CENTRE_SUB;
    stepDir = GUN_STEP_NONE;
    if (canStepTo(cellX, cellY, cellX, cellY, DIRECTION_NONE)) {
        prevStepDir = GUN_STEP_NONE;
        relocate(cellX, cellY, FOOTPRINT_STANDING, FOOTPRINT_WHOLE_CELLS);
        return;
    }
    const int32_t speed = moveSpeed(true);
    const int32_t turnCost = carriageTurnDelay(*this);
    int32_t best = -1;
    int64_t bestCost = 0;
    // Without speed no distance can be costed: no neighbour wins and the gun stays.
    for (int32_t d = 0; d < DIRECTION_COUNT && speed > 0; ++d) {
        const int32_t x = cellX + DIRECTION_DX[d];
        const int32_t y = cellY + DIRECTION_DY[d];
        if (!canStepTo(cellX, cellY, x, y, d))
            continue;
        const int32_t dx = x * CELL_PIXELS + CENTRE_PIXEL - pixelX();
        const int32_t dy = y * CELL_PIXELS + CENTRE_PIXEL - pixelY();
        const int64_t cost = int64_t{octagonalDistance(dx, dy)} * 256 / speed +
                             int64_t{turnCost} * directionDifference(direction32(dx, dy), body);
        if (best < 0 || cost < bestCost) {
            best = d;
            bestCost = cost;
        }
    }
    if (best >= 0) {
        subX = static_cast<int16_t>(subX - DIRECTION_DX[best] * CELL_SUB_UNITS);
        subY = static_cast<int16_t>(subY - DIRECTION_DY[best] * CELL_SUB_UNITS);
        setCell(cellX + DIRECTION_DX[best], cellY + DIRECTION_DY[best]);
    }
    prevStepDir = static_cast<uint8_t>(best >= 0 ? best : GUN_STEP_NONE);
    relocate(cellX, cellY, FOOTPRINT_STANDING, FOOTPRINT_WHOLE_CELLS);
}

bool GunUnit::runRotateOrder() {
    const int32_t x = orderPointX(orderPoint);
    const int32_t y = orderPointY(orderPoint);
    wanted = static_cast<uint8_t>(direction32(x - pixelX(), y - pixelY()));
    wantedBarrelDir = BARREL_FOLLOWS_CARRIAGE;
    return body == wanted;
}
