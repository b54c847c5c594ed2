// The van's body: set-up, healing the wounded it carries, the hidden scout van, the slow repair and
// decay, the take-in geometry and the ladder, and its answers to the interface.
#include "tests/game/kinds/van_world.h"

#include "game/units/hitch_handshake.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/view/interface/interface_state.h"
#include "game/view/view.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace gw = gun_world;
namespace vw = van_world;
using gw::NOBODY;
using gw::THEM;
using gw::US;

// Directions run in 32 steps: 0 is east, 8 south, 16 west and 24 north. A van facing east
// therefore has direction 16 behind it, and 8 and 24 at its sides.
constexpr int32_t EAST = 0;
// Long enough for one slow repair or decay step. In the table of healths below each van gains or
// loses at most one hit point over it.
constexpr int32_t PERIOD = 64;
// Visibility masks hold one bit for each side. Bit 0 alone means that no side hostile to the van
// is looking; bit 1 adds the enemy.
constexpr uint8_t SIDE_0_SEES = 0x1;
constexpr uint8_t SIDES_0_AND_1_SEE = 0x3;
constexpr int32_t COMMAND_CODE_UNHITCH = 10;

class VanBody : public VanWorld {
  protected:
    // The soldier gets in as its own order leaves it: taken in, then gone from the map.
    static void getIn(FurgUnit& van, Unit& soldier) {
        // The order matters: takeIn works on the soldier through its pointer, so the unit must
        // still exist then. After getIn returns, callers must not use their reference to the
        // soldier.
        van.takeIn(&soldier);
        deleteUnit(soldier, true);
    }
};

// ---- set-up

TEST_F(VanBody, SetUpLeavesNothingHitchedAndOnlyTheScoutVanHidden) {
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        VanType type;
        // The value expected after set-up: 1 for a van that can be taken for an enemy wherever it
        // is seen, 0 for one that starts hidden.
        uint8_t exposed;
    } cases[] = {{VanType::PLAIN, 1}, {VanType::MEDIC, 1}, {VanType::SPY, 0}, {VanType::LADDER, 1}};
    int32_t column = 2;
    for (const auto& c : cases) {
        FurgUnit& van = makeVan(c.type, US, TextMap::at(column, 2), EAST);
        // Three columns apart, so the four vans stand at 2, 5, 8 and 11 and none is placed on
        // another.
        column += 3;
        EXPECT_EQ(van.towed, nullptr);
        EXPECT_EQ(van.healCountdown, 0);
        EXPECT_EQ(van.ladderTimer, 0);
        EXPECT_EQ(van.exposed, c.exposed);
        EXPECT_EQ(van.isScout(), c.type == VanType::SPY);
    }
}

// ---- healing

// The wounds are heavy (below a quarter of the soldier's hit points), which do not mend by themselves.
TEST_F(VanBody, WoundedSoldierPassengersGainOneHitPointEachPass) {
    ASSERT_FALSE(HasFatalFailure());
    // The last two arguments are the crew and the passengers: one crew member to earn the
    // experience, three passengers to look after.
    FurgUnit& van = makeVan(VanType::MEDIC, US, TextMap::at(6, 4), EAST, 1, 3);
    const int32_t full = gunnerDesc().health;
    // Passengers 0 and 2 are wounded. The one between them stays at full health, to show that a
    // pass skips him without stopping and does not raise him above full.
    van.container.passengers[0].health = 1;
    van.container.passengers[2].health = 2;
    const uint16_t skillBefore = van.container.crew[0].skill;
    runTicks(1);
    EXPECT_EQ(van.container.passengers[0].health, 2);
    EXPECT_EQ(van.container.passengers[1].health, full);
    EXPECT_EQ(van.container.passengers[2].health, 3);
    // Two healed: the experience of two, which the crew take on.
    EXPECT_EQ(van.container.crew[0].skill, skillBefore + 2 * vw::HEAL_EXPERIENCE);
    // The pass that healed someone starts the wait for the next one by loading the countdown
    // again.
    EXPECT_EQ(van.healCountdown, vw::HEAL_DELAY);
    // The next pass comes once the countdown has run out.
    runTicks(vw::HEAL_DELAY);
    // After HEAL_DELAY further ticks the countdown has only just reached 0 and nothing is healed
    // yet. The next pass falls on the tick after, so passes lie HEAL_DELAY + 1 ticks apart.
    EXPECT_EQ(van.container.passengers[0].health, 2);
    runTicks(1);
    EXPECT_EQ(van.container.passengers[0].health, 3);
    EXPECT_EQ(van.container.passengers[2].health, 4);
}

TEST_F(VanBody, ANegativeHealDelayHealsNobody) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(6, 4), EAST, 1, 1);
    van.container.passengers[0].health = 2;
    const uint16_t skillBefore = van.container.crew[0].skill;
    // 192 ticks. The wound is a heavy one that does not mend by itself, so any gain would have to
    // come from the van.
    runTicks(3 * PERIOD);
    EXPECT_EQ(van.container.passengers[0].health, 2);
    EXPECT_EQ(van.container.crew[0].skill, skillBefore);
}

TEST_F(VanBody, NobodyWoundedGivesNoExperience) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::MEDIC, US, TextMap::at(6, 4), EAST, 1, 2);
    const uint16_t skillBefore = van.container.crew[0].skill;
    // With passes HEAL_DELAY + 1 ticks apart from tick 1 on, they fall on ticks 1, HEAL_DELAY + 2
    // and 2 * HEAL_DELAY + 3, so the run ends on the third.
    runTicks(2 * vw::HEAL_DELAY + 3);
    EXPECT_EQ(van.container.crew[0].skill, skillBefore);
}

// ---- the scout van

TEST_F(VanBody, AnOrdinaryVanIsAlwaysSeenByWhoeverSeesIt) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(6, 4), EAST);
    // The cell's mask is planted by hand and updateVisibility is called directly, with no tick
    // between them, so the van works from exactly this mask.
    mapGrid.cellVisibility[cellIndex(van.cellX, van.cellY)] = SIDES_0_AND_1_SEE;
    van.updateVisibility();
    EXPECT_TRUE(van.isVisibleEnemyOf(THEM));
    mapGrid.cellVisibility[cellIndex(van.cellX, van.cellY)] = SIDE_0_SEES;
    van.updateVisibility();
    // Losing sight of the enemy hides only a scout van. The plain one keeps its flag at 1 under
    // the same mask that makes the scout van hide again.
    EXPECT_EQ(van.exposed, 1);
}

TEST_F(VanBody, AHiddenScoutVanIsNoVisibleEnemyEvenWhereItIsSeen) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::SPY, US, TextMap::at(6, 4), EAST);
    mapGrid.cellVisibility[cellIndex(van.cellX, van.cellY)] = SIDES_0_AND_1_SEE;
    van.updateVisibility();
    // The enemy's bit is set in the cell, yet the answer is no: an enemy needs both sight of the
    // cell and the exposed flag. The van's own side is not held back by the flag.
    EXPECT_FALSE(van.isVisibleEnemyOf(THEM));
    EXPECT_TRUE(van.isVisibleTargetFor(US));
    // Only the flag changes here and the visibility stays as it was, so the flag alone turns the
    // answer round.
    van.exposed = 1;
    EXPECT_TRUE(van.isVisibleEnemyOf(THEM));
}

TEST_F(VanBody, AHostileUnitWithinTheRadiusExposesTheScoutVan) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::SPY, US, TextMap::at(6, 4), EAST);
    // Three cells off lies outside the scanned square; a friend next to it exposes nothing.
    makeSoldier(THEM, TextMap::at(9, 4));
    // The friend stands one cell off, nearer than either enemy, so it is the side and not the
    // distance that spares the van. The enemy at column 9 is three cells, or 96 pixels, away.
    makeSoldier(US, TextMap::at(7, 4));
    runTicks(1);
    EXPECT_EQ(van.exposed, 0);
    makeSoldier(THEM, TextMap::at(8, 4)); // 64 pixels: within 96
    // One tick is enough for the van to look round and find the enemy two cells off.
    runTicks(1);
    EXPECT_EQ(van.exposed, 1);
}

TEST_F(VanBody, AnExposedScoutVanThatNoHostileSideSeesHidesAgain) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::SPY, US, TextMap::at(6, 4), EAST);
    // Exposed by hand, so that no enemy has to stand near. With one inside the radius the van
    // could be exposed again for that reason.
    van.exposed = 1;
    mapGrid.cellVisibility[cellIndex(van.cellX, van.cellY)] = SIDES_0_AND_1_SEE;
    van.updateVisibility();
    // While the enemy's bit is set the van cannot slip back into hiding. The flag drops at the
    // first update that finds only its own side looking.
    EXPECT_EQ(van.exposed, 1);
    mapGrid.cellVisibility[cellIndex(van.cellX, van.cellY)] = SIDE_0_SEES;
    van.updateVisibility();
    EXPECT_EQ(van.exposed, 0);
}

TEST_F(VanBody, TakingSomeoneInWhileAHostileSideLooksExposesTheScoutVan) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::SPY, US, TextMap::at(6, 4), EAST);
    // Here the van's own seenBy mask is set, not the cell's, as no visibility update runs before
    // the soldier gets in.
    van.seenBy = SIDE_0_SEES;
    getIn(van, makeSoldier(US, TextMap::at(5, 4)));
    EXPECT_EQ(van.exposed, 0);
    van.seenBy = SIDES_0_AND_1_SEE;
    getIn(van, makeSoldier(US, TextMap::at(5, 5)));
    EXPECT_EQ(van.exposed, 1);
    // Exposure is only a side effect of boarding: the soldier is taken in whether or not someone
    // hostile is watching.
    EXPECT_EQ(van.container.passengerCount, 2);
}

TEST_F(VanBody, AnOwnerlessSoldierGettingInDoesNotExposeTheScoutVan) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::SPY, US, TextMap::at(6, 4), EAST);
    van.seenBy = SIDES_0_AND_1_SEE;
    // The mask is the one that exposed the van when a soldier of its own side got in. Only the
    // soldier's owner differs, so that is what decides.
    getIn(van, makeSoldier(NOBODY, TextMap::at(5, 4)));
    EXPECT_EQ(van.exposed, 0);
}

// ---- repair and decay

TEST_F(VanBody, AnIdleMannedVanMendsBetweenAQuarterAndThreeQuarters) {
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        int32_t crew;
        // The limits of 20 for a quarter and 60 for three quarters mean a van of 80 hit points.
        // The rows sit on both sides of each limit.
        int32_t health;
        int32_t after;
    } cases[] = {
        {1, 30, 31}, // mends
        {1, 20, 21}, // a quarter exactly mends
        {1, 59, 60}, // just below three quarters
        {1, 60, 60}, // three quarters: no more
        {0, 30, 30}, // nobody to mend it
        {1, 19, 18}, // below a quarter it burns down
        {0, 19, 18}, // manned or not
        {1, 0, 0},   // at 0 nothing is left to lose
    };
    int32_t column = 1;
    // All the vans are set up first and then go through the same ticks together, so their pointers
    // are kept for the check afterwards.
    std::vector<FurgUnit*> vans;
    for (const auto& c : cases) {
        FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(column, 3), EAST, c.crew);
        column += 2;
        // Health is stored unsigned. The check reads it back as signed, so a van at 0 that lost
        // one more would show up as -1 and not as 65535.
        van.health = static_cast<uint16_t>(c.health);
        vans.push_back(&van);
    }
    runTicks(PERIOD);
    for (size_t i = 0; i < vans.size(); ++i)
        EXPECT_EQ(static_cast<int16_t>(vans[i]->health), cases[i].after) << "case " << i;
}

// ---- taking units in

TEST_F(VanBody, PassengersAreTakenInFromBehindAndCrewFromEitherSide) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& manned = makeVan(VanType::PLAIN, US, TextMap::at(3, 3), EAST, 1);
    FurgUnit& crewless = makeVan(VanType::PLAIN, US, TextMap::at(10, 3), EAST, 0);
    // The van's crew is complete: the next one is a passenger, taken in from behind (pick-up 16).
    EXPECT_TRUE(manned.isReadyToTakeIn(&makeSoldier(US, TextMap::at(2, 3))));
    // Asking also publishes the geometry in g_hitchHandshake: the pick-up direction relative to
    // the van's front, and the distance in cells. Here the soldier stands one cell to the west of
    // a van facing east, which is behind it.
    EXPECT_EQ(g_hitchHandshake.takeInDirection, 16);
    EXPECT_EQ(g_hitchHandshake.takeInDistance, 1);
    // One cell off but to the north, at the van's side. A neighbouring cell is not enough while
    // the van can still turn its back to him.
    EXPECT_FALSE(manned.isReadyToTakeIn(&makeSoldier(US, TextMap::at(3, 2))));
    EXPECT_FALSE(manned.isReadyToTakeIn(&makeSoldier(US, TextMap::at(1, 3)))); // two cells off
    // The distance is published on a refusal too, so it can be read whatever the answer was.
    EXPECT_EQ(g_hitchHandshake.takeInDistance, 2);
    // Without crew the next one is crew (pick-up 8): either side, not behind.
    EXPECT_TRUE(crewless.isReadyToTakeIn(&makeSoldier(US, TextMap::at(10, 2))));
    EXPECT_TRUE(crewless.isReadyToTakeIn(&makeSoldier(US, TextMap::at(10, 4))));
    // Directly behind the van, where the manned one took its passenger. The pick-up side follows
    // from the place the newcomer would fill, not from the type of van.
    EXPECT_FALSE(crewless.isReadyToTakeIn(&makeSoldier(US, TextMap::at(9, 3))));
    // A van that cannot turn takes anyone in beside it.
    manned.disabled = 1;
    // The same van refused a soldier at its side while it could turn. Once disabled it has to
    // accept him there, or nobody could board except from behind.
    EXPECT_TRUE(manned.isReadyToTakeIn(&makeSoldier(US, TextMap::at(3, 4))));
    // Nobody gets in while it moves.
    crewless.state |= UNIT_MOVING;
    EXPECT_FALSE(crewless.isReadyToTakeIn(&makeSoldier(US, TextMap::at(10, 5))));
}

TEST_F(VanBody, TheVanTurnsItsPickUpSideToTheUnitWalkingUp) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& manned = makeVan(VanType::PLAIN, US, TextMap::at(3, 3), EAST, 1);
    Unit& north = makeSoldier(US, TextMap::at(3, 2));
    // The refusal comes first: prepareToTakeIn is for a unit that cannot get in as the van stands
    // now.
    ASSERT_FALSE(manned.isReadyToTakeIn(&north));
    manned.prepareToTakeIn(&north);
    // North is direction 24 and a passenger boards at front + 16, so the front has to point to 24
    // - 16 = 8.
    EXPECT_EQ(manned.wanted, 8); // its back to the north
    FurgUnit& crewless = makeVan(VanType::PLAIN, US, TextMap::at(10, 3), EAST, 0);
    Unit& east = makeSoldier(US, TextMap::at(11, 3));
    ASSERT_FALSE(crewless.isReadyToTakeIn(&east));
    crewless.prepareToTakeIn(&east);
    // The unit is at direction 0, and facing 8 or 24 would each turn a side to it. The check
    // measures the difference so that either will do.
    EXPECT_EQ(directionDifference(crewless.wanted, 0), 8); // a side to the east
    // Too far to turn for.
    Unit& far = makeSoldier(US, TextMap::at(13, 3));
    // Clears the turn asked for just before. Otherwise wanted would still differ from body, and
    // the last check could not show that a unit three cells off starts no turn.
    crewless.wanted = crewless.body;
    ASSERT_FALSE(crewless.isReadyToTakeIn(&far));
    crewless.prepareToTakeIn(&far);
    EXPECT_EQ(crewless.wanted, crewless.body);
}

TEST_F(VanBody, TheLadderShowsWhileSomeoneGetsInAndFoldsWhenTheVanMoves) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::LADDER, US, TextMap::at(6, 4), EAST, 1);
    FurgUnit& plain = makeVan(VanType::PLAIN, US, TextMap::at(12, 4), EAST, 1);
    // Only the side effect counts: asking whether the soldier may get in is what puts the ladder
    // out, so the answer is thrown away.
    static_cast<void>(van.isReadyToTakeIn(&makeSoldier(US, TextMap::at(5, 4))));
    static_cast<void>(plain.isReadyToTakeIn(&makeSoldier(US, TextMap::at(11, 4))));
    EXPECT_EQ(van.ladderTimer, vw::LADDER_TIME);
    EXPECT_EQ(plain.ladderTimer, 0);
    runTicks(10);
    // The timer falls by one each tick while the van stands still.
    EXPECT_EQ(van.ladderTimer, vw::LADDER_TIME - 10);
    van.queueOrderAt(ORDER_MOVE, static_cast<uint16_t>((van.cellX + 4) * 32),
                     static_cast<uint16_t>(van.pixelY()), nullptr);
    // Setting off takes some ticks. The limit of 20 makes a van that never starts fail the test
    // instead of hanging it.
    ASSERT_TRUE(runUntil([&] { return (van.state & UNIT_MOVING) != 0; }, 20));
    // One more tick with the moving flag already up, so that the van's own update has seen it and
    // folded the ladder.
    runTicks(1);
    EXPECT_EQ(van.ladderTimer, 0);
}

// ---- answers

TEST_F(VanBody, ItsPanelOffersStopMoveAndUnloadOrUnhitch) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(6, 4), EAST, 1);
    // Each state of the van gets a fresh set, so no command listed for an earlier state can pass
    // for one offered now.
    FlagSet96 empty;
    van.listActions(empty);
    EXPECT_TRUE(empty.has(COMMAND_CODE_STOP));
    EXPECT_TRUE(empty.has(COMMAND_CODE_MOVE));
    EXPECT_FALSE(empty.has(COMMAND_CODE_UNLOAD));
    EXPECT_FALSE(empty.has(COMMAND_CODE_UNHITCH));
    EXPECT_FALSE(empty.has(COMMAND_CODE_ATTACK));

    addPassenger(van, gunnerDesc());
    FlagSet96 loaded;
    van.listActions(loaded);
    EXPECT_TRUE(loaded.has(COMMAND_CODE_UNLOAD));

    GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(5, 4));
    // Hitched by hand, with no order and no driving. The pointer is cleared again at the end, so
    // the van is not taken down with a gun it never really towed.
    van.towed = &gun;
    FlagSet96 towing;
    van.listActions(towing);
    EXPECT_TRUE(towing.has(COMMAND_CODE_UNHITCH));
    // The passenger is still aboard, but unhitching takes the place of unloading for as long as
    // something is towed.
    EXPECT_FALSE(towing.has(COMMAND_CODE_UNLOAD));

    van.disabled = 1;
    FlagSet96 disabled;
    van.listActions(disabled);
    EXPECT_TRUE(disabled.has(COMMAND_CODE_STOP));
    EXPECT_FALSE(disabled.has(COMMAND_CODE_MOVE));
    // The gun is still hitched, yet a disabled van is offered neither driving nor unhitching; stop
    // remains.
    EXPECT_FALSE(disabled.has(COMMAND_CODE_UNHITCH));
    van.towed = nullptr;
}

TEST_F(VanBody, WhileTowingItCountsAsATowerAndPicksNobodyUp) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(6, 4), EAST, 1, 1);
    GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(5, 4));
    Unit& soldier = makeSoldier(US, TextMap::at(6, 5));
    const int32_t base = van.selectionType();
    EXPECT_EQ(base, van.desc->selType);
    // The answers with nothing hitched come first, so each change below can be put down to the
    // towed pointer alone.
    EXPECT_EQ(van.canDoAction(ACTION_PICK_UP, 0, 0, &soldier), ACTION_POSSIBLE);
    EXPECT_EQ(van.canDoAction(ACTION_UNLOAD_TOWED, 0, 0, nullptr), ACTION_IMPOSSIBLE);
    EXPECT_EQ(van.canDoAction(ACTION_HITCH, 0, 0, nullptr), ACTION_POSSIBLE);

    van.towed = &gun;
    EXPECT_EQ(van.selectionType(), base + vw::SELECTION_RAISE);
    EXPECT_EQ(van.canDoAction(ACTION_PICK_UP, 0, 0, &soldier), ACTION_IMPOSSIBLE);
    // The cost query agrees with canDoAction: with one gun hitched, a second hitch is priced as
    // impossible.
    EXPECT_EQ(van.actionCost(ACTION_HITCH, 0, 0, &gun, false), ACTION_COST_IMPOSSIBLE);
    EXPECT_EQ(van.canDoAction(ACTION_UNLOAD_TOWED, 0, 0, nullptr), ACTION_POSSIBLE);
    EXPECT_EQ(van.canDoAction(ACTION_HITCH, 0, 0, nullptr), ACTION_IMPOSSIBLE);
    // It asks for nothing, however damaged.
    van.health = 10;
    int32_t priority = 0;
    // Ten hit points are below a quarter of the van's 80, so without the gun there would be
    // something to ask for.
    EXPECT_LE(van.supplyNeed(&soldier, priority), 1);
    // The occupants cannot be ordered out one by one.
    van.listOccupants();
    // One crew member and one passenger. Bit 0x80 in an occupant's link marks him as one who
    // cannot be ordered out by himself.
    ASSERT_EQ(InterfaceState::summary().occupantCount, 2);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_NE(InterfaceState::occupants()[i].link & 0x80, 0) << i;
    van.towed = nullptr;
    EXPECT_EQ(van.selectionType(), base);
}

TEST_F(VanBody, UnhitchIsOfferedWhileAHitchIsUnderWay) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(6, 4), EAST, 1);
    GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(5, 4));
    Unit& soldier = makeSoldier(US, TextMap::at(8, 4));
    // Nothing is towed in this test. The orders are written straight into the van and no tick
    // runs, so each answer comes from the order state alone.
    van.order = ORDER_PRICEP;
    EXPECT_EQ(van.canDoAction(ACTION_UNLOAD_TOWED, 0, 0, nullptr), ACTION_POSSIBLE);
    van.order = ORDER_WAIT_ENTRY;
    // Waiting for entry serves both boarding and hitching; the order's target tells them apart, a
    // gun here and a soldier below.
    van.orderTarget = unitHandle(&gun);
    EXPECT_EQ(van.canDoAction(ACTION_UNLOAD_TOWED, 0, 0, nullptr), ACTION_POSSIBLE);
    van.orderTarget = unitHandle(&soldier); // waiting for a soldier is no hitch
    EXPECT_EQ(van.canDoAction(ACTION_UNLOAD_TOWED, 0, 0, nullptr), ACTION_IMPOSSIBLE);
    // The current order is cleared, so from here on only the queue can make the answer yes.
    van.order = ORDER_STOP;
    van.orderTarget = UNIT_HANDLE_NONE;
    van.queueOrderAt(ORDER_MOVE, 0, 0, nullptr);
    EXPECT_EQ(van.canDoAction(ACTION_UNLOAD_TOWED, 0, 0, nullptr), ACTION_IMPOSSIBLE);
    van.queueOrderAt(ORDER_PRICEP, 0, 0, &gun);
    EXPECT_EQ(van.canDoAction(ACTION_UNLOAD_TOWED, 0, 0, nullptr), ACTION_POSSIBLE);
    // The hitch is still queued, but being disabled overrules it.
    van.disabled = 1;
    EXPECT_EQ(van.canDoAction(ACTION_UNLOAD_TOWED, 0, 0, nullptr), ACTION_IMPOSSIBLE);
}

TEST_F(VanBody, AClickMeansPickUpMoveOrNothing) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(6, 4), EAST, 1);
    Unit& soldier = makeSoldier(US, TextMap::at(8, 4));
    const TargetQuery onSoldier{.x = static_cast<int16_t>(soldier.pixelX()),
                                .y = static_cast<int16_t>(soldier.pixelY()),
                                .target = &soldier};
    EXPECT_EQ(van.classifyTarget(onSoldier), ACTION_PICK_UP);
    EXPECT_EQ(van.performOnTarget(onSoldier, ACTION_PICK_UP), ACTION_POSSIBLE);
    // 64 pixels are two cells east, on open ground. No target is given, so the click means the
    // ground.
    const TargetQuery onGround{.x = static_cast<int16_t>(van.pixelX() + 64),
                               .y = static_cast<int16_t>(van.pixelY())};
    EXPECT_EQ(van.classifyTarget(onGround), ACTION_MOVE);
    EXPECT_EQ(van.performOnTarget(onGround, ACTION_MOVE), ACTION_POSSIBLE);
    // Pixel (8, 8) lies in map cell (0, 0), outside the field, as the fixture's text map begins a
    // few cells in from the map's corner. The click then means 0, no action.
    const TargetQuery offTheMap{.x = 8, .y = 8};
    EXPECT_EQ(van.classifyTarget(offTheMap), 0);
    EXPECT_EQ(van.performOnTarget(offTheMap, ACTION_MOVE), ACTION_IMPOSSIBLE);
    van.disabled = 1;
    EXPECT_EQ(van.classifyTarget(onSoldier), 0);
    EXPECT_EQ(van.performOnTarget(onGround, ACTION_MOVE), ACTION_IMPOSSIBLE);
}

TEST_F(VanBody, APickUpCostsTheDriveThereUnlessTheUnitCannotBoard) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(6, 4), EAST, 1);
    Unit& soldier = makeSoldier(US, TextMap::at(10, 4)); // 128 pixels off
    EXPECT_EQ(van.actionCost(ACTION_PICK_UP, 0, 0, &soldier, false), 128 * 256 / vw::MOVE_SPEED);
    van.queueOrderAt(ORDER_MOVE, 0, 0, nullptr);
    // Queueing does not make the order current before a tick has run, so it is set by hand. The
    // van now has both a current and a queued order.
    van.order = ORDER_MOVE;
    // With the last argument true, the busy van's price is the plain drive plus 1000 + 500 = 1500.
    EXPECT_EQ(van.actionCost(ACTION_PICK_UP, 0, 0, &soldier, true), 128 * 256 / vw::MOVE_SPEED + 1000 + 500);
    // Fills every passenger place. The soldier is no farther away than before, so it is the lack
    // of room that makes the pick-up impossible.
    for (int32_t i = 0; i < vw::PASSENGER_ROOM; ++i)
        addPassenger(van, gunnerDesc());
    EXPECT_EQ(van.actionCost(ACTION_PICK_UP, 0, 0, &soldier, false), ACTION_COST_IMPOSSIBLE);
}

TEST_F(VanBody, LeavingTheBattlefieldTakesTheVanAway) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(6, 4), EAST, 1, 1);
    // Takes effect at once, with crew and passenger still aboard and no tick run.
    van.vanish();
    EXPECT_FALSE(van.isAlive());
    EXPECT_EQ(static_cast<int16_t>(van.health), 0);
}

} // namespace
