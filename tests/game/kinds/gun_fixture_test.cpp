// The towed-gun battlefield reads its fixture descriptions with the values its header promises.
#include "tests/game/kinds/gun_world.h"

#include <gtest/gtest.h>

namespace {

namespace gw = gun_world;
using gw::THEM;
using gw::US;

using GunFixture = GunWorld;

// Walks all gun types for the shared values, then checks what each kind has of its own. The loop
// compares with exact equality, so a value changed in the description data and not in the
// constants fails here before it can skew a battlefield test.
TEST_F(GunFixture, DescriptionsCarryTheDocumentedValues) {
    ASSERT_FALSE(HasFatalFailure());
    for (GunType type : ALL_GUN_TYPES) {
        SCOPED_TRACE(gunDescName(type));
        const GunDesc& d = desc(type);
        EXPECT_EQ(d.health, gw::HEALTH);
        // Compares addresses: the crew soldier has to be the very "art" description, not one with
        // equal values.
        EXPECT_EQ(d.crewSoldier, &unitDesc("art"));
        EXPECT_EQ(d.gunTurnDelay, gw::GUN_TURN_DELAY);
        EXPECT_EQ(d.maxGund, gw::MAX_GUND);
        EXPECT_EQ(d.soldToMove, gw::SOLD_TO_MOVE);
        EXPECT_EQ(d.stock, gw::STOCK);
        EXPECT_EQ(d.bonusSight, gw::BONUS_SIGHT);
        EXPECT_EQ(d.ammo1, gw::AMMO1);
        EXPECT_EQ(d.reload1Cost, gw::RELOAD1_COST);
        EXPECT_EQ(d.reload1Time, gw::RELOAD1_TIME);
        // Only the sign is checked, because the towing tests read the distance itself from the
        // description.
        EXPECT_GT(d.towDistance, 0.0f);
    }
    EXPECT_EQ(desc(GunType::ATG).weapon.range.base, gw::WEAPON_RANGE);
    EXPECT_EQ(desc(GunType::ATG).weapon.reloadTime.base, gw::WEAPON_RELOAD);
    EXPECT_EQ(desc(GunType::ATG).twoSoldierBonus, TWO_SOLDIER_RELOAD);
    // static_cast does no check at run time, so the type asked for must really have an AtgDesc
    // behind it.
    const auto& atg2 = static_cast<const AtgDesc&>(desc(GunType::ATG2));
    EXPECT_EQ(atg2.newTypeGaub, 1);
    EXPECT_EQ(atg2.weapon2.range.base, gw::ATG2_WEAPON2_RANGE);
    EXPECT_EQ(atg2.weapon2.deadzone.base, gw::ATG2_WEAPON2_DEAD_ZONE);
    // The plain gun shares the AtgDesc type with ATG2; the null shot shows that its second weapon
    // is absent.
    EXPECT_EQ(static_cast<const AtgDesc&>(desc(GunType::ATG)).weapon2.shot, nullptr);
    const GunDesc& gaub = desc(GunType::GAUB);
    EXPECT_EQ(gaub.weapon.range.base, gw::GAUB_RANGE);
    EXPECT_EQ(gaub.weapon.deadzone.base, gw::GAUB_DEAD_ZONE);
    EXPECT_EQ(gaub.weapon.burstShots.base, gw::GAUB_BURST);
    EXPECT_EQ(gaub.twoSoldierBonus, TWO_SOLDIER_BURST_RELOAD);
    const auto& szenit = static_cast<const SzenitDesc&>(desc(GunType::SZENIT));
    EXPECT_EQ(szenit.szenitWeapon2.speed.base, gw::SZENIT_AIR_SPEED);
    EXPECT_EQ(szenit.szenitWeapon2.range.base, gw::SZENIT_AIR_RANGE);
    EXPECT_EQ(szenit.weapon.burstShots.base, gw::SZENIT_BURST);
    EXPECT_EQ(szenit.twoSoldierBonus, TWO_SOLDIER_ACCURACY);
    EXPECT_EQ(gunnerDesc().health, gw::CREW_HEALTH);
}

TEST_F(GunFixture, MakesGunsOfEveryKindWithTheirCrewAndTheStandIns) {
    ASSERT_FALSE(HasFatalFailure());
    // Guns stand three cells apart along row 2: columns 1, 4, 7 and so on.
    int32_t x = 1;
    for (GunType type : ALL_GUN_TYPES) {
        SCOPED_TRACE(gunDescName(type));
        // The 8 is the direction, read back as body below; the 2 fills both crew places.
        GunUnit& gun = makeGun(type, US, TextMap::at(x, 2), 8, 2);
        x += 3;
        EXPECT_EQ(gun.desc, &desc(type));
        EXPECT_EQ(gun.owner, US);
        EXPECT_EQ(gun.crew[0].marker, GUN_CREW_PLACE_FILLED);
        EXPECT_EQ(gun.crew[1].marker, GUN_CREW_PLACE_FILLED);
        EXPECT_EQ(gun.crew[0].desc, &gunnerDesc());
        EXPECT_EQ(gun.crew[1].health, gw::CREW_HEALTH);
        EXPECT_EQ(gun.body, 8);
    }
    // dynamic_cast on a pointer gives null for another class, so these three lines check which
    // unit class was made for the type.
    EXPECT_NE(dynamic_cast<AtgUnit*>(&makeGun(GunType::ATG2, US, TextMap::at(1, 6))), nullptr);
    EXPECT_NE(dynamic_cast<GaubUnit*>(&makeGun(GunType::GAUB, US, TextMap::at(4, 6))), nullptr);
    EXPECT_NE(dynamic_cast<SzenitUnit*>(&makeGun(GunType::SZENIT, US, TextMap::at(7, 6))), nullptr);
    const TestTower& tower = makeTower(US, TextMap::at(10, 6), 0);
    EXPECT_EQ(tower.cellX, TextMap::at(10, 6).x);
    EXPECT_EQ(makeCrate(US, TextMap::at(12, 6)).ammo1, gw::CRATE_STOCK);
    EXPECT_NE(makeTank(THEM, TextMap::at(14, 6)).container.crewCount, 0);
}

} // namespace
