// The supply crate on the fixture field: it belongs to nobody whoever placed it, shows its stocks on the
// status panel whatever the viewer's side, and is carried off by a vehicle allowed to load crates.
#include "tests/game/kinds/machine_world.h"

#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/units/unit_status.h"

#include <gtest/gtest.h>

namespace {
namespace mw = machine_world;

// Places crates with the world's helpers, then asks them directly for status, actions and costs,
// or queues an order and lets the world tick. For loading, the crate receives the order and the
// vehicle is its target. A tick can delete the crate, so the tests that expect this take a unit
// handle first and look it up afterwards instead of touching the reference.
class CrateUnitTest : public MachineWorld {};

TEST_F(CrateUnitTest, ACratePlacedForAnyOwnerBelongsToNobody) {
    for (const uint32_t owner : {mw::US, mw::THEM, mw::NOBODY}) {
        const CrateUnit& crate = makeCrate(owner, TextMap::at(2 + static_cast<int32_t>(owner) % 8, 2));
        EXPECT_EQ(crate.owner, mw::NOBODY) << "placed for owner " << owner;
        // The owner is also encoded in the id, so the crate must be numbered from nobody's range
        // as well.
        EXPECT_EQ(crate.id / UNIT_IDS_PER_OWNER, mw::NOBODY);
    }
}

TEST_F(CrateUnitTest, TheStatusShowsBothStocksAndNoneForAKindWithoutMaximum) {
    CrateUnit& crate = makeCrate(mw::THEM, TextMap::at(3, 3));
    crate.ammo1 = 3;
    crate.health = 2;
    UnitStatusInfo info;
    // The result is false, yet info is filled in; the checks below rely on that.
    EXPECT_FALSE(crate.statusInfo(info));
    EXPECT_EQ(info.name, crate.desc->displayName);
    EXPECT_EQ(info.health, 2);
    // Health 2 at 20 percent fits a maximum of 10, and ammo1 3 at 25 percent a maximum of 12.
    EXPECT_EQ(info.healthPercent, 20);
    EXPECT_EQ(info.ammo1, 3);
    EXPECT_EQ(info.ammo1Percent, 25);
    EXPECT_EQ(info.ammo2, STATUS_VALUE_NONE) << "\"ammo2\" is 0: the kind has no stock row";
    EXPECT_EQ(info.ammo2Percent, STATUS_PERCENT_NONE);
    EXPECT_EQ(info.skill, STATUS_VALUE_NONE);
    EXPECT_EQ(info.morale, STATUS_VALUE_NONE);
    EXPECT_EQ(info.moralePercent, STATUS_PERCENT_NONE);
    crate.health = 0;
    (void)crate.statusInfo(info);
    EXPECT_EQ(info.healthPercent, 1) << "a crate shows at least 1 percent";
}

TEST_F(CrateUnitTest, ACrateOffersNothingAndAnswersNoClick) {
    CrateUnit& crate = makeCrate(mw::US, TextMap::at(3, 3));
    Unit& soldier = makeSoldier(mw::THEM, TextMap::at(5, 3));
    EXPECT_TRUE(offered(crate).empty());
    EXPECT_EQ(crate.classifyTarget({.x = 5 * 32, .y = 3 * 32, .target = &soldier}), 0);
    // Even when the attack is named outright, bypassing classifyTarget, the answer is 0.
    EXPECT_EQ(crate.performOnTarget({.x = 5 * 32, .y = 3 * 32, .target = &soldier}, ACTION_ATTACK_UNIT), 0);
    EXPECT_EQ(crate.actionCost(ACTION_MOVE, 0, 0, nullptr, false), ACTION_COST_NO_COMMANDS);
    EXPECT_EQ(crate.canDoAction(ACTION_MOVE, 5 * 32, 3 * 32, nullptr), ACTION_IMPOSSIBLE);
}

TEST_F(CrateUnitTest, AVanAllowedToLoadCratesTakesTheCrateInAndTheCrateIsDeleted) {
    Unit& van = makeVan(mw::US, TextMap::at(6, 4), 0);
    // Placed for the other side, yet our van may load it, since the owner asked for is not kept.
    CrateUnit& crate = makeCrate(mw::THEM, TextMap::at(5, 4));
    const UnitHandle handle = unitHandle(&crate);
    EXPECT_EQ(crate.canDoAction(ACTION_GO_INTO, 0, 0, &van), ACTION_POSSIBLE);
    crate.queueOrderAt(ORDER_GOIN, 0, 0, &van);
    const bool loaded = runUntil(400, [&] { return unitByHandle(handle) == nullptr; });
    ASSERT_TRUE(loaded) << "the crate is loaded";
    // Stops the test here on an empty van, before slot 0 is read.
    ASSERT_EQ(van.container.passengerCount, 1);
    EXPECT_EQ(van.container.passengers[0].desc, &unitDesc("fx_crate"));
}

TEST_F(CrateUnitTest, AVehicleNotAllowedToLoadCratesIsRefused) {
    Unit& tank = makeUnit(unitDesc("tank"), mw::US, TextMap::at(6, 4), 0, unitDesc("tank").health);
    CrateUnit& crate = makeCrate(mw::US, TextMap::at(4, 4));
    EXPECT_EQ(crate.canDoAction(ACTION_GO_INTO, 0, 0, &tank), ACTION_IMPOSSIBLE);
    // Queued despite the refusal above, so the check must also hold when the order itself is taken
    // up.
    crate.queueOrderAt(ORDER_GOIN, 0, 0, &tank);
    runTicks(2);
    EXPECT_TRUE(crate.isAlive());
    EXPECT_EQ(crate.order, ORDER_STOP) << "the order is refused";
}

TEST_F(CrateUnitTest, ADeadCrateCannotBeLoadedAndIsGoneAfterItsNextTick) {
    Unit& van = makeVan(mw::US, TextMap::at(6, 4), 0);
    CrateUnit& crate = makeCrate(mw::US, TextMap::at(4, 4));
    const UnitHandle handle = unitHandle(&crate);
    killUnit(crate, 0, mw::THEM);
    // Killing leaves the crate in place until the next tick, so the reference can still be used
    // here.
    EXPECT_EQ(crate.canDoAction(ACTION_GO_INTO, 0, 0, &van), ACTION_IMPOSSIBLE);
    runTicks(1);
    EXPECT_EQ(unitByHandle(handle), nullptr);
}

} // namespace
