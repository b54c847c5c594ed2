// The armoured vehicles of the basic description set and the misc settings they read, written by the
// tools and read back by the game's own description readers: every kind loads manned and armed, its
// guns can hurt the other kinds, and "misc\misc" carries the armour's settings.
#include "game/world/desc/desc.h"
#include "game/world/desc/gun_vehicle_desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/unit_desc.h"
#include "tests/tools/desc/basic_set_fixture.h"
#include "tools/desc/armour_descriptions.h"
#include "tools/desc/basic_descriptions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t FULL_SKILL = 32768;

int32_t valueAt(const ValuePair& pair, int32_t skill) {
    return pair.base + static_cast<int32_t>((int64_t{pair.spread} * skill) >> 15);
}

constexpr BasicSetSteps WITH_GRAPHICS = {.graphics = true};

class ArmourDescriptionsTest : public BasicSetTest {
  protected:
    static GunVehicleDesc* vehicle(const std::string& name) { return findUnit<GunVehicleDesc>(name); }
};

TEST_F(ArmourDescriptionsTest, MiscSettingsCarryTheArmourValues) {
    loadBasicSet(WITH_GRAPHICS);
    const MiscSettings& s = miscTables.settings;
    // Values the reader would not have without the statements (its defaults are -1 and other pairs).
    EXPECT_EQ(s.onTurretAniTime, 12);
    EXPECT_EQ(s.onArmorAniTime, 8);
    struct Wait {
        AiWaitPair pair;
        int32_t low, high;
    };
    const Wait waits[] = {{AI_TANK_WAIT_START_ATTACK, 3, 9},
                          {AI_TANK_WAIT_RND_MOVE, 200, 400},
                          {AI_TANK_WAIT_TO_ZONE_MOVE, 6, 14}};
    for (const Wait& wait : waits) {
        EXPECT_EQ(s.aiWaitPairs[wait.pair].base, wait.low) << wait.pair;
        EXPECT_EQ(valueAt(s.aiWaitPairs[wait.pair], FULL_SKILL), wait.high) << wait.pair;
    }
    // Riders take part of a shell's power, less with skill, and the whole of a bullet's at first.
    const int32_t shell = hitIdByName("shell");
    const int32_t bullet = hitIdByName("bullet");
    ASSERT_GE(shell, 0);
    ASSERT_GE(bullet, 0);
    EXPECT_EQ(s.tanksOnArmorProtection[shell][0].base, 160);
    EXPECT_EQ(valueAt(s.tanksOnArmorProtection[shell][0], FULL_SKILL), 96);
    EXPECT_EQ(s.tanksOnArmorProtection[bullet][0].base, 256);
    EXPECT_EQ(valueAt(s.tanksOnArmorProtection[bullet][0], FULL_SKILL), 192);
}

TEST_F(ArmourDescriptionsTest, EveryKindLoadsMannedArmedAndReadyToScan) {
    loadBasicSet(WITH_GRAPHICS);
    const int32_t tankType = targetTypeByName("tank");
    const int32_t soldierType = targetTypeByName("sold");
    ASSERT_GE(tankType, 0);
    ASSERT_GE(soldierType, 0);
    for (const ArmourKind& kind : armourKinds()) {
        SCOPED_TRACE(kind.type);
        const GunVehicleDesc* desc = vehicle(kind.type);
        ASSERT_NE(desc, nullptr);
        // A crew of soldiers that can man it, and soldiers drawn on the hull.
        ASSERT_NE(desc->crewUnit, nullptr);
        EXPECT_GT(soldierCanBeCrew(*desc->crewUnit) % 2, 0);
        EXPECT_GE(desc->crewNumber, desc->crewPlaces);
        EXPECT_GE(desc->crewNumber, desc->attackCrew);
        ASSERT_NE(desc->riderDesc(), nullptr);
        EXPECT_TRUE(desc->riderDesc()->hasFlag(UDF_SOLDIER));
        EXPECT_EQ(desc->riderPlaces, static_cast<int32_t>(kind.places.riders));
        EXPECT_LE(desc->crewPlaces + desc->riderPlaces, 8);
        // Weapon 1 always fights on the ground and has the ammunition for several shots.
        const UnitDescShot& gun = desc->weapon1;
        EXPECT_NE(gun.shot, nullptr);
        EXPECT_NE(gun.ammoPerShot, AMMO_UNUSED);
        EXPECT_GE(gun.ammoSlot == 0 ? desc->ammo1 : desc->ammo2, 10 * gun.ammoPerShot);
        EXPECT_GT(gun.damage.base, 0);
        EXPECT_GT(gun.reloadTime.base, 0);
        EXPECT_LT(gun.deadzone.base, gun.range.base);
        EXPECT_LE(valueAt(gun.range, FULL_SKILL), 16383);
        // Weapon 2 fights on the ground too, except the flak tank's, whose keys arm its air gun.
        const UnitDescShot& second =
            kind.type == "mzenit" ? static_cast<const MzenitDesc*>(desc)->airWeapon : desc->weapon2;
        EXPECT_NE(second.shot, nullptr);
        EXPECT_NE(second.ammoPerShot, AMMO_UNUSED);
        EXPECT_GE(second.ammoSlot == 0 ? desc->ammo1 : desc->ammo2, 10 * second.ammoPerShot);
        EXPECT_GT(second.damage.base, 0);
        EXPECT_GT(second.range.base, 0);
        if (kind.type == "mzenit") {
            EXPECT_EQ(desc->weapon2.ammoPerShot, AMMO_UNUSED);
        }
        // Ready to scan and pursue, preferring armour to soldiers.
        EXPECT_GT(desc->scanDelay, 0);
        EXPECT_GT(desc->daviRange.base, 0);
        EXPECT_NE(desc->daviRange.spread, DAVI_RANGE_AUTO);
        EXPECT_GT(desc->alarmRange.base, 0);
        EXPECT_GT(desc->attackPref[tankType], desc->attackPref[soldierType]);
        EXPECT_EQ(desc->canAttackPoint, 1);
        EXPECT_EQ(desc->marchEnabled, 1);
        EXPECT_GT(desc->marchSightBonus, 0);
        EXPECT_EQ(desc->targetType, tankType);
        EXPECT_GT(desc->health, 0);
        EXPECT_NE(desc->dieExplosion, nullptr);
        if (desc->hasFlag(UDF_TANK)) {
            const auto* turreted = static_cast<const TankDesc*>(desc);
            EXPECT_GT(turreted->gunTurnDelay, 0);
            EXPECT_GE(turreted->gunShotWait, 0);
        }
    }
}

// Whatever skill either side has and wherever the shell strikes, every gun but the carrier's machine
// gun gets through the armour of every kind, so that any two platoons can destroy each other.
TEST_F(ArmourDescriptionsTest, EveryShellGunPiercesEveryKindsArmour) {
    loadBasicSet(WITH_GRAPHICS);
    const int32_t shell = hitIdByName("shell");
    ASSERT_GE(shell, 0);
    for (const ArmourKind& shooterKind : armourKinds()) {
        const GunVehicleDesc* shooter = vehicle(shooterKind.type);
        ASSERT_NE(shooter, nullptr);
        if (shooterKind.type == "apc") {
            // Its machine guns hurt soldiers; a soldier has no armour table of its own.
            EXPECT_GT(shooter->weapon1.damage.base, 0);
            continue;
        }
        for (const ArmourKind& targetKind : armourKinds()) {
            const GunVehicleDesc* target = vehicle(targetKind.type);
            ASSERT_NE(target, nullptr);
            for (int32_t entry = 0; entry < PROTECTION_ENTRIES; ++entry) {
                for (int32_t skill : {0, FULL_SKILL}) {
                    int32_t damage = valueAt(shooter->weapon1.damage, 0);
                    applyHitArmor(shell, damage, valueAt(target->armor[shell][entry], skill));
                    EXPECT_GT(damage, 0) << shooterKind.type << " on " << targetKind.type << " entry "
                                         << entry << " skill " << skill;
                    // No target survives forever: a handful of hits destroy it.
                    EXPECT_LE(target->health, 8 * damage) << shooterKind.type << " on " << targetKind.type;
                }
            }
        }
    }
}

} // namespace
