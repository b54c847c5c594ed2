// The emplacement's fire on the fixture field: what it offers and accepts inside its range window, the
// idle watch that turns the gun and fires on an enemy, and the orders to fire at a unit or a point.
#include "tests/game/kinds/machine_world.h"

#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"

#include <gtest/gtest.h>

#include <set>

namespace {
namespace mw = machine_world;

// The gunner's entry in the set of commands the emplacement offers; it stays on offer even when
// the attack command drops out.
constexpr int32_t COMMAND_CODE_GUNNER = 9;

class MachineFireTest : public MachineWorld {};

// One row of the window table; the name also becomes the suffix of the generated test's name.
struct WindowCase {
    const char* name;
    int32_t cells; // columns between the emplacement and the enemy on its row
    bool inside;
};

class MachineRangeWindowTest : public MachineWorld, public ::testing::WithParamInterface<WindowCase> {};

// Puts an enemy on the emplacement's row at a given number of columns and asks three ways whether
// it may be shot: classifyTarget, performOnTarget and canDoAction. All three must agree on the
// window. A cell is 32 pixels, so 2 columns are 64 pixels, past the dead zone of 48, and 9 columns
// are 288, beyond 256.
TEST_P(MachineRangeWindowTest, ClassifyAndPerformAcceptOnlyTargetsInsideTheRangeWindow) {
    const WindowCase& c = GetParam();
    MachineUnit& nest = makeNest(mw::US, TextMap::at(2, 5), true);
    Unit& enemy = makeSoldier(mw::THEM, TextMap::at(2 + c.cells, 5));
    // Visibility is set by hand and asserted, so a refusal further down comes from the distance
    // and not from an unseen enemy.
    enemy.seenBy = 0xFF;
    ASSERT_TRUE(enemy.isVisibleEnemyOf(mw::US));
    const TargetQuery query{.x = static_cast<int16_t>(enemy.pixelX()),
                            .y = static_cast<int16_t>(enemy.pixelY()),
                            .target = &enemy};
    EXPECT_EQ(nest.classifyTarget(query), c.inside ? ACTION_ATTACK_UNIT : 0);
    EXPECT_EQ(nest.performOnTarget(query, ACTION_ATTACK_UNIT),
              c.inside ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE);
    EXPECT_EQ(nest.canDoAction(ACTION_ATTACK_UNIT, 0, 0, &enemy),
              c.inside ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE);
    // An emplacement takes no move order on a target, inside the window or out.
    EXPECT_EQ(nest.performOnTarget(query, ACTION_MOVE), ACTION_IMPOSSIBLE);
}

// The dead zone is 48 pixels, the range 256: one cell is too near, eight cells (256) still reach, nine
// do not.
const WindowCase WINDOWS[] = {
    {"too_near", 1, false},
    {"near_edge", 2, true},
    {"far_edge", 8, true},
    {"too_far", 9, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, MachineRangeWindowTest, ::testing::ValuesIn(WINDOWS),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

// Both soldiers stand about 130 pixels away, well inside the window, so distance plays no part in
// these refusals.
TEST_F(MachineFireTest, AFriendOrAnEmplacementWithoutAmmunitionIsNoTarget) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(2, 5), true);
    Unit& friendly = makeSoldier(mw::US, TextMap::at(6, 5));
    Unit& enemy = makeSoldier(mw::THEM, TextMap::at(6, 6));
    enemy.seenBy = 0xFF;
    friendly.seenBy = 0xFF;
    EXPECT_EQ(nest.classifyTarget({.target = &friendly}), 0);
    EXPECT_EQ(nest.canDoAction(ACTION_ATTACK_UNIT, 0, 0, &friendly), 1) << "not an enemy";
    // From here only the empty gun can be the reason for refusing the enemy; the null target after
    // it is refused as well.
    nest.ammo1 = 0;
    EXPECT_EQ(nest.classifyTarget({.target = &enemy}), 0);
    EXPECT_EQ(nest.canDoAction(ACTION_ATTACK_UNIT, 0, 0, &enemy), ACTION_IMPOSSIBLE);
    EXPECT_EQ(nest.canDoAction(ACTION_ATTACK_UNIT, 0, 0, nullptr), ACTION_IMPOSSIBLE);
}

TEST_F(MachineFireTest, TheEmplacementOffersStopHoldFireAndItsGunnerAndAttackWhileItCan) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(2, 5), true);
    // Compared as a whole set, so an extra command fails the test just as a missing one does.
    const std::set<int32_t> armed = {COMMAND_CODE_STOP, COMMAND_CODE_HOLD_FIRE, COMMAND_CODE_GUNNER,
                                     COMMAND_CODE_ATTACK};
    EXPECT_EQ(offered(nest), armed);
    nest.ammo1 = 0;
    EXPECT_EQ(offered(nest),
              (std::set<int32_t>{COMMAND_CODE_STOP, COMMAND_CODE_HOLD_FIRE, COMMAND_CODE_GUNNER}));
    // The ammunition comes back before the morale drops, so morale alone takes the attack command
    // away.
    nest.ammo1 = mw::NEST.ammo1;
    // Morale exactly at the limit already counts as too shaken, so the limit itself belongs to the
    // refusing side.
    nest.morale = static_cast<int16_t>(nest.desc->moraleNoAttack);
    EXPECT_EQ(offered(nest).count(COMMAND_CODE_ATTACK), 0u) << "too shaken to attack";
    EXPECT_EQ(nest.actionCost(ACTION_ATTACK_UNIT, 0, 0, nullptr, false), ACTION_COST_NO_COMMANDS);
}

// The points lie on the gun's own row, so the x offset is the whole distance: 40 is under the dead
// zone of 48, 100 is inside, and range + 1 = 257 is one pixel too far.
TEST_F(MachineFireTest, APointIsAttackedOnlyInsideTheWindow) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(2, 5), true);
    const int32_t y = nest.pixelY();
    EXPECT_EQ(nest.canDoAction(ACTION_ATTACK_POINT, nest.pixelX() + 40, y, nullptr), ACTION_IMPOSSIBLE);
    EXPECT_EQ(nest.canDoAction(ACTION_ATTACK_POINT, nest.pixelX() + 100, y, nullptr), ACTION_POSSIBLE);
    EXPECT_EQ(nest.canDoAction(ACTION_ATTACK_POINT, nest.pixelX() + mw::NEST.range + 1, y, nullptr),
              ACTION_IMPOSSIBLE);
}

// The enemy stands five rows below, 160 pixels away and in range, but the gun starts at direction
// 0 and must reach 8, a quarter of the 32 directions. The turn delay between steps is why firing
// gets up to 200 ticks.
TEST_F(MachineFireTest, TheWatchTurnsTheGunTowardAnEnemyAndFiresOnceItPointsThere) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(2, 2), true, 0);
    Unit& enemy = makeSoldier(mw::THEM, TextMap::at(2, 7));
    // The enemy holds his fire, so the emplacement is the only one shooting while it turns.
    enemy.state |= UNIT_HOLD_FIRE;
    const int32_t ammo = nest.ammo1;
    ASSERT_TRUE(runUntil(200, [&] { return nest.ammo1 < ammo; })) << "the emplacement fires";
    EXPECT_EQ(nest.target, &enemy);
    EXPECT_EQ(nest.direction, 8) << "the gun points along +y";
    EXPECT_GT(nest.flashCountdown, 0);
}

// The gun already points at the enemy, 128 pixels down the column, so neither turning nor range
// can explain the silence; only the hold-fire flag can.
TEST_F(MachineFireTest, HoldFireKeepsTheWatchQuiet) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(2, 2), true, 8);
    Unit& enemy = makeSoldier(mw::THEM, TextMap::at(2, 6));
    enemy.state |= UNIT_HOLD_FIRE;
    nest.state |= UNIT_HOLD_FIRE;
    runTicks(100);
    EXPECT_EQ(nest.ammo1, mw::NEST.ammo1);
}

// Thirteen columns are 416 pixels, far beyond the range of 256. The order must drop back to stop
// by itself, without spending a round, instead of waiting for the enemy to come closer.
TEST_F(MachineFireTest, AnAttackOrderOnAUnitOutOfReachEnds) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(2, 2), true);
    Unit& enemy = makeSoldier(mw::THEM, TextMap::at(15, 8));
    enemy.seenBy = 0xFF;
    enemy.state |= UNIT_HOLD_FIRE;
    nest.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &enemy);
    runTicks(2);
    EXPECT_EQ(nest.order, ORDER_STOP);
    EXPECT_EQ(nest.ammo1, mw::NEST.ammo1);
}

TEST_F(MachineFireTest, AnAttackOnAPointFiresOneBurstThenEnds) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(2, 2), true, 0);
    // 128 pixels along the row lies between the dead zone and the range, so the point is a valid
    // target.
    const uint16_t x = static_cast<uint16_t>(nest.pixelX() + 128);
    nest.queueOrderAt(ORDER_ATTACK_GROUND, x, static_cast<uint16_t>(nest.pixelY()), nullptr);
    ASSERT_TRUE(runUntil(200, [&] { return nest.ammo1 < mw::NEST.ammo1; }));
    // One more tick after the shot lets the order finish; with shot_useammo 1 the six rounds must
    // then stand at five.
    runTicks(1);
    EXPECT_EQ(nest.order, ORDER_STOP);
    EXPECT_EQ(nest.ammo1, mw::NEST.ammo1 - 1) << "a weapon without bursts fires one shot";
}

} // namespace
