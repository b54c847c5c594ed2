// The jeep's computer-player think, case by case on the jeep battlefield: a jeep in its group,
// stopped, its countdowns at 0 (each block acts on its phase), and what it holds queued after its
// thinks. Zone 5 is the left corner of the map (columns and rows 0..4), zone 6 the right one.
#include "tests/game/kinds/jeep_world.h"
#include "tests/game/kinds/vehicle_ai_support.h"

#include "game/ai/ai_blocks.h"
#include "game/units/ai_marks.h"

#include <gtest/gtest.h>

namespace {

namespace gw = gun_world;
using namespace vehicle_ai;

// Column 2, row 2 is inside zone 5's square. OUTSIDE, at column 8 and row 10, is in neither zone,
// so a jeep there is away from home whichever zones its mode holds.
const MapCell IN_ZONE5 = TextMap::at(2, 2);
const MapCell IN_ZONE6 = TextMap::at(17, 2);
const MapCell OUTSIDE = TextMap::at(8, 10);
const MapCell FOE_A = TextMap::at(8, 6);
const MapCell FOE_B = TextMap::at(12, 6);

class JeepAiTest : public JeepWorld {
  protected:
    // Sets a jeep up so that whatever its queue holds afterwards came from the think: the order is
    // stop, the queue is emptied and the flags are cleared. Crew 0 gives an unmanned jeep.
    JeepUnit& jeepAt(MapCell cell, uint8_t mode, int32_t crew = 1) {
        JeepUnit& jeep = makeJeep(gw::US, cell, 0, crew);
        ThinkSetting::groupOf(jeep, mode);
        jeep.order = ORDER_STOP;
        g_orderPool.clear(jeep.orderQueue);
        jeep.aiFlags = 0;
        jeep.aiWaitAttack = 0;
        jeep.aiWaitZoneMove = 0;
        jeep.aiWaitRandomMove = 0;
        // Hit times in the cases are written relative to this tick: a lastHitTick of NOW - 16 is a
        // hit 16 ticks old.
        g_unitTick = NOW;
        return jeep;
    }

    // GoogleTest builds a new fixture for each test, so the setting is constructed before each
    // test body and destroyed after it.
    ThinkSetting setting_;
};

struct BoardingCase {
    const char* name;
    UnitOrder running;
    UnitOrder after; // the current order after the think
    // One order is queued before the think: 1 means it was left there, 0 that stopping the jeep
    // also emptied its queue.
    size_t queued;   // orders still queued
};

TEST_F(JeepAiTest, AJeepMarkedForBoardingStopsAndStaysStopped) {
    const BoardingCase cases[] = {
        {"moving: stopped", ORDER_MOVE, ORDER_STOP, 0},
        {"attack-moving: stopped", ORDER_ATTACK_MOVE, ORDER_STOP, 0},
        {"stopped: left alone", ORDER_STOP, ORDER_STOP, 1},
        {"picking up: left alone", ORDER_PICKUP, ORDER_PICKUP, 1},
        {"waiting for entry: left alone", ORDER_WAIT_ENTRY, ORDER_WAIT_ENTRY, 1},
    };
    for (const BoardingCase& c : cases) {
        SCOPED_TRACE(c.name);
        takeEveryUnitOffTheMap();
        restartUnits();
        // Everything else would send it off: outside its zones, a target for the group, a recent hit.
        JeepUnit& jeep = jeepAt(OUTSIDE, 2);
        // The group keeps the sum of its targets' cells beside their count, so with a count of 1
        // the sum is simply FOE_A's cell.
        g_missionGroups[GROUP].targetCount = 1;
        g_missionGroups[GROUP].targetX = static_cast<int16_t>(FOE_A.x);
        g_missionGroups[GROUP].targetY = static_cast<int16_t>(FOE_A.y);
        jeep.lastHitTick = NOW - 20;
        (void)g_orderPool.append(jeep.orderQueue, ORDER_MOVE, packOrderPoint(64, 64), 0);
        // The running order is written straight into the jeep, so the move appended above stays
        // the one queued entry.
        jeep.order = c.running;
        // A block that runs draws from this generator, so an unchanged state after sixteen thinks
        // shows that none did.
        const uint32_t before = syncRandom;
        for (int32_t phase = 0; phase < 16; ++phase) {
            // The qualified name reaches the field as Unit sees it, whatever JeepUnit itself
            // declares under that name.
            jeep.Unit::aiFlags |= AIMARK_BOARDING; // the soldier renews the mark on each of his thinks
            jeep.aiTick(phase);
            // Checked after each phase, not just at the end: a moving jeep must already have
            // stopped at phase 0 and must not be sent off again by a later one.
            ASSERT_EQ(jeep.order, c.after) << "phase " << phase;
            ASSERT_EQ(queuedOrders(jeep).size(), c.queued) << "phase " << phase;
        }
        EXPECT_EQ(syncRandom, before) << "no block ran";
        EXPECT_EQ(jeep.aiWaitZoneMove, 0);
        EXPECT_EQ(jeep.aiWaitAttack, 0);
    }
}

struct MannedCase {
    const char* name;
    int32_t crew;
    int32_t riders;
    bool thinks;
};

// Either a crew or a passenger is enough for the think to run. The jeep stands outside its zones
// with its countdown at 0, so a think on the return phase shows as a countdown of WAIT_ZONE and
// one queued order.
TEST_F(JeepAiTest, AnUnmannedEmptyJeepDoesNothingAndAnyOtherThinks) {
    const MannedCase cases[] = {
        {"manned, empty", 1, 0, true},
        {"unmanned, empty", 0, 0, false},
        {"unmanned, a passenger", 0, 1, true},
    };
    for (const MannedCase& c : cases) {
        SCOPED_TRACE(c.name);
        takeEveryUnitOffTheMap();
        restartUnits();
        JeepUnit& jeep = jeepAt(OUTSIDE, 2, c.crew);
        ASSERT_TRUE(addRiders(jeep, c.riders));
        const uint32_t before = syncRandom;
        jeep.aiTick(AI_PHASE_RETURN);
        EXPECT_EQ(jeep.aiWaitZoneMove, c.thinks ? WAIT_ZONE : 0);
        if (!c.thinks) {
            EXPECT_EQ(syncRandom, before);
            EXPECT_TRUE(queuedOrders(jeep).empty());
            continue;
        }
        const std::vector<OrderQueueNode> orders = queuedOrders(jeep);
        ASSERT_EQ(orders.size(), 1u);
        // Either kind of move passes, because this case asks whether the jeep thinks and not how
        // it travels.
        EXPECT_TRUE(orders[0].order == ORDER_ATTACK_MOVE || orders[0].order == ORDER_MOVE) << orders[0].order;
    }
}

struct ModeCase {
    uint8_t mode;
    MapCell cell;
    bool returns; // the return block runs: its countdown is drawn
};

// All sixteen modes are tried from outside both zones, then four cases start inside one. Mode 4
// counts zone 5 alone as home: it returns from zone 6 but stays put in zone 5.
TEST_F(JeepAiTest, ModesTwoThreeAndFourHoldTheirZonesAndNoOtherModeMoves) {
    std::vector<ModeCase> cases;
    for (uint8_t mode = 0; mode < 16; ++mode)
        cases.push_back({mode, OUTSIDE, mode == 2 || mode == 3 || mode == 4});
    // In zone z1: at home for both zones, outside for zone z0 alone.
    cases.push_back({2, IN_ZONE6, false});
    cases.push_back({3, IN_ZONE6, false});
    cases.push_back({4, IN_ZONE6, true});
    cases.push_back({4, IN_ZONE5, false});
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << int{c.mode} << " at " << c.cell.x << "," << c.cell.y);
        takeEveryUnitOffTheMap();
        restartUnits();
        JeepUnit& jeep = jeepAt(c.cell, c.mode);
        const uint32_t before = syncRandom;
        jeep.aiTick(AI_PHASE_RETURN);
        EXPECT_EQ(jeep.aiWaitZoneMove, c.returns ? WAIT_ZONE : 0);
        const std::vector<OrderQueueNode> orders = queuedOrders(jeep);
        if (!c.returns) {
            EXPECT_EQ(syncRandom, before);
            EXPECT_TRUE(orders.empty());
            continue;
        }
        ASSERT_EQ(orders.size(), 1u);
        const MapCell goal = orderCell(orders[0]);
        // Modes 2 and 3 are at home in zone 6 as well, so the goal is pinned to zone 5 for mode 4
        // alone.
        if (c.mode == 4) {
            EXPECT_TRUE(inZone5(goal)) << goal.x << "," << goal.y;
        }
    }
}

struct ReportCase {
    const char* name;
    int32_t riders;
    bool second; // the second passenger's target differs from the first's
    uint32_t count;
    // Columns are added up over the reported targets: FOE_A at 8 and FOE_B at 12 give 20. One
    // target reported twice would give 16 instead of 8.
    int32_t sumX;
};

TEST_F(JeepAiTest, ThePassengersTargetsAreReportedAndOneTargetOnlyOnce) {
    const ReportCase cases[] = {
        {"one passenger", 1, false, 1, FOE_A.x},
        {"two on one target", 2, false, 1, FOE_A.x},
        {"two targets", 2, true, 2, FOE_A.x + FOE_B.x},
        {"a third passenger is not asked", 3, true, 2, FOE_A.x + FOE_B.x},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        takeEveryUnitOffTheMap();
        restartUnits();
        JeepUnit& jeep = jeepAt(IN_ZONE5, 2);
        ASSERT_TRUE(addRiders(jeep, c.riders));
        Unit& a = makeTarget(FOE_A);
        Unit& b = makeTarget(FOE_B);
        // The seats' targets are written directly, so the report does not depend on what the
        // riders would pick themselves: the first seat takes a, the later ones b or a again.
        for (int32_t i = 0; i < c.riders; ++i)
            jeep.container.targets[i] = i == 0 ? &a : (c.second ? &b : &a);
        jeep.aiTick(AI_PHASE_REPORT);
        EXPECT_EQ(g_missionGroups[GROUP].targetCount, c.count);
        EXPECT_EQ(g_missionGroups[GROUP].targetX, c.sumX);
    }
}

TEST_F(JeepAiTest, AHitIsAnsweredInEveryModeByAJeepThatCanAttack) {
    for (const int32_t crew : {1, 0}) {
        for (uint8_t mode = 0; mode < 16; ++mode) {
            SCOPED_TRACE(::testing::Message() << "mode " << int{mode} << ", crew " << crew);
            takeEveryUnitOffTheMap();
            restartUnits();
            JeepUnit& jeep = jeepAt(OUTSIDE, mode, crew);
            ASSERT_TRUE(addRiders(jeep, 1)); // an unmanned jeep with a passenger still thinks
            jeep.lastHitTick = NOW - 16;
            jeep.aiTick(5); // no block of the modes runs on this phase
            const std::vector<OrderQueueNode> orders = queuedOrders(jeep);
            // The passenger keeps the unmanned jeep thinking, but without a crew it cannot attack,
            // so the hit queues nothing. With a crew of 1 exactly one attack move is queued.
            ASSERT_EQ(orders.size(), crew == 1 ? 1u : 0u);
            if (orders.empty())
                continue;
            EXPECT_EQ(orders[0].order, ORDER_ATTACK_MOVE);
            EXPECT_LE(cellDistance(orderCell(orders[0]), OUTSIDE), 2 * AI_HIT_REACTION_RADIUS);
        }
    }
}

} // namespace
