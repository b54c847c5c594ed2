// The mobile anti-aircraft vehicle beside its air step: set-up, tick and death with the flashes of
// barrels 3 and 4, the barrels' muzzles and their turn to fire, the plane removal broadcast and the
// launch of its anti-aircraft shots.
#include "game/kinds/armour/armour_kinds.h"
#include "game/units/shot.h"
#include "game/world/desc/gun_vehicle_desc.h"

#include <algorithm>

namespace {
constexpr int32_t BARRELS = 4;         // barrels per set; a set's muzzle points follow one another
constexpr int32_t SHOT_FIRST_STEP = 1; // the launch's first flight step, as for the family's weapons
} // namespace

const MzenitDesc& MzenitUnit::mzenitDesc() const {
    return static_cast<const MzenitDesc&>(*desc);
}

void MzenitUnit::riderOffset(int32_t value, int32_t& dx, int32_t& dy) {
    dx = 0;
    dy = 0;
    // A point the barrel table does not hold, or one it marks absent, fires from the vehicle itself.
    if (value < 0 || value >= MZENIT_BARRELS)
        return;
    const UnitHotPoint& muzzle = mzenitDesc().muzzlePoint(value, turretDir);
    if (muzzle.x == MUZZLE_NONE)
        return;
    dx = muzzle.x;
    dy = muzzle.y;
}

int32_t MzenitUnit::idle() {
    airScanCountdown = 0;
    airTarget = nullptr;
    return GunVehicleUnit::idle();
}

void MzenitUnit::initFromRecord(const UnitInitRecord& record) {
    GunVehicleUnit::initFromRecord(record);
    airTarget = nullptr;
    barrelSet = 0;
    flash3 = 0;
    flash4 = 0;
    randomScanDelay(airScanCountdown);
}

void MzenitUnit::tick() {
    if (airScanCountdown > 0)
        --airScanCountdown;
    if (flash3 > 0)
        --flash3;
    if (flash4 > 0)
        --flash4;
    GunVehicleUnit::tick();
}

void MzenitUnit::die(uint32_t flags, uint32_t killerOwner) {
    flash3 = 0;
    flash4 = 0;
    GunVehicleUnit::die(flags, killerOwner);
}

void MzenitUnit::forgetPlane(Avia* plane) {
    if (plane == airTarget) {
        airScanCountdown = 0;
        airTarget = nullptr;
    }
    GunVehicleUnit::forgetPlane(plane);
}

int32_t MzenitUnit::launchShot(Shot& shot) {
    const UnitDescShot& air = mzenitDesc().airWeapon;
    // A shot of the kind both weapons fire is the anti-aircraft weapon's when it flies up to a height.
    const bool fromAir = air.shot != nullptr && shot.desc == air.shot &&
                         (shot.desc != gunVehicleDesc().weapon1.shot || shot.targetZ != 0);
    if (fromAir)
        return fireShotFromDesc(shot, air, SHOT_FIRST_STEP) != 0 ? 1 : 0;
    return GunVehicleUnit::launchShot(shot);
}

Shot* MzenitUnit::fireWeapon() {
    // Whatever weapon the solution names, the shot goes through weapon 1's timer; the turret does not
    // wait after it.
    Shot* shot = FireSolution::fireShot(fireTimers[0]);
    if (shot != nullptr)
        flashNextBarrel();
    return shot;
}

void MzenitUnit::flashNextBarrel() {
    uint8_t* const flashes[BARRELS] = {&flash1, &flash2, &flash3, &flash4};
    uint8_t* next = flashes[0];
    for (uint8_t* flash : flashes)
        if (*flash < *next)
            next = flash;
    *next = MUZZLE_FLASH_TICKS;
}

int32_t MzenitUnit::airRange() const {
    const ValuePair& range = mzenitDesc().airWeapon.range;
    return skillValue(range.base, range.spread);
}

int32_t MzenitUnit::airMinRange() const {
    const ValuePair& deadzone = mzenitDesc().airWeapon.deadzone;
    return skillValue(deadzone.base, deadzone.spread);
}

int32_t MzenitUnit::airShotSpeed() const {
    const ValuePair& speed = mzenitDesc().airWeapon.speed;
    return skillValue(speed.base, speed.spread);
}

bool MzenitUnit::hasAirAmmunition() const {
    const UnitDescShot& air = mzenitDesc().airWeapon;
    const int32_t ammo = air.ammoSlot == 0 ? ammo1 : ammo2;
    return ammo >= air.ammoPerShot;
}
