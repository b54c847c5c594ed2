// The soldier's body on the fixture battlefield: its steps between quarters, cover, wounds, posture,
// morale and surrender, sight, death and remains, the captured officer's reveal and its march speed.
#include "tests/game/kinds/soldier_world.h"

#include "game/flow/net.h"
#include "game/units/march_group.h"
#include "game/units/move_goal.h"
#include "game/units/session_values.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/land/land_unit.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/weather.h"
#include "game/world/mission/players.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace sw = soldier_world;

namespace {
constexpr uint32_t OWN = 0;
constexpr uint32_t ENEMY = 1;

// Reads health as a signed 16-bit number and widens it, so that sums such as start - 1 compare as
// plain signed integers.
int32_t hp(const Unit& unit) {
    return static_cast<int16_t>(unit.health);
}

// Quarters 0 to 3 are the four lowest bits of the cell's flags. The bit is only added, so a test
// that goes on using the map has to clear it itself.
void blockQuarter(MapCell c, int32_t quarter) {
    mapGrid.cellFlags[cellIndex(c.x, c.y)] |= 1u << quarter;
}

// The quarter's place on the grid of half cells.
int32_t halfX(int32_t cellX, int32_t quarter) {
    // Bit 0 of the quarter picks the column, so quarters 1 and 3 are the right half. On this grid
    // a step over a cell border and a step inside a cell both change the number by one, which lets
    // the tests check them with the same subtraction.
    return 2 * cellX + (quarter & 1);
}
int32_t halfY(int32_t cellY, int32_t quarter) {
    // Bit 1 of the quarter picks the row: quarter 2 in row 4 gives 2 * 4 + 1 = 9.
    return 2 * cellY + (quarter >> 1);
}
} // namespace

using SoldierBody = SoldierWorld;

// ---- the quarter steps ----

// One row per quarter and route direction: whether the step crosses into the neighbouring cell, the
// step's direction, and the alternative for a straight route direction (8: none).
struct QuarterStepCase {
    int32_t quarter;
    int32_t route;
    // When 1, the step ends in the neighbouring cell that the route direction points to; when 0,
    // it ends in another quarter of the same cell.
    int32_t cross;
    // Differs from the route direction where a diagonal can't be taken from this quarter yet. From
    // quarter 1, route 1 first steps in direction 2 to quarter 3, and from there route 1 crosses
    // the corner.
    int32_t step;
    // Tells by the route direction, not by the step, whether a blocked step may turn aside.
    // Quarter 1 with route 1 takes the straight step 2 but still has 8 here. In the even rows the
    // alternative ends in the same cell as the first choice.
    int32_t alternative;
};

// Even directions are straight and odd ones diagonal: 0 goes right, 2 down, 4 left and 6 up. The
// rows cover the 4 quarters times 8 route directions.
constexpr QuarterStepCase QUARTER_STEPS[] = {
    {0, 0, 0, 0, 1}, {0, 1, 0, 1, 8}, {0, 2, 0, 2, 1}, {0, 3, 0, 2, 8}, {0, 4, 1, 4, 3}, {0, 5, 1, 5, 8},
    {0, 6, 1, 6, 7}, {0, 7, 0, 0, 8}, {1, 0, 1, 0, 1}, {1, 1, 0, 2, 8}, {1, 2, 0, 2, 3}, {1, 3, 0, 3, 8},
    {1, 4, 0, 4, 3}, {1, 5, 0, 4, 8}, {1, 6, 1, 6, 5}, {1, 7, 1, 7, 8}, {2, 0, 0, 0, 7}, {2, 1, 0, 0, 8},
    {2, 2, 1, 2, 1}, {2, 3, 1, 3, 8}, {2, 4, 1, 4, 5}, {2, 5, 0, 6, 8}, {2, 6, 0, 6, 7}, {2, 7, 0, 7, 8},
    {3, 0, 1, 0, 7}, {3, 1, 1, 1, 8}, {3, 2, 1, 2, 3}, {3, 3, 0, 4, 8}, {3, 4, 0, 4, 5}, {3, 5, 0, 5, 8},
    {3, 6, 0, 6, 5}, {3, 7, 0, 6, 8},
};

class SoldierQuarterSteps : public SoldierWorld {
  protected:
    // A soldier in quarter q of the middle cell whose route holds one step in direction d.
    SoldierUnit& walker(int32_t quarter, int32_t direction) {
        SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, OWN, middle, quarter);
        // The goal lies three cells out along the route direction, so the hand-written route and
        // the goal agree.
        s.setGoalPoint(GOAL_KIND_POINT, middle.x + 3 * DIRECTION_DX[direction],
                       middle.y + 3 * DIRECTION_DY[direction]);
        // The route is written by hand and marked as planned, so that nextStep is tested on this
        // one direction and not on what a path search would find.
        s.plannedRoute.clear();
        // EXPECT and not ASSERT, because a googletest ASSERT returns without a value and cannot
        // stand in a function that returns a reference.
        EXPECT_TRUE(s.plannedRoute.append(static_cast<uint8_t>(direction)));
        s.plannedRoute.state = ROUTE_PLANNED;
        return s;
    }
    // Uses the route direction, which in the crossing rows of the table is the same as the step's
    // direction.
    MapCell target(const QuarterStepCase& c) const {
        return c.cross != 0 ? MapCell{middle.x + DIRECTION_DX[c.route], middle.y + DIRECTION_DY[c.route]}
                            : middle;
    }

    // Far enough from the upper left edge for goals three cells out, which reach from 2 to 8 in
    // both coordinates.
    const MapCell middle = TextMap::at(5, 5);
};

TEST_F(SoldierQuarterSteps, EveryRouteDirectionFromEveryQuarterStepsAsTheTableSays) {
    for (const QuarterStepCase& c : QUARTER_STEPS) {
        SCOPED_TRACE("quarter " + std::to_string(c.quarter) + " route " + std::to_string(c.route));
        SoldierUnit& s = walker(c.quarter, c.route);
        // Taken before nextStep, since the check below compares the step's route index with where
        // reading stood at the start.
        const uint8_t readIndex = s.plannedRoute.readIndex;
        s.nextStep();
        ASSERT_EQ(s.step.possible, 1);
        EXPECT_EQ(s.step.direction, c.step);
        const MapCell to = target(c);
        EXPECT_EQ(s.step.cellX, to.x);
        EXPECT_EQ(s.step.cellY, to.y);
        // A step goes one half cell in its direction; it uses the route direction up only when it
        // leaves the cell.
        EXPECT_EQ(halfX(to.x, s.step.quarter) - halfX(middle.x, c.quarter), DIRECTION_DX[c.step]);
        EXPECT_EQ(halfY(to.y, s.step.quarter) - halfY(middle.y, c.quarter), DIRECTION_DY[c.step]);
        EXPECT_EQ(s.step.routeIndex, c.cross != 0 ? readIndex + 1 : readIndex);
        // The next row puts its soldier into the same middle cell, so this one has to be gone by
        // then.
        deleteUnit(s, true);
    }
}

TEST_F(SoldierQuarterSteps, ATakenQuarterTurnsAStraightStepAsideAndStopsADiagonalOne) {
    for (const QuarterStepCase& c : QUARTER_STEPS) {
        SCOPED_TRACE("quarter " + std::to_string(c.quarter) + " route " + std::to_string(c.route));
        const MapCell to = target(c);
        // The quarter the first step would take, blocked.
        const int32_t half = halfX(middle.x, c.quarter) + DIRECTION_DX[c.step];
        // Turns the half-cell place back into a quarter, the reverse of halfX and halfY. From
        // quarter 0 with step 0 the column becomes odd and the row stays even, giving 1 + 2 * 0 =
        // quarter 1. With step 4 the column is odd too, but it belongs to the cell on the left.
        const int32_t halfRow = halfY(middle.y, c.quarter) + DIRECTION_DY[c.step];
        const int32_t blocked = (half & 1) + 2 * (halfRow & 1);
        blockQuarter(to, blocked);
        SoldierUnit& s = walker(c.quarter, c.route);
        s.nextStep();
        if (c.alternative == 8) {
            EXPECT_EQ(s.step.possible, 0);
            // Besides refusing the step, nextStep gives up the planned state of the route, so the
            // soldier does not keep trying the same blocked quarter.
            EXPECT_EQ(s.plannedRoute.state, ROUTE_WANTED) << "a held step asks for a new plan";
            EXPECT_EQ(g_pathStatus, PATH_WAITING);
        } else {
            ASSERT_EQ(s.step.possible, 1);
            EXPECT_EQ(s.step.direction, c.alternative);
            EXPECT_NE(s.step.quarter, blocked);
            // Measured from the cell that the step itself reports, so the check holds for turns
            // inside the cell and for those that cross its border.
            EXPECT_EQ(halfX(s.step.cellX, s.step.quarter) - halfX(middle.x, c.quarter),
                      DIRECTION_DX[c.alternative]);
            EXPECT_EQ(halfY(s.step.cellY, s.step.quarter) - halfY(middle.y, c.quarter),
                      DIRECTION_DY[c.alternative]);
        }
        deleteUnit(s, true);
        // In the rows that do not cross, this is the middle cell itself, and a bit left behind
        // would block a quarter for the rows that follow.
        mapGrid.cellFlags[cellIndex(to.x, to.y)] &= ~CELL_BLOCKED_QUARTERS;
    }
}

TEST_F(SoldierBody, WalksToItsGoalQuarterByQuarterAndStopsOnAQuarterCentre) {
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, OWN, TextMap::at(2, 2), 0);
    const MapCell goal = TextMap::at(6, 2);
    s.setGoalPoint(GOAL_KIND_POINT, goal.x, goal.y);
    int32_t lastX = s.pixelX();
    bool sawSpeed = false;
    // Both conditions are needed: the cell changes to the goal's while the soldier is still
    // walking towards a quarter centre. The limit of 200 ticks keeps a soldier who is stuck from
    // hanging the test.
    for (int32_t i = 0; i < 200 && !(s.cellX == goal.x && s.animState == SOLDIER_IDLE); ++i) {
        runTicks(1);
        // The goal is in the same row and to the right, so the pixel column may only grow or stay.
        EXPECT_GE(s.pixelX(), lastX) << "the walk never turns back";
        lastX = s.pixelX();
        if (s.animState == SOLDIER_WALKING) {
            sawSpeed = true;
            // currentSpeed is an eighth of the walking speed that marchSpeed reports for the same
            // kind of soldier.
            EXPECT_EQ(s.currentSpeed(), sw::WALK_SPEED / 8);
        }
    }
    EXPECT_TRUE(sawSpeed);
    EXPECT_EQ(s.cellX, goal.x);
    EXPECT_EQ(s.cellY, goal.y);
    // The shift drops the 8 fraction bits and leaves whole pixels. A quarter is 16 pixels wide, so
    // the remainder is the place within it, and 7 is its middle. In cell 6 the two centres are at
    // pixels 199 and 215, and both leave 7.
    EXPECT_EQ((s.subX >> 8) % 16, 7) << "on the centre of its quarter";
    EXPECT_EQ((s.subY >> 8) % 16, 7);
    EXPECT_EQ(s.footprint.x, goal.x);
    EXPECT_EQ(s.footprint.quarter, s.quarter);
    // The moving flag is checked two ticks after the soldier turned idle, not on the tick on which
    // the walk ended.
    runTicks(2);
    EXPECT_EQ(s.state & UNIT_MOVING, 0) << "arrived";
    s.clearGoal();
    EXPECT_EQ(s.currentSpeed(), 0) << "no goal, no speed";
}

TEST_F(SoldierBody, SuppliesThatCostNothingGiveNoTrickleOnTheMarch) {
    SoldierUnit& s = makeSoldier(SoldierType::RECRUIT, OWN, TextMap::at(1, 1), 0);
    // Both supplies start empty, so even one point trickling in during the march would show.
    s.ammo1 = 0;
    s.ammo2 = 0;
    const MapCell goal = TextMap::at(15, 1);
    s.setGoalPoint(GOAL_KIND_POINT, goal.x, goal.y);
    runTicks(300);
    // Proves that he did march the whole way; without it the two zeros below could come from a
    // soldier who stood still.
    EXPECT_EQ(s.cellX, goal.x);
    EXPECT_EQ(s.ammo1, 0);
    EXPECT_EQ(s.ammo2, 0);
}

// ---- cover and wounds ----

struct CoverCase {
    const char* name;
    // False leaves the soldier as he was made, which is standing.
    bool lying;
    bool woods;
    int32_t loss; // of a blow of 16
};

// Lying down or standing in woods cuts the blow to a quarter, and lying in woods to an eighth: 16
// becomes 4, 4 and 2.
constexpr CoverCase COVER_CASES[] = {
    {"standing in the open", false, false, 16},
    {"lying in the open", true, false, 4},
    {"lying in woods", true, true, 2},
    {"standing in woods", false, true, 4},
};

class SoldierCover : public SoldierWorld {
  protected:
    // The star is the one wood cell, at column 1 of row 1; column 4 of the same row is open
    // ground.
    SoldierCover() : SoldierWorld({"......", ".*....", "......"}) {}
};

TEST_F(SoldierCover, LyingAndWoodsSoftenTheBlow) {
    for (const CoverCase& c : COVER_CASES) {
        SCOPED_TRACE(c.name);
        SoldierUnit& s =
            makeSoldier(SoldierType::RIFLEMAN, OWN, c.woods ? TextMap::at(1, 1) : TextMap::at(4, 1));
        if (c.lying)
            s.setAltMode(false);
        // A negative amount takes health away. The rows share two cells, so each soldier is
        // deleted after his blow.
        damageUnit(s, -16, 0, ENEMY);
        EXPECT_EQ(hp(s), sw::HEALTH - c.loss);
        deleteUnit(s, true);
    }
}

TEST_F(SoldierCover, ABlowSoftenedToNothingLeavesTheSoldierWhole) {
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, OWN, TextMap::at(1, 1));
    s.setAltMode(false);
    // An eighth of 7 rounds down to 0, and no smallest loss of one point is applied.
    damageUnit(s, -7, 0, ENEMY);
    EXPECT_EQ(hp(s), sw::HEALTH);
}

TEST_F(SoldierBody, TheBadlyWoundedLoseAPointEvery64TicksUntilTheyDie) {
    // One point below a quarter of full health, the highest value at which the wound still bleeds;
    // at exactly a quarter the soldier heals, as the healing test shows.
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, OWN, TextMap::at(3, 3), 0, 0, sw::HEALTH / 4 - 1);
    const int32_t start = hp(s);
    runTicks(64);
    EXPECT_EQ(hp(s), start - 1);
    runTicks(64);
    EXPECT_EQ(hp(s), start - 2);
    // Lying down does not stop the bleeding.
    s.setAltMode(false);
    runTicks(64);
    EXPECT_EQ(hp(s), start - 3);
    // The id is kept because the soldier is removed during the ticks below, and the reference must
    // not be used after that.
    const uint16_t id = s.id;
    // He has start - 3 points left, so these ticks outlast the bleeding by 3 * 64 = 192, which
    // leaves time for the fall.
    runTicks(64 * start);
    EXPECT_EQ(unitById(id), nullptr) << "bled to death and fallen";
}

struct HealingCase {
    int32_t health;
    int32_t after; // 128 idle ticks later
};

TEST_F(SoldierBody, TheLightlyWoundedHealWhileIdle) {
    // [max/4, max - max/4) heals a point every 64 ticks; at the upper bound it stops.
    constexpr HealingCase CASES[] = {
        {sw::HEALTH / 4, sw::HEALTH / 4 + 2},
        {sw::HEALTH - sw::HEALTH / 4 - 1, sw::HEALTH - sw::HEALTH / 4},
        {sw::HEALTH - sw::HEALTH / 4, sw::HEALTH - sw::HEALTH / 4},
        {sw::HEALTH, sw::HEALTH},
    };
    for (const HealingCase& c : CASES) {
        SCOPED_TRACE(c.health);
        SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, OWN, TextMap::at(3, 3), 0, 0, c.health);
        // Two healing periods. The soldier one point under the upper bound gains one point in the
        // first and nothing in the second, because he has then reached the bound.
        runTicks(128);
        EXPECT_EQ(hp(s), c.after);
        deleteUnit(s, true);
    }
}

// ---- posture ----

TEST_F(SoldierBody, LiesDownWhenAttackedAndStandsUpAfterAQuietSpell) {
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, OWN, TextMap::at(3, 3));
    // The soldier stands in as his own attacker; the test needs the notice of an attack and no
    // second unit.
    s.noticeAttacker(&s, nullptr);
    runTicks(1);
    EXPECT_EQ(s.posture, POSTURE_LYING);
    // Start at 1 so that the zeros checked below must have been written by riderOffset.
    int32_t dx = 1;
    int32_t dy = 1;
    s.riderOffset(0, dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0) << "a lying soldier fires from the ground";
    // With the tick above this makes 251 since the attack, and the next 10 make 261. The quiet
    // spell therefore ends somewhere between these two.
    runTicks(250);
    EXPECT_EQ(s.posture, POSTURE_LYING) << "still within the quiet spell";
    runTicks(10);
    EXPECT_EQ(s.posture, POSTURE_STANDING);
}

TEST_F(SoldierBody, AStanceOfZeroKeepsTheSoldierDownAndOneBringsHimUp) {
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, OWN, TextMap::at(3, 3));
    // The argument and the query run opposite ways: false lays the soldier down, and altModeOn
    // then answers true.
    s.setAltMode(false);
    EXPECT_EQ(s.posture, POSTURE_LYING);
    EXPECT_TRUE(s.altModeOn());
    // Longer than the quiet spell after an attack, so a soldier laid down by order is not raised
    // by that spell.
    runTicks(300);
    EXPECT_EQ(s.posture, POSTURE_LYING);
    s.setAltMode(true);
    EXPECT_EQ(s.posture, POSTURE_STANDING);
    EXPECT_EQ(s.autoStand, 1);
}

TEST_F(SoldierBody, ASoldierBelowTheCrouchSkillNeverChangesPosture) {
    SoldierUnit& s = makeSoldier(SoldierType::RECRUIT, OWN, TextMap::at(3, 3));
    s.noticeAttacker(&s, nullptr);
    runTicks(3);
    // The attack still sets the wish to lie down; it is the change of posture that the missing
    // skill holds back.
    EXPECT_EQ(s.wantedPosture, POSTURE_LYING);
    EXPECT_EQ(s.posture, POSTURE_STANDING);
}

// ---- morale ----

TEST_F(SoldierBody, BrokenMoraleSurrendersToTheOneWhoBrokeIt) {
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, OWN, TextMap::at(3, 3));
    // Close to the lower end on purpose. The first loss gives -32000, which he still bears; the
    // second gives -32767, at which he surrenders. changeMorale returns true only for the second.
    s.morale = -30000;
    EXPECT_FALSE(s.changeMorale(-2000, 0, ENEMY));
    EXPECT_EQ(s.morale, -32000);
    EXPECT_EQ(s.owner, OWN);
    EXPECT_EQ(s.lastAttackerOwner, ENEMY);
    // Gives him an order to lose, so that the empty queue checked below shows that surrender
    // dropped it.
    s.queueOrderAt(ORDER_MOVE, 200, 200, nullptr);
    EXPECT_TRUE(s.changeMorale(-767, 0, ENEMY));
    EXPECT_EQ(s.owner, ENEMY);
    // A prisoner does not keep his broken morale: he starts on the new side halfway between two of
    // the description's morale limits.
    EXPECT_EQ(s.morale, (sw::MORALE_RND_MOVE + sw::MORALE_NO_ATTACK) / 2);
    EXPECT_EQ(s.orderQueue, ORDER_NODE_NONE);
    EXPECT_EQ(s.captiveRevealTicks, 0u) << "only officers give their side away";
}

TEST_F(SoldierBody, MoraleGainsStopAtTheDescriptionsMaximum) {
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, OWN, TextMap::at(3, 3));
    s.morale = 29000;
    // The plain sum is 34000, which does not fit into 16 signed bits, so the limit has to be
    // applied before the value is stored.
    s.changeMorale(5000, 0, ENEMY);
    EXPECT_EQ(s.morale, sw::MORALE_MAX);
}

TEST_F(SoldierBody, AnOfficerLiftsHisOwnMoraleAndReachesHisMenWithinHisRadiusInCells) {
    SoldierUnit& officer = makeSoldier(SoldierType::OFFICER, OWN, TextMap::at(5, 5));
    // One soldier is a cell inside the radius and the other two cells outside, so the test does
    // not depend on how the exact edge is counted.
    SoldierUnit& near = makeSoldier(SoldierType::RIFLEMAN, OWN, TextMap::at(5 + sw::OFFICER_RADIUS - 1, 5));
    SoldierUnit& far = makeSoldier(SoldierType::RIFLEMAN, OWN, TextMap::at(5 + sw::OFFICER_RADIUS + 2, 5));
    officer.morale = 1000;
    near.morale = -5000;
    far.morale = -5000;
    alignToPhaseOf(officer);
    // Read after the alignment, so that the comparison covers just the one tick that follows.
    const int16_t nearBefore = near.morale;
    const int16_t farBefore = far.morale;
    runTicks(1);
    // The world's drift toward 0 may take a point from anyone not under an officer's influence.
    EXPECT_GE(officer.morale, 1000 + sw::MORALE_AUTO_INCREASE - 1);
    EXPECT_LE(officer.morale, 1000 + sw::MORALE_AUTO_INCREASE);
    EXPECT_GT(near.officerInfluence(), 0);
    EXPECT_GT(near.morale, nearBefore);
    EXPECT_EQ(far.officerInfluence(), 0);
    // The one point allowed is the drift toward 0, which raises a morale of -5000 without any
    // officer.
    EXPECT_LE(far.morale, farBefore + 1);
}

// ---- sight ----

struct SightCase {
    const char* name;
    bool lying;
    bool moving;
    // 100 stands for clear weather; a lower number becomes the visibility of the fog.
    int32_t weatherPercent;
    bool easySinglePlay;
    bool network;
    uint32_t owner;
    int32_t sight;
};

// The easy bonus needs three things together: easy difficulty, no network play and the local
// player as owner. Its product is taken before the division, so a sight of 10 would give 130 / 10
// = 13, while 13 / 10 first would leave it at 10.
constexpr SightCase SIGHT_CASES[] = {
    {"standing", false, false, 100, false, false, OWN, sw::SIGHT},
    {"lying", true, false, 100, false, false, OWN, sw::CROUCH_SIGHT},
    {"walking", false, true, 100, false, false, OWN, sw::SIGHT - 1},
    {"in fog", false, false, 50, false, false, OWN, sw::SIGHT / 2},
    {"local player, easy single play", false, false, 100, true, false, OWN, sw::SIGHT * 13 / 10},
    {"enemy, easy single play", false, false, 100, true, false, ENEMY, sw::SIGHT},
    {"local player, easy network play", false, false, 100, true, true, OWN, sw::SIGHT},
};

TEST_F(SoldierBody, SightFollowsPostureMovementWeatherAndTheEasyBonus) {
    // The weather table and the local player are globals that outlive this test, so their values
    // are kept here and put back at the end.
    const WeatherLook savedFog = weather.kinds[WEATHER_FOG];
    const uint32_t savedLocal = Net::localPlayer;
    Net::localPlayer = OWN;
    for (const SightCase& c : SIGHT_CASES) {
        SCOPED_TRACE(c.name);
        weather.kinds[WEATHER_FOG].visibility = c.weatherPercent;
        mapInfo.weather = c.weatherPercent == 100 ? WEATHER_CLEAR : WEATHER_FOG;
        setSession(c.easySinglePlay ? DIFFICULTY_EASY : DIFFICULTY_NORMAL, c.network);
        SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, c.owner, TextMap::at(3, 3));
        if (c.lying)
            s.setAltMode(false);
        // The flag is set by hand and no tick runs, so the sight is measured without the soldier
        // leaving his cell.
        if (c.moving)
            s.state |= UNIT_MOVING;
        EXPECT_EQ(s.sightRange(), c.sight);
        deleteUnit(s, true);
    }
    // Reached even when a row fails, since EXPECT_EQ carries on where an ASSERT would return
    // early.
    weather.kinds[WEATHER_FOG] = savedFog;
    mapInfo.weather = WEATHER_CLEAR;
    Net::localPlayer = savedLocal;
}

// ---- death ----

TEST_F(SoldierBody, TheFallenLeaveRemainsOfTheirColoursFacingAndPosture) {
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, OWN, TextMap::at(3, 3), 1);
    // Place and id are noted while the soldier exists; he is gone by the time the remains are
    // compared with them.
    const int32_t px = s.pixelX();
    const int32_t py = s.pixelY();
    const uint16_t id = s.id;
    const int32_t cursor = LandUnit::instance().cursor();
    killUnit(s, 0, ENEMY);
    EXPECT_EQ(s.animState, SOLDIER_DYING);
    // His place on the map is given up at the moment of death, although the unit itself stays
    // until the fall is over.
    EXPECT_FALSE(s.footprint.isOnMap());
    // Packs three values into one number: posture in the lowest place, facing times 2 above it and
    // camouflage from 256 up. Camouflage 2 and facing 3 give 512 + 6 plus the posture. The facing
    // is read after killUnit, so a turn made on dying is included.
    const uint32_t code = static_cast<uint32_t>(sw::CAMOUFLAGE) * 256 + s.facing * 2 + POSTURE_STANDING;
    runTicks(1);
    EXPECT_EQ(unitById(id), &s) << "still falling";
    runTicks(10);
    EXPECT_EQ(unitById(id), nullptr) << "gone once fallen";
    const int32_t record = LandUnit::instance().cursor();
    // The records form a ring: after the last index, UNIT_IMAGE_COUNT - 1, the next one is 0
    // again.
    EXPECT_EQ(record, (cursor + 1) % UNIT_IMAGE_COUNT);
    const UnitImage& image = LandUnit::instance().image(record);
    EXPECT_EQ(image.direction, code);
    EXPECT_EQ(image.x, px);
    EXPECT_EQ(image.y, py);
}

TEST_F(SoldierBody, ASoldierKilledWithoutRemainsLeavesNone) {
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, OWN, TextMap::at(3, 3), 1);
    s.setAltMode(false);
    const uint16_t id = s.id;
    const uint8_t facing = s.facing;
    const int32_t cursor = LandUnit::instance().cursor();
    // The second argument makes the difference to the test above: 0 leaves remains, 1 leaves none.
    killUnit(s, 1, ENEMY);
    EXPECT_EQ(s.facing, facing) << "a lying soldier keeps his facing";
    runTicks(20);
    EXPECT_EQ(unitById(id), nullptr);
    // A new record would have moved the cursor on by one, so an unmoved cursor means that nothing
    // was written.
    EXPECT_EQ(LandUnit::instance().cursor(), cursor);
}

// ---- march ----

TEST_F(SoldierBody, AMixedGroupMarchesAtItsSlowestPace) {
    SoldierUnit& a = makeSoldier(SoldierType::RIFLEMAN, OWN, TextMap::at(2, 2));
    SoldierUnit& b = makeSoldier(SoldierType::OFFICER, OWN, TextMap::at(3, 2));
    Desc* found = nullptr;
    ASSERT_TRUE(unitsKind().find("tank", &found, DescNone::REFUSED));
    Unit& tank = makeUnit(*static_cast<UnitDesc*>(found), OWN, TextMap::at(6, 6), 0, 0, 100);
    EXPECT_EQ(a.marchSpeed(), sw::WALK_SPEED);
    // The tank must be the faster one, or the group speed below could not tell the slowest pace
    // from that of the last unit to join.
    ASSERT_GT(tank.marchSpeed(), sw::WALK_SPEED);

    MarchGroup* soldiers = MarchGroup::create();
    ASSERT_NE(soldiers, nullptr);
    a.marchGroup = soldiers;
    b.marchGroup = soldiers;
    soldiers->updateSpeed();
    EXPECT_EQ(soldiers->speed, sw::WALK_SPEED);

    tank.marchGroup = soldiers;
    // The speed is a stored value, so it is worked out again after the tank has joined.
    soldiers->updateSpeed();
    EXPECT_EQ(soldiers->speed, sw::WALK_SPEED);
    // The units let go of the group before it is freed, so that none of them keeps a pointer to
    // it.
    a.marchGroup = b.marchGroup = tank.marchGroup = nullptr;
    freeMarchGroups();
}

// ---- set-up ----

TEST_F(SoldierBody, SetUpDrawsTheComputerPlayersWaitsFromTheirRanges) {
    // Position i names the settings entry from which aiWaits[i] is drawn; the two are numbered
    // differently. The wait for random moves is not in this list, as it has a field of its own.
    const AiWaitPair order[SOLDIER_AI_WAITS] = {AI_SOLD_WAIT_START_ATTACK, AI_SOLD_WAIT_AGOIN,
                                                AI_SOLD_WAIT_GOIN, AI_SOLD_WAIT_NZ_GOIN,
                                                AI_SOLD_WAIT_TO_ZONE_MOVE};
    // The values are drawn at random, so twenty soldiers are checked against ranges and not
    // against exact numbers. They stand in two rows of ten: number 13 is at column 3 of row 1.
    for (int32_t n = 0; n < 20; ++n) {
        SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, OWN, TextMap::at(n % 10, n / 10), 0, 12);
        EXPECT_EQ(s.facing, 3);
        EXPECT_EQ(s.autoStand, 1);
        EXPECT_GE(s.fireTimer.timer, 0);
        EXPECT_LE(s.fireTimer.timer, sw::GRENADE_RELOAD);
        EXPECT_LT(s.scanCountdown, 32);
        for (int32_t i = 0; i < SOLDIER_AI_WAITS; ++i) {
            const ValuePair& range = miscTables.settings.aiWaitPairs[order[i]];
            EXPECT_GE(s.aiWaits[i], range.base);
            EXPECT_LE(s.aiWaits[i], range.base + range.spread);
        }
        const ValuePair& move = miscTables.settings.aiWaitPairs[AI_SOLD_WAIT_RND_MOVE];
        // This wait is stored as a quarter of the drawn one. With a base of 10 and a spread of 7
        // it would lie between 10 / 4 = 2 and 17 / 4 = 4.
        EXPECT_GE(s.aiMoveWait, move.base / 4);
        EXPECT_LE(s.aiMoveWait, (move.base + move.spread) / 4);
    }
}

// ---- the captured officer ----

class SoldierReveal : public SoldierWorld {
  protected:
    // Soldiers of the officer's old side standing together on a cell.
    void crowd(MapCell c, int32_t count) {
        // The counter is used as the quarter, so a cell holds a crowd of at most 4.
        for (int32_t q = 0; q < count; ++q)
            makeSoldier(SoldierType::RIFLEMAN, OWN, c, q);
    }
    static void letSideSee(MapCell c, uint32_t owner) {
        // Adds the side's bit and leaves what the other sides see unchanged.
        mapGrid.cellVisibility[cellIndex(c.x, c.y)] |= playerSideBit[owner];
    }
};

TEST_F(SoldierReveal, ACapturedOfficerRevealsNothingWhenHisNewSideSeesEveryEnemy) {
    SoldierUnit& officer = makeSoldier(SoldierType::OFFICER, OWN, TextMap::at(2, 2));
    const MapCell camp = TextMap::at(12, 8);
    crowd(camp, 3);
    letSideSee(camp, ENEMY);
    letSideSee(TextMap::at(2, 2), ENEMY);
    // Large enough to break him from whatever morale he was made with: even 32767 - 70000 is far
    // below the -32767 at which soldiers surrender.
    ASSERT_TRUE(officer.changeMorale(-70000, 0, ENEMY));
    EXPECT_EQ(officer.owner, ENEMY);
    EXPECT_EQ(officer.captiveRevealTicks, static_cast<uint32_t>(sw::CAPTIVE_VIS_TIME));
    // The surrender has started the countdown; the first update finds no hidden enemy and sets it
    // to 0 at once instead of counting it down.
    officer.updateVisibility();
    EXPECT_EQ(officer.captiveRevealTicks, 0u);
}

TEST_F(SoldierReveal, PeersWithDifferentViewsOfTheMapRevealTheSameCentre) {
    // The camp is hidden from the officer's new side; the outpost is hidden from his old side only.
    const MapCell camp = TextMap::at(12, 8);
    const MapCell outpost = TextMap::at(2, 9);
    crowd(camp, 3);
    crowd(outpost, 2);
    letSideSee(camp, OWN);
    letSideSee(outpost, ENEMY);
    // A copy of what the sides see, taken before an officer exists, so that both passes can start
    // from the same map.
    const std::vector<uint8_t> view(mapGrid.cellVisibility, mapGrid.cellVisibility + MAP_CELL_COUNT);
    const uint32_t savedLocal = Net::localPlayer;
    // The first 5 x 5 window over the camp, scanning columns of corners from the left, is centred two
    // cells up and left of it.
    const MapCell expected = {camp.x - 2, camp.y - 2};
    for (const uint32_t local : {OWN, ENEMY}) {
        SCOPED_TRACE(local);
        // The surrender is played once as seen by the old side's player and once by the new
        // side's. A choice made from the local player's view would go to the outpost in the first
        // pass.
        Net::localPlayer = local;
        std::copy(view.begin(), view.end(), mapGrid.cellVisibility);
        SoldierUnit& officer = makeSoldier(SoldierType::OFFICER, OWN, TextMap::at(6, 1));
        ASSERT_TRUE(officer.changeMorale(-70000, 0, ENEMY));
        officer.updateVisibility();
        // Centred two cells up and left, the window has the camp in its lower right corner: for a
        // camp at 12, 8 it spans columns 8 to 12 and rows 4 to 8.
        EXPECT_EQ(officer.revealX, static_cast<uint32_t>(expected.x));
        EXPECT_EQ(officer.revealY, static_cast<uint32_t>(expected.y));
        // The update that chooses the centre already uses up one tick, hence the - 1 here and the
        // - 2 after the second update.
        EXPECT_EQ(officer.captiveRevealTicks, static_cast<uint32_t>(sw::CAPTIVE_VIS_TIME - 1));
        officer.updateVisibility();
        EXPECT_EQ(officer.captiveRevealTicks, static_cast<uint32_t>(sw::CAPTIVE_VIS_TIME - 2));
        // The second pass makes its own officer on the same cell, so the first one must be
        // removed.
        deleteUnit(officer, true);
    }
    Net::localPlayer = savedLocal;
}
