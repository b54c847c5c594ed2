// Soldiers fighting and moving through whole world ticks: the weapon a soldier fires first, the
// counter-attack and the way back to the post, the walk into a wood for cover and the step across the
// own cell before going into a vehicle.
#include "tests/game/kinds/soldier_world.h"

#include "game/units/unit_registry.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/shot_desc.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace sw = soldier_world;

namespace {
constexpr ValuePair FULL_FACTOR = {256, 0}; // a protection entry that takes the whole damage

int32_t hitTypeOf(const UnitDescShot& weapon) {
    const ShotDesc* shot = asShotDesc(weapon.shot);
    return shot != nullptr ? shot->hitId : -1;
}

// The description's protection takes the whole damage of both weapons' hit types.
void takeFullDamage(UnitDesc& d, const GunerDesc& shooter) {
    for (const UnitDescShot* weapon : {&shooter.weapon1, &shooter.weapon2}) {
        const int32_t hit = hitTypeOf(*weapon);
        ASSERT_GE(hit, 0);
        for (ValuePair& entry : d.armor[hit])
            entry = FULL_FACTOR;
        for (ValuePair& entry : d.protection[hit])
            entry = FULL_FACTOR;
    }
}

uint32_t pixelPoint(MapCell c) {
    return packOrderPoint(static_cast<uint16_t>(c.x * 32 + 15), static_cast<uint16_t>(c.y * 32 + 15));
}
} // namespace

class SoldierCombat : public SoldierWorld {
  protected:
    using SoldierWorld::SoldierWorld;
};

// ---- the weapon fired first ----

struct RateCase {
    const char* name;
    int32_t grenadeDamage;
    int32_t grenadeReload;
    bool grenadeFirst;
};

class SoldierWeaponRate : public SoldierCombat, public ::testing::WithParamInterface<RateCase> {};

TEST_P(SoldierWeaponRate, TheWeaponWithTheBetterRateFiresAndEqualRatesThrowGrenades) {
    const RateCase& c = GetParam();
    GunerDesc& shooterDesc = desc(SoldierType::RIFLEMAN);
    shooterDesc.weapon2.damage = {c.grenadeDamage, 0};
    shooterDesc.weapon2.reloadTime = {c.grenadeReload, 0};
    takeFullDamage(desc(SoldierType::RECRUIT), shooterDesc);
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, TextMap::at(2, 2));
    SoldierUnit& enemy = makeSoldier(SoldierType::RECRUIT, 1, TextMap::at(4, 2));
    enemy.ammo1 = 0;
    enemy.ammo2 = 0;
    int32_t ticks = 0;
    while (s.ammo1 == sw::AMMO1 && s.ammo2 == sw::AMMO2) {
        runTicks(1);
        ASSERT_LT(++ticks, 300) << "nothing was fired";
    }
    EXPECT_EQ(s.ammo2 < sw::AMMO2, c.grenadeFirst);
    EXPECT_EQ(s.ammo1 < sw::AMMO1, !c.grenadeFirst);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoldierWeaponRate,
    ::testing::Values(RateCase{"EqualRates", sw::RIFLE_DAMAGE, sw::RIFLE_RELOAD, true},
                      RateCase{"RifleFaster", sw::RIFLE_DAMAGE, 3 * sw::RIFLE_RELOAD, false},
                      RateCase{"GrenadesHarder", 3 * sw::RIFLE_DAMAGE, sw::RIFLE_RELOAD, true}),
    [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

// ---- counter-attack ----

TEST_F(SoldierCombat, ACounterattackChasesTheAttackerAndReturnsToThePostWhenItGetsAway) {
    const MapCell post = TextMap::at(2, 5);
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, post);
    // Beyond the rifle's reach but within "alarmrange"; the attacker is unarmed and runs away east.
    SoldierUnit& attacker = makeSoldier(SoldierType::RIFLEMAN, 1, TextMap::at(8, 5));
    attacker.ammo1 = 0;
    attacker.ammo2 = 0;
    (void)attacker.queueOrder(ORDER_MOVE, pixelPoint(TextMap::at(19, 5)), 0);
    s.attacker = &attacker;
    s.attackerAge = 0;
    bool counterattacked = false;
    bool leftPost = false;
    int32_t ticks = 0;
    while (!(leftPost && s.order == ORDER_STOP)) {
        runTicks(1);
        counterattacked = counterattacked || s.order == ORDER_COUNTERATTACK;
        leftPost = leftPost || s.cellX != post.x || s.cellY != post.y;
        ASSERT_LT(++ticks, 2000) << "order " << s.order;
    }
    EXPECT_TRUE(counterattacked);
    EXPECT_EQ(s.cellX, post.x);
    EXPECT_EQ(s.cellY, post.y);
}

// ---- cover ----

class SoldierWoodWalk : public SoldierCombat, public ::testing::WithParamInterface<uint32_t> {
  protected:
    SoldierWoodWalk() : SoldierCombat({"........", ".S......", "........", "...*....", "........"}) {}
};

TEST_P(SoldierWoodWalk, TakingCoverEndsInTheWood) {
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, map().find('S'));
    (void)s.queueOrder(ORDER_TAKE_COVER, GetParam(), 0);
    int32_t ticks = 0;
    do {
        runTicks(1);
        ASSERT_LT(++ticks, 800);
    } while (s.order == ORDER_TAKE_COVER || s.orderQueue != ORDER_NODE_NONE);
    EXPECT_EQ(s.cellX, TextMap::at(3, 3).x);
    EXPECT_EQ(s.cellY, TextMap::at(3, 3).y);
}

// No house search, and a failed one before the walk.
INSTANTIATE_TEST_SUITE_P(Searches, SoldierWoodWalk, ::testing::Values(0u, 1u));

// ---- going into a vehicle ----

TEST_F(SoldierCombat, EnteringAVehicleFromTheFarQuarterFirstCrossesTheCell) {
    Desc* found = nullptr;
    ASSERT_TRUE(unitsKind().find("apc", &found, DescNone::REFUSED));
    const MapCell vehicleCell = TextMap::at(5, 5);
    Unit& vehicle = makeUnit(*static_cast<UnitDesc*>(found), 0, vehicleCell, 0, 0, 100);
    // North of the vehicle (its side), in the quarter away from it.
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, TextMap::at(5, 4), 0);
    const UnitHandle handle = unitHandle(&s);
    const int32_t before = vehicle.container.crewCount + vehicle.container.passengerCount;
    (void)s.queueOrder(ORDER_GOIN, 0, unitHandle(&vehicle).value);
    bool crossed = false;
    int32_t ticks = 0;
    while (unitByHandle(handle) != nullptr) {
        // The quarters on the vehicle's side of the cell are 2 and 3.
        crossed = crossed || s.quarter >= 2;
        runTicks(1);
        ASSERT_LT(++ticks, 400);
    }
    EXPECT_TRUE(crossed);
    EXPECT_EQ(vehicle.container.crewCount + vehicle.container.passengerCount, before + 1);
}

TEST_F(SoldierCombat, ASoldierBesideAVehicleOnItsSideGoesInWithoutWalking) {
    Desc* found = nullptr;
    ASSERT_TRUE(unitsKind().find("apc", &found, DescNone::REFUSED));
    const MapCell vehicleCell = TextMap::at(5, 5);
    Unit& vehicle = makeUnit(*static_cast<UnitDesc*>(found), 0, vehicleCell, 0, 0, 100);
    SoldierUnit& s = makeSoldier(SoldierType::RIFLEMAN, 0, TextMap::at(5, 4), 2);
    const UnitHandle handle = unitHandle(&s);
    (void)s.queueOrder(ORDER_GOIN, 0, unitHandle(&vehicle).value);
    int32_t ticks = 0;
    while (unitByHandle(handle) != nullptr) {
        EXPECT_EQ(s.quarter, 2);
        EXPECT_EQ(s.cellY, TextMap::at(5, 4).y);
        runTicks(1);
        ASSERT_LT(++ticks, 100);
    }
    EXPECT_EQ(vehicle.container.crewCount + vehicle.container.passengerCount, 1);
}
