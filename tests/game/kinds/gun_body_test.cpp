// The towed gun's body, whatever its kind: set-up, deploying and reloading, pushing along a route,
// turning carriage and barrel, settling on a free cell, sight and the common answers.
#include "tests/game/kinds/gun_world.h"

#include "game/units/move_goal.h"
#include "game/units/session_values.h"
#include "game/units/unit_action.h"
#include "game/units/unit_order.h"
#include "game/units/unit_registry.h"
#include "game/world/mission/players.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace gw = gun_world;
using gw::NOBODY;
using gw::THEM;
using gw::US;

const MapCell HOME = TextMap::at(5, 5);
// Directions count 32 steps to the full circle and, with rows growing downward, run from east
// through south to west, so a quarter turn is 8 steps.
constexpr int32_t EAST = 0;
constexpr int32_t SOUTH = 8;
constexpr int32_t WEST = 16;
constexpr int32_t ACTION_LET_ONE_OUT = 26; // let one occupant out

using GunBody = GunWorld;

// A gun that stops cannot fire while its crew deploy it: the reload stands still for 4 ticks and the
// barrel follows the carriage.
TEST_F(GunBody, AStoppedGunHoldsItsReloadForFourTicks) {
    ASSERT_FALSE(HasFatalFailure());
    GunUnit& gun = makeBareGun(GunType::ATG, US, HOME);
    // The counter is set by hand to the value a gun has right after it stops, so no route has to
    // be driven first.
    gun.deployCounter = GUN_DEPLOY_MAX;
    gun.fireTimer = {.timer = 10, .burst = 0};
    for (int32_t tick = 1; tick <= GUN_DEPLOY_MAX; ++tick) {
        // The barrel target is set again before each tick because each deploying tick wipes it.
        // Set once before the loop, it would prove the wipe for the first tick only.
        gun.wantedBarrelDir = 3;
        runTicks(1);
        SCOPED_TRACE(tick);
        // The counter loses one per tick and reaches 0 on the last pass. The reload is still held
        // on that very tick, so the timer reads 10 throughout the loop.
        EXPECT_EQ(gun.deployCounter, GUN_DEPLOY_MAX - tick);
        EXPECT_EQ(gun.fireTimer.timer, 10);
        EXPECT_EQ(gun.wantedBarrelDir, BARREL_FOLLOWS_CARRIAGE);
    }
    // This is the first tick that begins with the counter at 0, so the reload runs again. How far
    // it drops depends on crew and kind, which the GunReload cases check exactly.
    runTicks(1);
    EXPECT_LT(gun.fireTimer.timer, 10);
}

// The reload of a gun that stands deployed, by its crew and its kind's full-crew bonus.
struct ReloadCase {
    const char* name;
    GunType type;
    int32_t crew;
    int16_t timer;
    int16_t after; // one tick later
};

// A served gun counts one per tick, and a full crew of two may add a second count. The ATG goes
// from 10 to 8 with two crew but to 9 with one. The SZENIT has its bonus in accuracy, so two crew
// still give 9. The GAUB gets the second count with its timer beyond GAUB_RELOAD, but not at 10.
const ReloadCase RELOAD_CASES[] = {
    {"reload_bonus_two_crew", GunType::ATG, 2, 10, 8},
    {"reload_bonus_one_crew", GunType::ATG, 1, 10, 9},
    {"accuracy_bonus_reloads_once", GunType::SZENIT, 2, 10, 9},
    {"burst_pause_two_crew", GunType::GAUB, 2, gw::GAUB_RELOAD + 10, gw::GAUB_RELOAD + 8},
    {"burst_pause_one_crew", GunType::GAUB, 1, gw::GAUB_RELOAD + 10, gw::GAUB_RELOAD + 9},
    {"burst_bonus_only_in_the_pause", GunType::GAUB, 2, 10, 9},
};

class GunReload : public GunWorld, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(GunReload, CountsDownByCrewAndBonus) {
    ASSERT_FALSE(HasFatalFailure());
    const ReloadCase& c = GetParam();
    GunUnit& gun = makeBareGun(c.type, US, HOME, EAST, c.crew);
    gun.fireTimer = {.timer = c.timer, .burst = 0};
    // A bare gun starts with its deploy counter at 0, so the reload already runs on this first
    // tick.
    runTicks(1);
    EXPECT_EQ(gun.fireTimer.timer, c.after);
}

// The case name becomes part of the test's name, so googletest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, GunReload, ::testing::ValuesIn(RELOAD_CASES),
                         [](const ::testing::TestParamInfo<ReloadCase>& info) { return info.param.name; });

TEST_F(GunBody, ACrewlessGunStopsItsReload) {
    ASSERT_FALSE(HasFatalFailure());
    GunUnit& gun = makeBareGun(GunType::ATG, US, HOME, EAST, 0);
    gun.fireTimer = {.timer = 10, .burst = 0};
    // The timer must hold over several ticks, not merely start late. With even one crew member it
    // would have dropped by now.
    runTicks(3);
    EXPECT_EQ(gun.fireTimer.timer, 10);
}

TEST_F(GunBody, SetUpStartsAtRestWithTheBarrelAlongTheCarriage) {
    ASSERT_FALSE(HasFatalFailure());
    // Direction 11 is neither 0 nor a quarter turn, so a body or barrel left at a default value
    // cannot pass for one that was set.
    GunUnit& gun = makeBareGun(GunType::GAUB, US, HOME, 11);
    EXPECT_EQ(gun.body, 11);
    EXPECT_EQ(gun.barrelDir, 11);
    EXPECT_EQ(gun.wantedBarrelDir, BARREL_FOLLOWS_CARRIAGE);
    EXPECT_EQ(gun.tower, nullptr);
    EXPECT_EQ(gun.deployCounter, 0);
    EXPECT_EQ(gun.stepDir, GUN_STEP_NONE);
    EXPECT_EQ(gun.prevStepDir, GUN_STEP_NONE);
    EXPECT_EQ(gun.towX, static_cast<float>(centreX(HOME)));
    EXPECT_EQ(gun.towY, static_cast<float>(centreY(HOME)));
    // The start values of waitFire and the reload timer are not fixed, so only their bounds are
    // checked.
    EXPECT_LE(gun.waitFire, 7);
    EXPECT_GE(gun.fireTimer.timer, 0);
    EXPECT_EQ(gun.fireTimer.burst, 0);
    EXPECT_EQ(gun.carryTimer, 0);
}

// A gun with enough crew to be pushed holds its cell whole; one without crew belongs to nobody.
TEST_F(GunBody, PutOnMapByCrew) {
    ASSERT_FALSE(HasFatalFailure());
    const MapCell a = TextMap::at(2, 2);
    GunUnit& manned = makeBareGun(GunType::ATG, US, a, EAST, 2);
    EXPECT_EQ(manned.owner, US);
    EXPECT_EQ(manned.footprint.x, a.x);
    EXPECT_EQ(manned.footprint.y, a.y);
    EXPECT_EQ(manned.footprint.direction, FOOTPRINT_STANDING);
    EXPECT_EQ(manned.footprint.mode, FOOTPRINT_WHOLE_CELLS);

    const MapCell b = TextMap::at(5, 2);
    // One member is enough to keep the owner but not to push this gun, and so it holds its cell in
    // the half-cell mode.
    GunUnit& one = makeBareGun(GunType::ATG, US, b, EAST, 1);
    EXPECT_EQ(one.owner, US);
    EXPECT_EQ(one.footprint.x, b.x);
    EXPECT_EQ(one.footprint.mode, FOOTPRINT_HALF_CELLS);

    const MapCell c = TextMap::at(8, 2);
    // The gun is asked for on the side of US, but without crew it ends up with NOBODY. It is still
    // registered under its id and still holds its cell, so others can find it and man it.
    GunUnit& empty = makeBareGun(GunType::ATG, US, c, EAST, 0);
    EXPECT_EQ(empty.owner, NOBODY);
    EXPECT_EQ(unitById(empty.id), &empty);
    EXPECT_EQ(empty.footprint.x, c.x);
}

// Pushing.

TEST_F(GunBody, TwoCrewPushTheGunAlongItsRouteToTheGoal) {
    ASSERT_FALSE(HasFatalFailure());
    const MapCell goal = TextMap::at(6, 7);
    GunUnit& gun = makeBareGun(GunType::ATG, US, TextMap::at(2, 5), EAST);
    gun.setGoalPoint(GOAL_KIND_POINT, goal.x, goal.y);
    bool deployed = false;
    int32_t ticks = 0;
    // Being in the goal cell is not enough to stop, because the gun's cell can change before its
    // body gets there. The loop therefore also waits until the gun no longer moves. The limit of
    // 600 ticks turns a stuck gun into a failure instead of an endless loop.
    for (; ticks < 600 && (gun.cellX != goal.x || gun.cellY != goal.y || gun.isMovingNow()); ++ticks) {
        runTicks(1);
        // The full deploy count lasts only until the next tick takes one off, so it has to be
        // looked for after every tick.
        deployed = deployed || gun.deployCounter == GUN_DEPLOY_MAX;
    }
    ASSERT_LT(ticks, 600) << "the gun never arrived";
    EXPECT_TRUE(deployed);
    // The crew stop pushing within 4 pixels of the centre.
    EXPECT_LE(std::abs(gun.subX - CELL_CENTRE_SUB), 4 << SUB_PIXEL_SHIFT);
    // Positions within a cell are kept in sub-pixels, so the 4 pixels are shifted into that unit
    // before comparing.
    EXPECT_LE(std::abs(gun.subY - CELL_CENTRE_SUB), 4 << SUB_PIXEL_SHIFT);
    EXPECT_EQ(gun.footprint.x, goal.x);
    EXPECT_EQ(gun.footprint.y, goal.y);
    EXPECT_EQ(gun.footprint.direction, FOOTPRINT_STANDING);
    EXPECT_EQ(gun.stepDir, GUN_STEP_NONE);
    // The crew deploy the gun again: 4 ticks later it may fire.
    runTicks(GUN_DEPLOY_MAX);
    EXPECT_EQ(gun.deployCounter, 0);
    EXPECT_FALSE(gun.isMovingNow());
}

TEST_F(GunBody, OneCrewCannotPushAGunThatNeedsTwo) {
    ASSERT_FALSE(HasFatalFailure());
    const MapCell start = TextMap::at(2, 5);
    const MapCell goal = TextMap::at(6, 5);
    GunUnit& gun = makeBareGun(GunType::ATG, US, start, EAST, 1);
    gun.setGoalPoint(GOAL_KIND_POINT, goal.x, goal.y);
    runTicks(100);
    EXPECT_EQ(gun.cellX, start.x);
    EXPECT_EQ(gun.pixelX(), centreX(TextMap::at(2, 5)));
    EXPECT_FALSE(gun.isMovingNow());
    // The gun never began to move, so there was no stop to deploy after and its reload is not
    // held.
    EXPECT_EQ(gun.deployCounter, 0);
    // The path status is a global that other movement steps can overwrite, so one step is made
    // directly and the status is read straight after it.
    gun.stepMovement();
    EXPECT_EQ(g_pathStatus, PATH_FAILED);
    // The crew still serve the gun: its reload runs.
    gun.fireTimer = {.timer = 10, .burst = 0};
    runTicks(1);
    EXPECT_EQ(gun.fireTimer.timer, 9);
}

// Turning.

// Turns the carriage toward `wanted` (the turn delays run out on the way); false when it never gets
// there.
bool turnCarriage(GunUnit& gun, int32_t wanted) {
    // The turning code is called directly, without ticks, because a tick runs other code that may
    // change the barrel target as well.
    gun.wanted = static_cast<uint8_t>(wanted);
    for (int32_t call = 0; call < 200; ++call) {
        if (gun.body == wanted)
            return true;
        gun.turnTowardWanted();
    }
    // The loop looks at the body before each turn, so the result of the 200th call still has to be
    // checked here.
    return gun.body == wanted;
}

struct CarriageCase {
    const char* name;
    int32_t barrelTarget; // wantedBarrelDir
    int32_t barrelAfter;  // once the carriage faces SOUTH from EAST
};

// The carriage turns from 0 to 8 in each case. A barrel wanted at 12 lies further along the same
// way, so it rides with the carriage to 8. A barrel wanted at 0 stays there while the carriage is
// at most MAX_GUND steps ahead, then follows at that distance and ends at 8 - MAX_GUND.
const CarriageCase CARRIAGE_CASES[] = {
    // No target: the barrel turns with the carriage.
    {"no_barrel_target", BARREL_FOLLOWS_CARRIAGE, SOUTH},
    // A target the barrel still turns toward the same way: the barrel is carried along.
    {"target_the_same_way", 12, SOUTH},
    // A target behind the turn: the barrel stays until its deflection passes maxgund, then is dragged
    // along at the edge of its arc.
    {"target_held", EAST, SOUTH - gw::MAX_GUND},
};

class GunCarriageTurn : public GunWorld, public ::testing::WithParamInterface<CarriageCase> {};

TEST_P(GunCarriageTurn, MovesTheBarrelByItsRules) {
    ASSERT_FALSE(HasFatalFailure());
    const CarriageCase& c = GetParam();
    GunUnit& gun = makeBareGun(GunType::ATG, US, HOME, EAST);
    gun.wantedBarrelDir = static_cast<uint8_t>(c.barrelTarget);
    // Starting from a delay of 0 means that any delay found at the end was set by the turn itself.
    gun.barrelDelay = 0;
    // The expected barrel directions hold only for a finished turn, so the test stops here if the
    // carriage does not arrive.
    ASSERT_TRUE(turnCarriage(gun, SOUTH));
    EXPECT_EQ(gun.barrelDir, c.barrelAfter);
    // Only a barrel held against the turn waits its turn delay before it may step on its own.
    EXPECT_EQ(gun.barrelDelay, c.barrelAfter == SOUTH ? 0 : gw::GUN_TURN_DELAY);
}

INSTANTIATE_TEST_SUITE_P(Cases, GunCarriageTurn, ::testing::ValuesIn(CARRIAGE_CASES),
                         [](const ::testing::TestParamInfo<CarriageCase>& info) { return info.param.name; });

TEST_F(GunBody, TheCarriageStepsOncePerTurnDelay) {
    ASSERT_FALSE(HasFatalFailure());
    GunUnit& gun = makeBareGun(GunType::ATG, US, HOME, EAST);
    gun.wanted = SOUTH;
    int32_t calls = 0;
    // From EAST to SOUTH there are 8 steps. The first takes one call and the other seven take
    // TURN_DELAY waiting calls plus the one that steps: a delay of 2 would give 1 + 7 * 3 = 22
    // calls. The limit of 100 has to stay above that sum.
    while (gun.body != SOUTH && calls < 100) {
        gun.turnTowardWanted();
        ++calls;
    }
    // The first step comes at once, each later one after "turndelay" waiting calls.
    EXPECT_EQ(calls, 1 + (SOUTH - EAST - 1) * (gw::TURN_DELAY + 1));
}

TEST_F(GunBody, NobodyTurnsACrewlessCarriage) {
    ASSERT_FALSE(HasFatalFailure());
    GunUnit& gun = makeBareGun(GunType::ATG, US, HOME, EAST, 0);
    EXPECT_FALSE(turnCarriage(gun, SOUTH));
    EXPECT_EQ(gun.body, EAST);
    // turnCarriage had set the wanted direction to SOUTH. A gun without crew drops that wish and
    // takes its present direction instead, so crew who man it later do not find an old turn
    // waiting.
    EXPECT_EQ(gun.wanted, EAST);
}

TEST_F(GunBody, RotateOrderTurnsTheCarriageTowardThePointAndEnds) {
    ASSERT_FALSE(HasFatalFailure());
    GunUnit& gun = makeBareGun(GunType::ATG, US, HOME, EAST);
    gun.wantedBarrelDir = 2;
    // The point lies 64 pixels, two cells, straight below the gun's centre, which makes SOUTH the
    // direction to turn to.
    ASSERT_NE(gun.canDoAction(ACTION_ROTATE, centreX(HOME), centreY(HOME) + 64, nullptr), ACTION_IMPOSSIBLE);
    gun.queueOrder(
        ORDER_ROTATE,
        packOrderPoint(static_cast<uint16_t>(centreX(HOME)), static_cast<uint16_t>(centreY(HOME) + 64)), 0);
    int32_t ticks = 0;
    // A queued order is taken up during a tick. Without this one the loop could find a different
    // current order and end before the turn had begun.
    runTicks(1);
    for (; ticks < 200 && gun.order == ORDER_ROTATE; ++ticks)
        runTicks(1);
    EXPECT_LT(ticks, 200);
    EXPECT_EQ(gun.body, SOUTH);
    EXPECT_EQ(gun.order, ORDER_STOP);
    // The order turns the gun on the spot, so its cell must not change.
    EXPECT_EQ(gun.cellX, HOME.x);
}

// Settling.

struct SettleCase {
    const char* name;
    std::vector<MapCell> blocked;
    MapCell expected;
    uint8_t prevStep;
};

const std::vector<SettleCase>& settleCases() {
    // The list is built on the first call and then kept, so references to it and its names stay
    // valid. The last value of a case is the step direction in eighths of a circle: from HOME at
    // (5, 5), the cell (6, 5) is 0, (5, 6) is 2 and (4, 5) is 4.
    static const std::vector<SettleCase> cases = {
        {"own_cell_free", {}, HOME, GUN_STEP_NONE},
        // Straight ahead of the carriage costs no turning.
        {"ahead", {HOME}, TextMap::at(5, 6), 2},
        // Two sideways cells cost the same: the first direction wins.
        {"tie_first_direction", {HOME, TextMap::at(5, 6)}, TextMap::at(6, 5), 0},
        {"the_other_side", {HOME, TextMap::at(5, 6), TextMap::at(6, 5)}, TextMap::at(4, 5), 4},
    };
    return cases;
}

class GunSettle : public GunWorld, public ::testing::WithParamInterface<size_t> {};

TEST_P(GunSettle, TakesTheCheapestFreeCell) {
    ASSERT_FALSE(HasFatalFailure());
    const SettleCase& c = settleCases()[GetParam()];
    SCOPED_TRACE(c.name);
    GunUnit& gun = makeBareGun(GunType::ATG, US, HOME, SOUTH);
    // A soldier of the other side takes each blocked cell, HOME included, so the gun can be shut
    // out of the cell it stands on.
    for (const MapCell cell : c.blocked)
        makeSoldier(THEM, cell);
    gun.settleOnCell();
    EXPECT_EQ(gun.cellX, c.expected.x);
    EXPECT_EQ(gun.cellY, c.expected.y);
    EXPECT_EQ(gun.pixelX(), centreX(HOME)); // the gun still stands where it stood
    EXPECT_EQ(gun.pixelY(), centreY(HOME));
    EXPECT_EQ(gun.footprint.x, c.expected.x);
    EXPECT_EQ(gun.footprint.y, c.expected.y);
    // The waypoint is the centre of the newly taken cell, which gives the crew a place to push the
    // gun to although it has no goal.
    EXPECT_EQ(gun.waypointX, CELL_CENTRE_SUB);
    EXPECT_EQ(gun.waypointY, CELL_CENTRE_SUB);
    EXPECT_EQ(gun.stepDir, GUN_STEP_NONE);
    // Settling begins no step, but the direction of the chosen cell is remembered as the previous
    // one, for example 2 for the cell below. It is none when the gun keeps its own cell.
    EXPECT_EQ(gun.prevStepDir, c.prevStep);
    EXPECT_EQ(gun.goal.kind, GOAL_KIND_NONE);
}

// The range leaves out its end, so it gives the indices 0 to 3. A case added to settleCases() runs
// only if this end is raised with it.
INSTANTIATE_TEST_SUITE_P(Cases, GunSettle, ::testing::Range<size_t>(0, 4),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(settleCases()[info.param].name);
                         });

TEST_F(GunBody, ASettledGunIsPushedToItsNewCellCentre) {
    ASSERT_FALSE(HasFatalFailure());
    GunUnit& gun = makeBareGun(GunType::ATG, US, HOME, SOUTH);
    makeSoldier(THEM, HOME);
    gun.settleOnCell();
    const MapCell below = TextMap::at(5, 6);
    // The cell has changed before any tick has run. The ticks that follow only bring the body
    // after it.
    ASSERT_EQ(gun.cellY, below.y);
    runTicks(60);
    // The crew stop pushing within 4 pixels of the centre.
    EXPECT_EQ(gun.pixelX(), centreX(below));
    // The crew may stop short of the centre, so the test asks for movement downward and a small
    // remaining distance, not an exact row.
    EXPECT_GT(gun.pixelY(), centreY(HOME));
    EXPECT_LE(std::abs(gun.pixelY() - centreY(below)), 4);
    EXPECT_FALSE(gun.isMovingNow());
}

// Sight.

struct SightCase {
    const char* name;
    int32_t crew;
    int32_t crewSight; // the crew soldier's "sight"
    bool favoured;     // the local player's gun in single play at the easiest difficulty
    int32_t expected;
};

// The bonus is added to the crew's sight, the easiest difficulty multiplies the sum by 13/10 in
// whole numbers, and the result stays within 1 to 31. A sight of 28 is under the limit by itself,
// but 28 * 13 / 10 is already 36, so the limit must also apply after the multiplication.
const SightCase SIGHT_CASES[] = {
    {"crew_sight_and_bonus", 2, gw::CREW_SIGHT, false, gw::CREW_SIGHT + gw::BONUS_SIGHT},
    {"one_crew", 1, gw::CREW_SIGHT, false, gw::CREW_SIGHT + gw::BONUS_SIGHT},
    {"no_crew", 0, gw::CREW_SIGHT, false, 1},
    {"favoured", 2, gw::CREW_SIGHT, true, (gw::CREW_SIGHT + gw::BONUS_SIGHT) * 13 / 10},
    {"capped", 2, 40, false, 31},
    // The bonus of the easiest difficulty never takes the sight past 31 either.
    {"favoured_capped_again", 2, 28, true, 31},
};

class GunSight : public GunWorld, public ::testing::WithParamInterface<SightCase> {};

TEST_P(GunSight, IsTheBestCrewSightWithinOneTo31) {
    ASSERT_FALSE(HasFatalFailure());
    const SightCase& c = GetParam();
    gunnerDesc().sight = {c.crewSight, 0};
    if (c.favoured)
        setSession(DIFFICULTY_EASY, false);
    GunUnit& gun = makeBareGun(GunType::ATG, US, HOME, EAST, c.crew);
    EXPECT_EQ(gun.sightRange(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GunSight, ::testing::ValuesIn(SIGHT_CASES),
                         [](const ::testing::TestParamInfo<SightCase>& info) { return info.param.name; });

TEST_F(GunBody, ATowedGunSeesOneCell) {
    ASSERT_FALSE(HasFatalFailure());
    GunUnit& gun = makeBareGun(GunType::ATG, US, HOME);
    TestTower& tower = makeTower(US, TextMap::at(6, 5));
    // The gun still has its crew, who would see much further if it stood free, so the sight of 1
    // comes from the tow alone.
    gun.tower = &tower;
    EXPECT_EQ(gun.sightRange(), 1);
}

// The common answers.

TEST_F(GunBody, ActionsOfTheBody) {
    ASSERT_FALSE(HasFatalFailure());
    GunUnit& gun = makeBareGun(GunType::ATG, US, HOME);
    GunUnit& crewless = makeBareGun(GunType::ATG, US, TextMap::at(2, 2), EAST, 0);
    TestTower& tower = makeTower(US, TextMap::at(6, 5));
    Unit& tank = makeTank(US, TextMap::at(8, 8));
    const int32_t x = centreX(TextMap::at(8, 5));
    const int32_t y = centreY(TextMap::at(8, 5));
    // Crew members are not units on the map, so the action names one by record id. Adding 100
    // gives an id that neither of this gun's two members has.
    const ActionTarget memberId = ActionTarget::ofValue(gun.crew[1].id);
    const ActionTarget unknownId = ActionTarget::ofValue(gun.crew[1].id + 100);

    EXPECT_NE(gun.canDoAction(ACTION_MOVE, x, y, nullptr), ACTION_IMPOSSIBLE);
    EXPECT_EQ(crewless.canDoAction(ACTION_MOVE, x, y, nullptr), ACTION_IMPOSSIBLE);
    EXPECT_NE(gun.canDoAction(ACTION_GO_INTO, 0, 0, &tower), ACTION_IMPOSSIBLE);
    // Going into something is possible with no target given, but a target that is given must fit:
    // the tower is accepted and the tank refused.
    EXPECT_NE(gun.canDoAction(ACTION_GO_INTO, 0, 0, nullptr), ACTION_IMPOSSIBLE);
    EXPECT_EQ(gun.canDoAction(ACTION_GO_INTO, 0, 0, &tank), ACTION_IMPOSSIBLE);
    EXPECT_EQ(crewless.canDoAction(ACTION_GO_INTO, 0, 0, &tower), ACTION_IMPOSSIBLE);
    EXPECT_NE(gun.canDoAction(ACTION_LET_OUT, 0, 0, memberId), ACTION_IMPOSSIBLE);
    EXPECT_EQ(gun.canDoAction(ACTION_LET_OUT, 0, 0, unknownId), ACTION_IMPOSSIBLE);
    EXPECT_NE(gun.canDoAction(ACTION_LET_ONE_OUT, 0, 0, nullptr), ACTION_IMPOSSIBLE);
    EXPECT_EQ(crewless.canDoAction(ACTION_LET_ONE_OUT, 0, 0, nullptr), ACTION_IMPOSSIBLE);
    EXPECT_NE(gun.canDoAction(ACTION_ROTATE, x, y, nullptr), ACTION_IMPOSSIBLE);
    EXPECT_EQ(crewless.canDoAction(ACTION_ROTATE, x, y, nullptr), ACTION_IMPOSSIBLE);

    // The tower answers for a towed gun.
    gun.tower = &tower;
    // This is the gun that could do these things a moment ago. For ACTION_LET_OUT even the target
    // is the one accepted above, so only the tow can be the reason for the refusal.
    for (const int32_t action : {ACTION_MOVE, ACTION_GO_INTO, ACTION_PICK_UP, ACTION_LET_OUT, ACTION_ROTATE})
        EXPECT_EQ(gun.canDoAction(action, x, y, memberId), ACTION_IMPOSSIBLE) << action;
}

TEST_F(GunBody, LetOneOutNamesAMemberByRecordId) {
    ASSERT_FALSE(HasFatalFailure());
    GunUnit& gun = makeBareGun(GunType::ATG, US, HOME);
    gun.order = ORDER_LET_ONE_OUT;
    // The target field holds a crew record id here, not the handle of a unit. The id belongs to no
    // member, so the order finds nobody to let out and does not start.
    gun.orderTarget = UnitHandle{gun.crew[0].id + 100};
    EXPECT_FALSE(gun.startOrder());
}

TEST_F(GunBody, ATowedGunAnswersThroughItsTower) {
    ASSERT_FALSE(HasFatalFailure());
    GunUnit& gun = makeBareGun(GunType::ATG, US, HOME);
    TestTower& tower = makeTower(US, TextMap::at(6, 5));
    // The qualified call goes straight to the base class, which shows that a gun without a tower
    // adds nothing of its own to the answer.
    EXPECT_EQ(gun.leadUnit(), gun.Vehicle::leadUnit());
    gun.tower = &tower;
    EXPECT_EQ(gun.leadUnit(), &tower);
    EXPECT_EQ(gun.selectionType(), tower.selectionType());
    EXPECT_EQ(gun.currentSpeed(), tower.currentSpeed());
    // A gun the local player cannot see could fail to count as selected for that reason, so
    // visibility is made certain before the selection checks.
    ASSERT_TRUE(gun.isVisibleToLocalPlayer());
    tower.state |= UNIT_SELECTED;
    EXPECT_TRUE(gun.isSelected());
    tower.state &= static_cast<uint16_t>(~UNIT_SELECTED);
    // Now only the gun's own bit is set and the tower's is clear. The gun must answer no, since
    // the tower's bit alone decides during a tow.
    gun.state |= UNIT_SELECTED;
    EXPECT_FALSE(gun.isSelected());
}

TEST_F(GunBody, TakesCrewInOnlyWhileStanding) {
    ASSERT_FALSE(HasFatalFailure());
    // One member leaves a place free in a crew of two, so the refusal further down can only come
    // from the moving state.
    GunUnit& gun = makeBareGun(GunType::ATG, US, HOME, EAST, 1);
    Unit& soldier = makeSoldier(US, TextMap::at(6, 5));
    EXPECT_TRUE(gun.isReadyToTakeIn(&soldier));
    gun.state |= UNIT_MOVING;
    EXPECT_FALSE(gun.isReadyToTakeIn(&soldier));
}

} // namespace
