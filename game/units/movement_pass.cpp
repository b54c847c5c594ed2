// The movement pass: once per world tick, after every unit's own step, the routes that units asked
// for are planned, slow units before fast ones, and every unit reserves the cells of its next
// position as the pass goes, so that a unit planned later sees the reservations made before it. At
// the end every reservation is released again.
#include "game/units/route.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr uint32_t PASS_KEYS = 256;
// A unit chasing another keeps only the next steps of its plan: the target moves on.
constexpr int32_t CHASE_KEPT_STEPS = 10;
constexpr int32_t GOAL_IS_UNIT = 1;

// Keys above 255 go to the last list. A negative answer, which no moving unit gives, reads as a large
// one, as an unsigned key would.
uint32_t passKey(int32_t value) {
    return std::min<uint32_t>(static_cast<uint32_t>(value), PASS_KEYS - 1);
}

// Asks the unit's class for a plan to its goal and sets the route's state by the answer.
void planUnit(Unit& unit, Route& route) {
    int32_t goalX = 0;
    int32_t goalY = 0;
    const int32_t goal = unit.goalPoint(goalX, goalY);
    if (goal == GOAL_NONE) {
        route.clear();
        route.state = ROUTE_NONE;
        return;
    }
    const bool planned = unit.planRoute(goalX, goalY);
    if (goal == GOAL_IS_UNIT)
        route.truncate(CHASE_KEPT_STEPS);
    if (!planned) {
        route.clear();
        route.state = ROUTE_NONE;
    } else if (!route.isEmpty()) {
        route.state = ROUTE_PLANNED;
    }
}
} // namespace

void moveUnits() {
    // Both lists are local to the pass: a speed list links through nextInList, a planning list through
    // the route's planLink. New entries go to the head.
    Unit* speedLists[PASS_KEYS] = {};
    uint32_t planLists[PASS_KEYS] = {};
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        const uint32_t speedKey = passKey(unit->currentSpeed());
        unit->nextInList = speedLists[speedKey];
        speedLists[speedKey] = unit;
        Route* route = unit->isAlive() ? unit->route() : nullptr;
        if (route == nullptr || route->state != ROUTE_WANTED)
            continue;
        if (route->waitTicks != 0) {
            route->clear();
            continue;
        }
        const uint32_t planKey = passKey(unit->movePriority());
        route->planLink = planLists[planKey];
        planLists[planKey] = unitHandle(unit).value;
    }
    for (uint32_t key = 0; key < PASS_KEYS; ++key) {
        for (uint32_t link = planLists[key]; link != ROUTE_NO_LINK;) {
            Unit* unit = unitByHandle(UnitHandle{link});
            if (unit == nullptr)
                break;
            Route& route = *unit->route();
            link = route.planLink;
            route.planLink = ROUTE_NO_LINK;
            planUnit(*unit, route);
        }
        for (Unit* unit = speedLists[key]; unit != nullptr; unit = unit->nextInList)
            unit->reserveCells();
    }
    for (Unit* unit : speedLists) {
        for (; unit != nullptr; unit = unit->nextInList)
            unit->releaseCells();
    }
}
