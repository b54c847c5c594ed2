// The rocket lorry's computer-player think on a wide fixture field (64 x 40 cells, 8 x 5 blocks of
// 8 x 8 cells): where its salvo goes, when it holds fire, and what it draws from the synchronised
// generator. Side 0 sees every unit; the lorry is owner 0's, the crowds owner 1's or owner 0's own.
#include "tests/game/kinds/katya_world.h"
#include "tests/game/kinds/vehicle_ai_support.h"

#include "game/ai/ai_blocks.h"
#include "game/kinds/transport/salvo_grid.h"
#include "game/world/mission/players.h"
#include "tests/game/ai/generator_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

namespace gw = gun_world;
using vehicle_ai::queuedOrders;

constexpr uint8_t GROUP = 4;
constexpr uint8_t ROCKETS = 10;
constexpr int32_t BLOCK = 8;
constexpr int32_t WAIT_FIRE = 7;
constexpr int32_t BORDER = 4; // the map's rings of unplayable cells

// A block's first cell.
MapCell blockCell(SalvoBlock b) {
    return {b.column * BLOCK, b.row * BLOCK};
}

// The least weight a salvo must pass when "misc\\misc" sets none.
constexpr int32_t DEFAULT_LEAST_WEIGHT = 12;

class KatyaAiTest : public KatyaWorld {
  protected:
    KatyaAiTest() : KatyaWorld(Wide{}), saved_(miscTables.settings) {
        resetMissionGroups();
        miscTables.settings.aiWaitPairs[AI_KATYA_WAIT_FIRE] = {WAIT_FIRE, 0};
        // The cases weigh against the engine's default least weight, whatever the data set asks.
        miscTables.settings.aiWaitValues[AI_KATYA_MIN_FIRE_UNITS] = DEFAULT_LEAST_WEIGHT;
        // Each side is its own ally, as the players' set-up makes every side.
        playerFriendMask[gw::US] = 1u << gw::US;
        playerFriendMask[gw::THEM] = 1u << gw::THEM;
    }
    ~KatyaAiTest() override {
        playerFriendMask[gw::US] = playerFriendMask[gw::THEM] = 0;
        miscTables.settings = saved_;
        resetMissionGroups();
    }

    // A fresh field with the lorry of the computer's group stopped (in block (4, 2) unless told), its
    // salvo due. The lorry counts as a friend in its own block.
    KatyaUnit& begin(uint8_t mode = ROCKETS, uint32_t flags = 0,
                     MapCell at = {4 * BLOCK + 3, 2 * BLOCK + 3}) {
        takeEveryUnitOffTheMap();
        restartUnits();
        KatyaUnit& lorry = makeKatya(gw::US, at);
        lorry.squad = GROUP;
        lorry.seenBy = 0xFF;
        lorry.order = ORDER_STOP;
        lorry.aiWaitFire = 0;
        MissionGroup& group = g_missionGroups[GROUP];
        group.mode = mode;
        group.flags = flags;
        return lorry;
    }
    // `count` units of the owner on the playable cells of the block (row by row, round again when
    // they are all taken), seen by every side.
    void crowd(uint32_t owner, SalvoBlock block, int32_t count) {
        const MapCell first = blockCell(block);
        const int32_t x0 = std::max(first.x, BORDER), x1 = std::min(first.x + BLOCK, mapInfo.width - BORDER);
        const int32_t y0 = std::max(first.y, BORDER), y1 = std::min(first.y + BLOCK, mapInfo.height - BORDER);
        const int32_t width = x1 - x0, cells = width * (y1 - y0);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t at = i % cells;
            Unit& soldier = makeSoldier(owner, {x0 + at % width, y0 + at / width});
            soldier.seenBy = 0xFF;
        }
    }
    // The block the salvo queued by the think aims at; none when no salvo was queued.
    static std::optional<SalvoBlock> salvoBlock(const KatyaUnit& lorry) {
        const std::vector<OrderQueueNode> orders = queuedOrders(lorry);
        if (orders.empty())
            return std::nullopt;
        EXPECT_EQ(orders.size(), 1u);
        EXPECT_EQ(orders[0].order, ORDER_SALVO);
        const int32_t x = orderPointX(orders[0].argument1), y = orderPointY(orders[0].argument1);
        // The point lies 16 pixels into the fifth cell of its block on each axis.
        EXPECT_EQ(x % 256, 4 * 32 + 16);
        EXPECT_EQ(y % 256, 4 * 32 + 16);
        return SalvoBlock{x / 256, y / 256};
    }

  private:
    MiscSettings saved_;
};

TEST_F(KatyaAiTest, TheFieldHasTheBlocksTheCasesCountOn) {
    EXPECT_EQ(mapInfo.width, 64);
    EXPECT_EQ(mapInfo.height, 40);
    EXPECT_EQ(miscTables.settings.aiWaitValues[AI_KATYA_MIN_FIRE_UNITS], DEFAULT_LEAST_WEIGHT);
}

struct WeightCase {
    const char* name;
    int32_t enemies;
    int32_t friends; // in the same block
    bool fires;
};

TEST_F(KatyaAiTest, ASalvoNeedsMoreThanTwelveAndEveryFriendCountsMinusTwo) {
    const WeightCase cases[] = {
        {"twelve enemies weigh the least weight: no salvo", 12, 0, false},
        {"thirteen pass it", 13, 0, true},
        {"fourteen with one friend weigh twelve", 14, 1, false},
        {"fifteen with one friend weigh thirteen", 15, 1, true},
        {"nineteen with three friends weigh thirteen", 19, 3, true},
        {"twenty with four friends weigh twelve", 20, 4, false},
    };
    const SalvoBlock crowded{2, 2};
    for (const WeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        KatyaUnit& lorry = begin();
        crowd(gw::THEM, crowded, c.enemies);
        crowd(gw::US, crowded, c.friends);
        lorry.aiTick(AI_PHASE_SALVO);
        const std::optional<SalvoBlock> target = salvoBlock(lorry);
        ASSERT_EQ(target.has_value(), c.fires);
        if (!c.fires)
            continue;
        // Every block around the crowd weighs the same: the first one scanned, row by row, wins.
        EXPECT_EQ(target->column, crowded.column - 1);
        EXPECT_EQ(target->row, crowded.row - 1);
    }
}

TEST_F(KatyaAiTest, FriendsTurnTheSalvoToALighterCrowdAwayFromThem) {
    const struct {
        const char* name;
        int32_t friends;
        SalvoBlock target;
    } cases[] = {
        // Twenty around (1, 3) outweigh seventeen around (6, 1).
        {"no friends", 0, {1, 2}},
        // Two friends bring the left crowd down to sixteen.
        {"two friends", 2, {6, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KatyaUnit& lorry = begin();
        crowd(gw::THEM, {1, 3}, 20);
        crowd(gw::US, {1, 3}, c.friends);
        crowd(gw::THEM, {6, 1}, 17);
        lorry.aiTick(AI_PHASE_SALVO);
        const std::optional<SalvoBlock> target = salvoBlock(lorry);
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->column, c.target.column);
        EXPECT_EQ(target->row, c.target.row);
    }
}

struct RingCase {
    const char* name;
    SalvoBlock crowded;
    SalvoBlock target; // the only scanned block whose 3 x 3 holds it
};

TEST_F(KatyaAiTest, TheOuterRingOfBlocksIsNeverATarget) {
    const RingCase cases[] = {
        {"top left corner", {0, 0}, {1, 1}}, {"left edge", {0, 2}, {1, 1}},
        {"right edge", {7, 2}, {6, 1}},      {"bottom right corner", {7, 4}, {6, 3}},
        {"bottom edge", {3, 4}, {2, 3}},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.name);
        KatyaUnit& lorry = begin();
        crowd(gw::THEM, c.crowded, 14);
        lorry.aiTick(AI_PHASE_SALVO);
        const std::optional<SalvoBlock> target = salvoBlock(lorry);
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->column, c.target.column);
        EXPECT_EQ(target->row, c.target.row);
    }
}

TEST_F(KatyaAiTest, ABlockInsideTheLaunchersDeadZoneIsPassedOver) {
    // The lorry stands in block (1, 1) among fifteen enemies: (1, 1) is the first block of weight 13,
    // but its point lies inside the dead zone, so the next one of that weight wins.
    KatyaUnit& lorry = begin(ROCKETS, 0, {BLOCK + 4, BLOCK + 4});
    crowd(gw::THEM, {1, 1}, 15);
    const SalvoBlock own{1, 1};
    ASSERT_EQ(lorry.canDoAction(ACTION_ROCKET_SALVO, SalvoGrid::pointX(own), SalvoGrid::pointY(own), nullptr),
              ACTION_IMPOSSIBLE);
    lorry.aiTick(AI_PHASE_SALVO);
    const std::optional<SalvoBlock> target = salvoBlock(lorry);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->column, 2);
    EXPECT_EQ(target->row, 1);
}

struct QuietCase {
    const char* name;
    uint8_t mode;
    uint32_t flags;
    UnitOrder running;
    bool noRockets;
    bool draws; // the countdown is drawn
};

TEST_F(KatyaAiTest, NoSalvoOutsideModeTenUnderFlag22WhileBusyOrWithoutRockets) {
    const QuietCase cases[] = {
        {"mode 2", 2, 0, ORDER_STOP, false, false},
        {"flag 22", ROCKETS, 1u << 22, ORDER_STOP, false, false},
        {"moving", ROCKETS, 0, ORDER_MOVE, false, false},
        {"a salvo running", ROCKETS, 0, ORDER_SALVO, false, false},
        {"no rockets left", ROCKETS, 0, ORDER_STOP, true, false},
        {"ready", ROCKETS, 0, ORDER_STOP, false, true},
    };
    for (const QuietCase& c : cases) {
        SCOPED_TRACE(c.name);
        KatyaUnit& lorry = begin(c.mode, c.flags);
        crowd(gw::THEM, {2, 2}, 20);
        lorry.order = c.running;
        if (c.noRockets)
            lorry.ammo1 = 0;
        const uint32_t before = syncRandom;
        lorry.aiTick(AI_PHASE_SALVO);
        EXPECT_EQ(syncRandom != before, c.draws);
        EXPECT_EQ(lorry.aiWaitFire, c.draws ? WAIT_FIRE : 0);
        EXPECT_EQ(salvoBlock(lorry).has_value(), c.draws);
    }
}

TEST_F(KatyaAiTest, TheSalvoWaitsOutItsCountdownAndDrawsOnceWhenItRunsOut) {
    miscTables.settings.aiWaitPairs[AI_KATYA_WAIT_FIRE] = {20, 40}; // [20, 60)
    KatyaUnit& lorry = begin();
    crowd(gw::THEM, {2, 2}, 20);
    lorry.aiWaitFire = 2;
    const uint32_t start = syncRandom;
    lorry.aiTick(AI_PHASE_SALVO);
    lorry.aiTick(AI_PHASE_SALVO);
    EXPECT_EQ(syncRandom, start) << "counting down draws nothing";
    EXPECT_EQ(lorry.aiWaitFire, 0);
    EXPECT_TRUE(queuedOrders(lorry).empty());
    // Other phases leave the salvo alone.
    for (int32_t phase = 0; phase < 16; ++phase)
        if (phase != AI_PHASE_SALVO && phase != AI_PHASE_RETURN && phase != AI_PHASE_RANDOM_MOVE)
            lorry.aiTick(phase);
    EXPECT_EQ(syncRandom, start);
    EXPECT_TRUE(queuedOrders(lorry).empty());

    GeneratorModel model{start};
    const int32_t expected = 20 + ((model.r15() * 40) >> 15);
    lorry.aiTick(AI_PHASE_SALVO);
    EXPECT_EQ(lorry.aiWaitFire, expected);
    EXPECT_EQ(syncRandom, model.state) << "one draw, the countdown's; the grid draws nothing";
    EXPECT_TRUE(salvoBlock(lorry).has_value());
}

TEST_F(KatyaAiTest, AStoppedLorryMovesInItsZonesAndComesBackToThem) {
    constexpr uint8_t Z0 = 5, Z1 = 6;
    KatyaUnit& lorry = begin(ROCKETS, 1u << 0);
    g_missionGroups[GROUP].zones[0] = Z0;
    g_missionGroups[GROUP].zones[1] = Z1;
    // Zone 5: cells (8..15, 8..15); zone 6 nowhere.
    for (int32_t y = 8; y < 16; ++y)
        for (int32_t x = 8; x < 16; ++x)
            mapGrid.cellFlags[cellIndex(x, y)] =
                (mapGrid.cellFlags[cellIndex(x, y)] & ~CELL_ZONE_MASK) | (uint32_t{Z0} << CELL_ZONE_SHIFT);
    computeZoneBounds();
    miscTables.settings.aiWaitPairs[AI_KATYA_WAIT_TO_ZONE_MOVE] = {3, 0};
    miscTables.settings.aiWaitPairs[AI_KATYA_WAIT_RND_MOVE] = {9, 0};
    lorry.aiWaitZoneMove = 0;
    lorry.aiWaitRandomMove = 0;

    // Outside the zones the return runs on phase 6, with a plain move into zone 5.
    lorry.aiTick(AI_PHASE_RETURN);
    std::vector<OrderQueueNode> orders = queuedOrders(lorry);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].order, ORDER_MOVE);
    MapCell goal = vehicle_ai::orderCell(orders[0]);
    EXPECT_TRUE(goal.x >= 8 && goal.x < 16 && goal.y >= 8 && goal.y < 16) << goal.x << ", " << goal.y;
    EXPECT_EQ(lorry.aiWaitZoneMove, 3);

    // The random move of phase 7 queues behind what is queued, without clearing it.
    lorry.aiTick(AI_PHASE_RANDOM_MOVE);
    orders = queuedOrders(lorry);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[1].order, ORDER_MOVE);
    goal = vehicle_ai::orderCell(orders[1]);
    EXPECT_TRUE(goal.x >= 8 && goal.x < 16 && goal.y >= 8 && goal.y < 16) << goal.x << ", " << goal.y;
    EXPECT_EQ(lorry.aiWaitRandomMove, 9);

    // A disabled lorry makes no random move and keeps its countdown.
    g_orderPool.clear(lorry.orderQueue);
    lorry.aiWaitRandomMove = 0;
    lorry.disabled = 1;
    const uint32_t before = syncRandom;
    lorry.aiTick(AI_PHASE_RANDOM_MOVE);
    EXPECT_EQ(syncRandom, before);
    EXPECT_EQ(lorry.aiWaitRandomMove, 0);
    EXPECT_TRUE(queuedOrders(lorry).empty());
}

} // namespace
