// The anti-aircraft gun: an anti-tank gun with a third shot entry for aircraft. It raises its barrel
// while it has a plane to fight, leads the plane and fires at it, and lowers the barrel again to fight
// on the ground.
#include "engine/math/maths.h"
#include "game/kinds/avia.h"
#include "game/kinds/guns/gun_fire.h"
#include "game/kinds/guns/gun_kinds.h"
#include "game/units/avia_list.h"
#include "game/units/digest_sink.h"
#include "game/units/shot.h"
#include "game/world/desc/gun_desc.h"

#include <algorithm>
#include <cstdlib>

using namespace gun_fire;

namespace {
constexpr int32_t AIR_SCAN_EXTRA_RANGE = 256;
constexpr int32_t OUT_OF_AMMO_IDLE_MASK = 127; // 1 in 128 idle ticks
constexpr int32_t ENTRY_APPROACH_CELLS = 2;

const UnitDescShot& airWeapon(const SzenitUnit& gun) {
    return static_cast<const SzenitDesc&>(gun.gunDesc()).szenitWeapon2;
}

// Octagonal length of a vector of whole pixels.
int32_t octagonal(int32_t a, int32_t b) {
    a = std::abs(a);
    b = std::abs(b);
    return std::max(a, b) + std::min(a, b) / 2;
}

// ORDER_STOP: the air watch first; with the barrel lowered the ground fight; then the upkeep.
bool runIdle(SzenitUnit& gun) {
    if (gun.crewCount() == 0)
        return true;
    if ((gun.state & UNIT_HOLD_FIRE) == 0 && gun.canAttack()) {
        const UnitDescShot& air = airWeapon(gun);
        bool skipGround = false;
        if (gun.hasAmmoFor(air)) {
            chooseAirTarget(gun.airScanCountdown, gun, gun.weaponMinRange(air), gun.weaponMaxRange(air),
                            gun.airTarget, AIR_SCAN_EXTRA_RANGE);
            if (gun.airTarget != nullptr) {
                if (gun.elevation == SZENIT_RAISED) {
                    gun.fireAtPlane(*gun.airTarget);
                    return true;
                }
                skipGround = true; // the barrel is still rising
            }
        } else if ((syncDraw() & OUT_OF_AMMO_IDLE_MASK) == 0) {
            gun.say(GUN_SAY_OUT_OF_AMMO);
        }
        if (!skipGround && gun.elevation == 0)
            gun.groundFight();
    }
    gun.maintenanceStep();
    gun.supplyFromCrate();
    return true;
}
} // namespace

int32_t SzenitUnit::idle() {
    airTarget = nullptr;
    airScanCountdown = 0;
    return AtgUnit::idle();
}

bool SzenitUnit::runOrder(UnitOrder current) {
    if (current == ORDER_STOP)
        return runIdle(*this);
    return AtgUnit::runOrder(current);
}

void SzenitUnit::initFromRecord(const UnitInitRecord& record) {
    AtgUnit::initFromRecord(record);
    airTarget = nullptr;
    elevation = 0;
    randomScanDelay(airScanCountdown);
}

void SzenitUnit::tick() {
    if (airScanCountdown > 0)
        --airScanCountdown;
    // The barrel is raised or lowered only between shots.
    if (fireTimer.timer < 1) {
        if (airTarget != nullptr && elevation < SZENIT_RAISED)
            ++elevation;
        else if (airTarget == nullptr && elevation > 0)
            --elevation;
    }
    AtgUnit::tick();
}

void SzenitUnit::forgetPlane(Avia* plane) {
    if (plane == airTarget) {
        airTarget = nullptr;
        airScanCountdown = 0;
    }
    AtgUnit::forgetPlane(plane);
}

void SzenitUnit::approachEntryCell(Unit* unit) {
    if (unit == nullptr)
        return;
    const int32_t dx = unit->cellX - cellX;
    const int32_t dy = unit->cellY - cellY;
    if (std::max(std::abs(dx), std::abs(dy)) > ENTRY_APPROACH_CELLS)
        return;
    deployCounter = GUN_DEPLOY_MAX;
    wantedBarrelDir = BARREL_FOLLOWS_CARRIAGE;
    body = wanted = static_cast<uint8_t>(direction32(dx, dy));
}

int32_t SzenitUnit::launchShot(Shot& shot) {
    const UnitDescShot& air = airWeapon(*this);
    // A shot of the kind both weapons fire is the air weapon's when it flies up to a height.
    const bool fromAir = air.shot != nullptr && shot.desc == air.shot &&
                         (shot.desc != gunDesc().weapon.shot || shot.targetZ != 0);
    if (fromAir)
        return fireShotFromDesc(shot, air, 0);
    return AtgUnit::launchShot(shot);
}

void SzenitUnit::digestFields(DigestSink& sink) const {
    AtgUnit::digestFields(sink);
    sink.add(airScanCountdown, 2);
    sink.addPlane(airTarget);
    sink.add(elevation, 1);
}

void SzenitUnit::fireAtPlane(Avia& plane) {
    if (deployCounter > 0)
        return;
    const UnitDescShot& air = airWeapon(*this);
    const int32_t ground =
        octagonal(static_cast<int32_t>(plane.x) - pixelX(), static_cast<int32_t>(plane.y) - pixelY());
    const int32_t distance = octagonal(ground, static_cast<int32_t>(plane.height));
    const int32_t shotSpeed = weaponValue(air.speed.base, air.speed.spread, gunSkill(*this));
    // An air shot without speed cannot be led (the flight time divides by it): no fire at planes.
    if (shotSpeed <= 0)
        return;
    const int32_t flight = distance / shotSpeed;
    const float lead = static_cast<float>(flight) * plane.speed;
    const auto x = static_cast<int32_t>(plane.x + static_cast<float>(mathCos(plane.heading)) * lead);
    const auto y = static_cast<int32_t>(plane.y + static_cast<float>(mathSin(plane.heading)) * lead);
    FireSolution::aimAtAirPoint(GUN_WEAPON_SECOND, gunSkill(*this), x, y, static_cast<int32_t>(plane.height),
                                air);
    const auto direction = static_cast<uint8_t>(g_fireSolution.direction);
    if (direction != barrelDir) {
        wantedBarrelDir = direction;
        return;
    }
    if ((g_fireSolution.flags & FIRE_MAY_FIRE) != 0 && fireTimer.timer < 1 &&
        FireSolution::fireShot(fireTimer) != nullptr)
        flashCountdown = GUN_FLASH_TICKS;
}
