#pragma once
// The four movement classes decide what a unit may pass: `Furg` (wheeled vehicles and towed guns),
// `Tank` (tracked vehicles), `Sold` (soldiers, by cell quarters) and `Plane` (a plane on the ground,
// which needs a free five by five area). Each has a strict step test (units through the occupancy
// grid), a reservation test (units through the reservation grid), its search, and an entry that sets
// up the search context and runs `findPath`. The classes are rows of one table.
#include "game/units/path_search.h"
#include "game/units/route.h"

#include <cstdint>

class Unit;

enum class MovementClass : uint8_t { FURG, TANK, SOLD, PLANE };
constexpr int32_t MOVEMENT_CLASS_COUNT = 4;

// Soldiers: the quarters of a cell that do not face each direction.
constexpr uint8_t SOLDIER_EXIT_MASKS[DIRECTION_COUNT] = {5, 7, 3, 11, 10, 14, 12, 13};

// A class's name, tests and search.
struct MovementClassInfo {
    const char* name;
    StepTest strictTest;
    StepTest reservationTest;
    RouteSearch search;
};
const MovementClassInfo& movementClass(MovementClass kind);

// Class entries: plan the route of the unit at (x, y) toward (goalX, goalY); findPath's answer, and 0
// for a unit without a route.
int32_t findPathFurg(Unit& unit, int32_t x, int32_t y, int32_t goalX, int32_t goalY);
int32_t findPathTank(Unit& unit, int32_t x, int32_t y, int32_t goalX, int32_t goalY);
int32_t findPathSold(Unit& unit, int32_t x, int32_t y, int32_t goalX, int32_t goalY);
int32_t findPathPlane(Unit& unit, int32_t x, int32_t y, int32_t goalX, int32_t goalY);
