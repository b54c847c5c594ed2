/*
 * Sets known weapon values on the three gun descriptions, so tests can work out distances, reloads
 * and ammunition from constants. The constructor gives all three the same main weapon, then
 * changes what differs. The accessors return references to the loaded descriptions, so writes
 * through them, as in enableSecondWeapon, last for the rest of the test.
 */
#include "tests/game/kinds/gun_kinds_world.h"

namespace gkw = gun_kinds_world;

namespace {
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
    // Has to follow the loop, where setWeapon sets the dead zone to 0.
    gaubDesc().weapon.deadzone = {gkw::HOWITZER_DEAD_ZONE, 0};
    setWeapon(atgDesc().weapon2, 1, gkw::SECOND_DEAD_ZONE, gkw::SECOND_RANGE, gkw::SECOND_RELOAD);
    // setWeapon leaves the shot alone, so the second weapon borrows the main one's.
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
