/*
 * Sets up the battlefield for turret tests by writing fixed weapon and timing values into the
 * shared fixture kind, then placing engines, foes and planes on request. The kind and the arc are
 * changed in the shared descriptions, not in a single turret, so they affect the other units built
 * on the same description too. Planes are owned here and also entered in the plane list, so a
 * reference from planeAt holds until removePlanes runs or this object is destroyed.
 */
#include "tests/game/kinds/turret_world.h"

#include "game/kinds/avia.h"
#include "game/units/avia_list.h"

#include <stdexcept>

namespace {
namespace tw = train_world;
namespace uw = turret_world;

// A weapon with the fixed values the tests count on.
void setWeapon(UnitDescShot& w, int32_t slot, int32_t minRange, int32_t range, int32_t reload,
               int32_t speed) {
    w.ammoSlot = slot;
    w.ammoPerShot = 1;
    w.deadzone = {minRange, 0};
    w.range = {range, 0};
    w.reloadTime = {reload, 0};
    w.speed = {speed, 0};
    w.damage = {40, 0};
    w.delay = {0, 0};
    w.burstShots = {0, 0};
    w.accuracy = {0, 0};
}
} // namespace

TurretWorld::TurretWorld() {
    TurretDesc& d = turretKind();
    arm(TURRET_TYPE_ATG);
    // Both weapons take the same speed constant, so changing SECOND_SPEED alters the first
    // weapon's flight times as well.
    setWeapon(d.weapon1, 0, 0, uw::GUN_RANGE, uw::GUN_RELOAD, uw::SECOND_SPEED);
    setWeapon(d.weapon2, 1, uw::SECOND_MIN_RANGE, uw::SECOND_RANGE, uw::SECOND_RELOAD, uw::SECOND_SPEED);
    d.scanDelay = uw::SCAN_DELAY;
    d.turnDelay = {uw::TURN_DELAY, 0};
    d.canAttackPoint = 1;
}

void TurretWorld::removePlanes() {
    // A plane takes itself out of the list when it is freed.
    planes_.clear();
}

TurretDesc& TurretWorld::turretKind() const {
    return static_cast<TurretDesc&>(unitDesc("fx_turret"));
}

void TurretWorld::arm(TurretType type) const {
    turretKind().turretType = type;
}

void TurretWorld::setArc(int32_t start, int32_t end) const {
    HugePlace& place = const_cast<HugeDesc&>(hugeDesc("fx_engine")).turrets[0].place;
    place.arcStart = start;
    place.arcEnd = end;
}

TurretUnit& TurretWorld::turretOf(const HugeUnit& wagon) {
    // Looks at the first turret place and nowhere else; a wagon without a turret there ends in an
    // exception, so callers get a reference they need not check.
    TurretUnit* turret = wagon.turrets.empty() ? nullptr : asTurret(wagon.turrets[0]);
    if (turret == nullptr)
        throw std::runtime_error("the wagon carries no turret");
    return *turret;
}

TurretUnit& TurretWorld::turretAt(uint32_t owner, int32_t x, int32_t y) {
    return turretOf(*makeTrain({"fx_engine"}, owner, x, y, TRAIN_TOWARD_INCREASING_X).head);
}

Unit& TurretWorld::enemyAt(int32_t x, int32_t y) {
    Unit& soldier = makeSoldier("fx_walker", tw::THEM, x, y);
    soldier.seenBy = 0xFF;
    return soldier;
}

Avia& TurretWorld::planeAt(float x, float y, float height, float heading, float speed) {
    auto plane = std::make_unique<Avia>();
    plane->owner = tw::THEM;
    plane->health = 100;
    plane->x = x;
    plane->y = y;
    plane->height = height;
    plane->heading = heading;
    plane->speed = speed;
    // The list can hold this address because the plane lives on the heap: moving the pointer into
    // planes_, or the vector growing later, does not move the plane.
    AviaList::add(*plane);
    planes_.push_back(std::move(plane));
    return *planes_.back();
}
