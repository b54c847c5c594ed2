#pragma once
// What the fighting vehicles' think tests share: a mission group for the vehicle with fixed waits
// (no spread, so a drawn countdown shows as the wait itself), a painted zone, the orders a unit holds
// queued, and whether the synchronised generator moved.
#include "engine/random/random.h"
#include "game/flow/mission_group.h"
#include "game/units/order_pool.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"
#include "tests/game/units/text_map.h"

#include <cstdint>
#include <vector>

namespace vehicle_ai {

constexpr uint8_t GROUP = 3;
constexpr uint8_t LEADERS = 7;
constexpr uint8_t ZONE = 5;       // the group's z0
constexpr uint8_t OTHER_ZONE = 6; // the group's z1
constexpr int32_t WAIT_ATTACK = 5;
constexpr int32_t WAIT_ZONE = 6;
constexpr int32_t WAIT_MOVE = 9;
constexpr uint32_t NOW = 1000; // the tick of the thinks

// Zone 5 covers the playable cells of columns and rows 0..4, zone 6 those of columns 15..19, rows 0..4.
inline bool inZone5(MapCell c) {
    return c.x >= TextMap::at(0, 0).x && c.x <= TextMap::at(4, 0).x && c.y >= TextMap::at(0, 0).y &&
           c.y <= TextMap::at(0, 4).y;
}

inline void paintZones(uint8_t zone5, uint8_t zone6) {
    for (int32_t row = 0; row <= 4; ++row) {
        for (int32_t col = 0; col <= 19; ++col) {
            const MapCell c = TextMap::at(col, row);
            uint32_t& flags = mapGrid.cellFlags[cellIndex(c.x, c.y)];
            const uint8_t zone = col <= 4 ? zone5 : col >= 15 ? zone6 : 0;
            flags = (flags & ~CELL_ZONE_MASK) | (uint32_t{zone} << CELL_ZONE_SHIFT);
        }
    }
    computeZoneBounds();
}

// Fixed waits, the zones painted and every group cleared; undone at the end of the test.
class ThinkSetting {
  public:
    ThinkSetting() : saved_(miscTables.settings) {
        miscTables.settings.aiWaitPairs[AI_TANK_WAIT_START_ATTACK] = {WAIT_ATTACK, 0};
        miscTables.settings.aiWaitPairs[AI_TANK_WAIT_TO_ZONE_MOVE] = {WAIT_ZONE, 0};
        miscTables.settings.aiWaitPairs[AI_TANK_WAIT_RND_MOVE] = {WAIT_MOVE, 0};
        paintZones(ZONE, OTHER_ZONE);
        resetMissionGroups();
        g_unitTick = NOW;
    }
    ~ThinkSetting() {
        miscTables.settings = saved_;
        paintZones(0, 0);
        resetMissionGroups();
    }
    ThinkSetting(const ThinkSetting&) = delete;
    ThinkSetting& operator=(const ThinkSetting&) = delete;

    // The vehicle's group: the mode, zones 5 and 6, leader groups 7 and 7, random moves allowed.
    static MissionGroup& groupOf(Unit& unit, uint8_t mode) {
        unit.squad = GROUP;
        MissionGroup& group = g_missionGroups[GROUP];
        group = MissionGroup{};
        group.reset();
        group.mode = mode;
        group.flags = 1u << 0 | 1u << 4;
        group.zones[0] = ZONE;
        group.zones[1] = OTHER_ZONE;
        group.leaderGroups[0] = LEADERS;
        group.leaderGroups[1] = LEADERS;
        return group;
    }

  private:
    MiscSettings saved_;
};

inline std::vector<OrderQueueNode> queuedOrders(const Unit& unit) {
    std::vector<OrderQueueNode> nodes;
    for (uint16_t i = unit.orderQueue; i != ORDER_NODE_NONE && nodes.size() < 64;) {
        const OrderQueueNode* node = g_orderPool.node(i);
        if (node == nullptr)
            break;
        nodes.push_back(*node);
        i = node->next;
    }
    return nodes;
}

// The cell of an order's pixel point.
inline MapCell orderCell(const OrderQueueNode& node) {
    return {orderPointX(node.argument1) / CELL_PIXELS, orderPointY(node.argument1) / CELL_PIXELS};
}

inline int32_t cellDistance(MapCell a, MapCell b) {
    return octagonalDistance(a.x - b.x, a.y - b.y);
}

} // namespace vehicle_ai
