#pragma once
// The lorry's action numbers, the command codes of its panel and the build kinds of its action 31,
// shared by its actions, its orders and their tests.
#include "game/units/unit_order.h"

#include <cstdint>

class GruzDesc;

constexpr int32_t GRUZ_ACTION_SUPPLY = 5;      // supply or repair a unit
constexpr int32_t GRUZ_ACTION_FIX_BRIDGE = 12; // repair a bridge at a point
constexpr int32_t GRUZ_ACTION_FIX_CRATER = 13; // fill a crater at a point
constexpr int32_t GRUZ_ACTION_BUILD = 31;      // build at a point; the value names the build kind

// Filling the craters of the cell at the point of argument 1 (pixels).
constexpr UnitOrder ORDER_FIXCRATER = 38;

// The build kinds of GRUZ_ACTION_BUILD (and the orders ORDER_BUILD1 + kind).
constexpr uint32_t GRUZ_BUILD_EZ1_KIND = 0;
constexpr uint32_t GRUZ_BUILD_EZ2_KIND = 1;
constexpr uint32_t GRUZ_BUILD_PONTOON_KIND = 2;

constexpr int32_t COMMAND_CODE_SUPPLY = 11;
constexpr int32_t COMMAND_CODE_FIX_BRIDGE = 13;
constexpr int32_t COMMAND_CODE_BUILD_EZ1 = 18;
constexpr int32_t COMMAND_CODE_BUILD_EZ2 = 19;
constexpr int32_t COMMAND_CODE_BUILD_PONTOON = 20;
constexpr int32_t COMMAND_CODE_FIX_CRATER = 40;
constexpr int32_t COMMAND_CODE_AUTO_CRATER = 50; // the lorry's switch: no crater search of its own

// The engineering stock a build kind costs.
int32_t gruzBuildCost(const GruzDesc& desc, int32_t kind);
// Whether an obstacle may stand at the map pixel: a playable cell without fence post, built pontoon,
// bridge or house, passable itself and on its four edge neighbours, and no diagonal neighbour blocked
// in the quarter that touches the point's quarter.
bool gruzObstacleSpotIsFree(int32_t x, int32_t y);
