// The howitzer: never picks a target itself; it fires salvoes at the points it is ordered to, and with
// nothing to do it keeps its crew, its carriage and its ammunition in order.
#include "game/kinds/guns/gun_fire.h"
#include "game/kinds/guns/gun_kinds.h"
#include "game/units/shot.h"
#include "game/world/desc/gun_desc.h"

using namespace gun_fire;

namespace {
// ORDER_STOP: no fire without an order, only the upkeep.
bool runIdle(GaubUnit& gun) {
    if (gun.crewCount() == 0)
        return true;
    gun.supplyFromCrate();
    if (!gun.hasAmmoFor(gun.gunDesc().weapon))
        (void)gun.abandonWhenHelpless();
    gun.maintenanceStep();
    return true;
}
} // namespace

int32_t GaubUnit::idle() {
    return GunUnit::idle();
}

bool GaubUnit::startOrder() {
    if (order == ORDER_SALVO)
        return true;
    return GunUnit::startOrder();
}

bool GaubUnit::runOrder(UnitOrder current) {
    switch (current) {
    case ORDER_STOP:
        return runIdle(*this);
    case ORDER_SALVO:
        return runPointFire(*this, orderPointX(orderPoint), orderPointY(orderPoint), gunDesc().weapon,
                            GUN_WEAPON_MAIN);
    default:
        return GunUnit::runOrder(current);
    }
}

void GaubUnit::initFromRecord(const UnitInitRecord& record) {
    GunUnit::initFromRecord(record);
}

void GaubUnit::tick() {
    GunUnit::tick();
    if (!isTowed())
        processOrders();
    decayStep(*this);
}

int32_t GaubUnit::launchShot(Shot& shot) {
    const UnitDescShot& weapon = gunDesc().weapon;
    int32_t spread = weaponValue(weapon.accuracy.base, weapon.accuracy.spread, gunSkill(*this));
    // Fire at a point the side does not see is fire by the map.
    if (!isPointSeenByOwner(*this, shot.targetX, shot.targetY))
        spread *= 2;
    return launchGunShot(*this, shot, weapon, spread, 1, false);
}
