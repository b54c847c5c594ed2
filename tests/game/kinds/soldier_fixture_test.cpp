// The soldier fixture gives the values its header promises, so that the soldier tests can count on
// them, and makes units of the right classes.
#include "tests/game/kinds/soldier_world.h"

#include "game/world/desc/shot_desc.h"
#include "game/world/map/map_grid.h"

#include <gtest/gtest.h>

namespace sw = soldier_world;

using SoldierFixture = SoldierWorld;

// Reads the descriptions back and compares them with the constants of soldier_world. The soldier
// tests compute ticks, ranges and stocks from those constants, so a mismatch shows up here first
// rather than as an odd failure elsewhere.
TEST_F(SoldierFixture, DescriptionsHoldTheValuesTheTestsCountOn) {
    for (const SoldierType type : ALL_SOLDIER_TYPES) {
        SCOPED_TRACE(soldierDescName(type));
        const GunerDesc& d = desc(type);
        EXPECT_EQ(d.health, sw::HEALTH);
        EXPECT_EQ(d.sight.base, sw::SIGHT);
        EXPECT_EQ(d.crouchSight.base, sw::CROUCH_SIGHT);
        EXPECT_EQ(d.walkSpeed.base, sw::WALK_SPEED);
        EXPECT_EQ(d.crouchMoveSpeed.base, sw::CROUCH_WALK_SPEED);
        // Animation speeds are kept per animation and posture, and the constants are arrays
        // indexed by posture in the same order.
        for (int posture = 0; posture < SOLDIER_POSTURES; ++posture) {
            EXPECT_EQ(d.aniSpeed[SOLDIER_ANIM_STOP][posture].base, sw::ANI_STOP[posture]);
            EXPECT_EQ(d.aniSpeed[SOLDIER_ANIM_FIRE][posture].base, sw::ANI_FIRE[posture]);
            EXPECT_EQ(d.aniSpeed[SOLDIER_ANIM_RUN][posture].base, sw::ANI_RUN[posture]);
            EXPECT_EQ(d.aniSpeed[SOLDIER_ANIM_THROW][posture].base, sw::ANI_THROW[posture]);
            EXPECT_EQ(d.aniSpeed[SOLDIER_ANIM_DIE][posture].base, sw::ANI_DIE[posture]);
        }
        EXPECT_EQ(d.alarmRange.base, sw::ALARM_RANGE);
        EXPECT_EQ(d.scanDelay, sw::SCAN_DELAY);
        EXPECT_EQ(d.moraleMax, sw::MORALE_MAX);
        EXPECT_EQ(d.camouflage, sw::CAMOUFLAGE);
        EXPECT_NE(d.groundTrace, nullptr);
        EXPECT_NE(d.waterTrace, nullptr);
        EXPECT_EQ(d.binocularRange, sw::BINOCULAR_RANGE);
        EXPECT_EQ(d.weapon1.range.base, sw::RIFLE_RANGE);
        EXPECT_EQ(d.weapon1.damage.base, sw::RIFLE_DAMAGE);
        // The second weapon's damage is left out of the loop, because the medic and the stunner
        // have values of their own, checked further down.
        EXPECT_EQ(d.weapon2.range.base, sw::GRENADE_RANGE);
        EXPECT_EQ(d.weapon2.deadzone.base, sw::GRENADE_DEAD_ZONE);
        EXPECT_EQ(d.weapon2.reloadTime.base, sw::GRENADE_RELOAD);
        EXPECT_EQ(d.marad, sw::MARAD);
        EXPECT_EQ(d.reload1Time, sw::RELOAD1_TIME);
        EXPECT_EQ(d.reload2Time, sw::RELOAD2_TIME);
    }
    // The reload costs are checked for the rifleman and not in the loop, since the recruit's first
    // reload costs 0.
    EXPECT_EQ(desc(SoldierType::RIFLEMAN).reload1Cost, sw::RELOAD1_COST);
    EXPECT_EQ(desc(SoldierType::RIFLEMAN).reload2Cost, sw::RELOAD2_COST);
    // The rifleman's radius of 0 is the counterpart to the officer's, so a value given to both by
    // mistake would be noticed.
    EXPECT_EQ(desc(SoldierType::RIFLEMAN).officerRadius.base, 0);
    EXPECT_EQ(desc(SoldierType::OFFICER).officerRadius.base, sw::OFFICER_RADIUS);
    EXPECT_EQ(desc(SoldierType::OFFICER).captiveVisTime, sw::CAPTIVE_VIS_TIME);
    EXPECT_EQ(desc(SoldierType::OFFICER).captiveVisRadius, sw::CAPTIVE_VIS_RADIUS);
    // The medic uses the fields of an ordinary second weapon: ammo2 is his stock of medicine and
    // the weapon's damage is the amount he heals.
    EXPECT_EQ(desc(SoldierType::MEDIC).ammo2, sw::MEDICINE);
    EXPECT_EQ(desc(SoldierType::MEDIC).weapon2.damage.base, sw::HEAL_AMOUNT);
    EXPECT_EQ(desc(SoldierType::SAPPER).mineAmmo, sw::MINE_AMMO);
    EXPECT_EQ(desc(SoldierType::SAPPER).layMineTime.base, sw::LAY_MINE_TIME);
    EXPECT_EQ(desc(SoldierType::RECRUIT).crouchExperience, CROUCH_EXPERIENCE_NEVER);
    EXPECT_EQ(desc(SoldierType::RECRUIT).crouchToFire, 1);
    EXPECT_EQ(desc(SoldierType::RECRUIT).reload1Cost, 0);
    const UnitDescShot& stun = desc(SoldierType::STUNNER).weapon2;
    EXPECT_EQ(stun.damage.base, sw::STUN_DAMAGE);
    // Both pointers are asserted before they are read, since a failed lookup would otherwise end
    // the whole test program.
    const ShotDesc* stunShot = asShotDesc(stun.shot);
    const ShotDesc* grenade = asShotDesc(desc(SoldierType::RIFLEMAN).weapon2.shot);
    ASSERT_NE(stunShot, nullptr);
    ASSERT_NE(grenade, nullptr);
    // The flag abjectiveShot tells the two apart: 1 for the stunner's shot, 0 for the rifleman's
    // grenade.
    EXPECT_EQ(stunShot->abjectiveShot, 1);
    EXPECT_EQ(grenade->abjectiveShot, 0);
    EXPECT_EQ(crateDesc().stock, sw::CRATE_STOCK);
}

// Puts the first four soldier types into one cell, one to a quarter, and checks that the later
// ones don't push the earlier out of the requested place. The second half checks the class made
// for a type.
TEST_F(SoldierFixture, SoldiersOfEachKindStandInTheirQuarter) {
    const MapCell c = TextMap::at(5, 5);
    for (int32_t quarter = 0; quarter < 4; ++quarter) {
        SoldierUnit& s = makeSoldier(ALL_SOLDIER_TYPES[quarter], 0, c, quarter);
        EXPECT_EQ(s.cellX, c.x);
        EXPECT_EQ(s.cellY, c.y);
        EXPECT_EQ(s.quarter, quarter);
    }
    // A pointer cast gives null for a wrong class, so the comparison fails cleanly instead of
    // throwing. It also accepts classes derived from the one named.
    EXPECT_NE(dynamic_cast<MedicUnit*>(&makeSoldier(SoldierType::MEDIC, 0, TextMap::at(1, 1))), nullptr);
    EXPECT_NE(dynamic_cast<MinerUnit*>(&makeSoldier(SoldierType::SAPPER, 0, TextMap::at(2, 1))), nullptr);
    EXPECT_NE(dynamic_cast<GunerUnit*>(&makeSoldier(SoldierType::OFFICER, 1, TextMap::at(3, 1))), nullptr);
}

// A small map of three rows. In the middle row the '*' at (1, 1) is woods and the '~' at (2, 1) is
// water; the cells with a dot are open ground.
class SoldierFixtureMap : public SoldierWorld {
  protected:
    SoldierFixtureMap() : SoldierWorld({"....", ".*~.", "...."}) {}
};

// Woods and water hinder in different ways: woods set the flag that blocks sight, water leaves
// sight free but fills the cell's obstacles. The open cell at (0, 0) shows that the sight flag
// isn't simply set everywhere.
TEST_F(SoldierFixtureMap, WoodsBlockSightAndWaterFillsTheQuarters) {
    const int32_t woods = cellIndex(TextMap::at(1, 1).x, TextMap::at(1, 1).y);
    const int32_t water = cellIndex(TextMap::at(2, 1).x, TextMap::at(2, 1).y);
    const int32_t open = cellIndex(TextMap::at(0, 0).x, TextMap::at(0, 0).y);
    EXPECT_NE(mapGrid.cellFlags[woods] & CELL_BLOCKS_SIGHT, 0u);
    EXPECT_EQ(mapGrid.cellFlags[open] & CELL_BLOCKS_SIGHT, 0u);
    EXPECT_EQ(mapGrid.cellFlags[water] & CELL_BLOCKS_SIGHT, 0u);
    EXPECT_NE(mapGrid.cellObstacles[water], 0);
    EXPECT_NE(&makeCrate(0, TextMap::at(3, 2)), nullptr);
}
