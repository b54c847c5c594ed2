// The orders that take a soldier somewhere: into a vehicle, house or gun (the entry tests from its
// quarter), under cover in a house or a wood, to a supply crate for ammunition, to a random cell near
// by; and the binocular look into a sector.
#include "game/kinds/soldiers/soldier_entry.h"

#include "game/kinds/emplacements/crate_unit.h"
#include "game/kinds/soldiers/soldier_fight.h"
#include "game/kinds/soldiers/soldier_unit.h"
#include "game/units/move_goal.h"
#include "game/units/unit_area.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/land/land_dom.h"
#include "game/world/map/map.h"
#include "game/world/map/map_zones.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

using namespace soldier_fight;

namespace {
constexpr int32_t SCATTER_REACH = 2; // cells
// Take cover: orderWork's low byte counts the house searches, the bits above the ticks since the last.
constexpr uint32_t SEARCH_COUNT_MASK = 0xFF;
constexpr int SEARCH_TIME_SHIFT = 8;
constexpr uint32_t SEARCH_TIME_STEP = 1u << SEARCH_TIME_SHIFT;
constexpr uint32_t SEARCH_INTERVAL = 15; // ticks between two searches
constexpr uint32_t SEARCH_LIMIT = 100;
constexpr int32_t SEARCH_START_TIME = 25600; // the first search is due at once
constexpr uint32_t COVER_ARGUMENT_MASK = 0xFFFF;
// Argument 2 of a take-cover order, a plain value: the walk to the wood cell in argument 1 is under
// way. The house searches then leave argument 1 alone, so that the walk keeps its goal.
constexpr UnitHandle COVER_WOOD_WALK{1};
// Fetch supplies: orderWork counts down 256 a tick while the soldier takes a round.
constexpr int32_t SUPPLY_TICK = 256;
// The binocular look is repeated every 32 ticks.
constexpr uint32_t OBSERVE_INTERVAL = 31;
constexpr int32_t PERCENT = 100;

uint32_t packCell(int32_t x, int32_t y) {
    return packOrderPoint(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

int32_t chebyshev(int32_t dx, int32_t dy) {
    return std::max(std::abs(dx), std::abs(dy));
}

// The 8-sector direction of a step to a neighbour cell, or toward a farther cell.
int32_t sectorToward(int32_t dx, int32_t dy) {
    return sectorOf(fireDirection(dx, dy));
}

bool isHouse(const Unit& unit) {
    return unit.desc->hasFlag(UDF_HOUSE);
}

// Where the soldier must stand to go in: the unit's entry cell.
void entryCell(SoldierUnit& soldier, Unit& entered, int32_t& x, int32_t& y) {
    entered.approachCell(soldier.cellX, soldier.cellY, GOAL_KIND_ENTRY, x, y);
}

// A house the soldier may take cover in: its unit alive and willing, its type with places, and not
// ruined so far that nobody may go in.
bool isHouseForCover(SoldierUnit& soldier, const House& house, Unit*& unit) {
    unit = unitByHandle(house.unit);
    if (unit == nullptr || !unit->isAlive())
        return false;
    if (house.type < 0 || house.type >= HOUSE_TYPE_COUNT)
        return false;
    const HouseType& type = LandDom::instance().houseType(house.type);
    if (!type.loaded || type.placeCount <= 0)
        return false;
    if (unit->canDoAction(ACTION_PICK_UP, 0, 0, &soldier) == ACTION_IMPOSSIBLE ||
        soldier.canDoAction(ACTION_GO_INTO, 0, 0, unit) == ACTION_IMPOSSIBLE)
        return false;
    return house.damageStage(static_cast<int16_t>(unit->health)) < type.evacuationStage;
}

// The crate a supply order takes from: alive and holding supplies.
Unit* supplyCrate(const SoldierUnit& soldier) {
    Unit* crate = unitByHandle(soldier.orderTarget);
    if (crate == nullptr || !crate->isAlive() || !crate->desc->hasFlag(UDF_CRATE))
        return nullptr;
    return crate;
}

// Takes one round of ammunition count 1 or 2 from the crate's stock; false when neither can be
// taken.
bool takeOneRound(SoldierUnit& soldier, Unit& crate) {
    const UnitDesc& d = *soldier.desc;
    if (soldier.ammo1 < d.ammo1 && crate.ammo1 >= d.reload1Cost) {
        soldier.ammo1 = static_cast<uint16_t>(soldier.ammo1 + 1);
        crate.ammo1 = static_cast<uint16_t>(crate.ammo1 - d.reload1Cost);
        soldier.orderWork += static_cast<uint32_t>(std::max(d.reload1Time, 0));
        return true;
    }
    if (soldier.ammo2 < d.ammo2 && crate.ammo1 >= d.reload2Cost) {
        soldier.ammo2 = static_cast<uint16_t>(soldier.ammo2 + 1);
        crate.ammo1 = static_cast<uint16_t>(crate.ammo1 - d.reload2Cost);
        soldier.orderWork += static_cast<uint32_t>(std::max(d.reload2Time, 0));
        return true;
    }
    return false;
}

// The binocular reach in cells in the current weather.
int32_t binocularReach(const SoldierUnit& soldier) {
    return weatherVisibilityPercent() * soldier.soldierDesc().binocularRange / PERCENT;
}
} // namespace

bool standsBeside(const SoldierUnit& soldier, int32_t x, int32_t y) {
    const int32_t dx = x - soldier.cellX;
    const int32_t dy = y - soldier.cellY;
    const int32_t distance = chebyshev(dx, dy);
    if (distance == 0)
        return true;
    return distance <= 1 && SoldierUnit::directionAllowedFromQuarter(sectorToward(dx, dy), soldier.quarter);
}

bool SoldierUnit::isAtEntryCell(Unit* unit) {
    if (unit == nullptr)
        return false;
    int32_t x = 0, y = 0;
    entryCell(*this, *unit, x, y);
    if (isHouse(*unit))
        return x == cellX && y == cellY;
    const int32_t dx = x - cellX;
    const int32_t dy = y - cellY;
    g_approach.dx = dx;
    g_approach.dy = dy;
    g_approach.distance = chebyshev(dx, dy);
    g_approach.direction = sectorToward(dx, dy) * (BODY_DIRECTIONS / SOLDIER_SECTORS);
    return standsBeside(*this, x, y) && animState == SOLDIER_IDLE;
}

void SoldierUnit::approachEntryCell(Unit* unit) {
    if (unit == nullptr)
        return;
    int32_t x = 0, y = 0;
    entryCell(*this, *unit, x, y);
    if (isHouse(*unit) ? (x == cellX && y == cellY) : standsBeside(*this, x, y))
        return;
    setGoalUnit(GOAL_KIND_ENTRY, unit);
}

bool goInto(SoldierUnit& soldier, Unit* entered) {
    if (entered == nullptr || soldier.canDoAction(ACTION_GO_INTO, 0, 0, entered) == ACTION_IMPOSSIBLE ||
        entered->canDoAction(ACTION_PICK_UP, 0, 0, &soldier) == ACTION_IMPOSSIBLE) {
        soldier.clearGoal();
        return true;
    }
    const bool atEntry = soldier.isAtEntryCell(entered);
    if (!atEntry) {
        if (soldier.goal.kind == GOAL_KIND_ENTRY && g_pathStatus == PATH_FAILED &&
            soldier.animState == SOLDIER_IDLE) {
            soldier.clearGoal();
            return true;
        }
        soldier.approachEntryCell(entered);
    }
    if (!entered->isReadyToTakeIn(&soldier)) {
        entered->prepareToTakeIn(&soldier);
        return false;
    }
    if (!atEntry)
        return false;
    entered->takeIn(&soldier);
    // The soldier lives on as a record in the unit: its own unit goes, and nothing of it may be
    // touched any more, so the order reports that it goes on.
    deleteUnit(soldier, true);
    return false;
}

bool SoldierUnit::runGoIn() {
    return goInto(*this, unitByHandle(orderTarget));
}

Unit* findHouse(SoldierUnit& soldier, const Unit* current) {
    Unit* best = nullptr;
    int32_t bestDistance = INT32_MAX;
    const int32_t count = std::min(House::countInUse(), HOUSE_TYPE_COUNT);
    for (int32_t n = 0; n < count; ++n) {
        const House& house = houseRecord(n);
        Unit* unit = nullptr;
        if (house.object == nullptr || !isHouseForCover(soldier, house, unit))
            continue;
        int32_t distance = octagonalDistance(house.cellX() - soldier.cellX, house.cellY() - soldier.cellY);
        if (unit == current)
            distance -= HOUSE_CURRENT_BONUS;
        if (distance <= HOUSE_SEARCH_REACH && distance < bestDistance) {
            best = unit;
            bestDistance = distance;
        }
    }
    return best;
}

bool startTakeCover(SoldierUnit& soldier) {
    const uint32_t searches = soldier.orderPoint & COVER_ARGUMENT_MASK;
    soldier.orderWork =
        searches == 0 ? 0
                      : static_cast<uint32_t>(int32_t{static_cast<int16_t>(searches)} + SEARCH_START_TIME);
    soldier.orderPoint = packCell(soldier.cellX, soldier.cellY);
    soldier.orderTarget = UNIT_HANDLE_NONE;
    soldier.target = nullptr;
    return true;
}

bool SoldierUnit::runTakeCover() {
    const Unit* house = target;
    if (house != nullptr) {
        if (!goInto(*this, target))
            return false;
        target = nullptr;
    }
    const bool woodWalk = orderTarget == COVER_WOOD_WALK;
    if ((house != nullptr || orderWork != 0) && !woodWalk) {
        orderPoint = packCell(cellX, cellY);
        const uint32_t searches = orderWork & SEARCH_COUNT_MASK;
        if (searches < SEARCH_LIMIT) {
            if ((orderWork >> SEARCH_TIME_SHIFT) < SEARCH_INTERVAL) {
                orderWork += SEARCH_TIME_STEP;
                return false;
            }
            orderWork = searches + 1;
            target = findHouse(*this, house);
            if (target != nullptr)
                return false;
        } else {
            target = nullptr;
        }
    }
    // Cover in woods: walk to argument 1, then look for the nearest wood from there.
    if (orderPointX(orderPoint) != cellX || orderPointY(orderPoint) != cellY) {
        if (!walkToOrderCell(*this))
            return false;
        if (g_pathStatus == PATH_FAILED)
            return true;
    }
    int32_t x = 0, y = 0;
    removeOccupancy();
    const bool found = findNearestFlaggedCell(cellX, cellY, WOOD_SEARCH_REACH, x, y);
    addOccupancy();
    if (!found || (x == cellX && y == cellY)) {
        clearGoal();
        return true;
    }
    orderPoint = packCell(x, y);
    orderTarget = COVER_WOOD_WALK;
    return false;
}

bool startScatter(SoldierUnit& soldier) {
    int32_t x = soldier.cellX, y = soldier.cellY;
    (void)randomCellNear(soldier.cellX, soldier.cellY, SCATTER_REACH, x, y);
    soldier.orderPoint = packCell(x, y);
    return true;
}

bool SoldierUnit::runFetchSupply() {
    Unit* crate = supplyCrate(*this);
    if (crate == nullptr) {
        clearGoal();
        return true;
    }
    if (!standsBeside(*this, crate->cellX, crate->cellY)) {
        if (goal.kind == GOAL_KIND_SUPPLY && goal.isUnit(crate) && g_pathStatus == PATH_FAILED) {
            clearGoal();
            return true;
        }
        setGoalUnit(GOAL_KIND_SUPPLY, crate);
        return false;
    }
    clearGoal();
    faceToward(crate->pixelX(), crate->pixelY());
    // orderWork runs as a signed count-down: what a round takes is added, a tick takes 256 off.
    if (static_cast<int32_t>(orderWork) >= 1) {
        orderWork = static_cast<uint32_t>(static_cast<int32_t>(orderWork) - SUPPLY_TICK);
        return false;
    }
    const bool taken = takeOneRound(*this, *crate);
    removeCrateIfEmpty(*crate);
    return !taken;
}

bool startObserve(SoldierUnit& soldier) {
    const int32_t reach = soldier.soldierDesc().binocularRange;
    if (reach <= 0)
        return false;
    const int32_t px = orderPointX(soldier.orderPoint);
    const int32_t py = orderPointY(soldier.orderPoint);
    soldier.faceToward(px, py);
    const int32_t direction =
        circleDirectionTowards(soldier.cellX, soldier.cellY, px / CELL_PIXELS, py / CELL_PIXELS, reach);
    // The farthest cell toward the point that the binoculars reach.
    int32_t x = soldier.cellX, y = soldier.cellY;
    const VisCircle& circle = visCircle(reach);
    for (uint16_t i = 0; i < circle.count; ++i) {
        if (circle.points[i].direction == direction) {
            x += circle.points[i].dx;
            y += circle.points[i].dy;
            break;
        }
    }
    soldier.orderPoint = packCell(std::max(x, 0), std::max(y, 0));
    soldier.startAnimation(SOLDIER_ACTING);
    soldier.orderWork = std::min(soldier.orderWork, OBSERVE_INTERVAL);
    return true;
}

bool SoldierUnit::runObserve() {
    if (orderWork > 0) {
        --orderWork;
        return finishedWhenQueued(*this);
    }
    const int32_t reach = binocularReach(*this);
    const int32_t direction =
        circleDirectionTowards(cellX, cellY, orderPointX(orderPoint), orderPointY(orderPoint), reach);
    if (direction >= 0 && owner < PLAYER_COUNT)
        revealSector(cellX, cellY, reach, direction, soldierDesc().binocularArc, players[owner].side);
    orderWork = OBSERVE_INTERVAL;
    return finishedWhenQueued(*this);
}
