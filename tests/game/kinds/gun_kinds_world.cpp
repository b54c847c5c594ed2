#include "tests/game/kinds/gun_kinds_world.h"

#include "game/units/mission_unit_record.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/desc.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace gkw = gun_kinds_world;

namespace {
constexpr uint8_t FULL_PERCENT = 100;

template <typename Kind> Kind& descNamed(const char* name) {
    Desc* found = nullptr;
    EXPECT_TRUE(unitsKind().find(name, &found, DescNone::REFUSED)) << name;
    auto* desc = dynamic_cast<Kind*>(found);
    if (desc == nullptr)
        throw std::runtime_error(std::string("no gun description ") + name);
    return *desc;
}

// A weapon at the same values at every skill, using one round of ammunition slot `slot` a shot.
void setWeapon(UnitDescShot& weapon, int32_t slot, int32_t deadZone, int32_t range, int32_t reload) {
    weapon.ammoSlot = slot;
    weapon.ammoPerShot = 1;
    weapon.deadzone = {deadZone, 0};
    weapon.range = {range, 0};
    weapon.reloadTime = {reload, 0};
    weapon.accuracy = {gkw::SPREAD, 0};
    weapon.burstShots = {0, 0};
}
} // namespace

GunKindsWorld::GunKindsWorld() {
    for (GunDesc* gun : {static_cast<GunDesc*>(&atgDesc()), static_cast<GunDesc*>(&gaubDesc()),
                         static_cast<GunDesc*>(&szenitDesc())}) {
        gun->ammo1 = gkw::AMMO;
        gun->ammo2 = gkw::AMMO;
        setWeapon(gun->weapon, 0, 0, gkw::MAIN_RANGE, gkw::MAIN_RELOAD);
    }
    gaubDesc().weapon.deadzone = {gkw::HOWITZER_DEAD_ZONE, 0};
    setWeapon(atgDesc().weapon2, 1, gkw::SECOND_DEAD_ZONE, gkw::SECOND_RANGE, gkw::SECOND_RELOAD);
    atgDesc().weapon2.shot = atgDesc().weapon.shot;
    setWeapon(szenitDesc().szenitWeapon2, 1, 0, gkw::AIR_RANGE, gkw::MAIN_RELOAD);
    szenitDesc().szenitWeapon2.speed = {gkw::AIR_SPEED, 0};
}

AtgDesc& GunKindsWorld::atgDesc() const {
    return descNamed<AtgDesc>("pak");
}

GaubDesc& GunKindsWorld::gaubDesc() const {
    return descNamed<GaubDesc>("howitzer");
}

SzenitDesc& GunKindsWorld::szenitDesc() const {
    return descNamed<SzenitDesc>("flak");
}

void GunKindsWorld::enableSecondWeapon() {
    atgDesc().newTypeGaub = 1;
}

GunUnit& GunKindsWorld::makeGunUnit(const GunDesc& desc, uint32_t owner, MapCell c, int32_t crew,
                                    int32_t direction) {
    auto* gun = dynamic_cast<GunUnit*>(createUnit(&desc, owner));
    if (gun == nullptr)
        throw std::runtime_error("the gun description made no gun");
    gun->initFromRecord({.health = static_cast<uint16_t>(desc.health),
                         .ammo1 = static_cast<uint16_t>(desc.ammo1),
                         .ammo2 = static_cast<uint16_t>(desc.ammo2),
                         .x = static_cast<uint32_t>(centreX(c)),
                         .y = static_cast<uint32_t>(centreY(c)),
                         .direction = static_cast<uint32_t>(direction)});
    MissionSoldierRecord record;
    record.entry[1] = FULL_PERCENT; // health
    record.entry[2] = FULL_PERCENT; // ammunition
    for (int32_t i = 0; i < crew; ++i)
        gun->addCrewRecord(record, &rifleman());
    gun->putOnMap();
    return *gun;
}
