// A soldier of the computer player goes into a house only when the house may take it: no danger
// counted on the house, the group's mask and flags allowing houses, and a house its side knows to be
// held only when its own group holds it. On the house battlefield, with the search the think step runs.
#include "game/ai/ai_blocks.h"
#include "game/flow/mission_group.h"
#include "game/kinds/soldiers/soldier_ai.h"
#include "game/units/ai_marks.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/world/mission/players.h"
#include "tests/game/kinds/house_world.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace hw = house_world;

constexpr uint8_t GROUP = 6;
constexpr uint8_t OTHER_GROUP = 7;
constexpr int32_t RADIUS = 5;

class SoldierBoardTest : public HouseWorld {
  public:
    using HouseWorld::at;
    using HouseWorld::enter;

    // A fresh battle with the computer's soldier two cells below the empty tower.
    void begin() {
        restartBattle();
        tower_ = &house(hw::TOWER);
        auto* soldier = dynamic_cast<SoldierUnit*>(&makeSoldier(hw::THEM, at(6, 8)));
        ASSERT_NE(soldier, nullptr);
        soldier_ = soldier;
        soldier_->squad = GROUP;
        soldier_->clearOrders();
    }
    // The tower is held by a soldier of the group, and the soldier's side saw him go in.
    void heldBy(uint8_t group) {
        ASSERT_NE(enter(*tower_, hw::THEM), 0u);
        for (SoldierRecord& record : tower_->occupants)
            if (record.desc != nullptr)
                record.squad = group;
        tower_->knownBy |= playerSideBit[hw::THEM];
    }
    // One search with its countdown run out; true when the soldier was sent.
    bool search(uint32_t mask, uint32_t flags) {
        uint8_t countdown = 0;
        const BoardSearch around{RADIUS, nullptr, nullptr, 0};
        return boardNearby(*soldier_, countdown, AI_SOLD_WAIT_GOIN, around, mask, flags);
    }
    // The soldier's queue holds the walk into the tower, and nothing else.
    bool walksIntoTower() const {
        const OrderQueueNode* node = g_orderPool.node(soldier_->orderQueue);
        return node != nullptr && node->order == ORDER_GOIN && node->argument2 == unitHandle(tower_).value &&
               node->next == ORDER_NODE_NONE;
    }

    HouseUnit* tower_ = nullptr;
    SoldierUnit* soldier_ = nullptr;
};

struct BoardCase {
    const char* name;
    std::function<void(SoldierBoardTest&)> arrange;
    uint32_t mask;
    uint32_t flags;
    bool boards;
};

TEST_F(SoldierBoardTest, TheSoldierGoesOnlyIntoAHouseThatMayTakeIt) {
    const BoardCase cases[] = {
        {"an empty house", [](SoldierBoardTest&) {}, BOARD_HOUSES, 0, true},
        {"a house with danger counted", [](SoldierBoardTest& t) { t.tower_->dangerCount = 1; }, BOARD_HOUSES, 0,
         false},
        {"a mask without houses", [](SoldierBoardTest&) {}, BOARD_ARMOUR | BOARD_ANY_GUNS, 0, false},
        {"a group kept out of houses", [](SoldierBoardTest&) {}, BOARD_HOUSES, GROUP_FLAG_NO_HOUSES, false},
        {"held by its own group", [](SoldierBoardTest& t) { t.heldBy(GROUP); }, BOARD_HOUSES, 0, true},
        {"held by another group", [](SoldierBoardTest& t) { t.heldBy(OTHER_GROUP); }, BOARD_HOUSES, 0, false},
        {"ruined past entering",
         [](SoldierBoardTest& t) { t.tower_->health = hw::FULL_HEALTH - (100 + 50 + 50); }, BOARD_HOUSES, 0,
         false},
    };
    for (const BoardCase& c : cases) {
        SCOPED_TRACE(c.name);
        begin();
        c.arrange(*this);
        tower_->aiFlags = 0;
        EXPECT_EQ(search(c.mask, c.flags), c.boards);
        EXPECT_EQ(walksIntoTower(), c.boards);
        EXPECT_EQ((tower_->aiFlags & AIMARK_BOARDING) != 0, c.boards);
    }
}

} // namespace
