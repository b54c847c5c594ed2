// The anti-tank gun: holds a sector in front of its carriage and fires directly at what enters it; it
// never leaves its place to attack. With "newtypegaub" a second weapon fires salvoes at points.
#include "game/kinds/guns/gun_fire.h"
#include "game/kinds/guns/gun_kinds.h"
#include "game/units/digest_sink.h"
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/gun_desc.h"

#include <algorithm>

using namespace gun_fire;

namespace {
constexpr int32_t SECTOR_HALF_WIDTH = 17;
constexpr int32_t SCAN_EXTRA_RANGE = 128;
constexpr int32_t OUT_OF_AMMO_IDLE_MASK = 127; // 1 in 128 idle ticks
constexpr uint8_t FIRE_ENDS_ORDER = FIRE_TOO_CLOSE | FIRE_OUT_OF_REACH | FIRE_NO_AMMO;

// The scan, aim and fire of the idle run; true when the gun fought a target (the run ends there).
bool fightOnGround(AtgUnit& gun) {
    const UnitDescShot& main = gun.gunDesc().weapon;
    if (gun.hasAmmoFor(main)) {
        const bool found = chooseTargetInSectorForWeapon(gun.scanCountdown, gun, main, gun.body,
                                                         SECTOR_HALF_WIDTH, gun.target, SCAN_EXTRA_RANGE);
        if (found && gun.fireTimer.timer == 0)
            gun.say(GUN_SAY_ENEMY_IN_SIGHT);
        if (gun.target == nullptr)
            return false;
        gun.selectWeapon(GUN_WEAPON_MAIN, gun.weaponReload(main));
        const uint8_t flags = gun.aimAtUnit(*gun.target, main, GUN_WEAPON_MAIN);
        gun.wantedBarrelDir = static_cast<uint8_t>(g_fireSolution.direction);
        if ((flags & FIRE_MAY_FIRE) != 0)
            (void)gun.fireGun();
        return true;
    }
    gun.supplyFromCrate();
    if (!gun.hasAmmoFor(main) && !gun.abandonWhenHelpless() && (syncDraw() & OUT_OF_AMMO_IDLE_MASK) == 0)
        gun.say(GUN_SAY_OUT_OF_AMMO);
    return false;
}

// ORDER_STOP: the sector watch, then the upkeep of a gun with nothing to fight.
bool runIdle(AtgUnit& gun) {
    if (gun.crewCount() == 0)
        return true;
    if ((gun.state & UNIT_HOLD_FIRE) == 0 && fightOnGround(gun))
        return true;
    gun.wantedBarrelDir = BARREL_FOLLOWS_CARRIAGE;
    gun.maintenanceStep();
    gun.supplyFromCrate();
    return true;
}

// ORDER_ATTACK_UNIT: fires from where the gun stands; a target it cannot reach ends the order.
bool runAttackUnit(AtgUnit& gun) {
    if (gun.target == nullptr)
        return true;
    const UnitDescShot& main = gun.gunDesc().weapon;
    gun.selectWeapon(GUN_WEAPON_MAIN, gun.weaponReload(main));
    const uint8_t flags = gun.aimAtUnit(*gun.target, main, GUN_WEAPON_MAIN);
    if ((flags & FIRE_ENDS_ORDER) != 0)
        return true;
    gun.wantedBarrelDir = static_cast<uint8_t>(g_fireSolution.direction);
    if ((flags & FIRE_MAY_FIRE) != 0)
        (void)gun.fireGun();
    return false;
}

// ORDER_ATTACK_GROUND: the main weapon at the point, one burst.
bool runAttackGround(AtgUnit& gun) {
    const UnitDescShot& main = gun.gunDesc().weapon;
    if (const UnitDescShot* second = gun.secondWeapon())
        gun.selectWeapon(GUN_WEAPON_MAIN, gun.weaponReload(*second));
    return runPointFire(gun, orderPointX(gun.orderPoint), orderPointY(gun.orderPoint), main, GUN_WEAPON_MAIN);
}

// ORDER_SALVO: the second weapon at the point, one burst.
bool runSalvo(AtgUnit& gun) {
    const UnitDescShot* second = gun.secondWeapon();
    if (second == nullptr)
        return true;
    gun.selectWeapon(GUN_WEAPON_SECOND, gun.weaponReload(gun.gunDesc().weapon));
    return runPointFire(gun, orderPointX(gun.orderPoint), orderPointY(gun.orderPoint), *second,
                        GUN_WEAPON_SECOND);
}

} // namespace

int32_t AtgUnit::idle() {
    target = nullptr;
    scanCountdown = 0;
    return GunUnit::idle();
}

bool AtgUnit::startOrder() {
    switch (order) {
    case ORDER_ATTACK_UNIT: {
        Unit* unit = unitByHandle(orderTarget);
        if (unit == nullptr || unit == this || canDoAction(ACTION_ATTACK_UNIT, 0, 0, unit) <= 0)
            return false;
        target = unit;
        return true;
    }
    case ORDER_ATTACK_GROUND:
        return canDoAction(ACTION_ATTACK_POINT, orderPointX(orderPoint), orderPointY(orderPoint), nullptr) >
               0;
    case ORDER_SALVO:
        return secondWeapon() != nullptr;
    default:
        return GunUnit::startOrder();
    }
}

bool AtgUnit::runOrder(UnitOrder current) {
    switch (current) {
    case ORDER_STOP:
        return runIdle(*this);
    case ORDER_ATTACK_UNIT:
        return runAttackUnit(*this);
    case ORDER_ATTACK_GROUND:
        return runAttackGround(*this);
    case ORDER_SALVO:
        return runSalvo(*this);
    default:
        return GunUnit::runOrder(current);
    }
}

void AtgUnit::initFromRecord(const UnitInitRecord& record) {
    GunUnit::initFromRecord(record);
    randomScanDelay(scanCountdown);
    target = nullptr;
    selectedWeapon = GUN_WEAPON_MAIN;
}

void AtgUnit::tick() {
    GunUnit::tick();
    if (!isTowed()) {
        if (scanCountdown > 0)
            --scanCountdown;
        processOrders();
    }
    decayStep(*this);
}

void AtgUnit::onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) {
    if (unit == target) {
        target = nullptr;
        scanCountdown = 0;
    }
    GunUnit::onUnitChangedSides(unit, newOwner, newId);
}

void AtgUnit::forgetUnit(Unit* unit) {
    if (unit == target) {
        target = nullptr;
        scanCountdown = 0;
    }
    GunUnit::forgetUnit(unit);
}

int32_t AtgUnit::launchShot(Shot& shot) {
    const UnitDescShot& main = gunDesc().weapon;
    const UnitDescShot* second = secondWeapon();
    // Both weapons may fire the same kind of shot: the selected one is asked first.
    const bool fromSecond = second != nullptr && shot.desc == second->shot &&
                            (selectedWeapon == GUN_WEAPON_SECOND || shot.desc != main.shot);
    if (fromSecond) {
        int32_t spread = weaponValue(second->accuracy.base, second->accuracy.spread, gunSkill(*this));
        // Fire at a point the side does not see is fire by the map.
        if (!isPointSeenByOwner(*this, shot.targetX, shot.targetY))
            spread *= 2;
        return launchGunShot(*this, shot, *second, spread, 1, false);
    }
    if (main.shot != nullptr && shot.desc == main.shot)
        return launchGunShot(*this, shot, main, launchSpread(main), 0, true);
    return GunUnit::launchShot(shot);
}

void AtgUnit::digestFields(DigestSink& sink) const {
    GunUnit::digestFields(sink);
    sink.addUnit(target);
    sink.add(scanCountdown, 2);
    sink.add(selectedWeapon, 1);
}

void AtgUnit::groundFight() {
    (void)fightOnGround(*this);
}

void AtgUnit::selectWeapon(uint8_t weapon, int32_t reload) {
    if (weapon == selectedWeapon)
        return;
    // Changing weapons takes a quarter of a reload, or what is left of the current one.
    fireTimer.timer = static_cast<int16_t>(std::clamp<int32_t>(reload / 4, fireTimer.timer, INT16_MAX));
    selectedWeapon = weapon;
}

const UnitDescShot* AtgUnit::secondWeapon() const {
    const auto& d = static_cast<const AtgDesc&>(gunDesc());
    return d.newTypeGaub != 0 ? &d.weapon2 : nullptr;
}
