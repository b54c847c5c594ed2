// The armour's computer-player think, case by case on the armour battlefield: a tank of owner 1 in
// its group, stopped, its countdowns at 0 (each block acts on its phase), and what it holds queued
// after one think. Zone 5 is the left corner of the map (columns and rows 0..4), zone 6 the right one.
#include "tests/game/kinds/armour_world.h"
#include "tests/game/kinds/vehicle_ai_support.h"

#include "game/kinds/fighting_vehicle_ai.h"
#include "game/world/mission/players.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace vehicle_ai;

constexpr uint32_t OWNER = 1;
constexpr uint32_t FOE = 0;

const MapCell IN_ZONE = TextMap::at(2, 2);
const MapCell OUTSIDE = TextMap::at(8, 10);
const MapCell LEADER_FAR = TextMap::at(19, 10); // 11 cells from OUTSIDE
// Both foes stand in one row, four columns apart, so a report of both differs from a report of
// either one in its X sum.
const MapCell FOE_A = TextMap::at(8, 6);
const MapCell FOE_B = TextMap::at(12, 6);

class ArmourAiTest : public ArmourWorld {
  protected:
    // Leaves nothing for the think to inherit: with the queue emptied, any order found afterwards
    // was queued by aiTick, and with the countdowns at 0 a block that runs shows itself by a new
    // value. Tests that need another countdown or a hit set it after this call.
    GunVehicleUnit& tankAt(MapCell cell, uint8_t mode, ArmourType type = ArmourType::TANK) {
        GunVehicleUnit& tank = makeArmour(type, OWNER, cell);
        ThinkSetting::groupOf(tank, mode);
        tank.order = ORDER_STOP;
        g_orderPool.clear(tank.orderQueue);
        tank.aiFlags = 0;
        tank.aiWaitAttack = 0;
        tank.aiWaitZoneMove = 0;
        tank.aiWaitRandomMove = 0;
        g_unitTick = NOW;
        return tank;
    }
    // Squad and visibility are what the leader search goes by here; a test for an unseen leader
    // clears seenBy afterwards.
    Unit& leaderAt(MapCell cell) {
        Unit& leader = makeArmour(ArmourType::TANK, OWNER, cell);
        leader.squad = LEADERS;
        leader.seenBy = playerSideBit[OWNER];
        return leader;
    }

    // Not used by name in the tests: it works through its construction, after the battlefield's,
    // and its destruction, before the battlefield's.
    ThinkSetting setting_;
};

// The first queued order, when there is one.
std::optional<OrderQueueNode> firstOrder(const Unit& unit) {
    const std::vector<OrderQueueNode> nodes = queuedOrders(unit);
    // Returns a copy, because the vector of nodes ends with this function.
    return nodes.empty() ? std::nullopt : std::optional<OrderQueueNode>(nodes.front());
}

struct MoveCase {
    const char* name;
    bool disabled;
    uint8_t mode;
    MapCell cell;
    bool leader; // a leader far from OUTSIDE
    // 7 runs the random move inside the zones, 6 the return to the zones or to the leader; the
    // phase also picks the countdown that is checked.
    int32_t phase;
    bool acts;    // the block's countdown is drawn afresh
    bool ordered; // and a move order is queued
};

// Each driving case is paired with the same case disabled. Being disabled stops the move in every
// pair but the last, where a leader is set.
TEST_F(ArmourAiTest, ADisabledTankNeitherWandersNorReturnsButFollowsItsLeader) {
    const MoveCase cases[] = {
        {"wanders in its zones", false, 5, IN_ZONE, false, 7, true, true},
        {"disabled, stays in its zones", true, 5, IN_ZONE, false, 7, false, false},
        {"returns to its zones", false, 5, OUTSIDE, false, 6, true, true},
        {"disabled, stays outside", true, 5, OUTSIDE, false, 6, false, false},
        {"escort without a leader returns", false, 6, OUTSIDE, false, 6, true, true},
        {"disabled escort without a leader stays", true, 6, OUTSIDE, false, 6, false, false},
        {"returns to its leader", false, 6, OUTSIDE, true, 6, true, true},
        {"disabled, still follows its leader", true, 6, OUTSIDE, true, 6, true, true},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one battlefield, so the tank and leader of the previous case have to go
        // before the next are made.
        takeEveryUnitOffTheMap();
        restartUnits();
        GunVehicleUnit& tank = tankAt(c.cell, c.mode);
        tank.disabled = c.disabled ? 1 : 0;
        const Unit* leader = c.leader ? &leaderAt(LEADER_FAR) : nullptr;
        // The leader is assigned directly, which keeps the search for one out of this test. The
        // cast only undoes the const of the local pointer; the unit itself is not const.
        if (leader != nullptr)
            tank.aiUnit = const_cast<Unit*>(leader);
        // Taken after all units are made, so that only draws made by the think can change it.
        const uint32_t before = syncRandom;
        tank.aiTick(c.phase);
        const int32_t drawn = c.phase == 7 ? tank.aiWaitRandomMove : tank.aiWaitZoneMove;
        EXPECT_EQ(drawn, c.acts ? (c.phase == 7 ? WAIT_MOVE : WAIT_ZONE) : 0);
        // A block that is skipped must not draw either, or the shared random sequence would shift
        // for everything that draws after it.
        if (!c.acts) {
            EXPECT_EQ(syncRandom, before) << "no draw";
        }
        const std::optional<OrderQueueNode> order = firstOrder(tank);
        ASSERT_EQ(order.has_value(), c.ordered);
        if (!order)
            continue;
        EXPECT_TRUE(order->order == ORDER_ATTACK_MOVE || order->order == ORDER_MOVE) << order->order;
        // The exact cell is not fixed, so only its bounds are checked: near the leader if there is
        // one, otherwise in either zone. For the right zone just the column is compared, from text
        // column 15 on; OUTSIDE, in column 8, satisfies neither test.
        if (leader != nullptr)
            EXPECT_LE(cellDistance(orderCell(*order), LEADER_FAR), 2 * AI_LEADER_SCATTER);
        else
            EXPECT_TRUE(inZone5(orderCell(*order)) || orderCell(*order).x >= TextMap::at(15, 0).x);
    }
}

struct LeaderCase {
    const char* name;
    // The think counts down before it compares: 2 becomes 1 and the search runs, 3 becomes 2 and
    // it does not. At 0 the countdown is drawn afresh, and no search follows in that think.
    uint8_t waitAttack; // going into the think
    bool visible;       // the leader group's tank is seen by the owner
    bool chosen;
};

TEST_F(ArmourAiTest, AnEscortWithoutALeaderLooksForOneWhenItsAttackCountdownReachesOne) {
    const LeaderCase cases[] = {
        {"countdown reaches 1", 2, true, true},
        {"countdown still at 2", 3, true, false},
        {"countdown drawn afresh", 0, true, false},
        {"leader unseen", 2, false, false},
    };
    for (const LeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        takeEveryUnitOffTheMap();
        restartUnits();
        GunVehicleUnit& tank = tankAt(OUTSIDE, 6);
        tank.aiWaitAttack = c.waitAttack;
        Unit& leader = leaderAt(LEADER_FAR);
        if (!c.visible)
            leader.seenBy = 0;
        tank.aiTick(AI_PHASE_ATTACK);
        // tankAt does not reset aiUnit, so the nullptr cases also rely on a newly made tank having
        // no leader.
        EXPECT_EQ(tank.aiUnit, c.chosen ? &leader : nullptr);
    }
}

struct ReportCase {
    const char* name;
    bool weapon1;
    bool weapon2;
    // Read only when weapon2 is set; without a second target it has no effect.
    bool same; // weapon 2 on weapon 1's target
    MapCell cell;
    uint32_t count;
    // Coordinates are added up, not averaged: two targets give FOE_A.x + FOE_B.x with a count of
    // 2, while one target held by both weapons is added once.
    int32_t sumX;
    int32_t sumY;
};

TEST_F(ArmourAiTest, TheWeaponsTargetsAreReportedAndOneTargetOnlyOnce) {
    const ReportCase cases[] = {
        {"both on one target", true, true, true, IN_ZONE, 1, FOE_A.x, FOE_A.y},
        {"two targets", true, true, false, IN_ZONE, 2, FOE_A.x + FOE_B.x, FOE_A.y + FOE_B.y},
        {"weapon 1 only", true, false, false, IN_ZONE, 1, FOE_A.x, FOE_A.y},
        {"weapon 2 only", false, true, false, IN_ZONE, 1, FOE_B.x, FOE_B.y},
        {"outside the zones", true, true, false, OUTSIDE, 0, 0, 0},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        takeEveryUnitOffTheMap();
        restartUnits();
        GunVehicleUnit& tank = tankAt(c.cell, 5);
        // Both soldiers stand on the map in every case, so a count below 2 shows that the report
        // goes by the weapons' targets and not by which enemies are present.
        Unit& a = makeSoldier(FOE, FOE_A);
        Unit& b = makeSoldier(FOE, FOE_B);
        tank.targets[0] = c.weapon1 ? &a : nullptr;
        tank.targets[1] = c.weapon2 ? (c.same ? &a : &b) : nullptr;
        MissionGroup& group = g_missionGroups[GROUP];
        tank.aiTick(AI_PHASE_REPORT);
        EXPECT_EQ(group.targetCount, c.count);
        EXPECT_EQ(group.targetX, c.sumX);
        EXPECT_EQ(group.targetY, c.sumY);
    }
}

TEST_F(ArmourAiTest, EveryArmourKindJoinsTheGroupAttackInModes5And6Only) {
    for (const ArmourType type :
         {ArmourType::TANK, ArmourType::TANK2, ArmourType::SAMO, ArmourType::MZENIT}) {
        for (uint8_t mode = 0; mode < 16; ++mode) {
            SCOPED_TRACE(::testing::Message() << armourTypeWord(type) << " mode " << int{mode});
            takeEveryUnitOffTheMap();
            restartUnits();
            GunVehicleUnit& tank = tankAt(IN_ZONE, mode, type);
            MissionGroup& group = g_missionGroups[GROUP];
            // Stands in for an earlier report by the group: with a count of 1 the sums are simply
            // the cell of FOE_B, the place the attack should head for.
            group.targetCount = 1;
            group.targetX = static_cast<int16_t>(FOE_B.x);
            group.targetY = static_cast<int16_t>(FOE_B.y);
            const bool thinks = mode == 5 || mode == 6;
            tank.aiTick(AI_PHASE_ATTACK);
            // The countdown was 0 before the think, so in the other modes a 0 here shows that the
            // attack block did not run at all.
            EXPECT_EQ(tank.aiWaitAttack, thinks ? WAIT_ATTACK : 0);
            const std::optional<OrderQueueNode> order = firstOrder(tank);
            ASSERT_EQ(order.has_value(), thinks);
            if (!order)
                continue;
            EXPECT_EQ(order->order, ORDER_ATTACK_MOVE);
            EXPECT_LE(cellDistance(orderCell(*order), FOE_B), 2 * FIGHTING_ATTACK_RADIUS);
            EXPECT_EQ(tank.aiFlags & AI_ATTACK_MOVING, AI_ATTACK_MOVING);
        }
    }
}

TEST_F(ArmourAiTest, AHitIsAnsweredInEveryModeUnlessTheVehicleIsKeptInPlace) {
    for (const bool keptInPlace : {false, true}) {
        for (uint8_t mode = 0; mode < 16; ++mode) {
            SCOPED_TRACE(::testing::Message() << "mode " << int{mode} << (keptInPlace ? ", cannotmove" : ""));
            takeEveryUnitOffTheMap();
            restartUnits();
            // The flag belongs to the description of the kind, not to one tank, so it is written
            // on every pass, in both directions, before the tank is made.
            desc(ArmourType::TANK).cannotMove = keptInPlace ? 1 : 0;
            GunVehicleUnit& tank = tankAt(OUTSIDE, mode);
            // A hit 20 ticks before the current tick, which tankAt has set to NOW, is recent
            // enough to be answered.
            tank.lastHitTick = NOW - 20;
            const uint32_t before = syncRandom;
            tank.aiTick(5); // no block of the modes runs on this phase
            const std::optional<OrderQueueNode> order = firstOrder(tank);
            ASSERT_EQ(order.has_value(), !keptInPlace);
            if (!order) {
                EXPECT_EQ(syncRandom, before);
                continue;
            }
            EXPECT_EQ(order->order, ORDER_ATTACK_MOVE);
            // The reaction is centred on the tank's own cell, since no attacker is given: the tank
            // moves off within the radius of where it was hit.
            EXPECT_LE(cellDistance(orderCell(*order), OUTSIDE), 2 * AI_HIT_REACTION_RADIUS);
        }
    }
    // The loop ends with the kept-in-place passes, so without this the tank description would be
    // left with the flag at 1.
    desc(ArmourType::TANK).cannotMove = 0;
}

} // namespace
