#pragma once
// The tests' stand-in for a soldier's walking step, until the soldier kinds bring theirs: one cell of
// the route from quarter to the same quarter of the next cell; at the end of the route the goal is
// reached, unreachable, or a plan is asked of the movement pass.
#include "game/units/cell_unit.h"
#include "game/units/occupancy.h"

// With waitForRoom, a step into a quarter that is taken is not made: the unit asks for a new plan.
inline int32_t walkRouteStep(CellUnit& unit, bool waitForRoom) {
    Route& route = unit.plannedRoute;
    if (!route.isEmpty()) {
        const int32_t d = route.stepAt(route.readIndex);
        const int32_t x = unit.cellX + DIRECTION_DX[d];
        const int32_t y = unit.cellY + DIRECTION_DY[d];
        if (waitForRoom && !isCellFreeFor(x, y, static_cast<uint8_t>(1u << unit.quarter), unit.desc)) {
            route.state = ROUTE_WANTED;
            return PATH_WAITING;
        }
        route.readIndex = static_cast<uint8_t>((route.readIndex + 1) % ROUTE_RING_SIZE);
        unit.setCell(x, y);
        unit.relocate(x, y, unit.quarter, unit.maskKind);
        unit.state |= UNIT_MOVING;
        return PATH_MOVING;
    }
    unit.state &= static_cast<uint16_t>(~UNIT_MOVING);
    if (isAtGoal(unit.goal, unit))
        return PATH_ARRIVED;
    if (route.state == ROUTE_NONE)
        return PATH_FAILED;
    route.state = ROUTE_WANTED;
    return PATH_WAITING;
}
