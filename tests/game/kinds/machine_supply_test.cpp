// The gunner's walk to a supply crate: one round from a crate within 3 cells, the walk's length and its
// limit, and the end of a crate left empty.
#include "tests/game/kinds/machine_world.h"

#include "game/units/unit_registry.h"

#include <gtest/gtest.h>

namespace {
namespace mw = machine_world;

// The largest value of an int16_t, where the walk counter stops instead of wrapping round to a
// negative number.
constexpr int16_t WALK_MAX = 32767;

class MachineSupplyTest : public MachineWorld {
  protected:
    // A manned emplacement, reloaded, short of one round.
    MachineUnit& shortNest(MapCell cell, const char* descName = "fx_nest") {
        MachineUnit& nest = makeNest(mw::US, cell, true, 0, descName);
        // One round short leaves room for exactly one fetch. The zero timer and the zero walk
        // remove the other two things that could hold the gunner back.
        nest.ammo1 = static_cast<uint16_t>(nest.desc->ammo1 - 1);
        nest.timer.timer = 0;
        nest.resupplyWalk = 0;
        return nest;
    }
};

// Three columns and one row away still counts as within three cells, and the crate may belong to
// the other side. Calling watchStep directly keeps ticks from changing the counters before they
// are read.
TEST_F(MachineSupplyTest, TheGunnerFetchesOneRoundFromACrateWithinThreeCells) {
    MachineUnit& nest = shortNest(TextMap::at(5, 5));
    CrateUnit& crate = makeCrate(mw::THEM, TextMap::at(8, 4));
    nest.watchStep();
    EXPECT_EQ(nest.ammo1, mw::NEST.ammo1);
    EXPECT_EQ(crate.ammo1, mw::CRATE.ammo1 - 1);
    EXPECT_EQ(nest.resupplyWalk, mw::NEST.reload1Time * 4);
    // The walk's offset is half the way to the crate: 96 and -32 pixels give 48 and -16.
    EXPECT_EQ(nest.walkX, (crate.pixelX() - nest.pixelX()) / 2);
    EXPECT_EQ(nest.walkY, (crate.pixelY() - nest.pixelY()) / 2);
    EXPECT_EQ(nest.timer.timer, mw::NEST.reload1Time / 64);
    // The gun is short again and the timer is zero, so only the walk still under way can prevent a
    // second round.
    nest.ammo1 = static_cast<uint16_t>(mw::NEST.ammo1 - 1);
    nest.timer.timer = 0;
    nest.watchStep();
    EXPECT_EQ(nest.ammo1, mw::NEST.ammo1 - 1) << "no second fetch while the walk is under way";
}

// The first crate distance is four columns, one too many. The second emplacement is two columns
// from the same crate but full, so the untouched crate at the end speaks for both.
TEST_F(MachineSupplyTest, ACrateFartherThanThreeCellsOrAFullGunFetchesNothing) {
    MachineUnit& far = shortNest(TextMap::at(3, 3));
    CrateUnit& crate = makeCrate(mw::US, TextMap::at(7, 3));
    far.watchStep();
    EXPECT_EQ(far.ammo1, mw::NEST.ammo1 - 1);
    MachineUnit& full = shortNest(TextMap::at(9, 3));
    full.ammo1 = mw::NEST.ammo1;
    full.watchStep();
    EXPECT_EQ(crate.ammo1, mw::CRATE.ammo1);
    EXPECT_EQ(full.resupplyWalk, 0);
}

TEST_F(MachineSupplyTest, TheWalkShowsForAboutItsLengthThenTheGunnerIsHome) {
    MachineUnit& nest = shortNest(TextMap::at(5, 5));
    makeCrate(mw::US, TextMap::at(6, 6));
    nest.watchStep();
    // Adding 128 before dividing by 256 rounds to the nearest whole tick; a walk of 640 would give
    // (640 + 128) / 256 = 3.
    const int32_t ticks = (mw::NEST.reload1Time * 4 + 128) / 256;
    runTicks(ticks);
    EXPECT_GT(nest.resupplyWalk, MACHINE_WALK_HIDDEN);
    runTicks(1);
    EXPECT_LE(nest.resupplyWalk, MACHINE_WALK_HIDDEN);
}

// The slow emplacement's much longer reload makes four times its reload time exceed the counter.
// The walk is capped, yet the round is still delivered.
TEST_F(MachineSupplyTest, ALongWalkStopsAtTheLongestTheCounterHolds) {
    MachineUnit& nest = shortNest(TextMap::at(5, 5), "fx_slownest");
    makeCrate(mw::US, TextMap::at(6, 5));
    nest.watchStep();
    EXPECT_EQ(nest.resupplyWalk, WALK_MAX);
    EXPECT_EQ(nest.ammo1, nest.desc->ammo1);
}

TEST_F(MachineSupplyTest, ACrateLeftEmptyByTheFetchIsRemoved) {
    MachineUnit& nest = shortNest(TextMap::at(5, 5));
    CrateUnit& crate = makeCrate(mw::US, TextMap::at(5, 7));
    // Taken while the crate exists: the fetch only marks it dead, the next tick removes it, and
    // after that the reference must not be used.
    const UnitHandle handle = unitHandle(&crate);
    crate.ammo1 = 1;
    nest.watchStep();
    EXPECT_EQ(nest.ammo1, mw::NEST.ammo1);
    EXPECT_FALSE(crate.isAlive());
    runTicks(1);
    EXPECT_EQ(unitByHandle(handle), nullptr);
}

TEST_F(MachineSupplyTest, ACrateHoldingOnlyTheSecondKindIsPassedOver) {
    MachineUnit& nest = shortNest(TextMap::at(5, 5));
    CrateUnit& crate = makeCrate(mw::US, TextMap::at(5, 7));
    // Only the first kind feeds the gun. A crate without it is not touched, and is not removed
    // either, since no fetch emptied it.
    crate.ammo1 = 0;
    crate.ammo2 = 3;
    nest.watchStep();
    EXPECT_EQ(nest.ammo1, mw::NEST.ammo1 - 1);
    EXPECT_TRUE(crate.isAlive());
}

} // namespace
