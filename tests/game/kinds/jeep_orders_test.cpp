// The jeep's orders: what each start accepts, the idle fight and the counterattack an attacker draws,
// the counterattack's leash and its way back, moving with the riders firing, and the orders the jeep
// has no weapon for.
#include "tests/game/kinds/jeep_world.h"

#include "engine/random/random.h"
#include "game/units/fire_solution.h"
#include "game/units/move_goal.h"
#include "game/units/route.h"
#include "game/units/unit_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

namespace gw = gun_world;
namespace jw = jeep_world;

// The helpers drive one jeep by hand, for tests that need the result of a single step; the other
// tests run whole ticks of the world.
class JeepOrdersTest : public JeepWorld {
  protected:
    // The order driver of one unit, outside the world walk, from the unit's own pixel as the walk
    // would aim it.
    static void driveOrders(Unit& unit) {
        // g_fireSolution is global and keeps what was last written to it, so the shooter's pixel
        // has to be set before each call made outside the walk.
        g_fireSolution.shooterX = unit.pixelX();
        g_fireSolution.shooterY = unit.pixelY();
        unit.processOrders();
    }
    // Runs the handler of one order without taking anything from the queue. The result is true
    // when the order is finished and false when the jeep has more to do, which includes having
    // switched to another order.
    static bool runOwnOrder(Unit& unit, UnitOrder order) {
        g_fireSolution.shooterX = unit.pixelX();
        g_fireSolution.shooterY = unit.pixelY();
        return unit.runOrder(order);
    }
    // The same packing carries cells here and pixels in a ground attack, so a caller has to know
    // which of the two its order expects.
    static uint32_t cellPoint(MapCell c) {
        return packOrderPoint(static_cast<uint16_t>(c.x), static_cast<uint16_t>(c.y));
    }
    static uint32_t ownCell(const Unit& unit) {
        return packOrderPoint(static_cast<uint16_t>(unit.cellX), static_cast<uint16_t>(unit.cellY));
    }
    // Counts the riders still aboard, so a rider who gets out takes his rounds out of the sum.
    // Comparisons hold only while the same riders stay seated.
    static int32_t roundsLeft(const Unit& jeep) {
        int32_t rounds = 0;
        for (int32_t i = 0; i < jeep.container.passengerCount; ++i)
            rounds += jeep.container.passengers[i].ammo1;
        return rounds;
    }
    // The jeep's order turned into a counterattack on the attacker from where it stands.
    static void counterattack(JeepUnit& jeep, Unit& attacker) {
        // The fields are written directly, past the queue and past the checks of range, age and
        // crew that the stop order makes. The point is both the centre of the leash and the place
        // to return to.
        jeep.order = ORDER_COUNTERATTACK;
        jeep.orderTarget = unitHandle(&attacker);
        jeep.orderPoint = ownCell(jeep);
    }
};

// --- Starting orders -------------------------------------------------------------------------------

TEST_F(JeepOrdersTest, AnAttackOnTheGroundIsTakenAndEndsAtOnceWithoutAShot) {
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(1, 1));
    ASSERT_TRUE(addRiders(jeep, 2));
    Unit& enemy = makeTarget(TextMap::at(3, 1));
    jeep.order = ORDER_ATTACK_GROUND;
    // A ground attack's point is in pixels, here the centre of the cell the enemy stands on, so a
    // shot fired at it would show in his health.
    jeep.orderPoint = packOrderPoint(static_cast<uint16_t>(centreX(TextMap::at(3, 1))),
                                     static_cast<uint16_t>(centreY(TextMap::at(3, 1))));
    EXPECT_TRUE(jeep.startOrder());
    EXPECT_TRUE(runOwnOrder(jeep, ORDER_ATTACK_GROUND));

    (void)jeep.idle();
    jeep.queueOrderAt(ORDER_ATTACK_GROUND, static_cast<uint16_t>(centreX(TextMap::at(3, 1))),
                      static_cast<uint16_t>(centreY(TextMap::at(3, 1))), nullptr);
    // A second order waits behind the attack, so a single drive can show that the attack ended and
    // made way.
    jeep.queueOrderAt(ORDER_ROTATE, 0, 0, nullptr);
    driveOrders(jeep);
    // The ground attack ended in its first tick and the next order was taken.
    EXPECT_NE(jeep.order, ORDER_ATTACK_GROUND);
    EXPECT_EQ(roundsLeft(jeep), 2 * jw::RIDER_AMMO1);
    EXPECT_EQ(static_cast<int16_t>(enemy.health), enemy.desc->health);
}

// The order is queued with a pixel and kept as a cell: 10 * 32 + 17 = 337 falls in column 10 and 6
// * 32 + 3 = 195 in row 6. The odd remainders show that the pixel is rounded down to its cell.
TEST_F(JeepOrdersTest, AttackMoveAndFormationMoveKeepTheirPointAsACell) {
    for (const UnitOrder order : {ORDER_ATTACK_MOVE, ORDER_MOVE_FORMATION}) {
        JeepUnit& jeep = makeJeep(gw::US, TextMap::at(1, 1));
        jeep.queueOrderAt(order, 10 * 32 + 17, 6 * 32 + 3, nullptr);
        driveOrders(jeep);
        EXPECT_EQ(jeep.order, order);
        EXPECT_EQ(jeep.orderPoint, packOrderPoint(10, 6)) << order;
        deleteUnit(jeep, true);
        runTicks(1); // frees the record
    }
}

TEST_F(JeepOrdersTest, AnAttackOnAUnitGivesEveryRiderTheTarget) {
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(1, 1));
    ASSERT_TRUE(addRiders(jeep, 3));
    Unit& enemy = makeTarget(TextMap::at(12, 1));
    jeep.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &enemy);
    // Queued behind the real attack: after the drive the current order and all three seats must
    // still be on the enemy.
    jeep.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &jeep); // never itself
    driveOrders(jeep);
    ASSERT_EQ(jeep.order, ORDER_ATTACK_UNIT);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(jeep.container.targets[i], &enemy) << i;
}

// The ordered target is four cells away and the other one cell away diagonally, so riders choosing
// by distance would switch. With 20000 hit points both outlive the 60 ticks.
TEST_F(JeepOrdersTest, AnAttackOnAUnitKeepsTheRidersOnItsTargetWhileAnotherIsNearer) {
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(1, 1));
    ASSERT_TRUE(addRiders(jeep, 2));
    Unit& ordered = makeTarget(TextMap::at(5, 1), "fx_gunner", 20000);
    Unit& nearer = makeTarget(TextMap::at(2, 2), "fx_gunner", 20000);
    jeep.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &ordered);
    runTicks(60);
    EXPECT_EQ(jeep.order, ORDER_ATTACK_UNIT);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(jeep.container.targets[i], &ordered) << i;
    // Spent rounds show that the riders were really firing, not just holding the target.
    EXPECT_LT(roundsLeft(jeep), 2 * jw::RIDER_AMMO1);
    (void)nearer;
}

// --- Standing: the idle fight and the counterattack an attacker draws ----------------------------

TEST_F(JeepOrdersTest, StandingRidersFireAtAnEnemyInReach) {
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(1, 1));
    ASSERT_TRUE(addRiders(jeep, 2));
    Unit& enemy = makeTarget(TextMap::at(4, 1), "fx_gunner", 20000); // lives through every round
    runTicks(60);
    EXPECT_LT(roundsLeft(jeep), 2 * jw::RIDER_AMMO1);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(jeep.container.targets[i], &enemy) << i;
    // The riders fight from their seats without changing the jeep's order, so it is still free to
    // take the next one.
    EXPECT_EQ(jeep.order, ORDER_STOP);

    // Holding fire, nobody shoots.
    const int32_t rounds = roundsLeft(jeep);
    (void)jeep.setHoldFire(true);
    // As long a time as before, with the same enemy in reach, so the unchanged rounds come from
    // holding fire.
    runTicks(60);
    EXPECT_EQ(roundsLeft(jeep), rounds);
}

struct CounterattackCase {
    const char* name;
    const char* firstRider; // empty: no riders
    int32_t cells;          // the attacker's distance along the row
    // Ticks since the attacker was noted. An attacker is answered up to an age of 63; at 64 it is
    // too old.
    uint8_t age;
    // State bits added to the jeep before its stop order runs; 0 leaves its state as it was made.
    uint16_t heldState;
    bool manned;
    bool draws;
};

TEST_F(JeepOrdersTest, AnAttackerDrawsACounterattackWithinTheFirstRidersAlarmRange) {
    // The first rider's alarm range decides, not the jeep's own (3 cells).
    const int32_t rifleman = riderAlarmRange(jw::RIFLEMAN);
    const int32_t sniper = riderAlarmRange(jw::SNIPER);
    // Makes a distance of sniper - 1 still larger than the jeep's own range. With a range of 3 the
    // sniper's is at least 5, so an attacker 4 cells away is answered on the rider's range alone.
    ASSERT_GT(sniper, jw::ALARM_RANGE + 1);
    // Puts a distance of sniper + 1 inside the rifleman's range, so only the first rider's kind
    // makes the jeep refuse there. It also keeps the later rows, which use the sniper's range as
    // the distance, well inside the rifleman's.
    ASSERT_GT(rifleman, sniper + 1);
    ASSERT_LE(rifleman + 1, 18); // the attackers must fit on the map
    // The range itself is already too far: an attacker at rifleman - 1 cells is answered, one at
    // exactly rifleman cells is not. From the third rifleman row on, one condition at a time is
    // spoiled.
    const CounterattackCase cases[] = {
        {"inside the rifleman's alarm range", jw::RIFLEMAN, rifleman - 1, 0, 0, true, true},
        {"on the rifleman's alarm range", jw::RIFLEMAN, rifleman, 0, 0, true, false},
        {"inside the sniper's alarm range", jw::SNIPER, sniper - 1, 0, 0, true, true},
        {"beyond the sniper's alarm range", jw::SNIPER, sniper + 1, 0, 0, true, false},
        {"noted 63 ticks ago", jw::RIFLEMAN, sniper, 63, 0, true, true},
        {"noted 64 ticks ago", jw::RIFLEMAN, sniper, 64, 0, true, false},
        {"holding its position", jw::RIFLEMAN, sniper, 0, UNIT_HOLD_POSITION, true, false},
        {"holding fire", jw::RIFLEMAN, sniper, 0, UNIT_HOLD_FIRE, true, false},
        {"without riders", "", 2, 0, 0, true, false},
        {"unmanned", jw::RIFLEMAN, sniper, 0, 0, false, false},
    };
    for (const CounterattackCase& c : cases) {
        JeepUnit& jeep = makeJeep(gw::US, TextMap::at(1, 2), 0, c.manned ? 1 : 0);
        if (c.firstRider[0] != '\0') {
            ASSERT_TRUE(addRiders(jeep, 1, c.firstRider));
            // The second rider is a sniper in each case with riders. In the first case the
            // attacker is beyond his range and is answered all the same, so the shorter range does
            // not hold the jeep back.
            ASSERT_TRUE(addRiders(jeep, 1, jw::SNIPER));
        }
        // The attacker is hidden from the riders: nobody fires, so the jeep answers it.
        Unit& attacker = makeTarget(TextMap::at(1 + c.cells, 2));
        attacker.seenBy = 0;
        jeep.attacker = &attacker;
        jeep.attackerAge = c.age;
        jeep.state |= c.heldState;
        // The stop order reports itself finished when the jeep stays as it is, and unfinished when
        // it has turned into a counterattack.
        const bool finished = runOwnOrder(jeep, ORDER_STOP);
        if (c.draws) {
            EXPECT_FALSE(finished) << c.name;
            EXPECT_EQ(jeep.order, ORDER_COUNTERATTACK) << c.name;
            EXPECT_EQ(unitByHandle(jeep.orderTarget), &attacker) << c.name;
            // The cell where the jeep stands at this moment is remembered, since it is the one it
            // will later drive back to.
            EXPECT_EQ(jeep.orderPoint, ownCell(jeep)) << c.name;
        } else {
            EXPECT_TRUE(finished) << c.name;
            EXPECT_EQ(jeep.order, ORDER_STOP) << c.name;
        }
        // Both units go before the next case, or its jeep would share the field with an old
        // attacker; the tick then frees their records.
        deleteUnit(attacker, true);
        deleteUnit(jeep, true);
        runTicks(1);
    }
}

TEST_F(JeepOrdersTest, AJeepWithoutRidersWhoFireIgnoresItsAttacker) {
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(1, 2));
    Unit& attacker = makeTarget(TextMap::at(4, 2));
    const int32_t x = jeep.pixelX();
    const int32_t y = jeep.pixelY();
    for (int32_t t = 0; t < 100; ++t) {
        // The attacker is noted afresh before each tick. Noted once, it would pass the age limit
        // of 64 during the 100 ticks, and the jeep would ignore it for that reason instead.
        jeep.attacker = &attacker;
        jeep.attackerAge = 0;
        runTicks(1);
        ASSERT_EQ(jeep.order, ORDER_STOP) << t;
    }
    EXPECT_EQ(jeep.pixelX(), x);
    EXPECT_EQ(jeep.pixelY(), y);
}

// --- The counterattack ----------------------------------------------------------------------------

TEST_F(JeepOrdersTest, ACounterattackFightsOnUntilOrdersWait) {
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(1, 2));
    ASSERT_TRUE(addRiders(jeep, 2));
    Unit& attacker = makeTarget(TextMap::at(4, 2));
    // Three cells from the jeep, just like the attacker, so distance alone gives the riders no
    // reason to prefer the attacker.
    Unit& other = makeTarget(TextMap::at(1, 5));
    counterattack(jeep, attacker);
    EXPECT_FALSE(runOwnOrder(jeep, ORDER_COUNTERATTACK));
    EXPECT_EQ(jeep.order, ORDER_COUNTERATTACK);
    // Every rider with a target fights the attacker.
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(jeep.container.targets[i], &attacker) << i;
    EXPECT_NE(jeep.container.targets[0], &other);

    // The move is there just to be waiting: the counterattack gives way to any queued order,
    // although its attacker is alive and in reach.
    jeep.queueOrderAt(ORDER_MOVE, 0, 0, nullptr);
    EXPECT_TRUE(runOwnOrder(jeep, ORDER_COUNTERATTACK));
}

// Each case takes away one thing the counterattack needs. The order then changes into a formation
// move to the remembered cell, a form that order already uses for its point, so the point is
// carried over as it is.
TEST_F(JeepOrdersTest, WithNothingToFightWithTheJeepGoesBackToWhereItWasStruck) {
    struct Case {
        const char* what;
        int32_t riders;
        uint16_t heldState;
        bool attackerGone;
    };
    const Case cases[] = {
        {"no riders", 0, 0, false},
        {"holding fire", 2, UNIT_HOLD_FIRE, false},
        {"holding its position", 2, UNIT_HOLD_POSITION, false},
        {"the attacker gone", 2, 0, true},
    };
    for (const Case& c : cases) {
        JeepUnit& jeep = makeJeep(gw::US, TextMap::at(1, 2));
        ASSERT_TRUE(addRiders(jeep, c.riders));
        Unit& attacker = makeTarget(TextMap::at(4, 2));
        counterattack(jeep, attacker);
        // Not the cell the jeep stands on, which is column 1, row 2: a point replaced by the
        // jeep's own cell would be noticed.
        jeep.orderPoint = cellPoint(TextMap::at(2, 3)); // it was struck there
        const uint32_t point = jeep.orderPoint;
        jeep.state |= c.heldState;
        // Gives the jeep a chase to drop; without it the check for an empty goal would pass even
        // if nothing cleared it.
        jeep.setGoalUnit(GOAL_KIND_FOLLOW, &attacker);
        // The attacker goes before the order runs, so the order is left with a handle to a unit
        // that has been deleted.
        if (c.attackerGone)
            deleteUnit(attacker, true);
        EXPECT_FALSE(runOwnOrder(jeep, ORDER_COUNTERATTACK)) << c.what; // nothing waits: on with the way back
        EXPECT_EQ(jeep.order, ORDER_MOVE_FORMATION) << c.what;
        EXPECT_TRUE(jeep.orderTarget.isNone()) << c.what;
        EXPECT_EQ(jeep.orderPoint, point) << c.what;
        EXPECT_EQ(jeep.goal.kind, GOAL_KIND_NONE) << c.what;
        if (!c.attackerGone)
            deleteUnit(attacker, true);
        deleteUnit(jeep, true);
        runTicks(1);
    }
}

TEST_F(JeepOrdersTest, ACounterattackChasesOnlyWithinTheJeepsAlarmRangeOfWhereItWasStruck) {
    // The attacker is seen but out of the rifles' reach (160 with the bonus): the riders drive at it.
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(1, 2));
    ASSERT_TRUE(addRiders(jeep, 2));
    // Seven cells from the jeep, or 224 pixels, well past the reach of 160.
    Unit& attacker = makeTarget(TextMap::at(8, 2));
    counterattack(jeep, attacker);
    // The jeep stands in column 1 and the range is 3, so the point is in column 4. A distance
    // equal to the range still allows the chase, unlike the alarm range that draws a
    // counterattack.
    const MapCell struck = TextMap::at(1 + jw::ALARM_RANGE, 2);
    jeep.orderPoint = cellPoint(struck); // on the leash's end
    EXPECT_FALSE(runOwnOrder(jeep, ORDER_COUNTERATTACK));
    EXPECT_EQ(jeep.order, ORDER_COUNTERATTACK);
    EXPECT_TRUE(jeep.goal.isUnit(&attacker));

    // Column 5 is four cells from the jeep. The attacker has not moved, so the distance to the
    // point alone turns the jeep back.
    jeep.orderPoint = cellPoint(TextMap::at(2 + jw::ALARM_RANGE, 2)); // one cell beyond it
    EXPECT_FALSE(runOwnOrder(jeep, ORDER_COUNTERATTACK));
    EXPECT_EQ(jeep.order, ORDER_MOVE_FORMATION);
    EXPECT_EQ(jeep.goal.kind, GOAL_KIND_NONE);
}

TEST_F(JeepOrdersTest, ACounterattackDrivesUpToTheAttackerAndReturnsWhenTheFightIsOver) {
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(1, 2));
    ASSERT_TRUE(addRiders(jeep, 2));
    // Seen, beyond the rifles' reach (160 with the bonus) but inside the riders' alarm range.
    Unit& attacker = makeTarget(TextMap::at(8, 2), "fx_gunner", 20000);
    const int32_t startX = jeep.cellX;
    jeep.attacker = &attacker;
    jeep.attackerAge = 0;
    int32_t farthest = 0;
    int32_t rounds = roundsLeft(jeep);
    for (int32_t t = 0; t < 200; ++t) {
        runTicks(1);
        // Holds through all 200 ticks: the attacker is noted just once, but its growing age does
        // not end a counterattack already begun.
        ASSERT_EQ(jeep.order, ORDER_COUNTERATTACK) << t;
        farthest = std::max(farthest, jeep.cellX - startX);
    }
    EXPECT_GT(farthest, 0);                   // it drove toward the attacker
    // From column 1 this allows column 5 at the farthest, three columns short of the attacker.
    EXPECT_LE(farthest, jw::ALARM_RANGE + 1); // on its leash
    EXPECT_LT(roundsLeft(jeep), rounds);      // and fought it
    // The attacker gone, the jeep drives back to where it was struck and stands.
    deleteUnit(attacker, true);
    // Counted again after the fight, so that the last check covers the way back alone.
    rounds = roundsLeft(jeep);
    runTicks(400);
    EXPECT_EQ(jeep.order, ORDER_STOP);
    EXPECT_EQ(jeep.cellX, startX);
    EXPECT_EQ(roundsLeft(jeep), rounds);
}

// --- Moving with the riders firing ------------------------------------------------------------------

TEST_F(JeepOrdersTest, AFormationMoveStopsWhileARiderShootsAndEndsOnArrival) {
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(1, 2));
    ASSERT_TRUE(addRiders(jeep, 2));
    Unit& enemy = makeTarget(TextMap::at(4, 2), "fx_gunner", 20000);
    const MapCell goal = TextMap::at(14, 2);
    jeep.queueOrderAt(ORDER_MOVE_FORMATION, static_cast<uint16_t>(centreX(goal)),
                      static_cast<uint16_t>(centreY(goal)), nullptr);
    runTicks(40);
    EXPECT_EQ(jeep.order, ORDER_MOVE_FORMATION);
    // The enemy three cells away is in reach, so the riders fire and the jeep has not left its
    // column after 40 ticks.
    EXPECT_EQ(jeep.cellX, TextMap::at(1, 2).x); // stopped for the riders to shoot
    EXPECT_LT(roundsLeft(jeep), 2 * jw::RIDER_AMMO1);

    deleteUnit(enemy, true);
    runTicks(600);
    EXPECT_EQ(jeep.order, ORDER_STOP);
    EXPECT_EQ(jeep.cellX, goal.x);
    EXPECT_EQ(jeep.cellY, goal.y);
    // Arrival also clears the goal, so the standing jeep has nothing left to drive to.
    EXPECT_EQ(jeep.goal.kind, GOAL_KIND_NONE);
}

// There is no enemy on the field, so nothing holds the jeep up and the riders arrive with all
// their rounds.
TEST_F(JeepOrdersTest, AnAttackMoveDrivesOnOnceNobodyCanFight) {
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(1, 2));
    ASSERT_TRUE(addRiders(jeep, 2));
    const MapCell goal = TextMap::at(14, 2);
    jeep.queueOrderAt(ORDER_ATTACK_MOVE, static_cast<uint16_t>(centreX(goal)),
                      static_cast<uint16_t>(centreY(goal)), nullptr);
    runTicks(600);
    EXPECT_EQ(jeep.order, ORDER_STOP);
    EXPECT_EQ(jeep.cellX, goal.x);
    EXPECT_EQ(roundsLeft(jeep), 2 * jw::RIDER_AMMO1);
}

// --- The immobile jeep puts its riders out ------------------------------------------------------

TEST_F(JeepOrdersTest, AnImmobileJeepUnloadsTwoCellsAwayInADrawnDirection) {
    // One hit point below the limit for driving makes the jeep immobile from the start, as the
    // next check confirms.
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(8, 5), 0, 1, jw::MOVE_DAMAGE_HP - 1);
    ASSERT_NE(jeep.disabled, 0);
    ASSERT_TRUE(addRiders(jeep, 2));
    // A copy of the generator: nextRandom advances what it is given, and drawing from syncRandom
    // itself would shift the draw the jeep is about to make.
    uint32_t generator = syncRandom;
    // Three bits of the draw, from bit 16 up, give a direction from 0 to 7.
    const uint32_t direction = (nextRandom(generator) >> 16) & 7;
    g_fireSolution.shooterX = jeep.pixelX();
    g_fireSolution.shooterY = jeep.pixelY();
    // The jeep is ticked by itself, so no other unit's draw comes between the copy and its own.
    jeep.tick();
    EXPECT_EQ(jeep.order, ORDER_UNLOAD);
    const MapCell expected{jeep.cellX + 2 * DIRECTION_DX[direction],
                           jeep.cellY + 2 * DIRECTION_DY[direction]};
    EXPECT_EQ(jeep.orderPoint, cellPoint(expected));

    // While it unloads it draws no new place, and its riders walk to the one it drew.
    const uint32_t point = jeep.orderPoint;
    // Stops once the last rider is out; the 400 ticks just keep a jeep that does not unload from
    // looping for ever.
    for (int32_t t = 0; t < 400 && jeep.container.passengerCount > 0; ++t) {
        runTicks(1);
        // The count is read again after the tick, because the order may change as soon as the last
        // rider has left.
        if (jeep.container.passengerCount > 0) {
            ASSERT_EQ(jeep.orderPoint, point) << t;
        }
    }
    EXPECT_EQ(jeep.container.passengerCount, 0);
    runTicks(300);
    int32_t walkers = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (!unit->desc->hasFlag(UDF_SOLDIER) || unit->owner != gw::US)
            continue;
        ++walkers;
        // The larger of the column and row differences is at most 1, so each man ends on the drawn
        // cell or beside it.
        EXPECT_LE(std::max(std::abs(unit->cellX - expected.x), std::abs(unit->cellY - expected.y)), 1);
    }
    EXPECT_EQ(walkers, 2);
}

TEST_F(JeepOrdersTest, AnImmobileJeepNearTheEdgeTakesTheFirstDrawnPlaceInsideTheMap) {
    // In the playable corner only the directions that go neither left nor up lead inside.
    const MapCell corner = TextMap::at(0, 0);
    JeepUnit& jeep = makeJeep(gw::US, corner, 0, 1, jw::MOVE_DAMAGE_HP - 1);
    int32_t outsideDraws = 0;
    // Rounds repeat until one has a draw that falls outside, which is the case under test; 40 is
    // the limit on trying.
    for (int32_t round = 0; round < 40 && outsideDraws == 0; ++round) {
        // Two riders: one gets out in the tick, the other keeps the order going.
        ASSERT_TRUE(addRiders(jeep, 2 - jeep.container.passengerCount));
        // Drops the unloading order of the round before, since a jeep already unloading draws no
        // new place.
        jeep.clearOrders();
        uint32_t generator = syncRandom;
        MapCell expected = corner;
        // Repeats the jeep's own choice on the copy: up to twelve draws, the first inside wins,
        // and the jeep's own cell remains if none is.
        for (int32_t attempt = 0; attempt < 12; ++attempt) {
            const uint32_t d = (nextRandom(generator) >> 16) & 7;
            const MapCell c{corner.x + 2 * DIRECTION_DX[d], corner.y + 2 * DIRECTION_DY[d]};
            // Comparing with the corner is enough, as the right and bottom edges are much more
            // than two cells away.
            if (c.x >= corner.x && c.y >= corner.y) {
                expected = c;
                break;
            }
            ++outsideDraws;
        }
        g_fireSolution.shooterX = jeep.pixelX();
        g_fireSolution.shooterY = jeep.pixelY();
        jeep.tick();
        ASSERT_EQ(jeep.order, ORDER_UNLOAD);
        EXPECT_EQ(jeep.orderPoint, cellPoint(expected)) << "round " << round;
    }
    EXPECT_GT(outsideDraws, 0); // some draw fell outside and was drawn again
}

class JeepSmallFieldTest : public JeepWorld {
  protected:
    // Three playable cells a side: every cell two away from the middle lies in the border.
    JeepSmallFieldTest() : JeepWorld({"...", "...", "..."}) {}
};

TEST_F(JeepSmallFieldTest, AnImmobileJeepWithNoPlaceTwoCellsAwayUnloadsWhereItStands) {
    // The middle of a field with columns and rows 0 to 2: two cells away means -1 or 3 in at least
    // one of them.
    JeepUnit& jeep = makeJeep(gw::US, TextMap::at(1, 1), 0, 1, jeep_world::MOVE_DAMAGE_HP - 1);
    ASSERT_TRUE(addRiders(jeep, 2));
    g_fireSolution.shooterX = jeep.pixelX();
    g_fireSolution.shooterY = jeep.pixelY();
    jeep.tick();
    EXPECT_EQ(jeep.order, ORDER_UNLOAD);
    EXPECT_EQ(jeep.orderPoint,
              packOrderPoint(static_cast<uint16_t>(jeep.cellX), static_cast<uint16_t>(jeep.cellY)));
}

// Each jeep lacks one of the two conditions: the first has riders but can drive, the second cannot
// drive but is empty. Both must still be standing idle after 20 ticks.
TEST_F(JeepOrdersTest, OnlyAnImmobileJeepWithRidersUnloadsByItself) {
    JeepUnit& mobile = makeJeep(gw::US, TextMap::at(2, 2));
    ASSERT_TRUE(addRiders(mobile, 2));
    JeepUnit& empty = makeJeep(gw::US, TextMap::at(8, 2), 0, 1, jw::MOVE_DAMAGE_HP - 1);
    runTicks(20);
    EXPECT_EQ(mobile.order, ORDER_STOP);
    EXPECT_EQ(mobile.container.passengerCount, 2);
    EXPECT_EQ(empty.order, ORDER_STOP);
}

// --- Self-repair and decay ------------------------------------------------------------------------

TEST_F(JeepOrdersTest, OnItsTickOfSixtyFourAJeepMendsOrBurnsByItsHitPoints) {
    // Quarter lines of 80 hit points: 20 and 60.
    struct Case {
        const char* what;
        int32_t health;
        int32_t crew;
        bool enemyInReach;
        int32_t after;
    };
    // The lower line counts as mending and the upper as done: 20 becomes 21, 19 becomes 18, 59
    // becomes 60 and 60 stays. Mending needs a crew and riders who are not firing, while burning
    // goes on without a crew.
    const Case cases[] = {
        {"on the lower quarter line", 20, 1, false, 21},
        {"half", 40, 1, false, 41},
        {"just below three quarters", 59, 1, false, 60},
        {"on three quarters", 60, 1, false, 60},
        {"full", 80, 1, false, 80},
        {"half, unmanned", 40, 0, false, 40},
        {"half, its riders firing", 40, 1, true, 40},
        {"below a quarter", 19, 1, false, 18},
        {"below a quarter, unmanned", 19, 0, false, 18},
        {"one hit point", 1, 1, false, 0},
    };
    for (const Case& c : cases) {
        JeepUnit& jeep = makeJeep(gw::US, TextMap::at(1, 2), 0, c.crew, c.health);
        Unit* enemy = nullptr;
        if (c.enemyInReach) {
            ASSERT_TRUE(addRiders(jeep, 1));
            enemy = &makeTarget(TextMap::at(4, 2), "fx_gunner", 20000); // lives through every round
        }
        // Brings the world to the point where the next tick is the jeep's own of the sixty-four,
        // so the single tick below is the one that changes its hit points.
        alignToPhaseOf(jeep);
        // Makes sure the ticks spent on aligning have not already changed the hit points.
        ASSERT_EQ(static_cast<int16_t>(jeep.health), c.health) << c.what;
        runTicks(1);
        // The last hit point burning away destroys the jeep, so this case asks whether it is alive
        // instead of reading its health.
        if (c.after == 0)
            EXPECT_FALSE(jeep.isAlive()) << c.what;
        else
            EXPECT_EQ(static_cast<int16_t>(jeep.health), c.after) << c.what;
        if (enemy != nullptr)
            deleteUnit(*enemy, true);
        deleteUnit(jeep, true);
        runTicks(1);
    }
}

} // namespace
