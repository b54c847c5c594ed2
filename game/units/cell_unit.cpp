// The one-cell unit base: its footprint on the occupancy grid, its move goal and route, and the
// walking orders that the soldiers share.
#include "game/units/cell_unit.h"

#include "game/units/movement_classes.h"
#include "game/units/shot.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map.h"
#include "game/world/mission/players.h"

namespace {
constexpr int32_t CELL_PIXEL_SHIFT = 5; // 32 pixels per cell
constexpr int32_t HIT_SIZE_CLASS = 1;   // a one-cell unit is a small target

// The sides a unit of the owner blocks, whatever it is: its side, or every side for the neutral
// owner's side and for an owner outside the players table.
uint8_t ownerMaskKind(uint32_t owner) {
    const uint8_t side = owner < static_cast<uint32_t>(PLAYER_COUNT) ? players[owner].side : SIDE_NOBODY;
    if (side >= SIDE_COUNT)
        return MASK_KIND_ALL_SIDES;
    return static_cast<uint8_t>(1u << side);
}
} // namespace

uint8_t cellUnitMaskKind(const UnitDesc& desc, uint32_t owner) {
    // What cannot be crushed stands in everybody's way, friend or foe.
    if (desc.canBeCrushed == 0)
        return MASK_KIND_ALL_SIDES;
    return ownerMaskKind(owner);
}

void CellUnit::hitPoint(int32_t, int32_t, int32_t& x, int32_t& y, int32_t& sizeClass) {
    x = pixelX();
    y = pixelY();
    sizeClass = HIT_SIZE_CLASS;
}

// The walking speed belongs to the soldiers' own description, which the walker kinds read; the
// one-cell units without legs do not march.
int32_t CellUnit::marchSpeed() {
    return 0;
}

int32_t CellUnit::idle() {
    clearGoal();
    return Unit::idle();
}

void CellUnit::placeOnGrid() {
    addOccupancy();
}

void CellUnit::removeFromGrid() {
    removeOccupancy();
}

void CellUnit::addOccupancy() {
    addCellFootprint(footprint);
}

void CellUnit::removeOccupancy() {
    removeCellFootprint(footprint);
}

void CellUnit::reserveCells() {
    reserveCellFootprint(footprint);
}

void CellUnit::releaseCells() {
    releaseCellFootprint(footprint);
}

void CellUnit::initFromRecord(const UnitInitRecord& record) {
    Unit::initFromRecord(record);
    footprint.clear();
    quarter =
        static_cast<uint8_t>(quarterOfPixel(static_cast<int32_t>(record.x), static_cast<int32_t>(record.y)));
    maskKind = cellUnitMaskKind(*desc, owner);
}

void CellUnit::initMotionFromRecord(const UnitInitRecord& record) {
    // Not the virtual one: a kind's initFromRecord may itself be built on this step.
    CellUnit::initFromRecord(record);
    plannedRoute.reset();
    goal.clear();
}

void CellUnit::relocate(int32_t x, int32_t y, int32_t newQuarter, int32_t newMaskKind) {
    (void)relocateCellFootprint(footprint, x, y, newQuarter, newMaskKind);
}

void CellUnit::putOnMap() {
    Unit::putOnMap();
    relocate(cellX, cellY, quarter, maskKind);
}

void CellUnit::takeOffMap(bool quiet) {
    relocate(0, 0, QUARTER_OFF_MAP, 0);
    Unit::takeOffMap(quiet);
}

void CellUnit::onOwnerChanged(uint32_t newOwner) {
    Unit::onOwnerChanged(newOwner);
    // A unit that changed hands blocks by its new side alone, even one that cannot be crushed. The
    // footprint keeps its place: a unit off the map stays off it.
    maskKind = ownerMaskKind(newOwner);
    relocate(footprint.x, footprint.y, footprint.quarter, maskKind);
}

void CellUnit::onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) {
    const bool turns = unit != nullptr && turnsHostilityFor(owner, *unit, newOwner);
    Unit::onUnitChangedSides(unit, newOwner, newId);
    if (turns && goal.isUnit(unit))
        goal.clear();
}

void CellUnit::forgetUnit(Unit* unit) {
    Unit::forgetUnit(unit);
    if (goal.isUnit(unit))
        goal.clear();
}

int32_t CellUnit::goalPoint(int32_t& x, int32_t& y) {
    return resolveGoalPoint(goal, *this, x, y);
}

bool CellUnit::planRoute(int32_t goalX, int32_t goalY) {
    checkMineAtCell(cellX, cellY, *this);
    return findPathSold(*this, cellX, cellY, goalX, goalY) != 0;
}

void CellUnit::baseTick() {
    Unit::baseTick();
    if (plannedRoute.waitTicks > 0)
        --plannedRoute.waitTicks;
}

void CellUnit::setGoalPoint(uint8_t kind, int32_t x, int32_t y) {
    if (goal.isPoint(x, y))
        return;
    goal.setPoint(x, y);
    goal.kind = kind;
    plannedRoute.reset();
    // The unit's own movement step runs after its orders in the same tick: it must wait for the new
    // route instead of reporting on the old goal.
    if (walkCurrentUnit() == this) {
        g_pathStatus = PATH_WAITING;
        stepFlags &= static_cast<uint8_t>(~SOLDIER_STEP_PENDING);
    }
}

void CellUnit::setGoalUnit(uint8_t kind, Unit* unit) {
    if (goal.isUnit(unit))
        return;
    goal.setUnit(kind, unit);
    plannedRoute.reset();
    if (walkCurrentUnit() == this) {
        g_pathStatus = PATH_WAITING;
        stepFlags &= static_cast<uint8_t>(~SOLDIER_STEP_PENDING);
    }
}

void CellUnit::clearGoal() {
    if (goal.kind == GOAL_KIND_NONE)
        return;
    goal.clear();
    plannedRoute.reset();
    if (walkCurrentUnit() == this)
        stepFlags &= static_cast<uint8_t>(~SOLDIER_STEP_PENDING);
}

bool CellUnit::startCommonOrder() {
    switch (order) {
    case ORDER_MOVE: {
        const uint16_t x = static_cast<uint16_t>(orderPointX(orderPoint) >> CELL_PIXEL_SHIFT);
        const uint16_t y = static_cast<uint16_t>(orderPointY(orderPoint) >> CELL_PIXEL_SHIFT);
        orderPoint = packOrderPoint(x, y);
        setGoalPoint(GOAL_KIND_POINT, x, y);
        return true;
    }
    case ORDER_EXIT_MAP:
        return true;
    default:
        return false;
    }
}

bool CellUnit::runCommonOrder(UnitOrder current) {
    switch (current) {
    case ORDER_MOVE:
        if (g_pathStatus != PATH_ARRIVED && g_pathStatus != PATH_FAILED)
            return false;
        clearGoal();
        return true;
    case ORDER_EXIT_MAP: {
        const int32_t x = orderPointX(orderPoint);
        const int32_t y = orderPointY(orderPoint);
        if (canDoAction(ACTION_MOVE, x, y, nullptr) == ACTION_IMPOSSIBLE)
            return true;
        // The unit marks the order as its own; a mark that was dropped ends the trip.
        if (orderTarget.isNone()) {
            clearGoal();
            return true;
        }
        const int32_t exitX = x >> CELL_PIXEL_SHIFT;
        const int32_t exitY = y >> CELL_PIXEL_SHIFT;
        if (octagonalDistance(cellX - exitX, cellY - exitY) == 0 && (state & UNIT_MOVING) == 0) {
            orderTarget = UNIT_HANDLE_NONE;
            deleteUnit(*this, true);
            // The record lives until the walk is over, but nothing of it may be touched any more:
            // "not finished" keeps the order driver away from it.
            return false;
        }
        setGoalPoint(GOAL_KIND_POINT, exitX, exitY);
        return g_pathStatus == PATH_FAILED;
    }
    default:
        return Unit::runOrder(current);
    }
}

// A one-cell unit is hit by the first column of its protection row, whatever side the shot comes
// from; the description's radius is how far from its centre a shot still counts as on it.
int32_t CellUnit::computeDamage(Shot& shot, int32_t& boomKind, bool noDamage) {
    int32_t x = 0;
    int32_t y = 0;
    int32_t distance = 0;
    aimPoint(shot.targetX, shot.targetY, x, y, distance);
    return computeShotDamage(*this, x, y, distance - desc->radius, 0, effectiveSkill(), desc->protection, 0,
                             shot, boomKind, noDamage);
}
