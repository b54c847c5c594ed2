#pragma once
// What the group and formation tests share: one-cell units whose answers to the group's questions
// the test sets, descriptions of soldiers, vehicles, lorries and huge units, an open map, the order
// marker animation, and readers of what the group left behind (queued orders, markers, highlights).
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/anim_pool.h"
#include "game/units/cell_unit.h"
#include "game/units/march_group.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/view/sound_ref.h"
#include "game/world/desc/animat_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "tests/game/units/text_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

// A unit standing in one cell that answers every question of the group as the test says.
class GroupUnit : public CellUnit {
  public:
    int32_t canDoAction(int32_t action, int32_t, int32_t, ActionTarget) override {
        asked.push_back(action);
        return able ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    }
    int32_t actionCost(int32_t action, int32_t x, int32_t y, ActionTarget target, bool queued) override {
        costAsked.push_back({action, x, y, target, queued});
        return cost;
    }
    const SoundRef* orderAckSound(int32_t, UnitOrder) override { return ack; }
    int32_t marchSpeed() override { return speed; }

    struct CostQuestion {
        int32_t action;
        int32_t x, y;
        ActionTarget target;
        bool queued;
    };
    bool able = true;
    int32_t cost = 100;
    int32_t speed = 0;
    const SoundRef* ack = nullptr;
    std::vector<int32_t> asked;
    std::vector<CostQuestion> costAsked;
};

class GroupUnitDesc : public UnitDesc {
  public:
    GroupUnitDesc(const char* descName, std::initializer_list<int> flags) : UnitDesc(descName) {
        for (int flag : flags)
            classFlags |= uint64_t{1} << flag;
        health = 20;
    }
    Unit* createUnit() const override { return new GroupUnit(); }
};

// One queued order of a unit.
struct QueuedOrder {
    UnitOrder order;
    uint32_t argument1;
    uint32_t argument2;
    bool operator==(const QueuedOrder&) const = default;
};

inline std::vector<QueuedOrder> queuedOrders(const Unit& unit) {
    std::vector<QueuedOrder> orders;
    for (uint16_t index = unit.orderQueue; index != ORDER_NODE_NONE;) {
        const OrderQueueNode* node = g_orderPool.node(index);
        if (node == nullptr)
            break;
        orders.push_back({node->order, node->argument1, node->argument2});
        index = node->next;
    }
    return orders;
}

// An order marker lying on the map: its cell, its file (the variant) and its layer bits.
struct Marker {
    int32_t x, y;
    int32_t file;
    uint8_t layers;
    bool operator==(const Marker&) const = default;
};

class GroupTest : public ::testing::Test {
  protected:
    static constexpr uint8_t POINT_LAYER = 3;
    static constexpr uint8_t ATTACK_LAYER = 5;

    explicit GroupTest(const std::vector<std::string>& rows) : map_(rows) {
        resetUnitRegistry();
        freeMarchGroups();
        EXPECT_TRUE(g_orderPool.init());
        EXPECT_TRUE(initAnimatPool());
        syncRandom = START_SEED;
        localRandom = 1;
        Net::localPlayer = 0;
        g_unitGroup = UnitGroup{};
        markerAnimation_.fileCount = 2;
        markerAnimation_.files[0] = &markerFile_;
        markerAnimation_.files[1] = &markerFile_;
        g_orderMarker = OrderMarker{};
        g_orderMarker.animation = &markerAnimation_;
        g_orderMarker.layers[MARKER_POINT] = POINT_LAYER;
        g_orderMarker.layers[MARKER_ATTACK] = ATTACK_LAYER;
    }
    ~GroupTest() override {
        resetUnitRegistry();
        freeMarchGroups();
        freeAnimatPool();
        g_orderPool.free();
        g_orderMarker = OrderMarker{};
        g_unitGroup = UnitGroup{};
        Net::localPlayer = 0;
    }

    // An open map of width x height playable cells.
    static std::vector<std::string> openRows(int32_t width, int32_t height) {
        return std::vector<std::string>(static_cast<size_t>(height),
                                        std::string(static_cast<size_t>(width), '.'));
    }

    // A command-selected unit of the owner standing in quarter 0 of cell (x, y).
    GroupUnit& place(const UnitDesc& desc, int32_t x, int32_t y, uint32_t owner = 0) {
        Unit* unit = createUnit(&desc, owner);
        EXPECT_NE(unit, nullptr);
        unit->initFromRecord({.health = 20,
                              .x = static_cast<uint32_t>(x * CELL_PIXELS + 7),
                              .y = static_cast<uint32_t>(y * CELL_PIXELS + 7),
                              .direction = 0});
        unit->putOnMap();
        unit->state |= UNIT_COMMAND_SELECTED;
        return *static_cast<GroupUnit*>(unit);
    }

    // Takes every unit off the map and out of the registry, with the footprints they left.
    static void clearUnits() {
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            unit->takeOffMap(true);
        resetUnitRegistry();
        freeMarchGroups();
    }
    // Takes every marker off the map.
    static void clearMarkers() {
        freeAnimatPool();
        std::fill(std::begin(mapGrid.cellAnimats), std::end(mapGrid.cellAnimats), CELL_NO_ANIMAT);
        EXPECT_TRUE(initAnimatPool());
    }

    // Every order marker on the map, by cell in row order.
    static std::vector<Marker> markers() {
        std::vector<Marker> found;
        for (int32_t y = 0; y < mapInfo.height; ++y)
            for (int32_t x = 0; x < mapInfo.width; ++x)
                for (uint16_t i = mapGrid.cellAnimats[cellIndex(x, y)]; i != ANIMAT_NONE;) {
                    const AnimatInstance* instance = animatAt(i);
                    if (instance == nullptr)
                        break;
                    found.push_back({x, y, instance->file, instance->layers});
                    i = instance->next;
                }
        return found;
    }

    static bool highlighted(const Unit& unit) { return unit.highlight() == UNIT_HIGHLIGHT_FULL; }

    // The cell of a queued order's point.
    static MapCell orderCell(const QueuedOrder& order) {
        return {orderPointX(order.argument1) / CELL_PIXELS, orderPointY(order.argument1) / CELL_PIXELS};
    }

    TextMap map_;
    AniFile markerFile_{};
    AnimatDesc markerAnimation_{"mapack"};
    GroupUnitDesc soldier_{"rifleman", {UDF_WALKER, UDF_SOLDIER}};
    GroupUnitDesc vehicle_{"lorry", {UDF_MOVING, UDF_VEHICLE}};
    GroupUnitDesc truck_{"gruz", {UDF_MOVING, UDF_VEHICLE, UDF_GRUZ}};
    GroupUnitDesc huge_{"train", {UDF_MOVING, UDF_HUGE}};
};
