// The turret: its link to the huge unit and its place on the map, turning within its arc, the target
// scan, the weapons and their change, the plane lead, the barrels, the orders and actions, repair,
// hits, its wreck, and its fields in the world digest.
#include "tests/game/kinds/turret_world.h"

#include "engine/random/random.h"
#include "engine/text/tokenizer.h"
#include "game/kinds/avia.h"
#include "game/kinds/trains/turret_link.h"
#include "game/units/shot.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_queries.h"
#include "game/world/mission/players.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {
namespace tw = train_world;
namespace uw = turret_world;

constexpr int32_t COLUMN = 12; // text column of the trains' centres

// Walks the chain by nextInList and compares addresses, so another unit of the same kind does not
// count. An empty chain gives false.
bool listedIn(Unit* list, const Unit* unit) {
    for (Unit* u = list; u != nullptr; u = u->nextInList)
        if (u == unit)
            return true;
    return false;
}

// The fixture adds a turret that can act at once and two helpers for turning tests: turnPath
// records what the turret does, steps builds the path it is compared with.
class TurretUnitTest : public TurretWorld {
  protected:
    static int32_t cx() { return cellMiddle(COLUMN); }
    static int32_t cy() { return cellMiddle(uw::ROW); }

    // A turret of ours at the usual place, ready to fire and to scan at once.
    TurretUnit& ready() {
        TurretUnit& turret = turretAt(tw::US, cx(), cy());
        // A fresh FireTimer leaves no reload to wait for, and a countdown of 0 makes the next
        // chooseTargets scan. Tests that check a shot or a target after one tick depend on both.
        turret.timer = FireTimer{};
        turret.scanCountdown = 0;
        return turret;
    }

    // The directions a turret passes through on the way to `wanted`, one turning call after another,
    // until it stops turning (at most `calls` calls).
    static std::vector<int32_t> turnPath(TurretUnit& turret, int32_t from, int32_t wanted, int32_t calls) {
        turret.setDirection(from);
        // Written after setDirection so that the direction asked for here is the one that stands
        // when the turning begins.
        turret.wantedDirection = static_cast<uint8_t>(wanted);
        // Without a delay left over from an earlier path, the first call below can already take a
        // step.
        turret.turnDelay = 0;
        std::vector<int32_t> path{from};
        for (int32_t i = 0; i < calls; ++i) {
            turret.turnTowardWanted();
            // Calls that merely wait out the turn delay leave the direction as it was and add
            // nothing, so the path holds the steps and not their timing. The timing has its own
            // test.
            if (turret.direction != path.back())
                path.push_back(turret.direction);
            // The flag goes off when the wanted direction is reached, and also when it cannot be
            // reached. In the second case the path is just the starting direction.
            if ((turret.state & UNIT_TURNING) == 0)
                break;
        }
        return path;
    }

    // Builds the expected path by stepping round the 32 directions, both ends included. steps(30,
    // 2, 1) gives 30, 31, 0, 1, 2. The step must lead to `to`, as 1 and -1 do; a step of 0 between
    // two different directions would not end.
    static std::vector<int32_t> steps(int32_t from, int32_t to, int32_t step) {
        std::vector<int32_t> path{from};
        for (int32_t d = from; d != to;) {
            // The mask wraps both ways: 31 + 1 becomes 0, and 0 - 1 becomes 31.
            d = (d + step) & 31;
            path.push_back(d);
        }
        return path;
    }
};

// --- Link and place ----------------------------------------------------------------------------------

TEST_F(TurretUnitTest, TheEngineMakesALinkedTurretOnItsCentreFacingItsDefault) {
    // The train is built directly here, without ready(), so the checks see the state the link
    // itself leaves behind.
    TrainConsist& train = makeTrain({"fx_engine"}, tw::US, cx(), cy(), TRAIN_TOWARD_INCREASING_X);
    HugeUnit& engine = *train.head;
    TurretUnit& turret = turretOf(engine);
    EXPECT_EQ(turret.huge, &engine);
    EXPECT_EQ(turret.index, 0);
    EXPECT_EQ(turret.direction, 16); // the middle of the full circle
    EXPECT_EQ(turret.wantedDirection, 16);
    EXPECT_EQ(turret.barrelCount(), turretKind().barrelCount);
    int32_t x = 0, y = 0;
    turret.pixelPosition(x, y);
    EXPECT_EQ(x, cx());
    EXPECT_EQ(y, cy());
    EXPECT_EQ(turret.pixelX(), cx());
    EXPECT_EQ(turret.pixelY(), cy());
    // Registered on its cell: the square queries find it unless they leave turrets out.
    EXPECT_TRUE(listedIn(unitsInSquare(turret.cellX, turret.cellY, 1, false), &turret));
    // The last argument is what leaves turrets out of the query; the square is the same as in the
    // check above.
    EXPECT_FALSE(listedIn(unitsInSquare(turret.cellX, turret.cellY, 1, true), &turret));

    // A unit of another class is left alone by the links.
    Unit& soldier = makeSoldier("fx_walker", tw::US, cellMiddle(3), cy());
    const uint8_t cellXBefore = static_cast<uint8_t>(soldier.cellX);
    // Both calls take a plain Unit and must do nothing for one that is not a turret. The cell is
    // compared because linking would have moved the soldier to the engine's place.
    linkTurretToHuge(soldier, engine, 0);
    setTurretDirection(soldier, 5);
    EXPECT_EQ(static_cast<uint8_t>(soldier.cellX), cellXBefore);
    EXPECT_EQ(asTurret(&soldier), nullptr);
}

TEST_F(TurretUnitTest, AtTheBorderTheTurretTakesTheHugeUnitsCell) {
    struct Case {
        const char* name;
        int32_t x, y; // the engine's centre, map pixels
        bool border;
    };
    // The border is 4 cells wide, so the last column inside it is width - 1 - 4 = width - 5. The 9
    // pixels put the centre off the middle of its cell: the sub-position is then 9 * 256 = 2304
    // and cannot be mistaken for the 16 * 256 used at the border.
    const int32_t lastInsideX = (mapInfo.width - 5) * CELL_PIXELS + 9;
    const int32_t lastInsideY = (mapInfo.height - 5) * CELL_PIXELS + 9;
    const Case cases[] = {
        {"inside", cellMiddle(COLUMN) + 5, cy(), false},
        {"last column inside", lastInsideX, cy(), false},
        {"last row inside", cx(), lastInsideY, false},
        {"left border", 3 * CELL_PIXELS + 9, cy(), true}, // map cell 3: inside the 4-cell border
        {"right border", lastInsideX + CELL_PIXELS, cy(), true},
        {"bottom border", cx(), lastInsideY + CELL_PIXELS, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TurretUnit& turret = turretAt(tw::US, c.x, c.y);
        const HugeUnit& engine = *turret.huge;
        // The first round checks what the link did, the second what the turret's tick made of it.
        // Both must apply the same border rule, or the turret would jump one tick after it is
        // made.
        for (int32_t round = 0; round < 2; ++round) {
            if (c.border) {
                EXPECT_EQ(turret.cellX, engine.cellX);
                EXPECT_EQ(turret.cellY, engine.cellY);
                EXPECT_EQ(turret.subX, 16 * 256);
                EXPECT_EQ(turret.subY, 16 * 256);
                // Checks the case itself: the engine's cell has to differ from the cell its pixels
                // fall in. If they were equal, the two checks on the cell could not tell the
                // border rule from the ordinary one.
                EXPECT_TRUE(turret.cellX != c.x / CELL_PIXELS || turret.cellY != c.y / CELL_PIXELS);
            } else {
                EXPECT_EQ(turret.cellX, c.x / CELL_PIXELS);
                EXPECT_EQ(turret.cellY, c.y / CELL_PIXELS);
                EXPECT_EQ(turret.subX, (c.x % CELL_PIXELS) * 256);
                EXPECT_EQ(turret.subY, (c.y % CELL_PIXELS) * 256);
            }
            // Registered on the cell it reports, before and after its own tick.
            EXPECT_TRUE(listedIn(unitsInSquare(turret.cellX, turret.cellY, 1, false), &turret));
            runTicks(1);
        }
        // Clears the map for the next case, so that one train stands on it at a time. The
        // references to this turret and engine must not be used after this.
        restartMap(std::vector<std::string>(12, std::string(40, '.')));
    }
}

TEST_F(TurretUnitTest, TheTurretFollowsItsHugeUnitFromCellToCell) {
    TurretUnit& turret = ready();
    HugeUnit& engine = *turret.huge;
    // Kept before the move, because the turret's own cellX changes with the tick and the old cell
    // must still be searched.
    const int32_t oldCell = turret.cellX;
    // Positions are in 1/256 pixel, so this is a move of 40 pixels to the right, far enough to
    // leave the old cell. The turret itself is not touched; it has to catch up in its own tick.
    engine.moveTo(engine.posX + 40 * 256, engine.posY);
    runTicks(1);
    EXPECT_EQ(turret.pixelX(), cx() + 40);
    EXPECT_EQ(turret.cellX, (cx() + 40) / CELL_PIXELS);
    // Being found on the new cell is not enough. An entry left on the old cell would let square
    // queries return the turret from a place it has left.
    EXPECT_FALSE(listedIn(unitsInSquare(oldCell, turret.cellY, 1, false), &turret));
    EXPECT_TRUE(listedIn(unitsInSquare(turret.cellX, turret.cellY, 1, false), &turret));
}

// --- Turning -----------------------------------------------------------------------------------------

TEST_F(TurretUnitTest, AFullArcTurnsTheShorterWayAndAHalfTurnGoesUp) {
    TurretUnit& turret = ready();
    struct Case {
        int32_t from, to, step;
    };
    // The way up is (to - from) & 31 steps and the way down is 32 less that. From 0 to 17 it is 17
    // up against 15 down, so the turret goes down. From 0 to 16 and from 16 to 0 both ways are 16
    // steps, and the tie goes up.
    const Case cases[] = {{0, 16, 1}, {16, 0, 1},  {0, 15, 1}, {0, 17, -1},
                          {30, 2, 1}, {2, 30, -1}, {31, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        // The whole path is compared, not just its end, since both ways round end at the same
        // direction. 200 calls are ample for 16 steps with their delays.
        EXPECT_EQ(turnPath(turret, c.from, c.to, 200), steps(c.from, c.to, c.step));
    }
}

TEST_F(TurretUnitTest, EachTurningStepWaitsTheTurnDelay) {
    TurretUnit& turret = ready();
    turret.setDirection(0);
    turret.wantedDirection = 2;
    turret.turnDelay = 0;
    std::vector<int32_t> answers;
    std::vector<int32_t> directions;
    // Enough calls for two steps with their waits and one call more, which shows that nothing
    // happens after the arrival. With a delay of 2 that is 2 * 3 + 1 = 7 calls.
    for (int32_t i = 0; i < 2 * (uw::TURN_DELAY + 1) + 1; ++i) {
        answers.push_back(turret.turnTowardWanted());
        directions.push_back(turret.direction);
    }
    // The answer is 1 on a call that takes a step and 0 on one that waits or has nothing left to
    // do. The steps fall on the first and the fourth call, with two waiting calls between them.
    EXPECT_EQ(answers, (std::vector<int32_t>{1, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(directions, (std::vector<int32_t>{1, 1, 1, 2, 2, 2, 2}));
    EXPECT_EQ(turret.state & UNIT_TURNING, 0);
}

TEST_F(TurretUnitTest, ALimitedArcNeverTurnsThroughItsDeadSector) {
    struct Case {
        const char* name;
        int32_t start, end; // the arc
        int32_t from, to;
        std::vector<int32_t> path;
    };
    // An arc whose start is greater than its end runs through 0. In the wrapping case from 11 to
    // 21 the way up would be 10 steps and the way down is 22, so here the arc and not the length
    // decides.
    const Case cases[] = {
        // Down would be 12 steps through 29..3; the arc has it go up, 20 steps.
        {"long way up", 4, 28, 6, 26, steps(6, 26, 1)},
        {"long way down", 4, 28, 26, 6, steps(26, 6, -1)},
        // A wrapping arc (20..31, 0..12): up would cross 13..19, so it goes down past 0.
        {"wrapping arc", 20, 12, 11, 21, steps(11, 21, -1)},
        {"wrapping, short way", 20, 12, 30, 2, steps(30, 2, 1)},
        // A wanted direction in the dead sector is not turned to at all.
        {"wanted outside", 4, 28, 6, 30, {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setArc(c.start, c.end);
        TurretUnit& turret = ready();
        const std::vector<int32_t> path = turnPath(turret, c.from, c.to, 200);
        EXPECT_EQ(path, c.path);
        // The flag must be off even when the wanted direction was refused. A turret that kept it
        // would count as turning for as long as the order to turn stood.
        EXPECT_EQ(turret.state & UNIT_TURNING, 0);
        for (const int32_t d : path)
            EXPECT_TRUE(turret.isInArc(d)) << d;
        restartMap(std::vector<std::string>(12, std::string(40, '.')));
    }
}

TEST_F(TurretUnitTest, TheArcTestShiftsAWrappingArc) {
    struct Case {
        int32_t start, end;
        std::set<int32_t> inside;
    };
    // Both ends belong to the arc: 4..8 holds five directions. An empty set stands for the full
    // circle here, and the comparison below reads it that way.
    const Case cases[] = {
        {0, 32, {}}, // the full circle: all
        {4, 8, {4, 5, 6, 7, 8}},
        {30, 2, {30, 31, 0, 1, 2}},
    };
    TurretUnit& turret = ready();
    for (const Case& c : cases) {
        // The arc is changed under a turret that already exists, so isInArc has to go by the
        // current description and not by something worked out when the turret was linked.
        setArc(c.start, c.end);
        for (int32_t d = 0; d < 32; ++d)
            EXPECT_EQ(turret.isInArc(d), c.inside.empty() || c.inside.count(d) == 1)
                << c.start << ".." << c.end << " at " << d;
    }
}

// --- Targets -----------------------------------------------------------------------------------------

TEST_F(TurretUnitTest, TheScanPicksTheNearerTargetThatItsGunCanHurt) {
    // Both ends count, so the arc is 28..31 and 0..4, nine directions with the one along +x in the
    // middle.
    setArc(28, 4); // it faces +x (direction 0) and a little round
    TurretUnit& turret = ready();
    Unit& far = enemyAt(cx() + 128, cy());
    Unit& near = enemyAt(cx() + 64, cy());
    Unit& behind = enemyAt(cx() - 64, cy()); // direction 16: outside the arc
    (void)far;
    (void)behind;
    turret.chooseTargets();
    EXPECT_EQ(turret.groundTarget, &near);
    EXPECT_EQ(turret.state & UNIT_NO_ENEMY_NEAR, 0);
    // The new countdown has a spread of up to 15 on top of the delay, so a range is checked
    // instead of one number.
    EXPECT_GE(turret.scanCountdown, uw::SCAN_DELAY);
    EXPECT_LE(turret.scanCountdown, uw::SCAN_DELAY + 15);

    // Protected against the shell, the walkers are not worth a shot: the farther post is.
    UnitDesc& walker = unitDesc("fx_walker");
    // The armour and protection tables are indexed by the hit type of the shot, so the entry to
    // change is the one for the shell of the first gun.
    const int32_t shell = asShotDesc(turretKind().weapon1.shot)->hitId;
    // With the armour at zero, the protection factor alone decides how much of the shell's damage
    // is left. The description is shared, so this changes the walkers already on the map as well.
    walker.armor[shell][0] = {0, 0};
    walker.protection[shell][0] = {25, 0}; // 40 x 25 / 256: 3 points, below 4
    Unit& post = makeSoldier("fx_post", tw::THEM, cx() + 96, cy());
    // Sets the seen bit for all sides. A target has to be visible to the turret's side, and this
    // soldier was made without the enemyAt helper.
    post.seenBy = 0xFF;
    // A scan that is not due would leave the old target in place, and the check below would see
    // the answer from before the change.
    turret.scanCountdown = 0;
    turret.chooseTargets();
    EXPECT_EQ(turret.groundTarget, &post);
    // 40 x 26 / 256 is 1040 / 256, which rounds down to 4. The limit is thus met by exactly 4
    // points, and the nearer walker wins again.
    walker.protection[shell][0] = {26, 0}; // 4 points: worth it again
    turret.scanCountdown = 0;
    turret.chooseTargets();
    EXPECT_EQ(turret.groundTarget, &near);
}

TEST_F(TurretUnitTest, ALimitedArcNeverKeepsATargetOutsideIt) {
    setArc(28, 4);
    TurretUnit& turret = ready();
    // It stands as close as the near enemy of the scan test, so distance cannot be the reason for
    // passing it over; the arc is.
    Unit& behind = enemyAt(cx() - 64, cy()); // direction 16
    turret.chooseTargets();
    EXPECT_EQ(turret.groundTarget, nullptr);
    // Seen near, so the scan comes again soon.
    EXPECT_EQ(turret.state & UNIT_NO_ENEMY_NEAR, 0);

    // A target it held is given up at the next scan.
    turret.groundTarget = &behind;
    turret.scanCountdown = 0;
    turret.chooseTargets();
    EXPECT_EQ(turret.groundTarget, nullptr);

    // An order to attack it ends at once, without turning: the solution lies outside the arc.
    turret.setDirection(0);
    // The order names a unit, so the point is left at 0, 0.
    turret.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &behind);
    runTicks(1);
    EXPECT_EQ(turret.order, ORDER_STOP);
    // The turret must not begin to turn toward a target it cannot reach. Both the wanted and the
    // actual direction stay at 0, and no shell is spent.
    EXPECT_EQ(turret.wantedDirection, 0);
    EXPECT_EQ(turret.direction, 0);
    EXPECT_EQ(turret.ammo1, tw::TURRET_AMMO1);
}

TEST_F(TurretUnitTest, WithNobodyNearTheScanWaitsTwiceAsLong) {
    TurretUnit& turret = ready();
    turret.chooseTargets();
    EXPECT_EQ(turret.groundTarget, nullptr);
    EXPECT_NE(turret.state & UNIT_NO_ENEMY_NEAR, 0);
    // The flag set above and the longer wait go together: with nobody near, both the base delay
    // and its spread are doubled.
    EXPECT_GE(turret.scanCountdown, 2 * uw::SCAN_DELAY);
    EXPECT_LE(turret.scanCountdown, 2 * uw::SCAN_DELAY + 31);
    // Not due: the scan does nothing.
    Unit& near = enemyAt(cx() + 64, cy());
    // The enemy now stands in range, yet the countdown from the first scan is still running. The
    // target appears only once the countdown is put to 0 below.
    turret.chooseTargets();
    EXPECT_EQ(turret.groundTarget, nullptr);
    turret.scanCountdown = 0;
    turret.chooseTargets();
    EXPECT_EQ(turret.groundTarget, &near);
}

TEST_F(TurretUnitTest, TargetsThatGoAreDroppedAndTheScanIsDueAtOnce) {
    TurretUnit& turret = ready();
    Unit& enemy = enemyAt(cx() + 64, cy());
    Avia& plane = planeAt(static_cast<float>(cx() + 100), static_cast<float>(cy()), 50.0f, 0.0f, 0.0f);
    turret.groundTarget = &enemy;
    turret.airTarget = &plane;

    // A countdown that is not 0 is needed before each of these calls, otherwise the check for 0
    // would hold without the call having done anything.
    turret.scanCountdown = 9;
    turret.forgetPlane(&plane);
    EXPECT_EQ(turret.airTarget, nullptr);
    EXPECT_EQ(turret.scanCountdown, 0);

    turret.scanCountdown = 9;
    // A unit that changes sides may no longer be an enemy, so the turret drops it here and does
    // not wait for its next scan to find out.
    turret.onUnitChangedSides(&enemy, tw::US, enemy.id);
    EXPECT_EQ(turret.groundTarget, nullptr);
    EXPECT_EQ(turret.scanCountdown, 0);

    // The call before this one cleared the target, so it is set again to give forgetUnit something
    // to drop.
    turret.groundTarget = &enemy;
    turret.scanCountdown = 9;
    turret.forgetUnit(&enemy);
    EXPECT_EQ(turret.groundTarget, nullptr);
    EXPECT_EQ(turret.scanCountdown, 0);

    // A plane shot down is dropped by the scan.
    turret.airTarget = &plane;
    plane.health = 0;
    // With the countdown at 9 no new search is due. The dead plane must go all the same, so the
    // held targets have to be checked apart from the countdown.
    turret.scanCountdown = 9;
    turret.chooseTargets();
    EXPECT_EQ(turret.airTarget, nullptr);
}

// --- Weapons -----------------------------------------------------------------------------------------

TEST_F(TurretUnitTest, ChangingToTheAntiAircraftGunTakes30Ticks) {
    // The kind is set before the turret is made. The plane below stands still, with speed 0, so it
    // stays in reach through the whole change of guns.
    arm(TURRET_TYPE_ATG_ZENIT);
    TurretUnit& turret = ready();
    (void)planeAt(static_cast<float>(cx() + 100), static_cast<float>(cy()), 50.0f, 0.0f, 0.0f);
    runTicks(1); // the scan finds the plane and asks for the second gun
    EXPECT_NE(turret.airTarget, nullptr);
    EXPECT_EQ(turret.weapon, TURRET_WEAPON_DIRECT);
    EXPECT_EQ(turret.wantedWeapon, TURRET_WEAPON_SECOND);
    // The change takes place one tick after it was asked for, and the gun is the second one from
    // then on. What holds back the first shot is the timer, which starts at 30.
    runTicks(1); // the change
    EXPECT_EQ(turret.weapon, TURRET_WEAPON_SECOND);
    EXPECT_EQ(turret.timer.timer, TURRET_WEAPON_CHANGE_TICKS);
    EXPECT_TRUE(turret.secondWeaponInUse());
    // These are the ticks 1 to 29 after the change, none of which may fire. The check stops at the
    // first early shot and names its tick; the single tick after the loop is the 30th, on which
    // the timer has run out and the gun fires.
    for (int32_t i = 1; i < TURRET_WEAPON_CHANGE_TICKS; ++i) {
        runTicks(1);
        ASSERT_EQ(turret.ammo2, tw::TURRET_AMMO2) << "fired " << i << " ticks after the change";
    }
    runTicks(1);
    EXPECT_EQ(turret.ammo2, tw::TURRET_AMMO2 - 1);
    // The direct gun must not have fired either, neither before the change nor during it.
    EXPECT_EQ(turret.ammo1, tw::TURRET_AMMO1);
}

TEST_F(TurretUnitTest, AGroundTargetTakesTheDirectFireGunBack) {
    TurretUnit& turret = ready();
    Unit& enemy = enemyAt(cx() + 64, cy());
    turret.weapon = TURRET_WEAPON_SECOND;
    // The wanted gun is set to match the one in hand, so no change is pending and the new wish
    // seen below can have come from aimAtUnit alone.
    turret.wantedWeapon = TURRET_WEAPON_SECOND;
    turret.setDirection(0);
    // The solver reads the shooter's position from the global solution. In a tick that is filled
    // in beforehand; a direct call has to do it by hand.
    g_fireSolution.shooterX = cx();
    g_fireSolution.shooterY = cy();
    const uint8_t flags = turret.aimAtUnit(enemy);
    EXPECT_EQ(turret.wantedWeapon, TURRET_WEAPON_DIRECT);
    // The wrong gun is still in hand, so the solution may not fire yet. The direction is worked
    // out all the same, which lets the turret turn while the guns are being changed.
    EXPECT_EQ(flags & FIRE_MAY_FIRE, 0);
    EXPECT_EQ(g_fireSolution.direction, 0);
}

TEST_F(TurretUnitTest, ItFiresOnlyReloadedAndPointingAtTheTarget) {
    TurretUnit& turret = ready();
    Unit& enemy = enemyAt(cx() + 64, cy());
    struct Case {
        const char* name;
        int32_t direction;
        int16_t timer; // when the order runs (the tick counts one down before)
        bool fires;
    };
    const Case cases[] = {
        {"ready", 0, 0, true},
        {"reloading", 0, 1, false},
        {"turned away", 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One turret serves all the cases, so direction, orders and timer are set anew each time.
        // The timer in particular would otherwise hold the reload from the shot of the first case.
        turret.setDirection(c.direction);
        turret.clearOrders();
        turret.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &enemy);
        // The tick takes one off before the order runs, so one is added here. For the reloading
        // case the timer starts at 2 and stands at 1 when the order looks at it.
        turret.timer.timer = static_cast<int16_t>(c.timer + 1);
        const uint16_t before = turret.ammo1;
        runTicks(1);
        EXPECT_EQ(turret.ammo1 != before, c.fires);
        // A shot held back does not end the order; the turret stays on its target until it can
        // fire.
        EXPECT_EQ(turret.order, ORDER_ATTACK_UNIT);
        EXPECT_EQ(turret.wantedDirection, 0); // toward the target
    }
}

TEST_F(TurretUnitTest, ThePlaneIsLedAlongItsFlight) {
    // The second gun is put in hand directly below, which passes over the change and its wait;
    // this test is about the aim alone.
    arm(TURRET_TYPE_ZENIT);
    TurretUnit& turret = ready();
    turret.weapon = TURRET_WEAPON_SECOND;
    const float speed = 3.0f;
    // 160 pixels ahead on the ground and 40 up: octagonal 180, 22 ticks of flight at 8 a tick.
    Avia& plane = planeAt(static_cast<float>(cx() + 160), static_cast<float>(cy()), 40.0f, 1.5707963f, speed);
    turret.airTarget = &plane;
    g_fireSolution.shooterX = cx();
    g_fireSolution.shooterY = cy();
    EXPECT_FALSE(turret.engagePlane()); // outside the walk nothing is fired
    // The distance is the longer side plus half the shorter: 160 + 20 = 180. At 8 a tick that is
    // 22 whole ticks, and at 3 pixels a tick the plane gets 66 pixels further, so the aim lies 66
    // pixels along y from where it is now.
    const int32_t flight = (160 + 40 / 2) / uw::SECOND_SPEED;
    // The heading is a quarter turn, which means flight along +y, so x stays as it was apart from
    // rounding.
    EXPECT_NEAR(g_fireSolution.targetX, cx() + 160, 1);
    EXPECT_NEAR(g_fireSolution.targetY, cy() + flight * speed, 1.0);
    EXPECT_EQ(g_fireSolution.height, 40);
    EXPECT_EQ(turret.wantedDirection, g_fireSolution.direction);

    // Without the second gun in hand it asks for it and aims at nothing.
    turret.weapon = TURRET_WEAPON_DIRECT;
    // A marker: if engagePlane wrote a solution in spite of the wrong gun, this 0 would be
    // replaced by a point near the plane.
    g_fireSolution.targetX = 0;
    EXPECT_FALSE(turret.engagePlane());
    EXPECT_EQ(turret.wantedWeapon, TURRET_WEAPON_SECOND);
    EXPECT_EQ(g_fireSolution.targetX, 0);
}

TEST_F(TurretUnitTest, TheShotLeavesFromTheBarrelThatRestedLongest) {
    TurretUnit& turret = ready();
    struct Case {
        const char* name;
        std::vector<uint8_t> flashes;
    };
    const Case cases[] = {
        {"one rested", {9, 0, 9, 9}},
        {"ties", {0, 9, 0, 9}},
        {"all hot", {5, 7, 3, 6}},
        {"ties again", {4, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Four barrels, each with the ticks its flash has still to run. A lower number means the
        // barrel has rested longer.
        turret.barrelFlash = c.flashes;
        // Predict the start the barrel search draws, then the first least-flashing barrel after it.
        uint32_t generator = syncRandom;
        // Works on a copy of the generator, so looking ahead does not change the draw the turret
        // will get. Shifting by 16 and masking leaves a number from 0 to 32767.
        const auto draw = static_cast<int32_t>(static_cast<int32_t>(nextRandom(generator)) >> 16) & 0x7FFF;
        // Scales the draw to a barrel from 0 to 3. A draw of 20000 gives 80000 >> 15 = 2.
        const int32_t start = (draw * 4) >> 15;
        int32_t expected = (start + 1) % 4;
        // The search begins at the barrel after the start and reaches the start itself last, at k
        // = 4. Only a strictly lower flash replaces the choice, so the first of equals wins. With
        // start 2 and flashes 0, 9, 0, 9 it looks at 3, 0, 1, 2 and keeps 0.
        for (int32_t k = 2; k <= 4; ++k)
            if (c.flashes[static_cast<size_t>((start + k) % 4)] < c.flashes[static_cast<size_t>(expected)])
                expected = (start + k) % 4;
        // The solution is filled in by hand because fire() takes its permission and its gun from
        // there.
        g_fireSolution.flags = FIRE_MAY_FIRE;
        g_fireSolution.weapon = TURRET_WEAPON_DIRECT;
        (void)turret.fire(); // outside the walk no shot leaves, but the barrel is chosen
        // The barrel is stored in the upper 16 bits of the weapon word and the gun stays in the
        // lower 16. Code that reads the gun has to mask the barrel off.
        EXPECT_EQ(g_fireSolution.weapon >> 16, expected);
        EXPECT_EQ(g_fireSolution.weapon & 0xFFFF, TURRET_WEAPON_DIRECT);
        EXPECT_EQ(turret.barrelFlash[static_cast<size_t>(expected)], TURRET_FLASH_TICKS);
        // Equal generators mean that exactly one number was drawn. This generator feeds the
        // battle, so one draw more or less would shift everything drawn after it.
        EXPECT_EQ(syncRandom, generator);
    }
    // Without a firable solution nothing is chosen and nothing drawn.
    const uint32_t generator = syncRandom;
    // All barrels are at rest, so a barrel chosen by mistake would show up as a flash.
    turret.barrelFlash.assign(4, 0);
    g_fireSolution.flags = FIRE_NOT_TURNED;
    EXPECT_FALSE(turret.fire());
    EXPECT_EQ(turret.barrelFlash, std::vector<uint8_t>(4, 0));
    EXPECT_EQ(syncRandom, generator);
}

TEST_F(TurretUnitTest, TheMuzzleIsTheBarrelsPointForTheDirection) {
    TurretUnit& turret = ready();
    const TurretDesc& d = turretKind();
    ASSERT_NE(d.barrelPoints, nullptr);
    // The first and the last direction and one between them, to cover both ends of the table.
    for (const int32_t dir : {0, 7, 31}) {
        turret.setDirection(dir);
        int32_t x = -1, y = -1;
        // The first argument is a weapon word as fire() leaves it, with the barrel in the upper 16
        // bits, so 0 means the first barrel. The -1 values make sure that both offsets are really
        // written.
        turret.riderOffset(0, x, y);
        EXPECT_EQ(x, d.barrelPoints[dir].x);
        EXPECT_EQ(y, d.barrelPoints[dir].y);
        // A barrel the turret does not have fires from its centre.
        turret.riderOffset(d.barrelCount << 16, x, y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    }
}

TEST_F(TurretUnitTest, AShotFliesWithTheEntryOfItsDescription) {
    TurretUnit& turret = ready();
    TurretDesc& d = turretKind();
    // The flight speed is found by matching the shot's description with one of the two guns. If
    // both guns used the same shot, the two calls below could not be told apart.
    ASSERT_NE(d.weapon1.shot, d.weapon2.shot);
    d.weapon2.speed = {uw::SECOND_SPEED / 2, 0}; // half the first gun's speed
    // Launches a shot 160 pixels along x and returns the number of steps it will fly. Apart from
    // the description the two shots are alike, so a difference comes from the gun's entry.
    const auto stepsOf = [&](const Desc* shotDesc) {
        Shot shot;
        shot.desc = shotDesc;
        shot.startX = static_cast<int16_t>(cx());
        shot.startY = static_cast<int16_t>(cy());
        shot.targetX = static_cast<int16_t>(cx() + 160);
        shot.targetY = static_cast<int16_t>(cy());
        EXPECT_EQ(turret.launchShot(shot), 1);
        return static_cast<int32_t>(shot.totalSteps);
    };
    const int32_t first = stepsOf(d.weapon1.shot);
    const int32_t second = stepsOf(d.weapon2.shot);
    EXPECT_GT(first, 0);
    // At half the speed the same way takes twice the steps, about 40 against 20. The tolerance
    // allows for rounding in each count.
    EXPECT_NEAR(second, 2 * first, 2);
}

// --- Indirect fire, actions and orders ------------------------------------------------------------------

TEST_F(TurretUnitTest, AHowitzerTurretWithAmmunitionForOneShotTakesOneSalvo) {
    arm(TURRET_TYPE_GAUB);
    TurretUnit& turret = ready();
    turret.ammo2 = 1;
    const int32_t x = cx() + 200, y = cy();
    EXPECT_EQ(turret.canDoAction(ACTION_SALVO, x, y, nullptr), ACTION_POSSIBLE);
    // Code 6 is the salvo command, and it follows the same rule as canDoAction.
    EXPECT_EQ(offered(turret).count(6), 1u);
    turret.queueOrderAt(ORDER_SALVO, static_cast<uint16_t>(x), static_cast<uint16_t>(y), nullptr);
    // The salvo in the queue already counts against the one shell left, so no second one may be
    // ordered although the shell has not been fired.
    EXPECT_EQ(turret.canDoAction(ACTION_SALVO, x, y, nullptr), ACTION_IMPOSSIBLE);
    EXPECT_EQ(offered(turret).count(6), 0u);
    turret.timer.timer = 5; // still reloading: the salvo is taken on, not fired
    runTicks(1);
    EXPECT_EQ(turret.order, ORDER_SALVO);
    // The order has moved from the queue to being carried out and still holds its shell. Counting
    // the queue alone would offer a second salvo here.
    EXPECT_EQ(turret.canDoAction(ACTION_SALVO, x, y, nullptr), ACTION_IMPOSSIBLE);
    // Out of the second gun's reach either way.
    turret.ammo2 = 10;
    // With 10 shells the ammunition no longer stands in the way, so distance alone decides. The
    // far limit is included: the range itself is allowed and one pixel more is not.
    EXPECT_EQ(turret.canDoAction(ACTION_SALVO, cx() + uw::SECOND_MIN_RANGE - 1, y, nullptr),
              ACTION_IMPOSSIBLE);
    EXPECT_EQ(turret.canDoAction(ACTION_SALVO, cx() + uw::SECOND_RANGE + 1, y, nullptr), ACTION_IMPOSSIBLE);
    EXPECT_EQ(turret.canDoAction(ACTION_SALVO, cx() + uw::SECOND_RANGE, y, nullptr), ACTION_POSSIBLE);
}

TEST_F(TurretUnitTest, TheSalvoFiresItsBurstAndEnds) {
    arm(TURRET_TYPE_ATG_GAUB);
    TurretUnit& turret = ready();
    const int32_t x = cx() + 200, y = cy();
    // The target lies along +x, so the turret already points at it and the single tick below is
    // enough to fire.
    turret.setDirection(0);
    turret.queueOrderAt(ORDER_SALVO, static_cast<uint16_t>(x), static_cast<uint16_t>(y), nullptr);
    runTicks(1);
    // The shell is spent on the very tick the order starts, and with it the order ends; a salvo is
    // one burst and does not repeat.
    EXPECT_EQ(turret.ammo2, tw::TURRET_AMMO2 - 1);
    EXPECT_EQ(turret.order, ORDER_STOP);
    EXPECT_EQ(turret.timer.timer, uw::SECOND_RELOAD);

    // A kind without indirect fire refuses the order.
    arm(TURRET_TYPE_ATG);
    // The kind was changed under the living turret. The order is accepted into the queue and
    // refused when it starts, so the shell count stays where the first salvo left it.
    turret.queueOrderAt(ORDER_SALVO, static_cast<uint16_t>(x), static_cast<uint16_t>(y), nullptr);
    runTicks(1);
    EXPECT_EQ(turret.order, ORDER_STOP);
    EXPECT_EQ(turret.ammo2, tw::TURRET_AMMO2 - 1);
}

TEST_F(TurretUnitTest, TheCommandsOfferedFollowKindAmmunitionMoraleAndTheHugeUnitsCrew) {
    struct Case {
        const char* name;
        TurretType type;
        void (*change)(TurretUnit&);
        std::set<int32_t> codes;
    };
    // Codes 1, 2 and 12 are offered in all the cases. Code 4 needs a direct gun with shells and
    // code 6 needs indirect fire. Morale exactly at the no-attack limit already takes both away,
    // and so does a huge unit without crew, since the turret is served by the crew of its carrier.
    const Case cases[] = {
        {"anti-tank", TURRET_TYPE_ATG, [](TurretUnit&) {}, {1, 2, 4, 12}},
        {"howitzer", TURRET_TYPE_GAUB, [](TurretUnit&) {}, {1, 2, 6, 12}},
        {"both", TURRET_TYPE_ATG_GAUB, [](TurretUnit&) {}, {1, 2, 4, 6, 12}},
        {"anti-aircraft", TURRET_TYPE_ZENIT, [](TurretUnit&) {}, {1, 2, 12}},
        {"no shells", TURRET_TYPE_ATG_GAUB, [](TurretUnit& t) { t.ammo1 = 0; }, {1, 2, 6, 12}},
        {"afraid",
         TURRET_TYPE_ATG_GAUB,
         [](TurretUnit& t) { t.morale = static_cast<int16_t>(t.desc->moraleNoAttack); },
         {1, 2, 12}},
        {"no crew", TURRET_TYPE_ATG_GAUB, [](TurretUnit& t) { t.huge->container.crewCount = 0; }, {1, 2, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arm(c.type);
        TurretUnit& turret = ready();
        // The change is made to a finished turret, so the commands have to be worked out from its
        // state at the moment they are asked for.
        c.change(turret);
        EXPECT_EQ(offered(turret), c.codes);
        restartMap(std::vector<std::string>(12, std::string(40, '.')));
    }
}

TEST_F(TurretUnitTest, AClickMeansAnAttackOnAnEnemyInReachElseASalvoAtThePoint) {
    arm(TURRET_TYPE_ATG_GAUB);
    TurretUnit& turret = ready();
    Unit& enemy = enemyAt(cx() + 64, cy());
    Unit& friendly = makeSoldier("fx_walker", tw::US, cx() + 96, cy());
    // 200 pixels is beyond the direct gun but within the howitzer's reach. A click on this enemy
    // therefore turns into a salvo at its point and not an attack on the unit.
    Unit& far = enemyAt(cx() + 200, cy());
    EXPECT_EQ(
        turret.classifyTarget({static_cast<int16_t>(enemy.pixelX()), static_cast<int16_t>(cy()), &enemy}),
        ACTION_ATTACK_UNIT);
    EXPECT_EQ(turret.classifyTarget({static_cast<int16_t>(far.pixelX()), static_cast<int16_t>(cy()), &far}),
              ACTION_SALVO);
    EXPECT_EQ(turret.classifyTarget(
                  {static_cast<int16_t>(friendly.pixelX()), static_cast<int16_t>(cy()), &friendly}),
              ACTION_SALVO);
    // Too near for the howitzer and no enemy: nothing.
    EXPECT_EQ(turret.classifyTarget({static_cast<int16_t>(cx() + 8), static_cast<int16_t>(cy()), nullptr}),
              0);
    // performOnTarget checks the reach again for the action it is given: the near enemy is
    // accepted and the far one refused. A move is refused because it is not among the actions a
    // turret takes this way.
    EXPECT_EQ(turret.performOnTarget({0, 0, &enemy}, ACTION_ATTACK_UNIT), ACTION_POSSIBLE);
    EXPECT_EQ(turret.performOnTarget({0, 0, &far}, ACTION_ATTACK_UNIT), ACTION_IMPOSSIBLE);
    EXPECT_EQ(turret.performOnTarget({0, 0, &enemy}, ACTION_MOVE), ACTION_IMPOSSIBLE);

    // Without the howitzer there is nothing to fall back on, so the same far enemy gives no action
    // at all.
    arm(TURRET_TYPE_ATG);
    EXPECT_EQ(turret.classifyTarget({static_cast<int16_t>(far.pixelX()), static_cast<int16_t>(cy()), &far}),
              0);
}

TEST_F(TurretUnitTest, OnlyTheHowitzerKindsCostSomethingForASalvo) {
    struct Case {
        TurretType type;
        bool costs;
    };
    const Case cases[] = {{TURRET_TYPE_ATG, false},
                          {TURRET_TYPE_GAUB, true},
                          {TURRET_TYPE_ZENIT, false},
                          {TURRET_TYPE_ATG_GAUB, true},
                          {TURRET_TYPE_ATG_ZENIT, false}};
    TurretUnit& turret = ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        arm(c.type);
        // One turret serves all the kinds, so the orders of the case before must go or they would
        // be counted in this one.
        turret.clearOrders();
        turret.timer.timer = 7;
        // Two orders that fire nothing. Each order in the queue still adds a full reload of the
        // second gun to the cost, whatever its kind.
        turret.queueOrderAt(ORDER_ROTATE, 1, 1, nullptr);
        turret.queueOrderAt(ORDER_ROTATE, 1, 1, nullptr);
        // Two queued orders and a timer of 7 give twice the reload plus 7. Kinds without a
        // howitzer answer with the value that means the action is not on offer.
        const int32_t expected = c.costs ? 2 * uw::SECOND_RELOAD + 7 : ACTION_COST_NO_COMMANDS;
        EXPECT_EQ(turret.actionCost(ACTION_SALVO, 0, 0, nullptr, true), expected);
        // Action code 10 is priced like the salvo, here with the last argument the other way
        // round.
        EXPECT_EQ(turret.actionCost(10, 0, 0, nullptr, false), expected);
        EXPECT_EQ(turret.actionCost(ACTION_ATTACK_UNIT, 0, 0, nullptr, true), ACTION_COST_NO_COMMANDS);
        // A timer below zero (between the shots of a burst) adds nothing.
        turret.timer.timer = -3;
        EXPECT_EQ(turret.actionCost(ACTION_SALVO, 0, 0, nullptr, true),
                  c.costs ? 2 * uw::SECOND_RELOAD : ACTION_COST_NO_COMMANDS);
    }
}

TEST_F(TurretUnitTest, PointsOutsideTheArcOrTheMapCannotBeFiredAt) {
    setArc(28, 4);
    TurretUnit& turret = ready();
    EXPECT_EQ(turret.canDoAction(ACTION_ROTATE, cx() + 100, cy(), nullptr), ACTION_POSSIBLE);
    // A point to the left lies in direction 16, outside 28..4. The distance is the same as for the
    // point above, so the arc is what refuses it.
    EXPECT_EQ(turret.canDoAction(ACTION_ROTATE, cx() - 100, cy(), nullptr), ACTION_IMPOSSIBLE);
    EXPECT_EQ(turret.canDoAction(ACTION_ATTACK_POINT, cx() + 100, cy(), nullptr), ACTION_POSSIBLE);
    EXPECT_EQ(turret.canDoAction(ACTION_ATTACK_POINT, cx() - 100, cy(), nullptr), ACTION_IMPOSSIBLE);
    EXPECT_EQ(turret.canDoAction(ACTION_ATTACK_POINT, cx() + uw::GUN_RANGE + 1, cy(), nullptr),
              ACTION_IMPOSSIBLE);
    // This switch in the description forbids firing at a point even though arc and range allow it.
    // It is put back so that the next refusal comes from the kind alone.
    turretKind().canAttackPoint = 0;
    EXPECT_EQ(turret.canDoAction(ACTION_ATTACK_POINT, cx() + 100, cy(), nullptr), ACTION_IMPOSSIBLE);
    turretKind().canAttackPoint = 1;
    arm(TURRET_TYPE_GAUB);
    EXPECT_EQ(turret.canDoAction(ACTION_ATTACK_POINT, cx() + 100, cy(), nullptr), ACTION_IMPOSSIBLE);
    EXPECT_EQ(turret.canDoAction(ACTION_SALVO, cx() + 100, cy(), nullptr), ACTION_POSSIBLE);
    EXPECT_EQ(turret.canDoAction(ACTION_SALVO, cx() - 100, cy(), nullptr), ACTION_IMPOSSIBLE);
    // Beyond the map's last column.
    const int32_t offMap = mapInfo.width * CELL_PIXELS + 8;
    setArc(0, HUGE_FULL_ARC_END);
    // Full circle and a huge range, so the edge of the map is the one limit left that can refuse
    // the point.
    turretKind().weapon2.range = {100000, 0};
    EXPECT_EQ(turret.canDoAction(ACTION_SALVO, offMap, cy(), nullptr), ACTION_IMPOSSIBLE);
    // Two cells back is column width - 2. That is still within the 4-cell border, so a salvo may
    // be aimed into the border, just not past the map.
    EXPECT_EQ(turret.canDoAction(ACTION_SALVO, offMap - 2 * CELL_PIXELS, cy(), nullptr), ACTION_POSSIBLE);
}

TEST_F(TurretUnitTest, TheRotateOrderTurnsToThePointAndEndsFacingIt) {
    // The arc runs from 28 through 0 to 12, so the point straight down, direction 8, lies inside
    // and the one to the left, direction 16, outside.
    setArc(28, 12);
    TurretUnit& turret = ready();
    turret.setDirection(0);
    turret.queueOrderAt(ORDER_ROTATE, static_cast<uint16_t>(cx()), static_cast<uint16_t>(cy() + 100),
                        nullptr);
    runTicks(1);
    EXPECT_EQ(turret.order, ORDER_ROTATE);
    EXPECT_EQ(turret.wantedDirection, 8);
    // Eight steps, each followed by its wait: 8 * 3 = 24 ticks. The order must end by itself once
    // the turret faces the point.
    runTicks(8 * (uw::TURN_DELAY + 1));
    EXPECT_EQ(turret.direction, 8);
    EXPECT_EQ(turret.order, ORDER_STOP);

    // A point in the dead sector ends the order at once.
    turret.queueOrderAt(ORDER_ROTATE, static_cast<uint16_t>(cx() - 100), static_cast<uint16_t>(cy()),
                        nullptr);
    runTicks(1);
    EXPECT_EQ(turret.order, ORDER_STOP);
    EXPECT_EQ(turret.direction, 8);
}

TEST_F(TurretUnitTest, TheAttackOrderFightsUntilTheTargetGoes) {
    TurretUnit& turret = ready();
    Unit& enemy = enemyAt(cx() + 64, cy() + 64); // direction 4
    turret.setDirection(0);
    turret.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &enemy);
    runTicks(1);
    EXPECT_EQ(turret.order, ORDER_ATTACK_UNIT);
    EXPECT_EQ(turret.wantedDirection, 4);
    // Four steps with their waits and one tick more, 13 in all, so that at least one shot can
    // follow the turning.
    runTicks(4 * (uw::TURN_DELAY + 1) + 1);
    EXPECT_EQ(turret.direction, 4);
    EXPECT_LT(turret.ammo1, tw::TURRET_AMMO1);
    // The order still holds the enemy at this moment. Deleting the unit must clear that hold, or
    // the next tick would work with a unit that is gone.
    deleteUnit(enemy, true);
    runTicks(1);
    EXPECT_EQ(turret.order, ORDER_STOP);
    // The start refuses itself as a target.
    turret.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &turret);
    runTicks(1);
    EXPECT_EQ(turret.order, ORDER_STOP);
}

// --- Watch, repair and hits --------------------------------------------------------------------------

TEST_F(TurretUnitTest, RepairAtExactlyAQuarterButNotAtThreeQuarters) {
    // Whole-number division makes 50 / 4 = 12, and three quarters is taken as 50 - 12 = 38. Repair
    // works from 12 up to 37: 12 becomes 13 and 37 becomes 38, while 11 and 38 stay.
    const int32_t full = tw::TURRET_HEALTH; // 50: a quarter is 12, three quarters 38
    struct Case {
        const char* name;
        int32_t health;
        bool holdFire;
        int32_t after;
    };
    const Case cases[] = {
        {"below a quarter", full / 4 - 1, false, full / 4 - 1},
        {"a quarter", full / 4, false, full / 4 + 1},
        {"below three quarters", full - full / 4 - 1, false, full - full / 4},
        {"three quarters", full - full / 4, false, full - full / 4},
        {"holding fire", full / 4, true, full / 4},
    };
    TurretUnit& turret = ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        turret.health = static_cast<uint16_t>(c.health);
        turret.setHoldFire(c.holdFire);
        alignToPhaseOf(turret);
        // Set a second time so that nothing that happened to the health while aligning is counted.
        // The one tick after it is the tick on which this turret's repair falls due.
        turret.health = static_cast<uint16_t>(c.health);
        runTicks(1);
        EXPECT_EQ(turret.health, c.after);
    }
}

TEST_F(TurretUnitTest, WhileTheTrainRunsAnIdleTurretTurnsHome) {
    TurretUnit& turret = ready();
    HugeUnit& engine = *turret.huge;
    turret.setDirection(3);
    runTicks(1);
    EXPECT_EQ(turret.wantedDirection, 3); // the train stands
    // The flag is set by hand, without a route or speed; the turret looks at the state of its huge
    // unit to decide whether to turn home.
    engine.state |= UNIT_MOVING;
    runTicks(1);
    EXPECT_EQ(turret.wantedDirection, 16);
    // With a target it fights instead.
    Unit& enemy = enemyAt(cx() + 64, cy());
    turret.groundTarget = &enemy;
    // Keeps a scan from falling due in the next tick, so the target given by hand is the one the
    // turret works with.
    turret.scanCountdown = 50;
    runTicks(1);
    EXPECT_EQ(turret.wantedDirection, 0);
}

TEST_F(TurretUnitTest, AnIdleTurretFindsAndFightsATargetUnlessItHoldsFire) {
    TurretUnit& turret = ready();
    Unit& enemy = enemyAt(cx() + 64, cy());
    turret.setDirection(0);
    runTicks(1);
    // One tick does the whole chain of scan, aim and shot, because the turret already points along
    // +x and has nothing to reload.
    EXPECT_EQ(turret.groundTarget, &enemy);
    EXPECT_EQ(turret.ammo1, tw::TURRET_AMMO1 - 1);
    EXPECT_EQ(turret.timer.timer, uw::GUN_RELOAD);
    // Holding fire it does nothing at all.
    turret.setHoldFire(true);
    // With the reload cleared, the held fire is the one reason left for the silence over the next
    // three ticks.
    turret.timer.timer = 0;
    runTicks(3);
    EXPECT_EQ(turret.ammo1, tw::TURRET_AMMO1 - 1);
}

TEST_F(TurretUnitTest, AMoraleShotOfAnEnemyIsIgnored) {
    TurretUnit& turret = ready();
    Shot shot;
    shot.desc = turretKind().weapon1.shot;
    shot.owner = tw::THEM;
    // 30 points would cost a health of 50 dearly, so unchanged health shows that the hit was
    // passed over and not just reduced. The answer -1 marks it as ignored.
    shot.damage = 30;
    shot.hitType = asShotDesc(shot.desc)->hitId;
    shot.targetX = static_cast<int16_t>(cx());
    shot.targetY = static_cast<int16_t>(cy());
    shot.moraleShot = true;
    EXPECT_EQ(turret.takeHit(shot, false), -1);
    EXPECT_EQ(turret.health, tw::TURRET_HEALTH);
}

TEST_F(TurretUnitTest, TheTurretSharesItsHugeUnitsVisibility) {
    TurretUnit& turret = ready();
    HugeUnit& engine = *turret.huge;
    turret.state |= UNIT_COMMAND_SELECTED;
    engine.seenBy = static_cast<uint8_t>(playerSideBit[tw::US] | playerSideBit[tw::THEM]);
    turret.updateVisibility();
    EXPECT_EQ(turret.seenBy, engine.seenBy);
    EXPECT_NE(turret.state & UNIT_COMMAND_SELECTED, 0);
    // Our side no longer sees the engine. The turret takes over the bits as they are and also
    // loses its selection, since a player may not keep commanding what his side cannot see.
    engine.seenBy = playerSideBit[tw::THEM];
    turret.updateVisibility();
    EXPECT_EQ(turret.seenBy, playerSideBit[tw::THEM]);
    EXPECT_EQ(turret.state & UNIT_COMMAND_SELECTED, 0);
}

TEST_F(TurretUnitTest, ADestroyedTurretStaysWithItsHugeUnitUntilItGoes) {
    TurretUnit& turret = ready();
    HugeUnit& engine = *turret.huge;
    // Set above 0 so that the check after the kill shows the flashes being cleared, not merely
    // never lit.
    turret.barrelFlash.assign(turret.barrelFlash.size(), 20);
    // Kept because the turret goes with its engine at the end of the test. After that its
    // reference is dead and the registry has to be asked by number.
    const uint16_t id = turret.id;
    killUnit(turret, 0, tw::THEM);
    EXPECT_TRUE(turret.isDestroyed());
    EXPECT_EQ(turret.barrelFlash, std::vector<uint8_t>(turret.barrelFlash.size(), 0));
    // Long enough to show that the wreck is not cleared away by time: it stays registered and both
    // links, engine to turret and back, remain.
    runTicks(200);
    EXPECT_EQ(unitById(id), &turret);
    EXPECT_EQ(engine.turrets[0], &turret);
    EXPECT_EQ(turret.huge, &engine);
    int32_t dx = -1, dy = -1;
    turret.drawOffset(dx, dy);
    EXPECT_EQ(dx, hugeDesc("fx_engine").turrets[0].place.x);
    EXPECT_EQ(dy, hugeDesc("fx_engine").turrets[0].place.y);
    deleteUnit(engine, true);
    EXPECT_EQ(unitById(id), nullptr);
}

TEST_F(TurretUnitTest, ATurretDeletedAloneEmptiesItsPlace) {
    TurretUnit& turret = ready();
    HugeUnit& engine = *turret.huge;
    deleteUnit(turret, true);
    // The place is emptied but kept, so the list still has one entry and the index of a place
    // keeps its meaning. Code that walks the turrets must expect null entries.
    EXPECT_EQ(engine.turrets, std::vector<Unit*>{nullptr});
    // The engine's own tick must get past the empty place.
    runTicks(1);
    EXPECT_EQ(engine.turrets, std::vector<Unit*>{nullptr});
}

// --- Description ----------------------------------------------------------------------------------------

TEST_F(TurretUnitTest, AnAntiAircraftTurretWhoseShotHasNoSpeedIsRefusedAtLink) {
    struct Case {
        const char* type;
        const char* speed;
        bool linked;
    };
    // For the two anti-aircraft kinds both numbers of the second speed must be above 0, because
    // the lead divides the distance by that speed. The other kinds may leave it at 0 or out
    // altogether.
    const Case cases[] = {
        {"zenit", "shot2_speed 3 5", true},      {"zenit", "shot2_speed 0 5", false},
        {"atg_zenit", "shot2_speed 4 0", false}, {"atg_zenit", "shot2_speed -2 -1", false},
        {"atg_zenit", "shot1_speed 4 4", false}, // no second speed at all
        {"atg", "shot1_speed 4 4", true},        // no plane to lead
        {"atg_gaub", "shot2_speed 0 0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + ", " + c.speed);
        TurretDesc d("t");
        // The lines go through the real parser, type first and speed second, and the check on the
        // pair comes at link, when both are known.
        for (const std::string& line : {std::string("turret_type ") + c.type, std::string(c.speed)}) {
            Tokenizer words;
            words.split(line.c_str());
            ASSERT_TRUE(d.parseLine(words));
        }
        EXPECT_EQ(d.link(), c.linked);
    }
}

// --- Digest ------------------------------------------------------------------------------------------

struct Change {
    const char* name;
    bool shared;
    void (*apply)(TurretUnit& turret, Unit& other);
};

// Each entry has to write a value that differs from the turret's starting one, or the digest would
// rightly stay the same. A new field that affects the battle needs a line here. Barrel flash and
// barrel count are separate, since an added barrel with flash 0 shows up by the length alone.
const Change CHANGES[] = {
    {"direction", true, [](TurretUnit& t, Unit&) { t.direction = static_cast<uint8_t>(t.direction + 1); }},
    {"wanted direction", true, [](TurretUnit& t, Unit&) { t.wantedDirection = 3; }},
    {"turn delay", true, [](TurretUnit& t, Unit&) { t.turnDelay = 9; }},
    {"footprint", true, [](TurretUnit& t, Unit&) { t.footprint.mode = 2; }},
    {"huge unit", true, [](TurretUnit& t, Unit&) { t.huge = nullptr; }},
    {"index", true, [](TurretUnit& t, Unit&) { t.index = 3; }},
    {"reload", true, [](TurretUnit& t, Unit&) { t.timer.timer = 77; }},
    {"burst", true, [](TurretUnit& t, Unit&) { t.timer.burst = 2; }},
    {"scan countdown", true, [](TurretUnit& t, Unit&) { t.scanCountdown = 99; }},
    {"barrel flash", true, [](TurretUnit& t, Unit&) { t.barrelFlash[0] = 5; }},
    {"barrel count", true, [](TurretUnit& t, Unit&) { t.barrelFlash.push_back(0); }},
    {"ground target", true, [](TurretUnit& t, Unit& other) { t.groundTarget = &other; }},
    {"weapon", true, [](TurretUnit& t, Unit&) { t.weapon = TURRET_WEAPON_SECOND; }},
    {"wanted weapon", true, [](TurretUnit& t, Unit&) { t.wantedWeapon = TURRET_WEAPON_SECOND; }},
    {"spare bytes", true, [](TurretUnit& t, Unit&) { t.spare[1] = 1; }},
    // What only the local machine draws.
    {"screen record", false,
     [](TurretUnit& t, Unit&) {
         t.screenRecord.x = 40;
         t.screenRecord.flags = TURRET_FLAGS_DESTROYED;
     }},
};

class TurretDigestTest : public TurretWorld, public ::testing::WithParamInterface<Change> {};

TEST_P(TurretDigestTest, ChangesTheDigestExactlyWhenShared) {
    const Change& change = GetParam();
    TurretUnit& turret = turretAt(tw::US, cellMiddle(COLUMN), cellMiddle(uw::ROW));
    // Made before the first digest is taken, since a new unit on the map would change the digest
    // by itself.
    Unit& other = makeSoldier("fx_walker", tw::THEM, cellMiddle(5), cellMiddle(9));
    HugeUnit* engine = turret.huge;
    const uint64_t before = worldDigest();
    // Taking the digest twice must give the same number. Otherwise a difference after the change
    // would prove nothing.
    EXPECT_EQ(worldDigest(), before);
    change.apply(turret, other);
    if (change.shared)
        EXPECT_NE(worldDigest(), before);
    else
        EXPECT_EQ(worldDigest(), before);
    // One of the cases clears this link, so it is put back for all of them.
    turret.huge = engine; // the engine takes its turret away at the end
}

TEST_F(TurretUnitTest, TheAirTargetIsInTheDigest) {
    TurretUnit& turret = ready();
    // The air target has its own test because the table's changes are handed a Unit, and this
    // field points to an Avia.
    Avia& plane = planeAt(100.0f, 100.0f, 50.0f, 0.0f, 0.0f);
    const uint64_t before = worldDigest();
    turret.airTarget = &plane;
    EXPECT_NE(worldDigest(), before);
}

INSTANTIATE_TEST_SUITE_P(Fields, TurretDigestTest, ::testing::ValuesIn(CHANGES),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             std::string name = info.param.name;
                             // Test names in gtest may hold letters, digits and underscores, so
                             // the spaces in the case names are replaced.
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

// --- Two runs -----------------------------------------------------------------------------------------

TEST_F(TurretUnitTest, TwoRunsOfATurretFightAgreeOnTheDigestEveryTick) {
    // The second run steps the effects generator before every tick: nothing drawn feeds the battle.
    const auto run = [this](bool disturb) {
        // Both runs have to begin from the same state, so planes, map and turret kind are set up
        // anew each time. A plane left from the first run would join the second.
        removePlanes();
        restartMap(std::vector<std::string>(12, std::string(40, '.')));
        // The two runs start with different values in the local generator and the second also
        // steps it each tick. If anything in the battle drew from it, the digests would part.
        localRandom = disturb ? 0x9E3779B9u : 1u;
        arm(TURRET_TYPE_ATG_ZENIT);
        (void)turretAt(tw::US, cx(), cy());
        // Two ground targets in different directions and a moving plane, so that the fight can
        // bring in turning, both guns and the change between them.
        enemyAt(cx() + 96, cy() + 32);
        enemyAt(cx() + 64, cy() - 64);
        (void)planeAt(static_cast<float>(cx() + 150), static_cast<float>(cy()), 60.0f, 0.5f, 2.0f);
        std::vector<uint64_t> digests;
        for (int32_t i = 0; i < 120; ++i) {
            if (disturb)
                static_cast<void>(nextRandom(localRandom));
            runTicks(1);
            // One digest per tick and not just a last one, so a failure names the first tick on
            // which the runs differ.
            digests.push_back(worldDigest());
        }
        return digests;
    };
    const std::vector<uint64_t> first = run(false);
    const std::vector<uint64_t> second = run(true);
    ASSERT_EQ(first.size(), second.size());
    for (size_t t = 0; t < first.size(); ++t)
        ASSERT_EQ(first[t], second[t]) << "tick " << t + 1;
}
} // namespace
