// The soldiers' think step for the computer player on the soldier battlefield: the boarding masks of
// the group modes, the boarding countdowns outside a single held zone, the walk to a unit it wants to
// enter, who may start a group attack, and which supplier an idle soldier picks.
#include "engine/random/random.h"
#include "game/world/map/map_queries.h"
#include "game/ai/ai_blocks.h"
#include "game/flow/mission_group.h"
#include "game/kinds/soldiers/soldier_ai.h"
#include "game/units/ai_marks.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map_grid.h"
#include "tests/game/ai/generator_model.h"
#include "tests/game/kinds/soldier_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace soldier_world;

constexpr uint32_t US = 0;
constexpr uint32_t THEM = 1;
constexpr uint8_t GROUP = 4;
constexpr uint8_t ZONE = 6;
constexpr int32_t PHASE_IDLE = 2; // no behaviour of the soldiers runs on it
constexpr int32_t PHASE_ATTACK = 3;
constexpr int32_t PHASE_BOARD = 5;
// The soldiers' countdowns in aiWaits.
constexpr int32_t WAIT_START_ATTACK = 0;
constexpr int32_t WAIT_BOARD = 2;
constexpr int32_t WAIT_BOARD_OUTSIDE = 3;
// The test's waits have no spread: a draw gives the base.
constexpr int32_t WAIT_GOIN = 6;
constexpr int32_t WAIT_NZ_GOIN = 9;
constexpr int32_t WAIT_ATTACK = 5;

struct MaskRow {
    int32_t mode;
    uint32_t attacking, atHome, outside;
};

TEST(SoldierBoardMaskTest, ModeAndSituationGiveTheMask) {
    const MaskRow rows[] = {
        {2, 13, 63, 2}, {4, 13, 61, 0}, {5, 12, 14, 2}, {3, 9, 11, 2}, {6, 8, 10, 2},
        {0, 0, 0, 0},   {1, 0, 0, 0},   {7, 0, 0, 0},
    };
    for (const MaskRow& row : rows) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(soldierBoardMask(row.mode, BoardSituation::ATTACKING), row.attacking);
        EXPECT_EQ(soldierBoardMask(row.mode, BoardSituation::AT_HOME), row.atHome);
        EXPECT_EQ(soldierBoardMask(row.mode, BoardSituation::OUTSIDE), row.outside);
    }
}

TEST(SoldierBoardMaskTest, GroupFlagsTakeKindsOut) {
    struct Row {
        uint32_t flags;
        uint32_t mask;
    };
    const Row rows[] = {
        {0, 63},          {1u << 7, 55},  {1u << 13, 31}, {1u << 19, 62}, {1u << 23, 61},
        {(1u << 7) | (1u << 19) | (1u << 23), 52}, {1u << 0, 63}, {1u << 4, 63},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        EXPECT_EQ(boardMaskAllowed(63, row.flags), row.mask);
    }
}

std::vector<UnitOrder> queuedCodes(const Unit& unit) {
    std::vector<UnitOrder> out;
    for (uint16_t index = unit.orderQueue; index != ORDER_NODE_NONE;) {
        const OrderQueueNode* node = g_orderPool.node(index);
        if (node == nullptr)
            break;
        out.push_back(node->order);
        index = node->next;
    }
    return out;
}

// Whether the unit holds the order, running or queued.
bool holds(const Unit& unit, UnitOrder order) {
    if (unit.order == order)
        return true;
    for (UnitOrder queued : queuedCodes(unit))
        if (queued == order)
            return true;
    return false;
}

class SoldierAiTest : public SoldierWorld {
  protected:
    SoldierAiTest() : savedSettings_(miscTables.settings) {
        miscTables.settings.aiWaitPairs[AI_SOLD_WAIT_GOIN] = {WAIT_GOIN, 0};
        miscTables.settings.aiWaitPairs[AI_SOLD_WAIT_NZ_GOIN] = {WAIT_NZ_GOIN, 0};
        miscTables.settings.aiWaitPairs[AI_SOLD_WAIT_START_ATTACK] = {WAIT_ATTACK, 0};
        resetMissionGroups();
        group().zones[0] = ZONE;
        group().zones[1] = ZONE;
    }
    ~SoldierAiTest() override {
        miscTables.settings = savedSettings_;
        for (const MapCell& cell : zoned_)
            mapGrid.cellFlags[cellIndex(cell.x, cell.y)] &= ~CELL_ZONE_MASK;
        computeZoneBounds();
        resetMissionGroups();
    }

    static MissionGroup& group() { return g_missionGroups[GROUP]; }

    void zoneCell(MapCell cell) {
        uint32_t& flags = mapGrid.cellFlags[cellIndex(cell.x, cell.y)];
        flags = (flags & ~CELL_ZONE_MASK) | (uint32_t{ZONE} << CELL_ZONE_SHIFT);
        zoned_.push_back(cell);
        computeZoneBounds();
    }

    SoldierUnit& computerSoldier(SoldierType type, MapCell cell) {
        SoldierUnit& soldier = makeSoldier(type, THEM, cell);
        soldier.squad = GROUP;
        soldier.clearOrders();
        soldier.aiFlags = 0;
        return soldier;
    }

  private:
    MiscSettings savedSettings_;
    std::vector<MapCell> zoned_;
};

// Holding one zone, a soldier outside it never boards, yet its board countdowns run and draw.
TEST_F(SoldierAiTest, OutsideTheHeldZoneTheCountdownsDrawWithoutBoarding) {
    struct Row {
        const char* name;
        bool stopped;
        uint8_t before;
        int32_t wait; // the countdown that runs
        uint8_t after;
        int32_t draws;
    };
    const Row rows[] = {
        {"stopped, countdown out", true, 0, WAIT_BOARD, WAIT_GOIN, 1},
        {"stopped, counting", true, 3, WAIT_BOARD, 2, 0},
        {"on the move, countdown out", false, 0, WAIT_BOARD_OUTSIDE, WAIT_NZ_GOIN, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        restartUnits();
        group().mode = 4;
        zoneCell(TextMap::at(18, 10));
        SoldierUnit& soldier = computerSoldier(SoldierType::RIFLEMAN, TextMap::at(4, 4));
        (void)makeCrate(THEM, TextMap::at(5, 4));
        if (!row.stopped)
            soldier.order = ORDER_MOVE_FORMATION;
        soldier.aiWaits[row.wait] = row.before;
        GeneratorModel model{syncRandom};
        soldier.aiTick(PHASE_BOARD);
        for (int32_t i = 0; i < row.draws; ++i)
            (void)model.r15();
        EXPECT_EQ(syncRandom, model.state);
        EXPECT_EQ(soldier.aiWaits[row.wait], row.after);
        EXPECT_FALSE(holds(soldier, ORDER_GOIN));
    }
}

// A soldier walking into a unit keeps marking it within 6 cells; farther, the walk is given up.
TEST_F(SoldierAiTest, WalkToAUnitGoesOnOnlyWithinSixCells) {
    struct Row {
        int32_t distance;
        bool kept;
    };
    const Row rows[] = {{3, true}, {6, true}, {7, false}, {9, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.distance);
        restartUnits();
        group().mode = 2;
        SoldierUnit& soldier = computerSoldier(SoldierType::RIFLEMAN, TextMap::at(2, 5));
        Unit& entered = makeCrate(THEM, TextMap::at(2 + row.distance, 5));
        entered.aiFlags = 0;
        soldier.order = ORDER_GOIN;
        soldier.orderTarget = unitHandle(&entered);
        soldier.aiTick(PHASE_IDLE);
        EXPECT_EQ(soldier.order == ORDER_GOIN, row.kept);
        EXPECT_EQ((entered.aiFlags & AIMARK_BOARDING) != 0, row.kept);
    }
}

// Only riflemen and sappers that are no officers join the group attack; the countdown runs for all.
TEST_F(SoldierAiTest, MedicsAndOfficersNeverStartTheAttack) {
    struct Row {
        SoldierType type;
        bool attacks;
    };
    const Row rows[] = {{SoldierType::RIFLEMAN, true},
                        {SoldierType::SAPPER, true},
                        {SoldierType::MEDIC, false},
                        {SoldierType::OFFICER, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(soldierDescName(row.type));
        restartUnits();
        group().mode = 2;
        const MapCell home = TextMap::at(4, 4);
        zoneCell(home);
        group().targetCount = 1;
        group().targetX = static_cast<int16_t>(TextMap::at(12, 6).x);
        group().targetY = static_cast<int16_t>(TextMap::at(12, 6).y);
        SoldierUnit& soldier = computerSoldier(row.type, home);
        soldier.aiWaits[WAIT_START_ATTACK] = 0;
        soldier.aiTick(PHASE_ATTACK);
        EXPECT_EQ(holds(soldier, ORDER_ATTACK_MOVE), row.attacks);
        EXPECT_EQ((soldier.aiFlags & AI_ATTACK_MOVING) != 0, row.attacks);
        EXPECT_EQ(soldier.aiWaits[WAIT_START_ATTACK], WAIT_ATTACK);
    }
}

// A soldier with full ammunition looks in vain.
TEST_F(SoldierAiTest, IdleSupplySearchWithFullAmmunitionFindsNothing) {
    SoldierUnit& soldier = computerSoldier(SoldierType::RIFLEMAN, TextMap::at(8, 6));
    (void)makeCrate(THEM, TextMap::at(9, 6));
    EXPECT_FALSE(takeSuppliesNearby(soldier));
    EXPECT_FALSE(holds(soldier, ORDER_TAKE_SUPPLY));
}

// An idle soldier short of rounds takes them from the nearest supplier within 3 cells; of two at the
// same distance, from the one the square's list gives first.
TEST_F(SoldierAiTest, IdleSupplySearchTakesTheNearestAndTheFirstListedOfEquals) {
    struct Row {
        const char* name;
        MapCell first, second;
        bool secondWins; // else the first listed of the two when they are equally near
    };
    const MapCell home = TextMap::at(8, 6);
    const Row rows[] = {
        {"equally near, above and below", TextMap::at(8, 4), TextMap::at(8, 8), false},
        {"equally near, left and right", TextMap::at(6, 6), TextMap::at(10, 6), false},
        {"the later one nearer", TextMap::at(8, 3), TextMap::at(9, 7), true},
        {"the farther one beyond reach", TextMap::at(4, 6), TextMap::at(12, 6), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        takeEveryUnitOffTheMap();
        restartUnits();
        SoldierUnit& soldier = computerSoldier(SoldierType::RIFLEMAN, home);
        soldier.ammo1 = 0;
        Unit& first = makeCrate(THEM, row.first);
        Unit& second = makeCrate(THEM, row.second);
        const bool reachable = octagonalDistance(row.first.x - home.x, row.first.y - home.y) <= 3;
        Unit* expected = row.secondWins ? &second : nullptr;
        if (!row.secondWins && reachable) {
            // The first of the two in the square's list.
            for (Unit* u = unitsInSquare(home.x, home.y, 7, false); u != nullptr && expected == nullptr;
                 u = u->nextInList)
                if (u == &first || u == &second)
                    expected = u;
        }
        EXPECT_EQ(takeSuppliesNearby(soldier), expected != nullptr);
        const OrderQueueNode* node = g_orderPool.node(soldier.orderQueue);
        if (expected == nullptr) {
            EXPECT_EQ(node, nullptr);
            continue;
        }
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->order, ORDER_TAKE_SUPPLY);
        EXPECT_EQ(node->argument2, unitHandle(expected).value)
            << "took from the crate at " << unitByHandle(UnitHandle{node->argument2})->cellX;
    }
}

// Taking supplies suspends the whole think, the hit reaction too.
TEST_F(SoldierAiTest, TakingSuppliesSuspendsTheThink) {
    group().mode = 2;
    SoldierUnit& soldier = computerSoldier(SoldierType::RIFLEMAN, TextMap::at(4, 4));
    soldier.order = ORDER_TAKE_SUPPLY;
    soldier.aiWaits[WAIT_BOARD] = 0;
    const uint32_t before = syncRandom;
    soldier.aiTick(PHASE_BOARD);
    EXPECT_EQ(syncRandom, before);
    EXPECT_EQ(soldier.aiWaits[WAIT_BOARD], 0);
}

} // namespace
