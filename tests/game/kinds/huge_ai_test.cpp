// The computer-player think of trains (group mode 12) on a field whose left half is zone 5 (z0) and
// whose right half is zone 6 (z1), with a track along text row 5: which crater the train repairs,
// when it goes back into z0, and its drives inside the zones as the group's side test allows.
#include "tests/game/kinds/train_world.h"
#include "tests/game/kinds/vehicle_ai_support.h"

#include "game/ai/ai_blocks.h"
#include "game/flow/mission_stats.h"
#include "game/units/unit_action.h"
#include "game/world/map/map_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace tw = train_world;
using vehicle_ai::orderCell;
using vehicle_ai::queuedOrders;

// The track's row. Craters are put on the row below it, 6, so they damage no track.
constexpr int32_t ROW = 5;
constexpr uint8_t GROUP = 8;
constexpr uint8_t TRAINS = 12;
constexpr uint8_t Z0 = 5, Z1 = 6;
// Columns 0 to 19 are z0 and 20 to 39 are z1, so a train at column 20 stands just inside z1.
constexpr int32_t FIRST_Z1_COLUMN = 20;
constexpr uint32_t FLAG_RANDOM = 1u << 0;
constexpr uint32_t FLAG_ENEMIES = 1u << 2;
constexpr uint32_t FLAG_REPAIR = 1u << 3;
// Paired with 0 in the settings, which makes the wait after a random drive exactly 11 and lets the
// tests compare it directly.
constexpr int32_t WAIT_MOVE = 11;

// Looks at the column alone, since the zones divide the field from top to bottom. Text columns are
// turned into map cells first, and the upper bound is exclusive.
bool inZ0(MapCell c) {
    return c.x >= TextMap::at(0, 0).x && c.x < TextMap::at(FIRST_Z1_COLUMN, 0).x;
}

// Runs single think ticks on a train and reads the orders it queued. The settings, mission groups
// and statistics are global, so they are reset on both sides of each test.
class HugeAiTest : public TrainWorld {
  protected:
    // The settings are copied in the initialiser, before the body changes the wait pair.
    HugeAiTest() : saved_(miscTables.settings) {
        miscTables.settings.aiWaitPairs[AI_TRAIN_WAIT_RND_MOVE] = {WAIT_MOVE, 0};
        resetMissionGroups();
        MissionStats::clear();
    }
    ~HugeAiTest() override {
        miscTables.settings = saved_;
        resetMissionGroups();
        MissionStats::clear();
    }

    // A fresh field with craters at the text columns (on the row beside the track), and a repair
    // train of two crew at the text column, stopped, in the trains' group.
    HugeUnit& begin(const std::vector<int32_t>& craterColumns, int32_t column, uint32_t flags,
                    int32_t crew = 2) {
        // Tests call this several times, so the train of the last round has to leave the map
        // before it is replaced; a reference from an earlier call is of no use afterwards.
        takeEveryUnitOffTheMap();
        std::vector<std::string> rows(12, std::string(40, '.'));
        for (const int32_t c : craterColumns)
            rows[ROW + 1][c] = 'o';
        restartMap(rows);
        // The zones live in the map's cell flags, so they are painted after the map has been made
        // anew.
        paintZones();
        MissionStats::clear();
        resetMissionGroups();
        TrainConsist* consist = nullptr;
        HugeUnit& train = makeWagon("fx_gunengine", tw::US, cellMiddle(column), cellMiddle(ROW), consist,
                                    TRAIN_TOWARD_INCREASING_X, crew);
        // The squad number ties the train to the group filled in below. Standing stopped with no
        // wait left, it is free to act on the very first tick.
        train.squad = GROUP;
        train.order = ORDER_STOP;
        train.aiWaitTicks = 0;
        MissionGroup& group = g_missionGroups[GROUP];
        group.mode = TRAINS;
        group.flags = flags;
        // The order matters: the first zone is where the train returns to, the second is the one
        // whose craters come first.
        group.zones[0] = Z0;
        group.zones[1] = Z1;
        return train;
    }

    static void paintZones() {
        for (int32_t row = 0; row < 12; ++row) {
            for (int32_t col = 0; col < 40; ++col) {
                const MapCell c = TextMap::at(col, row);
                uint32_t& flags = mapGrid.cellFlags[cellIndex(c.x, c.y)];
                const uint8_t zone = col < FIRST_Z1_COLUMN ? Z0 : Z1;
                // Replaces the zone bits and keeps the cell's other flags.
                flags = (flags & ~CELL_ZONE_MASK) | (uint32_t{zone} << CELL_ZONE_SHIFT);
            }
        }
        // Must follow the painting, as the bounds are worked out from the painted cells.
        computeZoneBounds();
    }

  private:
    MiscSettings saved_;
};

struct RepairCase {
    const char* name;
    std::vector<int32_t> craters;
    int32_t trainColumn;
    uint32_t flags;
    int32_t crew;
    int32_t repaired; // the text column of the crater repaired; -1 none
};

// In the second case the train at column 16 has z0's crater 2 columns away and z1's 20 away, and
// still takes the one at 36: the zone decides before the distance. The last two cases show that
// the flag and a crew of two are both needed.
TEST_F(HugeAiTest, TheTrainRepairsTheSecondZonesCraterFirst) {
    const RepairCase cases[] = {
        {"a crater in each zone: z1's", {8, 30}, 20, FLAG_REPAIR, 2, 30},
        {"z1's even when z0's is nearer", {18, 36}, 16, FLAG_REPAIR, 2, 36},
        {"only z0's left", {8}, 20, FLAG_REPAIR, 2, 8},
        {"no repairs without flag 3", {8, 30}, 20, FLAG_RANDOM, 2, -1},
        {"one crew member cannot repair", {8, 30}, 20, FLAG_REPAIR, 1, -1},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.name);
        HugeUnit& train = begin(c.craters, c.trainColumn, c.flags, c.crew);
        // An unchanged generator state shows that no random number was drawn, which an order by
        // itself would not reveal.
        const uint32_t before = syncRandom;
        train.aiTick(AI_PHASE_ATTACK);
        EXPECT_EQ(syncRandom, before) << "finding a crater draws nothing";
        EXPECT_EQ(train.order, ORDER_STOP) << "nothing is cleared";
        const std::vector<OrderQueueNode> orders = queuedOrders(train);
        if (c.repaired < 0) {
            EXPECT_TRUE(orders.empty());
            continue;
        }
        ASSERT_EQ(orders.size(), 1u);
        EXPECT_EQ(orders[0].order, HUGE_ORDER_FIXCRATER);
        const MapCell crater = TextMap::at(c.repaired, ROW + 1);
        EXPECT_EQ(orderCell(orders[0]), crater);
    }
}

TEST_F(HugeAiTest, WithoutCratersATrainInTheSecondZoneDrivesBackIntoTheFirst) {
    HugeUnit& train = begin({}, 30, FLAG_REPAIR);
    // Confirms the starting zone, so that a wrongly painted field does not pass for a wrong
    // decision.
    ASSERT_EQ(train.zone(), Z1);
    train.aiTick(AI_PHASE_ATTACK);
    const std::vector<OrderQueueNode> orders = queuedOrders(train);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].order, ORDER_MOVE);
    EXPECT_TRUE(inZ0(orderCell(orders[0])));

    // In z0 it stays, and draws nothing.
    HugeUnit& home = begin({}, 10, FLAG_REPAIR);
    ASSERT_EQ(home.zone(), Z0);
    const uint32_t before = syncRandom;
    home.aiTick(AI_PHASE_ATTACK);
    EXPECT_EQ(syncRandom, before);
    EXPECT_TRUE(queuedOrders(home).empty());
}

// The crater and both flags would give an idle train of mode 12 something to do, so its silence
// comes from the one condition changed in each round.
TEST_F(HugeAiTest, NothingOutsideModeTwelveOrWhileTheTrainIsBusy) {
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "busy" : "mode 2");
        HugeUnit& train = begin({30}, 20, FLAG_REPAIR | FLAG_RANDOM);
        if (busy)
            train.order = ORDER_MOVE;
        else
            g_missionGroups[GROUP].mode = 2;
        const uint32_t before = syncRandom;
        // Goes through 16 phases, so neither the repair nor the random drive can slip through in a
        // phase of its own.
        for (int32_t phase = 0; phase < 16; ++phase)
            train.aiTick(phase);
        EXPECT_EQ(syncRandom, before);
        EXPECT_TRUE(queuedOrders(train).empty());
        EXPECT_EQ(train.aiWaitTicks, 0u);
    }
}

// The flags say whether enemies are asked about, enemyInZones whether there are any; just the two
// together keep the train at home.
struct WanderCase {
    const char* name;
    uint32_t flags;
    bool enemyInZones;
    bool drives;
};

TEST_F(HugeAiTest, RandomDrivesInTheZonesFollowTheSideTest) {
    const WanderCase cases[] = {
        {"allowed", FLAG_RANDOM, false, true},
        {"enemies there, not asked about", FLAG_RANDOM, true, true},
        {"no enemies there, asked about", FLAG_RANDOM | FLAG_ENEMIES, false, true},
        {"enemies there, asked about", FLAG_RANDOM | FLAG_ENEMIES, true, false},
    };
    for (const WanderCase& c : cases) {
        SCOPED_TRACE(c.name);
        HugeUnit& train = begin({}, 20, c.flags);
        // Enemies are entered as a count in the mission statistics, without making a unit. It
        // comes after begin(), which clears those counts.
        if (c.enemyInZones)
            MissionStats::countManned(tw::THEM, 0, Z1);
        train.aiTick(AI_PHASE_RANDOM_MOVE);
        // Checked before the cases part: the wait starts again even when the side test forbids the
        // drive.
        EXPECT_EQ(train.aiWaitTicks, static_cast<uint32_t>(WAIT_MOVE));
        const std::vector<OrderQueueNode> orders = queuedOrders(train);
        if (!c.drives) {
            EXPECT_TRUE(orders.empty());
            continue;
        }
        ASSERT_EQ(orders.size(), 1u);
        EXPECT_EQ(orders[0].order, ORDER_MOVE);
        // The drive stays on the track, where the train's one wagon can go.
        EXPECT_NE(train.canDoAction(HUGE_ACTION_DRIVE, orderPointX(orders[0].argument1),
                                    orderPointY(orders[0].argument1), nullptr),
                  ACTION_IMPOSSIBLE);
    }
}

// The countdown goes 2, 1, 0 over the two ticks, and the tick that reaches 0 does not drive yet.
TEST_F(HugeAiTest, TheRandomDriveWaitsOutItsCountdownWithoutDrawing) {
    HugeUnit& train = begin({}, 20, FLAG_RANDOM);
    train.aiWaitTicks = 2;
    const uint32_t before = syncRandom;
    train.aiTick(AI_PHASE_RANDOM_MOVE);
    train.aiTick(AI_PHASE_RANDOM_MOVE);
    EXPECT_EQ(syncRandom, before);
    EXPECT_EQ(train.aiWaitTicks, 0u);
    EXPECT_TRUE(queuedOrders(train).empty());
}

} // namespace
