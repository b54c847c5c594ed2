// The armoured vehicles' orders: what each start accepts, the idle fight and the counterattack it
// draws, the counterattack's way back, the point attack's one burst, turning on the spot and firing
// on the move.
#include "tests/game/kinds/armour_world.h"

#include "game/units/fire_solution.h"
#include "game/units/move_goal.h"
#include "game/units/unit_registry.h"
#include "game/world/map/visibility.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

namespace aw = armour_world;

// The two helpers enter the order code at different depths: driveOrders goes through
// processOrders, which takes queued orders and looks for an attacker, while runOwnOrder runs the
// step of one given order. Tests using the latter must therefore fill in order, orderTarget and
// orderPoint themselves.
class ArmourOrdersTest : public ArmourWorld {
  protected:
    // The order driver of one unit, outside the world walk, from the unit's own pixel as the walk
    // would aim it.
    static void driveOrders(Unit& unit) {
        // g_fireSolution is global and the order code reads the shooter's position from it.
        // Outside the world walk nobody else sets it for this unit, so it must be written before
        // the call or the aim starts from whatever was left there.
        g_fireSolution.shooterX = unit.pixelX();
        g_fireSolution.shooterY = unit.pixelY();
        unit.processOrders();
    }
    // Runs one order's step directly and drops the result. Tests that check whether the step
    // finished call runOrder themselves, after the same two assignments to g_fireSolution.
    static void runOwnOrder(Unit& unit, UnitOrder order) {
        g_fireSolution.shooterX = unit.pixelX();
        g_fireSolution.shooterY = unit.pixelY();
        (void)unit.runOrder(order);
    }
    // The effective "alarmrange" of the fixture's tank: the pair is the same at every skill.
    int32_t alarmCells() const {
        // The cases place units exactly on the range and one cell to either side of it, so the
        // value must not vary. A spread other than 0 would make base alone the wrong border.
        const ValuePair& pair = desc(ArmourType::TANK).alarmRange;
        EXPECT_EQ(pair.spread, 0);
        return pair.base;
    }
    // Packs a cell the way the orders store it, for comparison with orderPoint or for writing it
    // by hand. It takes cells, not pixels: cell (10, 6) is passed as 10 and 6.
    static uint32_t cellPoint(MapCell c) {
        return packOrderPoint(static_cast<uint16_t>(c.x), static_cast<uint16_t>(c.y));
    }
};

// --- Starting orders -------------------------------------------------------------------------------

TEST_F(ArmourOrdersTest, AttackMoveAndFormationMoveKeepTheirPointAsACell) {
    for (const UnitOrder order : {ORDER_ATTACK_MOVE, ORDER_MOVE_FORMATION}) {
        GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, TextMap::at(1, 1));
        // The queue takes pixels and the started order keeps cells of 32 pixels. The point (337,
        // 195) lies in cell (10, 6); 337 / 32 is about 10.5, so the 17 pixels past the cell's edge
        // also tell rounding down from rounding to the nearest cell.
        tank.queueOrderAt(order, 10 * 32 + 17, 6 * 32 + 3, nullptr);
        driveOrders(tank);
        EXPECT_EQ(tank.order, order);
        EXPECT_EQ(tank.orderPoint, packOrderPoint(10, 6)) << order;
        deleteUnit(tank, true);
        runTicks(1); // frees the record
    }
}

TEST_F(ArmourOrdersTest, AttackUnitIsRefusedWithoutATargetOrAgainstItself) {
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, TextMap::at(1, 1));
    tank.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, nullptr);
    // Both bad orders are waiting before the single pass below, so neither the missing target nor
    // the tank itself may have become the current attack when it ends.
    tank.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &tank);
    driveOrders(tank);
    EXPECT_EQ(tank.order, ORDER_STOP);
    EXPECT_EQ(tank.targets[0], nullptr);
    EXPECT_EQ(tank.targets[1], nullptr);
}

TEST_F(ArmourOrdersTest, AttackUnitAimsBothWeaponsAtTheTarget) {
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, TextMap::at(1, 1));
    // The enemy is 14 cells away, farther than the 10 cells of weapon 1. Starting the order sets
    // both targets all the same; reach is no condition for accepting it.
    Unit& enemy = makeSoldier(1, TextMap::at(15, 1));
    tank.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &enemy);
    driveOrders(tank);
    EXPECT_EQ(tank.order, ORDER_ATTACK_UNIT);
    EXPECT_EQ(tank.targets[0], &enemy);
    EXPECT_EQ(tank.targets[1], &enemy);
}

TEST_F(ArmourOrdersTest, IdleDropsTheTargetsScansAtOnceAndHoldsTheTurretBriefly) {
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, TextMap::at(1, 1));
    Unit& enemy = makeSoldier(1, TextMap::at(15, 1));
    // Every field is first given a value that idle() has to change, so that the checks below
    // cannot pass on the tank's initial state.
    tank.targets[0] = &enemy;
    tank.targets[1] = &enemy;
    tank.scanCountdown = 20;
    tank.turretDelay = 0;
    tank.order = ORDER_ATTACK_UNIT;
    (void)tank.idle();
    EXPECT_EQ(tank.targets[0], nullptr);
    EXPECT_EQ(tank.targets[1], nullptr);
    EXPECT_EQ(tank.scanCountdown, 0);
    EXPECT_GE(tank.turretDelay, 2);
    EXPECT_EQ(tank.order, ORDER_STOP);
    // Idling records the vehicle's own cell as its order point. The counterattack cases below
    // expect the same cell as the place where the vehicle was struck.
    EXPECT_EQ(tank.orderPoint, cellPoint({tank.cellX, tank.cellY}));

    // The delay is raised to a minimum and not overwritten: from 0 it becomes at least 2, while 9
    // stays 9.
    tank.turretDelay = 9; // a longer wait is kept
    (void)tank.idle();
    EXPECT_EQ(tank.turretDelay, 9);
}

// --- The counterattack that the idle order draws ---------------------------------------------------

struct CounterattackCase {
    const char* name;
    int32_t dx;       // the attacker's cell from the tank's, in cells ...
    bool dxFromAlarm; // ... added to the alarm range when set
    // Cells downward. While this is the shorter side, half of it counts: with the alarm range A,
    // going A - 4 across and 6 down gives A - 4 + 3 = A - 1, and 8 down gives A - 4 + 4 = A.
    int32_t dy;
    // Ticks since the attack, written straight into attackerAge. The cases put the border between
    // 63, which still counts as recent, and 64.
    uint8_t age;
    bool holdPosition;
    bool draws;
};

TEST_F(ArmourOrdersTest, AnAttackerDrawsACounterattackOnlyWhenNearRecentAndFree) {
    const int32_t alarm = alarmCells();
    // The diagonal cases go alarm - 4 cells across. With at least 5 that is 1 or more, so the
    // attacker never ends up in the tank's column or left of it.
    ASSERT_GE(alarm, 5);
    ASSERT_LE(alarm + 1, 18); // the attackers must fit on the map
    const CounterattackCase cases[] = {
        {"one cell inside the alarm range", -1, true, 0, 0, false, true},
        {"on the alarm range", 0, true, 0, 0, false, false},
        {"one cell outside the alarm range", 1, true, 0, 0, false, false},
        {"63 ticks ago", 1, false, 0, 63, false, true},
        {"64 ticks ago", 1, false, 0, 64, false, false},
        {"holding position", 1, false, 0, 0, true, false},
        // Octagonal distances: 4 cells fewer across and 6 down is one cell inside, 8 down is on it.
        {"diagonal, one cell inside", -4, true, 6, 0, false, true},
        {"diagonal, on the alarm range", -4, true, 8, 0, false, false},
    };
    for (const CounterattackCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MapCell home = TextMap::at(0, 2);
        GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, home);
        const int32_t dx = c.dxFromAlarm ? alarm + c.dx : c.dx;
        Unit& enemy = makeSoldier(1, {home.x + dx, home.y + c.dy});
        if (c.holdPosition) {
            ASSERT_TRUE(tank.setHoldPosition(true));
        }
        // The attack is written by hand instead of being fired, and no tick passes before the
        // orders are driven. Distance and age are thus exactly those of the case.
        tank.attacker = &enemy;
        tank.attackerAge = c.age;

        // Nothing is queued, so the tank stands under ORDER_STOP and it is the idle order that
        // decides whether to strike back.
        driveOrders(tank);
        if (c.draws) {
            EXPECT_EQ(tank.order, ORDER_COUNTERATTACK);
            EXPECT_EQ(tank.orderTarget, unitHandle(&enemy));
            EXPECT_EQ(tank.orderPoint, cellPoint(home)); // where it was struck
        } else {
            EXPECT_EQ(tank.order, ORDER_STOP);
        }
        // All cases share the same home cell. Both units go and a tick runs to free their records
        // before the next pair is made.
        deleteUnit(tank, true);
        deleteUnit(enemy, true);
        runTicks(1);
    }
}

TEST_F(ArmourOrdersTest, AnAttackerKilledSinceDrawsNoCounterattack) {
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, TextMap::at(0, 2));
    Unit& enemy = makeSoldier(1, TextMap::at(2, 2));
    // Two cells away and 0 ticks old, this attack would draw a counterattack from a living enemy.
    // Its death is the only thing left to prevent it.
    tank.attacker = &enemy;
    tank.attackerAge = 0;
    killUnit(enemy, 0, 0);
    driveOrders(tank);
    EXPECT_EQ(tank.order, ORDER_STOP);
}

TEST_F(ArmourOrdersTest, AnUnmannedVehicleStaysIdleWhenAttacked) {
    // The last argument is the crew, here nobody. The attacker is as near and as recent as in the
    // cases that do draw a counterattack, so the empty vehicle is what makes the difference.
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, TextMap::at(0, 2), 0, 0);
    Unit& enemy = makeSoldier(1, TextMap::at(2, 2));
    tank.attacker = &enemy;
    tank.attackerAge = 0;
    driveOrders(tank);
    EXPECT_EQ(tank.order, ORDER_STOP);
}

// --- The counterattack's course --------------------------------------------------------------------

struct ChaseCase {
    const char* name;
    int32_t strikeDx; // the struck cell from the tank's cell; relative to the alarm range when set
    bool fromAlarmRange;
    bool queued; // another order waits behind the counterattack
    UnitOrder orderAfter;
    // The expected result of runOrder. It is separate from orderAfter: with another order waiting
    // the step reports itself finished even while the order is still ORDER_COUNTERATTACK.
    bool finished;
};

// The chase is measured from the struck cell to the tank, not to the enemy. Exactly on the alarm
// range it goes on, although an attacker at that same distance is already too far away to draw a
// counterattack in the first place.
TEST_F(ArmourOrdersTest, AChaseBeyondTheAlarmRangeTurnsIntoTheMoveBack) {
    const int32_t alarm = alarmCells();
    const ChaseCase cases[] = {
        {"chasing near the struck cell", 0, false, false, ORDER_COUNTERATTACK, false},
        {"chasing on the alarm range", 0, true, false, ORDER_COUNTERATTACK, false},
        {"chasing one cell beyond", 1, true, false, ORDER_MOVE_FORMATION, false},
        {"near, with an order waiting", 0, false, true, ORDER_COUNTERATTACK, true},
        {"beyond, with an order waiting", 1, true, true, ORDER_MOVE_FORMATION, true},
    };
    for (const ChaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MapCell home = TextMap::at(0, 2);
        GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, home);
        // Unseen, so out of reach of both weapons: the tank must close in.
        Unit& enemy = makeSoldier(1, TextMap::at(2, 9));
        // The struck cell is shifted instead of driving the tank away from it. With strikeDx 1 it
        // lies alarm + 1 cells east of the tank, as if the tank had chased that far west.
        const MapCell struck = {home.x + (c.fromAlarmRange ? alarm + c.strikeDx : c.strikeDx), home.y};
        tank.order = ORDER_COUNTERATTACK;
        tank.orderTarget = unitHandle(&enemy);
        tank.orderPoint = cellPoint(struck);
        if (c.queued)
            tank.queueOrderAt(ORDER_ROTATE, 0, 0, nullptr);

        // Same preparation as in runOwnOrder, written out because the result of runOrder is
        // checked here.
        g_fireSolution.shooterX = tank.pixelX();
        g_fireSolution.shooterY = tank.pixelY();
        EXPECT_EQ(tank.runOrder(ORDER_COUNTERATTACK), c.finished);
        EXPECT_EQ(tank.order, c.orderAfter);
        if (c.orderAfter == ORDER_COUNTERATTACK) {
            EXPECT_TRUE(tank.goal.isUnit(&enemy)) << "closing in on the attacker";
        } else {
            // The change to the move back clears the target but keeps orderPoint. Both orders hold
            // a cell there, so the struck cell becomes the destination without any conversion.
            EXPECT_TRUE(tank.orderTarget.isNone());
            EXPECT_EQ(tank.orderPoint, cellPoint(struck)) << "back to where it was struck";
            // The step that changes the order leaves no goal behind. The next run, now as a
            // formation move, sets it, as TheMoveBackHeadsForTheStruckCell shows.
            EXPECT_EQ(tank.goal.kind, GOAL_KIND_NONE);
        }
        // Empties the tank's order queue, where two of the cases put a rotate, before the tank
        // itself is deleted.
        g_orderPool.clear(tank.orderQueue);
        deleteUnit(tank, true);
        deleteUnit(enemy, true);
        runTicks(1);
    }
}

TEST_F(ArmourOrdersTest, TheMoveBackHeadsForTheStruckCell) {
    const MapCell home = TextMap::at(0, 2);
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, home);
    const MapCell struck = TextMap::at(alarmCells() + 1, 2);
    tank.order = ORDER_COUNTERATTACK;
    tank.orderTarget = UNIT_HANDLE_NONE; // the attacker is gone
    tank.orderPoint = cellPoint(struck);
    // Two runs are needed: the first only turns the counterattack into ORDER_MOVE_FORMATION, the
    // second acts on that order and sets the goal from the kept point.
    runOwnOrder(tank, ORDER_COUNTERATTACK);
    ASSERT_EQ(tank.order, ORDER_MOVE_FORMATION);
    runOwnOrder(tank, ORDER_MOVE_FORMATION);
    EXPECT_TRUE(tank.goal.isPoint(struck.x, struck.y));
}

TEST_F(ArmourOrdersTest, HoldFireOrHoldPositionEndsTheCounterattackAtOnce) {
    for (const bool holdFire : {true, false}) {
        SCOPED_TRACE(holdFire ? "hold fire" : "hold position");
        const MapCell home = TextMap::at(0, 2);
        GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, home);
        Unit& enemy = makeSoldier(1, TextMap::at(2, 9));
        // Apart from this switch the setup is the first chase case, in which the counterattack
        // goes on. The enemy is alive and unseen in the same cell.
        ASSERT_TRUE(holdFire ? tank.setHoldFire(true) : tank.setHoldPosition(true));
        tank.order = ORDER_COUNTERATTACK;
        tank.orderTarget = unitHandle(&enemy);
        // The struck cell is the tank's own, so the distance is 0 and the alarm range cannot be
        // what ends the counterattack.
        tank.orderPoint = cellPoint(home);
        runOwnOrder(tank, ORDER_COUNTERATTACK);
        EXPECT_EQ(tank.order, ORDER_MOVE_FORMATION);
        EXPECT_EQ(tank.targets[0], nullptr) << "no target was taken";
        deleteUnit(tank, true);
        deleteUnit(enemy, true);
        runTicks(1);
    }
}

// --- Turning on the spot ---------------------------------------------------------------------------

struct RotateCase {
    const char* name;
    int32_t pointDx, pointDy; // pixels from the tank's own pixel
    // Starting direction, given to both the hull and its wanted direction. The scale has 32 steps,
    // clockwise on the map: 0 is east, 8 south and 16 west.
    uint8_t body;
    bool disabled;
    bool finished;
    // Compared only when the order goes on; in the finished cases it merely names the direction of
    // the point. Example: 100 across and 5 down is about 3 degrees, a quarter of a step of 11.25
    // degrees, and so gives 0.
    int32_t wanted; // the hull's wanted direction afterwards
};

TEST_F(ArmourOrdersTest, RotateTurnsTheHullTowardThePointAndEndsWhenItPointsThere) {
    const RotateCase cases[] = {
        {"behind: turns", -100, 0, 0, false, false, 16},
        {"south-east: turns", 50, 50, 0, false, false, 4},
        {"just off a step: rounds to the nearer", 100, 5, 8, false, false, 0},
        {"already pointing", 0, 80, 8, false, true, 8},
        {"disabled ends at once", -100, 0, 0, true, true, 16},
    };
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(c.name);
        GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, TextMap::at(5, 5));
        tank.body = c.body;
        tank.wanted = c.body;
        tank.disabled = c.disabled ? 1 : 0;
        // Unlike the moves above, the rotate is given a point relative to the tank's pixel. Five
        // cells of 32 pixels lie to the tank's left, so 100 pixels west does not go below zero and
        // wrap in the cast.
        tank.queueOrderAt(ORDER_ROTATE, static_cast<uint16_t>(tank.pixelX() + c.pointDx),
                          static_cast<uint16_t>(tank.pixelY() + c.pointDy), nullptr);
        driveOrders(tank);
        // A rotate that is done falls back to ORDER_STOP within the same pass; one that still has
        // to turn stays current.
        EXPECT_EQ(tank.order, c.finished ? ORDER_STOP : ORDER_ROTATE);
        if (!c.finished) {
            EXPECT_EQ(tank.wanted, c.wanted);
        }
        EXPECT_EQ(tank.body, c.body) << "the order only sets the wanted direction";
        deleteUnit(tank, true);
        runTicks(1);
    }
}

TEST_F(ArmourOrdersTest, AnAttackerTurnsARotateIntoACounterattack) {
    const MapCell home = TextMap::at(5, 5);
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, home);
    Unit& enemy = makeSoldier(1, TextMap::at(8, 5));
    tank.attacker = &enemy;
    tank.attackerAge = 0;
    // Disabled, the rotate alone would end at once.
    tank.disabled = 1;
    tank.queueOrderAt(ORDER_ROTATE, static_cast<uint16_t>(tank.pixelX() + 100),
                      static_cast<uint16_t>(tank.pixelY()), nullptr);
    // The rotate would finish in this very pass, so finding a counterattack afterwards shows that
    // the attack takes precedence over the order's own end.
    driveOrders(tank);
    EXPECT_EQ(tank.order, ORDER_COUNTERATTACK);
    EXPECT_EQ(tank.orderTarget, unitHandle(&enemy));
    // The rotate's pixel point has been replaced by the tank's own cell, which the move back will
    // need.
    EXPECT_EQ(tank.orderPoint, cellPoint(home));
}

// --- Standing, moving in formation and attack-moving, tick by tick ---------------------------------

TEST_F(ArmourOrdersTest, HoldingFireTheIdleVehicleFreesItsTurret) {
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, TextMap::at(1, 1));
    // The enemy is three cells away and gets seen through revealFog below, so holding fire is the
    // only reason left not to shoot. Its 1000 health must come out untouched.
    Unit& enemy = makeUnit(rifleman(), 1, TextMap::at(4, 1), 0, 1000);
    ASSERT_TRUE(tank.setHoldFire(true));
    // A leftover aim. The idle order has to give it up, since a vehicle holding fire picks no
    // target that would overwrite it.
    tank.wantedTurretDir = 5;
    tank.revealFog();
    runTicks(60);
    EXPECT_EQ(tank.order, ORDER_STOP);
    EXPECT_EQ(tank.wantedTurretDir, TURRET_FREE);
    EXPECT_EQ(tank.targets[0], nullptr);
    EXPECT_EQ(tank.ammo1, aw::AMMO1);
    EXPECT_EQ(enemy.health, 1000);
}

TEST_F(ArmourOrdersTest, TheIdleSelfPropelledGunTurnsItsHullToItsGunsTarget) {
    const MapCell home = TextMap::at(5, 1);
    GunVehicleUnit& samo = makeArmour(ArmourType::SAMO, 0, home);
    // Due south, in reach of weapon 1 only; shown to the samo's side by other eyes.
    const MapCell far = {home.x, home.y + 8};
    Unit& enemy = makeUnit(rifleman(), 1, far, 0, 1000);
    // Stops at the first shot, so the checks below describe the vehicle as it was when it fired.
    // If it never fires, 120 ticks end the loop and the ammunition check fails.
    for (int32_t t = 0; t < 120 && samo.ammo1 == aw::AMMO1; ++t) {
        // Repeated before every tick so that the enemy is in sight whenever a scan comes due.
        revealCircleForOwner(far.x, far.y, 2, 0);
        runTicks(1);
    }
    EXPECT_EQ(samo.targets[0], &enemy);
    EXPECT_EQ(samo.targets[1], nullptr);
    EXPECT_EQ(samo.wanted, 8);
    // The loop ended with the first shot, and the hull is at 8, due south, by then: the gun waited
    // until the hull had come round.
    EXPECT_EQ(samo.body, 8);
    EXPECT_LT(samo.ammo1, aw::AMMO1) << "weapon 1 fired once the hull pointed at the enemy";
    EXPECT_EQ(samo.order, ORDER_STOP);
}

// Letting someone out, the vehicle still scans and fires where its weapons already point, but its
// turret is not sent toward a target; the idle order that follows aims it.
TEST_F(ArmourOrdersTest, LettingOneOutLeavesTheTurretWhereItIsAimed) {
    const MapCell home = TextMap::at(5, 1);
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, home);
    const MapCell far = {home.x, home.y + 6}; // due south: direction 8, in reach of the main gun
    Unit& enemy = makeUnit(rifleman(), 1, far, 0, 1000);
    enemy.seenBy = 0x0F;
    revealCircleForOwner(far.x, far.y, 2, 0);
    // Makes a scan due in the very first tick, so that the free turret below cannot be explained
    // by the enemy not having been looked for yet.
    tank.scanCountdown = 0;
    // Nobody aboard has the order's record id: the order ends in its first tick, after the weapons.
    tank.order = ORDER_LET_ONE_OUT;
    tank.orderTarget = UnitHandle{0xFFFF};
    runTicks(1);
    ASSERT_EQ(tank.order, ORDER_STOP);
    EXPECT_EQ(tank.wantedTurretDir, TURRET_FREE);
    revealCircleForOwner(far.x, far.y, 2, 0);
    // The second tick runs the idle order with the same enemy in the same place, and now the
    // turret is sent to direction 8.
    runTicks(1);
    EXPECT_EQ(tank.targets[0], &enemy);
    EXPECT_EQ(tank.wantedTurretDir, 8);
}

TEST_F(ArmourOrdersTest, MovesThatFightOnTheWayEndAtTheirPoint) {
    for (const UnitOrder order : {ORDER_ATTACK_MOVE, ORDER_MOVE_FORMATION}) {
        SCOPED_TRACE(order);
        GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, TextMap::at(0, 1));
        const MapCell end = TextMap::at(5, 3);
        tank.queueOrderAt(order, static_cast<uint16_t>(centreX(end)), static_cast<uint16_t>(centreY(end)),
                          nullptr);
        runTicks(1);
        // Makes sure that the move was accepted. Without this a refused order would skip the loop
        // below and still satisfy the check for ORDER_STOP.
        ASSERT_EQ(tank.order, order);
        // The limit of 400 ticks turns a vehicle that never arrives into a failed check instead of
        // an endless loop.
        for (int32_t t = 0; t < 400 && tank.order == order; ++t)
            runTicks(1);
        EXPECT_EQ(tank.order, ORDER_STOP);
        EXPECT_EQ(MapCell(tank.cellX, tank.cellY), end);
        EXPECT_EQ(tank.goal.kind, GOAL_KIND_NONE);
        deleteUnit(tank, true);
        runTicks(1);
    }
}

struct MoveFightCase {
    // Also becomes the last part of the test's name through the function given to
    // INSTANTIATE_TEST_SUITE_P, so it must be unique and consist of letters, digits or
    // underscores.
    const char* name;
    UnitOrder order;
    bool holdFire;
};
// GoogleTest finds this overload by the argument's type and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const MoveFightCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case on a battlefield of its own: what one tank revealed must not show the enemy to the next.
class ArmourMoveFightTest : public ArmourWorld, public testing::WithParamInterface<MoveFightCase> {};

TEST_P(ArmourMoveFightTest, StopsForAnEnemyThatComesInReachUnlessHoldingFire) {
    const MoveFightCase& c = GetParam();
    const MapCell start = TextMap::at(0, 1);
    const MapCell end = TextMap::at(18, 1);
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, start);
    // Beside the way, out of sight at the start: the tank sees it only on the move.
    const MapCell beside = TextMap::at(9, 3);
    Unit& enemy = makeUnit(rifleman(), 1, beside, 0, 1000);
    if (c.holdFire) {
        ASSERT_TRUE(tank.setHoldFire(true));
    }
    tank.queueOrderAt(c.order, static_cast<uint16_t>(centreX(end)), static_cast<uint16_t>(centreY(end)),
                      nullptr);
    for (int32_t t = 0; t < 200; ++t) {
        runTicks(1);
        // Uncovers the surroundings of the cell just reached, so that the next tick can find the
        // enemy from there. The tank's row passes two rows above it.
        tank.revealFog();
    }
    // Stopping to fight does not replace the order. It stays current with its point kept, while
    // only the goal and the moving flag are dropped, and so the vehicle can drive on later.
    EXPECT_EQ(tank.order, c.order);
    if (c.holdFire) {
        EXPECT_EQ(tank.ammo1, aw::AMMO1);
        EXPECT_EQ(tank.wantedTurretDir, TURRET_FREE);
        EXPECT_GT(tank.cellX, beside.x) << "it drove on past the enemy";
        return;
    }
    EXPECT_LT(tank.ammo1, aw::AMMO1);
    EXPECT_GT(tank.cellX, start.x) << "it set out";
    EXPECT_LT(tank.cellX, beside.x) << "and stopped to fight";
    EXPECT_EQ(tank.goal.kind, GOAL_KIND_NONE);
    EXPECT_EQ(tank.state & UNIT_MOVING, 0);
    // With the enemy gone the vehicle drives on to its point.
    killUnit(enemy, 0, 0);
    // No new order is given here. Passing the enemy's column shows that the kept order set out
    // again by itself.
    runTicks(200);
    EXPECT_GT(tank.cellX, beside.x);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ArmourMoveFightTest,
    testing::Values(MoveFightCase{"AttackMove", ORDER_ATTACK_MOVE, false},
                    MoveFightCase{"FormationMove", ORDER_MOVE_FORMATION, false},
                    MoveFightCase{"AttackMoveHoldingFire", ORDER_ATTACK_MOVE, true},
                    MoveFightCase{"FormationMoveHoldingFire", ORDER_MOVE_FORMATION, true}),
    [](const testing::TestParamInfo<MoveFightCase>& info) { return std::string(info.param.name); });

TEST_F(ArmourOrdersTest, AUnitAttackEndsWhenTheTargetIsDead) {
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, TextMap::at(1, 1));
    Unit& enemy = makeSoldier(1, TextMap::at(5, 1), 10);
    tank.revealFog();
    tank.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &enemy);
    runTicks(1);
    ASSERT_EQ(tank.order, ORDER_ATTACK_UNIT);
    for (int32_t t = 0; t < 300 && tank.order == ORDER_ATTACK_UNIT; ++t) {
        runTicks(1);
        tank.revealFog();
    }
    EXPECT_FALSE(enemy.isAlive());
    EXPECT_EQ(tank.order, ORDER_STOP);
    EXPECT_EQ(tank.goal.kind, GOAL_KIND_NONE);
    EXPECT_EQ(tank.targets[0], nullptr);
    // How many shots the kill took does not matter, so the count is noted after the kill and only
    // compared with itself 100 ticks later.
    const uint16_t ammo = tank.ammo1;
    runTicks(100);
    EXPECT_EQ(tank.ammo1, ammo) << "nothing more is fired at the wreck";
}

// --- Whole ticks -----------------------------------------------------------------------------------

TEST_F(ArmourOrdersTest, APointAttackFiresOneBurstAndEndsWithItsLastShot) {
    // Weapon 1 of the fixture's tank fires bursts of 3 here; the point lies ahead, in range.
    GunVehicleDesc& tankDesc = desc(ArmourType::TANK);
    // Each pair is a base and a spread; a spread of 0 makes the shots and ticks exact. The 4 ticks
    // between shots and the 200 between bursts keep a second burst clearly apart from the first.
    tankDesc.weapon1.burstShots = {3, 0};
    tankDesc.weapon1.reloadTime = {4, 0};
    tankDesc.weapon1.burstReloadTime = {200, 0};
    const MapCell home = TextMap::at(1, 4);
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, home);
    // Six cells of 32 pixels are 192 pixels due east, well within the 10 cells of weapon 1, so the
    // tank has no need to drive.
    const int32_t pointX = centreX(home) + 6 * 32;
    const int32_t pointY = centreY(home);
    tank.queueOrderAt(ORDER_ATTACK_GROUND, static_cast<uint16_t>(pointX), static_cast<uint16_t>(pointY),
                      nullptr);

    int32_t shots = 0;
    // A value of -1 means that the order is still running and keeps the loop going. An order
    // refused at once would leave 0 here and fail the check for 3.
    int32_t shotsWhenEnded = -1;
    for (int32_t t = 0; t < 400 && shotsWhenEnded < 0; ++t) {
        runTicks(1);
        shots = aw::AMMO1 - tank.ammo1;
        if (tank.order != ORDER_ATTACK_GROUND)
            shotsWhenEnded = shots;
        else
            EXPECT_LT(shots, 3) << "the third shot ends the order in its own tick";
    }
    EXPECT_EQ(shotsWhenEnded, 3);
    // Longer than the 200 ticks between bursts, so a tank still firing at the point would have
    // begun its second burst by now.
    runTicks(250);
    EXPECT_EQ(aw::AMMO1 - tank.ammo1, 3) << "nothing more was fired at the point";
}

TEST_F(ArmourOrdersTest, APointAttackWithoutAmmunitionEndsAtOnce) {
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, TextMap::at(1, 4));
    tank.ammo1 = 0;
    tank.queueOrderAt(ORDER_ATTACK_GROUND, static_cast<uint16_t>(tank.pixelX() + 100),
                      static_cast<uint16_t>(tank.pixelY()), nullptr);
    runTicks(1); // inside the world walk: the aims see the tank's own ammunition
    EXPECT_EQ(tank.order, ORDER_STOP);
    EXPECT_EQ(tank.goal.kind, GOAL_KIND_NONE);
}

TEST_F(ArmourOrdersTest, AVehicleShortOfItsFightingCrewGivesUpAnAttackAtOnce) {
    for (const UnitOrder order : {ORDER_ATTACK_GROUND, ORDER_ATTACK_UNIT}) {
        SCOPED_TRACE(order);
        // One man short of the full crew is already too few to attack. The ammunition is left
        // full, so it cannot be the reason for giving up.
        GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, TextMap::at(1, 4), 0, aw::CREW - 1);
        ASSERT_FALSE(tank.canAttack());
        Unit& enemy = makeUnit(rifleman(), 1, TextMap::at(4, 4), 0, 1000);
        tank.revealFog();
        // Both orders get the enemy's pixel, but only the unit attack gets the enemy itself. The
        // ground attack must be given up for want of crew although its point is three cells away.
        tank.queueOrderAt(order, static_cast<uint16_t>(enemy.pixelX()), static_cast<uint16_t>(enemy.pixelY()),
                          order == ORDER_ATTACK_UNIT ? &enemy : nullptr);
        runTicks(1);
        EXPECT_EQ(tank.order, ORDER_STOP);
        // Goes on under the idle order, which would otherwise pick a target by itself: the visible
        // enemy must not draw a shot from either weapon there.
        runTicks(60);
        EXPECT_EQ(tank.ammo1, aw::AMMO1);
        EXPECT_EQ(tank.ammo2, aw::AMMO2);
        deleteUnit(tank, true);
        deleteUnit(enemy, true);
        runTicks(1);
    }
}

TEST_F(ArmourOrdersTest, APointOutOfRangeIsDrivenTo) {
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, TextMap::at(0, 4));
    const MapCell far = TextMap::at(17, 4); // 17 cells: beyond the 10 cells of weapon 1
    tank.queueOrderAt(ORDER_ATTACK_GROUND, static_cast<uint16_t>(centreX(far)),
                      static_cast<uint16_t>(centreY(far)), nullptr);
    runTicks(1); // inside the world walk: the aims see the tank's own ammunition
    // Being out of range does not end the order. It stays current and sets the point's cell as its
    // goal in the first tick.
    EXPECT_EQ(tank.order, ORDER_ATTACK_GROUND);
    EXPECT_TRUE(tank.goal.isPoint(far.x, far.y));
}

TEST_F(ArmourOrdersTest, AMovingTankFiresItsTurretWhileTheHullKeepsItsCourse) {
    const MapCell start = TextMap::at(0, 1);
    const MapCell end = TextMap::at(18, 1);
    GunVehicleUnit& tank = makeArmour(ArmourType::TANK, 0, start);
    // Off the road, to the south-east: within sight and within weapon 1's range.
    Unit& enemy = makeUnit(rifleman(), 1, TextMap::at(4, 4), 0, 1000);
    tank.revealFog();
    tank.queueOrderAt(ORDER_MOVE, static_cast<uint16_t>(centreX(end)), static_cast<uint16_t>(centreY(end)),
                      nullptr);

    bool fired = false;
    bool turretAside = false;
    int32_t scansOnTheMove = 0;
    // Remembers the countdown from one tick to the next. It runs down between scans, so a value
    // higher than the last one means that a scan has just taken place and set it anew.
    uint16_t countdown = tank.scanCountdown;
    for (int32_t t = 0; t < 150; ++t) {
        // Read before the tick because the scan inside it acts on the state the tank entered with.
        // This leaves out scans made while the tank was still standing.
        const bool wasMoving = (tank.state & UNIT_MOVING) != 0;
        runTicks(1);
        tank.revealFog();
        EXPECT_EQ(tank.order, ORDER_MOVE);
        EXPECT_EQ(tank.body, 0) << "the hull keeps heading east";
        EXPECT_EQ(tank.wanted, 0) << "nothing turns the hull toward the enemy";
        if (wasMoving && tank.scanCountdown > countdown) {
            // A scan on the move: the hull gun takes nobody off its course.
            ++scansOnTheMove;
            EXPECT_EQ(tank.targets[0], &enemy);
            EXPECT_EQ(tank.targets[1], nullptr);
        }
        countdown = tank.scanCountdown;
        // The hull is checked to stay at 0 throughout, so any other turret direction means that
        // the turret points away from the course.
        if (tank.turretDir != 0)
            turretAside = true;
        fired = fired || tank.ammo1 < aw::AMMO1;
    }
    EXPECT_TRUE(fired) << "weapon 1 fired on the move";
    EXPECT_TRUE(turretAside) << "the turret turned toward the enemy";
    // The target checks in the loop run only when such a scan is noticed. Without this count they
    // could all be skipped and the test would still pass.
    EXPECT_GT(scansOnTheMove, 0);
    EXPECT_GT(tank.cellX, start.x + 3) << "and the tank kept moving";
    EXPECT_EQ(tank.order, ORDER_MOVE);
}

} // namespace
