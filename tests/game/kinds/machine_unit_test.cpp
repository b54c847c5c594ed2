// The emplacement's body on the fixture field: whose it is without and with a gunner, taking a soldier
// in, the gun's turning, and what becomes of the gunner when it dies.
#include "tests/game/kinds/machine_id_filler.h"
#include "tests/game/kinds/machine_world.h"

#include "game/units/mission_unit_record.h"
#include "game/units/order_pool.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"

#include <gtest/gtest.h>

namespace {
namespace mw = machine_world;

class MachineUnitTest : public MachineWorld {
  protected:
    // A soldier of the owner beside the emplacement, ordered into it; whether it got in.
    bool enter(MachineUnit& nest, uint32_t owner, MapCell from) {
        // The soldier's unit disappears once he is inside, so success is read from his handle no
        // longer resolving; a pointer could not be checked after that. False means that he was not
        // in after 300 ticks.
        Unit& soldier = makeSoldier(owner, from);
        const UnitHandle handle = unitHandle(&soldier);
        soldier.queueOrderAt(ORDER_GOIN, 0, 0, &nest);
        return runUntil(300, [&] { return unitByHandle(handle) == nullptr; });
    }
};

// The side passed in is dropped because no gunner came with it, which is what opens the
// emplacement to soldiers of both sides.
TEST_F(MachineUnitTest, AnEmplacementPlacedWithoutAGunnerBelongsToNobodyAndAnySideMayEnter) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), false);
    EXPECT_EQ(nest.owner, mw::NOBODY);
    EXPECT_TRUE(nest.isUnmanned());
    Unit& ours = makeSoldier(mw::US, TextMap::at(5, 7));
    Unit& theirs = makeSoldier(mw::THEM, TextMap::at(7, 5));
    EXPECT_EQ(nest.canDoAction(ACTION_PICK_UP, 0, 0, &ours), ACTION_POSSIBLE);
    EXPECT_EQ(nest.canDoAction(ACTION_PICK_UP, 0, 0, &theirs), ACTION_POSSIBLE);
}

// Taking a soldier in copies more than his presence: the owner and morale follow him, and his
// marker comes from the emplacement's own description.
TEST_F(MachineUnitTest, TheEnteringSoldierBecomesTheGunnerAndHisOwnerTakesTheEmplacement) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), false);
    ASSERT_TRUE(enter(nest, mw::THEM, TextMap::at(5, 7)));
    EXPECT_EQ(nest.owner, mw::THEM);
    ASSERT_TRUE(nest.hasGunner());
    EXPECT_EQ(nest.gunner.desc, &unitDesc("fx_mgunner"));
    EXPECT_EQ(nest.gunner.marker, mw::NEST.aniNum);
    EXPECT_EQ(nest.gunner.secondByte, 0);
    EXPECT_EQ(nest.morale, nest.gunner.morale);
    Unit& other = makeSoldier(mw::THEM, TextMap::at(7, 5));
    EXPECT_EQ(nest.canDoAction(ACTION_PICK_UP, 0, 0, &other), ACTION_IMPOSSIBLE) << "one gunner only";
}

TEST_F(MachineUnitTest, AMissionsCrewEntryMansTheEmplacementForTheMissionsOwner) {
    MachineUnit& nest = makeNest(mw::THEM, TextMap::at(5, 5), true);
    EXPECT_EQ(nest.owner, mw::THEM);
    ASSERT_TRUE(nest.hasGunner());
    EXPECT_EQ(nest.gunner.desc, &unitDesc("fx_mgunner"));
    EXPECT_EQ(nest.gunner.marker, mw::NEST.aniNum);
    EXPECT_EQ(nest.gunner.health, mw::GUNNER.health);
    EXPECT_EQ(nest.morale, nest.gunner.morale);
    // One place: a second crew entry, or one the emplacement takes no soldier of, is left out.
    MissionSoldierRecord second;
    second.entry[1] = 50;
    nest.addCrewRecord(second, &unitDesc("fx_mgunner"));
    // Unchanged health shows that the second entry did not overwrite the gunner already there.
    EXPECT_EQ(nest.gunner.health, mw::GUNNER.health);
    MachineUnit& empty = makeNest(mw::US, TextMap::at(9, 9), false);
    // This emplacement has its place free, so the entry can only be refused for its description.
    empty.addCrewRecord(second, &unitDesc("tank"));
    EXPECT_FALSE(empty.hasGunner());
}

// The place is cleared by hand after a proper entry, so the enemy is refused because of the owner
// and not because the place is taken.
TEST_F(MachineUnitTest, AMannedEmplacementTakesNoSoldierOfAnotherSide) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), false);
    ASSERT_TRUE(enter(nest, mw::US, TextMap::at(5, 7)));
    nest.gunner.clear(); // the place is free, the owner stays
    Unit& theirs = makeSoldier(mw::THEM, TextMap::at(7, 5));
    Unit& ours = makeSoldier(mw::US, TextMap::at(3, 5));
    EXPECT_EQ(nest.canDoAction(ACTION_PICK_UP, 0, 0, &theirs), ACTION_IMPOSSIBLE);
    EXPECT_EQ(nest.canDoAction(ACTION_PICK_UP, 0, 0, &ours), ACTION_POSSIBLE);
    EXPECT_EQ(nest.canDoAction(ACTION_PICK_UP, 0, 0, &nest), ACTION_IMPOSSIBLE) << "only soldiers man it";
}

// Becoming ownerless normally calls for an id of the ownerless side. With all of those taken
// before the emplacement is made, it must keep the id it has and stay reachable under it, while
// its owner still changes.
TEST_F(MachineUnitTest, WithEveryOwnerlessIdTakenAnUnmannedEmplacementKeepsItsIdAndBelongsToNobody) {
    IdFiller filler;
    filler.fill(mw::NOBODY);
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), false);
    EXPECT_EQ(nest.owner, mw::NOBODY);
    EXPECT_NE(nest.id, UNIT_ID_NONE);
    EXPECT_EQ(unitById(nest.id), &nest) << "the registry entry stays under the old id";
    filler.freeAll();
}

// Loading turns one unit with an occupant into two passenger entries, the gunner first and the
// emplacement second. The emplacement leaves the registry, which is why its handle is taken
// beforehand.
TEST_F(MachineUnitTest, AVanAllowedToLoadEmplacementsTakesItInWithItsGunner) {
    Unit& van = makeVan(mw::US, TextMap::at(6, 4), 0);
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 4), true);
    const UnitHandle handle = unitHandle(&nest);
    const uint32_t gunnerId = nest.gunner.id;
    EXPECT_EQ(nest.canDoAction(ACTION_GO_INTO, 0, 0, &van), ACTION_POSSIBLE);
    nest.queueOrderAt(ORDER_GOIN, 0, 0, &van);
    ASSERT_TRUE(runUntil(400, [&] { return unitByHandle(handle) == nullptr; }))
        << "the emplacement is loaded";
    ASSERT_EQ(van.container.passengerCount, 2) << "the gunner rides before his emplacement";
    EXPECT_EQ(van.container.passengers[0].desc, &unitDesc("fx_mgunner"));
    // The gunner gets a new id on the way into the van, so an id noted earlier no longer finds
    // him.
    EXPECT_NE(van.container.passengers[0].id, gunnerId);
    EXPECT_EQ(van.container.passengers[1].desc, &unitDesc("fx_nest"));
}

// Each pair has one thing wrong: the tank is no carrier for a manned emplacement, and the van
// refuses one that has no gunner.
TEST_F(MachineUnitTest, AnUnmannedEmplacementOrATankIsNotLoaded) {
    Unit& tank = makeUnit(unitDesc("tank"), mw::US, TextMap::at(6, 4), 0, unitDesc("tank").health);
    Unit& van = makeVan(mw::US, TextMap::at(6, 8), 0);
    MachineUnit& manned = makeNest(mw::US, TextMap::at(4, 4), true);
    MachineUnit& empty = makeNest(mw::US, TextMap::at(5, 8), false);
    EXPECT_EQ(manned.canDoAction(ACTION_GO_INTO, 0, 0, &tank), ACTION_IMPOSSIBLE);
    EXPECT_EQ(empty.canDoAction(ACTION_GO_INTO, 0, 0, &van), ACTION_IMPOSSIBLE);
}

struct TurnCase {
    const char* name;
    uint8_t from;
    uint8_t wanted;
    uint8_t after; // the direction after one turning step
};

class MachineTurnTest : public MachineWorld, public ::testing::WithParamInterface<TurnCase> {};

// The first call steps by one direction and starts the delay; the second only counts it down.
// Turning from 4 to 10 gives direction 5 with a delay of 3, then still 5 with a delay of 2.
TEST_P(MachineTurnTest, TheGunTurnsOneStepTheShortWayThenWaitsItsTurnDelay) {
    const TurnCase& c = GetParam();
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), true, c.from);
    // A delay left over from placing the emplacement would use up the first call, so it is
    // cleared.
    nest.turnDelay = 0;
    nest.wantedDirection = c.wanted;
    nest.turnGun();
    EXPECT_EQ(nest.direction, c.after);
    EXPECT_EQ(nest.turnDelay, mw::NEST.turnDelay);
    nest.turnGun();
    EXPECT_EQ(nest.direction, c.after) << "the delay runs first";
    EXPECT_EQ(nest.turnDelay, mw::NEST.turnDelay - 1);
}

// Directions run from 0 to 31 and wrap. From 30 to 2 is 4 steps up, so the gun goes to 31. From 3
// to 19 is 16 steps either way and the tie goes up; from 0 to 17 is 17 up but 15 down, so it goes
// down to 31.
const TurnCase TURNS[] = {
    {"up", 4, 10, 5},
    {"down", 10, 4, 9},
    {"up_across_zero", 30, 2, 31},
    {"down_across_zero", 2, 30, 1},
    {"half_turn_goes_up", 3, 19, 4},
    {"seventeen_goes_down", 0, 17, 31},
};

INSTANTIATE_TEST_SUITE_P(Cases, MachineTurnTest, ::testing::ValuesIn(TURNS),
                         [](const ::testing::TestParamInfo<TurnCase>& info) { return info.param.name; });

TEST_F(MachineUnitTest, WithoutAWantedDirectionTheGunStaysWhereItPoints) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), true, 7);
    nest.turnDelay = 0;
    // The marker for no wish is replaced by the present direction, and since nothing turned, no
    // delay starts.
    nest.wantedDirection = MACHINE_NO_WANTED_DIRECTION;
    nest.turnGun();
    EXPECT_EQ(nest.direction, 7);
    EXPECT_EQ(nest.wantedDirection, 7);
    EXPECT_EQ(nest.turnDelay, 0);
}

// The fixture's points differ for every direction and between its two tables: for direction 9 the
// muzzle gives (9, -9), while the gunner's point would give (18, 0).
TEST_F(MachineUnitTest, ShotsLeaveFromTheMuzzlePointOfTheGunDirection) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), true, 9);
    int32_t dx = 0, dy = 0;
    nest.riderOffset(0, dx, dy);
    EXPECT_EQ(dx, 9);
    EXPECT_EQ(dy, -9);
}

TEST_F(MachineUnitTest, ADestroyedEmplacementsSurvivingGunnerRunsAndTheWreckGoes) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), true);
    const UnitHandle handle = unitHandle(&nest);
    // The second argument selects what else dies; with 0 the gunner lives on inside the wreck
    // until the next tick puts him out and removes it.
    killUnit(nest, 0, mw::THEM);
    EXPECT_TRUE(nest.hasGunner()) << "the gunner survives in the wreck";
    runTicks(1);
    EXPECT_EQ(unitByHandle(handle), nullptr);
    int32_t soldiers = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->desc == &unitDesc("fx_mgunner") && unit->owner == mw::US && unit->isAlive()) {
            ++soldiers;
            // The order is read from the soldier's queue, not from his current order: he has only
            // just come out and has it still waiting.
            const OrderQueueNode* next = g_orderPool.node(unit->orderQueue);
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->order, ORDER_ATTACK_MOVE);
        }
    EXPECT_EQ(soldiers, 1);
}

TEST_F(MachineUnitTest, AGunnerKilledWithTheEmplacementIsGoneWithIt) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), true);
    // Bit 2 set takes the gunner along, where 0 in the test above spared him. After the tick no
    // soldier of his kind may be in the list, living or dead.
    killUnit(nest, 1u << 2, mw::THEM);
    EXPECT_FALSE(nest.hasGunner());
    runTicks(1);
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        EXPECT_NE(unit->desc, &unitDesc("fx_mgunner"));
}

// The emplacement follows the same rule as its gunner: under a quarter of full health it loses a
// point at each pulse, 9 to 8 of 40, and at half it gains one, 20 to 21.
TEST_F(MachineUnitTest, ABadlyDamagedEmplacementDecaysEverySixtyFourTicksAndALightlyDamagedOneMends) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), true);
    nest.health = mw::NEST.health / 4 - 1;
    alignToPhaseOf(nest);
    runTicks(1);
    EXPECT_EQ(nest.health, mw::NEST.health / 4 - 2);
    nest.health = mw::NEST.health / 2;
    // The tick above used up the pulse, so the clock is aligned again instead of waiting out
    // another 64 ticks.
    alignToPhaseOf(nest);
    runTicks(1);
    EXPECT_EQ(nest.health, mw::NEST.health / 2 + 1);
}

} // namespace
