// What hurts the towed gun and its crew: hits, experience, morale and surrender, death and the wreck's
// crew; and what the gun answers about its crew.
#include "engine/random/random.h"
#include "game/units/session_values.h"
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/mission/players.h"
#include "tests/game/flow/quiet_game.h"
#include "tests/game/kinds/gun_crew_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class GunDamageTest : public GunCrewWorld {
  protected:
    // The shot is aimed at the target's pixel position and belongs to side 1, the enemy of these
    // guns' owner 0; the remaining fields stay zero.
    static Shot shellAt(const Unit& target, uint16_t damage) {
        Shot shot{};
        shot.owner = 1;
        shot.damage = damage;
        shot.hitType = hitIdByName("shell");
        shot.targetX = static_cast<int16_t>(target.pixelX());
        shot.targetY = static_cast<int16_t>(target.pixelY());
        return shot;
    }
};

class LossCounter : public QuietGame {
  public:
    void creditOccupantKill(const SoldierRecord& record, const Unit&) override { losses.push_back(record.id); }
    std::vector<uint32_t> losses;
};

// A tower that only hears that its gun is gone.
class UnhitchCounter : public Unit {
  public:
    void unhitched() override { ++unhitchCalls; }
    int32_t unhitchCalls = 0;
};

TEST_F(GunDamageTest, AHitWoundsOneMemberAtRandomThenTheGun) {
    bool hurt[GUN_CREW] = {false, false};
    for (uint32_t seedValue = 1; seedValue <= 12; ++seedValue) {
        // A fresh gun each time, so damage does not add up, and a cell of its own: seed 1 goes to
        // (4, 2), seed 7 to (4, 5), seed 12 to (2, 8).
        GunUnit& gun = makeGun(0, TextMap::at(2 + static_cast<int32_t>(seedValue % 6) * 2, 2 + static_cast<int32_t>(seedValue / 6) * 3), 2);
        // The choice of the member comes from the shared random generator, so seeding right before
        // the hit makes each round repeatable; over twelve seeds both members must turn up.
        seed(seedValue);
        Shot shot = shellAt(gun, 30);
        (void)gun.takeHit(shot, false);
        const bool first = gun.crew[0].health < gun_crew_world::CREW_HEALTH;
        const bool second = gun.crew[1].health < gun_crew_world::CREW_HEALTH;
        EXPECT_NE(first, second) << "exactly one member, seed " << seedValue;
        EXPECT_LT(gun.health, gunDescription().health) << "then the gun, seed " << seedValue;
        EXPECT_EQ(gun.lastAttackerOwner, 1) << seedValue;
        hurt[0] = hurt[0] || first;
        hurt[1] = hurt[1] || second;
        const GunCrewRecord& wounded = gun.crew[first ? 0 : 1];
        EXPECT_GE(wounded.skill, 1) << "losing hit points teaches";
    }
    EXPECT_TRUE(hurt[0] && hurt[1]) << "either member may be hit";
}

TEST_F(GunDamageTest, AHitWithoutDamageOrOnATowedGunSparesTheCrew) {
    GunUnit& gun = makeGun(0, TextMap::at(4, 4), 2);
    // The second argument true asks for a hit that does no damage; the same shot is then used in
    // earnest against the towed gun.
    Shot shot = shellAt(gun, 30);
    (void)gun.takeHit(shot, true);
    EXPECT_EQ(gun.crew[0].health, gun_crew_world::CREW_HEALTH);
    EXPECT_EQ(gun.crew[1].health, gun_crew_world::CREW_HEALTH);

    UnhitchCounter tower;
    gun.tower = &tower;
    (void)gun.takeHit(shot, false);
    // The gun belongs to the fixture and outlives this local tower, so the pointer must not be
    // left behind.
    gun.tower = nullptr;
    EXPECT_EQ(gun.crew[0].health, gun_crew_world::CREW_HEALTH);
    EXPECT_EQ(gun.crew[1].health, gun_crew_world::CREW_HEALTH);
}

TEST_F(GunDamageTest, AMemberKeepsNoHitPointsUntilTheCrewStepLetsHimDie) {
    GunUnit& gun = makeGun(0, TextMap::at(4, 4), 1);
    gun.health = 30000; // the gun itself outlasts the shot
    Shot shot = shellAt(gun, 2000);
    (void)gun.takeHit(shot, false);
    // Hit points are unsigned: 10 - 2000 unchecked would wrap to a large number, so the loss stops
    // at 0. takeHit goes no further; letting him out is crewBleedStep's part.
    ASSERT_EQ(gun.crew[0].health, 0) << "not below 0";
    EXPECT_EQ(gun.crewCount(), 1) << "still in the gun until the next tick";
    runCrewTick(gun);
    EXPECT_EQ(gun.crewCount(), 0);
    EXPECT_EQ(gun.owner, UNIT_OWNER_NOBODY);
}

TEST_F(GunDamageTest, ExperienceGoesToTheCrewAndTheGunShowsTheirMean) {
    GunUnit& gun = makeGun(0, TextMap::at(4, 4), 2);
    gun.crew[0].skill = 1000;
    gun.crew[1].skill = 3000;
    gun.addExperience(500);
    EXPECT_EQ(gun.crew[0].skill, 1500);
    EXPECT_EQ(gun.crew[1].skill, 3500);
    EXPECT_EQ(gun.experience, gun.crewSkill());
    EXPECT_GT(gun.experience, 0);

    gun.crew[0].skill = static_cast<uint16_t>(g_experienceCap);
    gun.addExperience(500);
    EXPECT_EQ(gun.crew[0].skill, g_experienceCap) << "capped at the game's maximum";
}

TEST_F(GunDamageTest, MoraleIsTheCrewsAndABrokenCrewGiveTheGunUp) {
    GunUnit& gun = makeGun(0, TextMap::at(4, 4), 2);
    gun.crew[0].morale = 1000;
    gun.crew[1].morale = 3000;
    // The arguments are the change, the member's place and the side that gets the gun if the crew
    // break. Member 1 goes from 3000 to 2500 and the gun shows the mean, 1750.
    EXPECT_FALSE(gun.changeMorale(-500, 1, 1));
    EXPECT_EQ(gun.crew[1].morale, 2500);
    EXPECT_EQ(gun.morale, (1000 + 2500) / 2);
    EXPECT_FALSE(gun.changeMorale(100000, 0, 1));
    EXPECT_EQ(gun.crew[0].morale, std::min(32767, crewDesc().moraleMax)) << "capped by the member's maximum";

    // Breaking takes both members: member 0 is set to the bottom by hand and the call drags member
    // 1 down. The gun then changes sides and morale is reset, for the gun and for each member up
    // to his own maximum.
    gun.crew[0].morale = -32767;
    EXPECT_TRUE(gun.changeMorale(-100000, 1, 1)) << "both members broken";
    EXPECT_EQ(gun.owner, 1u);
    const int32_t calmed = (gunDescription().moraleRndMove + gunDescription().moraleNoAttack) / 2;
    EXPECT_EQ(gun.morale, calmed);
    EXPECT_EQ(gun.crew[0].morale, std::min(calmed, crewDesc().moraleMax));
    EXPECT_EQ(gun.crew[1].morale, std::min(calmed, crewDesc().moraleMax));
}

TEST_F(GunDamageTest, ADeadGunLeavesItsCrewTheWayTheirWoundsAllow) {
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 2);
    gun.crew[0].health = 1;
    killUnit(gun, 0, 1);
    EXPECT_FALSE(gun.isAlive());
    EXPECT_EQ(gun.crewCount(), 2) << "the crew are still there until the wreck's tick";
    // Taken now, because tickDead removes the gun and the reference must not be used after it.
    const uint16_t id = gun.id;
    gun.tickDead();
    EXPECT_EQ(unitById(id), nullptr) << "the wreck goes";
    const std::vector<Unit*> out = crewSoldiers();
    ASSERT_EQ(out.size(), 2u);
    int32_t running = 0;
    for (Unit* soldier : out) {
        if (soldier->isAlive()) {
            ++running;
            EXPECT_TRUE(queues(*soldier, ORDER_ATTACK_MOVE));
        }
    }
    EXPECT_EQ(running, 1) << "the member with 1 hit point dies";
}

TEST_F(GunDamageTest, AGunDestroyedWithItsCrewCountsThemLost) {
    LossCounter game;
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 2);
    const uint32_t ids[2] = {gun.crew[0].id, gun.crew[1].id};
    // With 2 as second argument the crew go with the gun at once, unlike the 0 above, which leaves
    // them for tickDead. Their ids are read beforehand, since the kill clears the records.
    killUnit(gun, 2, 1);
    EXPECT_EQ(gun.crewCount(), 0);
    ASSERT_EQ(game.losses.size(), 2u);
    EXPECT_EQ(game.losses[0], ids[0]);
    EXPECT_EQ(game.losses[1], ids[1]);
}

TEST_F(GunDamageTest, ATowedGunThatDiesTellsItsTower) {
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 2);
    UnhitchCounter tower;
    gun.tower = &tower;
    // Set to a running countdown so that the reset to 0 can be seen; the kill also cuts the tow
    // link itself.
    gun.flashCountdown = 20;
    killUnit(gun, 0, 1);
    EXPECT_EQ(tower.unhitchCalls, 1);
    EXPECT_EQ(gun.tower, nullptr);
    EXPECT_EQ(gun.crewCount(), 0);
    EXPECT_EQ(gun.flashCountdown, 0);
}

TEST_F(GunDamageTest, TheGunSpeaksWithItsCrewsVoice) {
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 2);
    EXPECT_EQ(gun.speechNation(), crewDesc().native);
    gun.crew[0].clear();
    EXPECT_EQ(gun.speechNation(), crewDesc().native) << "member 1 when member 0 is gone";
    gun.crew[1].clear();
    EXPECT_EQ(gun.speechNation(), UNIT_SPEECH_NATION_NONE);
}

TEST_F(GunDamageTest, SquadsAndGroupsIncludeTheCrew) {
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 2);
    gun.setSquad(3);
    EXPECT_EQ(gun.squad, 3);
    EXPECT_EQ(gun.crew[0].squad, 3);
    EXPECT_EQ(gun.crew[1].squad, 3);
    gun.crew[1].squad = 5;
    EXPECT_TRUE(gun.isInSquad(5));
    EXPECT_FALSE(gun.isInSquad(6));
    gun.crew[0].selectionGroup = 4;
    // The second argument decides whether the members' groups count; the group was given to member
    // 0 and not to the gun.
    EXPECT_TRUE(gun.isInSelectionGroup(4, true));
    EXPECT_FALSE(gun.isInSelectionGroup(4, false));

    int32_t count = 0;
    // Half a load, in whole numbers: with 9 rounds full he would have 4, and the figure would be 4
    // x 100 / 9 = 44. The full load is the divisor, so it is checked to be above 0.
    gun.crew[0].ammo1 = static_cast<uint16_t>(crewDesc().ammo1 / 2);
    ASSERT_GT(crewDesc().ammo1, 0);
    const int32_t percent = gun.groupAmmoPercent(0, count, 3);
    EXPECT_EQ(count, 1) << "only the member of the group";
    EXPECT_EQ(percent, gun.crew[0].ammo1 * 100 / crewDesc().ammo1);
}

TEST_F(GunDamageTest, AGunStillReloadingAsksForSupplyLater) {
    GunUnit& gun = makeGun(0, TextMap::at(5, 5), 2);
    Unit& crate = makeCrate(TextMap::at(7, 5), 20);
    gun.ammo1 = 0;
    int32_t priority = 0;
    gun.fireTimer.timer = 0;
    // 3 is the stronger answer and 2 the lesser one, given while the gun still reloads although it
    // has no ammunition; the limit lies between countdowns of 1 and 5.
    ASSERT_EQ(gun.supplyNeed(&crate, priority), 3) << "out of ammunition, loaded";
    gun.fireTimer.timer = 1;
    EXPECT_EQ(gun.supplyNeed(&crate, priority), 3) << "a countdown of 1 is as good as loaded";
    gun.fireTimer.timer = 5;
    EXPECT_EQ(gun.supplyNeed(&crate, priority), 2);
}

} // namespace
