// The emplacement's gunner on the fixture field: dying at his post, abandoning a gun without ammunition
// under fire, being ordered out, waiting for a free id, and the hits, morale and wounds he takes.
#include "tests/game/kinds/machine_id_filler.h"
#include "tests/game/kinds/machine_world.h"

#include "game/units/shot.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/misc_tables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
namespace mw = machine_world;

// The age at which a remembered hit stops driving the gunner out: at 62 ticks an empty gun is
// still abandoned, at 64 it no longer is.
constexpr uint8_t ATTACK_MEMORY_TICKS = 64;

class MachineGunnerTest : public MachineWorld {
  protected:
    // The living and dead soldiers of the gunner's kind and side.
    std::vector<Unit*> gunnerSoldiers() const {
        std::vector<Unit*> found;
        // Walks the global unit list, where a gunner does not appear while he sits in the
        // emplacement. An empty result therefore means that he is still inside or was cleared
        // without becoming a unit.
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            if (unit->desc == &unitDesc("fx_mgunner") && unit->owner == mw::US)
                found.push_back(unit);
        return found;
    }

    // The emplacement remembers a hit by the attacker `age` ticks ago.
    static void rememberHit(MachineUnit& nest, Unit& attacker, uint8_t age) {
        // Writes the memory of a hit directly, so no shot is fired and neither the gunner nor the
        // emplacement loses health.
        nest.attacker = &attacker;
        nest.attackerAge = age;
        nest.attackerDamage = 3;
    }
};

// One tick turns a gunner at zero health into a dead soldier on the emplacement's cell. The
// emplacement stays on the map, but loses its owner and its experience.
TEST_F(MachineGunnerTest, AGunnerAtNoHitPointsLeavesAsADeadSoldierAndTheEmplacementTurnsNeutral) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), true);
    nest.gunner.health = 0;
    runTicks(1);
    EXPECT_FALSE(nest.hasGunner());
    EXPECT_EQ(nest.owner, mw::NOBODY);
    EXPECT_EQ(nest.experience, 0);
    const std::vector<Unit*> soldiers = gunnerSoldiers();
    ASSERT_EQ(soldiers.size(), 1u);
    EXPECT_FALSE(soldiers[0]->isAlive());
    EXPECT_EQ(soldiers[0]->cellX, nest.cellX);
    EXPECT_EQ(soldiers[0]->cellY, nest.cellY);
}

// The emplacement is made before the filler runs, because with every id of the side taken no
// further unit of that side could be created. Lacking an id for the body, the tick must still
// empty the place and release the emplacement.
TEST_F(MachineGunnerTest, ADeadGunnerWithoutAFreeIdIsClearedWithoutAUnit) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), true);
    IdFiller filler;
    filler.fill(mw::US);
    nest.gunner.health = 0;
    runTicks(1);
    EXPECT_FALSE(nest.hasGunner());
    EXPECT_EQ(nest.owner, mw::NOBODY);
    EXPECT_TRUE(gunnerSoldiers().empty());
    filler.freeAll();
}

TEST_F(MachineGunnerTest, ABadlyWoundedGunnerBleedsEverySixtyFourTicks) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), true);
    // One point under a quarter of full health puts the gunner on the bleeding side: of 40 points
    // that is 9, and the first pulse takes him to 8.
    nest.gunner.health = mw::GUNNER.health / 4 - 1;
    // Puts the next tick on the emplacement's own 64-tick pulse, so one tick is enough to see the
    // change.
    alignToPhaseOf(nest);
    runTicks(1);
    EXPECT_EQ(nest.gunner.health, mw::GUNNER.health / 4 - 2);
    runTicks(63);
    EXPECT_EQ(nest.gunner.health, mw::GUNNER.health / 4 - 2);
    // Set between two pulses: 1 + 63 ticks have passed since the alignment, so the next tick is a
    // pulse again and 20 points become 21.
    nest.gunner.health = mw::GUNNER.health / 2;
    runTicks(1);
    EXPECT_EQ(nest.gunner.health, mw::GUNNER.health / 2 + 1) << "a lightly wounded gunner mends";
}

// Both conditions are needed, an empty gun and a recent hit; an age of 62 lies just under the
// limit. The gunner keeps his side and lives, while the emplacement goes to nobody.
TEST_F(MachineGunnerTest, OutOfAmmunitionAndHitWithinSixtyFourTicksTheGunnerAbandonsTheEmplacement) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), true);
    Unit& enemy = makeSoldier(mw::THEM, TextMap::at(15, 8));
    nest.ammo1 = 0;
    rememberHit(nest, enemy, ATTACK_MEMORY_TICKS - 2);
    ASSERT_TRUE(runUntil(5, [&] { return !nest.hasGunner(); }));
    EXPECT_EQ(nest.owner, mw::NOBODY);
    const std::vector<Unit*> soldiers = gunnerSoldiers();
    ASSERT_EQ(soldiers.size(), 1u);
    EXPECT_EQ(soldiers[0]->owner, mw::US);
    EXPECT_TRUE(soldiers[0]->isAlive());
}

// Each emplacement lacks one of the two conditions: one is empty but its hit is 64 ticks old, the
// other was hit just now but still has rounds.
TEST_F(MachineGunnerTest, AGunnerStaysWhenTheHitIsOlderOrTheGunHasAmmunition) {
    MachineUnit& old = makeNest(mw::US, TextMap::at(3, 3), true);
    MachineUnit& armed = makeNest(mw::US, TextMap::at(12, 3), true);
    Unit& enemy = makeSoldier(mw::THEM, TextMap::at(15, 8));
    old.ammo1 = 0;
    // The enemy holds his fire, so no real hit can replace the two ages set below.
    enemy.state |= UNIT_HOLD_FIRE;
    runTicks(1);
    rememberHit(old, enemy, ATTACK_MEMORY_TICKS);
    rememberHit(armed, enemy, 0);
    runTicks(3);
    EXPECT_TRUE(old.hasGunner());
    EXPECT_TRUE(armed.hasGunner());
}

TEST_F(MachineGunnerTest, AnOrderedOutGunnerWalksOffAndTheEmplacementBelongsToNobody) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), true);
    // The action names the occupant by his id; the next id up belongs to nobody inside and is
    // refused.
    EXPECT_EQ(nest.canDoAction(ACTION_LET_OUT, 0, 0, ActionTarget::ofValue(nest.gunner.id)), ACTION_POSSIBLE);
    EXPECT_EQ(nest.canDoAction(ACTION_LET_OUT, 0, 0, ActionTarget::ofValue(nest.gunner.id + 1)),
              ACTION_IMPOSSIBLE);
    nest.queueOrder(ORDER_LET_ONE_OUT, 0, nest.gunner.id);
    runTicks(1);
    EXPECT_FALSE(nest.hasGunner());
    EXPECT_EQ(nest.owner, mw::NOBODY);
    const std::vector<Unit*> soldiers = gunnerSoldiers();
    ASSERT_EQ(soldiers.size(), 1u);
    EXPECT_EQ(soldiers[0]->owner, mw::US);
}

// Letting the gunner out needs an id for the new soldier. While none is free, nothing may be half
// done: gunner, owner and order all stay, and the order succeeds on the first tick after an id
// comes back.
TEST_F(MachineGunnerTest, WithIdsUsedUpAnOrderedOutGunnerStaysUntilAnIdIsFree) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), true);
    const uint32_t id = nest.gunner.id;
    IdFiller filler;
    filler.fill(mw::US);
    nest.queueOrder(ORDER_LET_ONE_OUT, 0, id);
    runTicks(3);
    EXPECT_TRUE(nest.hasGunner());
    EXPECT_EQ(nest.gunner.id, id);
    EXPECT_EQ(nest.owner, mw::US);
    EXPECT_EQ(nest.order, ORDER_LET_ONE_OUT) << "the order waits";
    filler.freeOne();
    runTicks(1);
    EXPECT_FALSE(nest.hasGunner());
    EXPECT_EQ(gunnerSoldiers().size(), 1u);
    filler.freeAll();
}

TEST_F(MachineGunnerTest, AnUnloadOrderSendsTheGunnerToTheOrderedCell) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), true);
    const MapCell to = TextMap::at(9, 5);
    // The order takes pixels, so the cell is multiplied by its size of 32: cell (9, 5) becomes
    // (288, 160).
    nest.queueOrderAt(ORDER_UNLOAD, static_cast<uint16_t>(to.x * 32), static_cast<uint16_t>(to.y * 32),
                      nullptr);
    runTicks(1);
    const std::vector<Unit*> soldiers = gunnerSoldiers();
    ASSERT_EQ(soldiers.size(), 1u);
    // The soldier is already a unit after one tick; the remaining time is for his walk over four
    // cells.
    EXPECT_TRUE(runUntil(300, [&] { return soldiers[0]->cellX == to.x && soldiers[0]->cellY == to.y; }));
}

// An emplacement has no squad or selection group of its own here; it answers for the gunner
// inside.
TEST_F(MachineGunnerTest, TheGunnerIsListedAsTheOnlyOccupantAndCountsForHisSquad) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), true);
    nest.gunner.squad = 4;
    EXPECT_TRUE(nest.isInSquad(4));
    EXPECT_FALSE(nest.isInSquad(5));
    nest.gunner.ammo1 = mw::GUNNER.ammo1 / 2;
    int32_t count = 0;
    // The count is added to, not overwritten: the matching squad raises it from 0 to 1, and the
    // query for squad 5 returns 0 and leaves it at 1. Half of the gunner's ammunition gives 50
    // percent.
    EXPECT_EQ(nest.groupAmmoPercent(0, count, 4), 50);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(nest.groupAmmoPercent(0, count, 5), 0);
    EXPECT_EQ(count, 1);
    nest.gunner.selectionGroup = 3;
    EXPECT_TRUE(nest.isInSelectionGroup(3, true));
    // The same group is denied when the last argument is false, so a caller has to ask for
    // occupants explicitly.
    EXPECT_FALSE(nest.isInSelectionGroup(3, false));
    EXPECT_EQ(nest.speechNation(), unitDesc("fx_mgunner").native);
    nest.gunner.clear();
    EXPECT_EQ(nest.speechNation(), UNIT_SPEECH_NATION_NONE);
}

// The answer depends on the gunner: an unmanned emplacement has a place for him, a crate has none,
// and with nobody inside there is no one to board.
TEST_F(MachineGunnerTest, TheGunnerCouldBoardWhatASoldierOfHisKindCouldEnter) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), true);
    MachineUnit& other = makeNest(mw::US, TextMap::at(8, 5), false);
    EXPECT_TRUE(nest.canPassengersEnter(&other));
    EXPECT_FALSE(nest.canPassengersEnter(&makeCrate(mw::US, TextMap::at(10, 5))));
    nest.gunner.clear();
    EXPECT_FALSE(nest.canPassengersEnter(&other));
}

// A small loss returns false and keeps the two morale values equal. A loss of 70000, more than a
// 16-bit value can span, breaks morale from wherever it stood. The emplacement then changes sides,
// and both values are reset halfway between the two limits of its description.
TEST_F(MachineGunnerTest, BrokenMoraleGivesTheEmplacementToTheSideThatBrokeIt) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), true);
    EXPECT_FALSE(nest.changeMorale(-1000, 0, mw::THEM));
    EXPECT_EQ(nest.morale, nest.gunner.morale);
    EXPECT_TRUE(nest.changeMorale(-70000, 0, mw::THEM));
    EXPECT_EQ(nest.owner, mw::THEM);
    const int32_t calmed = (nest.desc->moraleNoAttack + nest.desc->moraleRndMove) / 2;
    EXPECT_EQ(nest.morale, calmed);
    EXPECT_EQ(nest.gunner.morale, calmed);
}

TEST_F(MachineGunnerTest, MostHitsWoundTheGunnerFirst) {
    MachineUnit& nest = makeNest(mw::US, TextMap::at(5, 5), true);
    int32_t wounded = 0;
    constexpr int32_t HITS = 64;
    for (int32_t i = 0; i < HITS; ++i) {
        // Both health values are restored before each hit, so every hit is judged alone and nobody
        // dies of the sum.
        nest.gunner.health = mw::GUNNER.health;
        nest.health = mw::NEST.health;
        Shot shot{};
        shot.owner = mw::THEM;
        shot.damage = 10;
        shot.hitType = hitIdByName("shell");
        shot.targetX = static_cast<int16_t>(nest.pixelX());
        shot.targetY = static_cast<int16_t>(nest.pixelY());
        (void)nest.takeHit(shot, false);
        wounded += nest.gunner.health < mw::GUNNER.health ? 1 : 0;
    }
    // Three in four of 64 hits would be 48; the bounds of more than 32 and fewer than 64 leave
    // room for the random draw.
    EXPECT_GT(wounded, HITS / 2) << "three hits in four reach the gunner";
    EXPECT_LT(wounded, HITS);
    EXPECT_EQ(nest.lastAttackerOwner, mw::THEM);
    EXPECT_GE(nest.gunner.skill, 1) << "losing hit points teaches";
}

} // namespace
