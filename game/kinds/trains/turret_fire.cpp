// The turret's weapons: what its kind uses them for, the reload and the change of weapon, the aim at
// units, points and planes (with the lead on a plane's flight), and the shot from the barrel that
// rested longest.
#include "game/kinds/trains/turret_unit.h"

#include "engine/math/maths.h"
#include "game/kinds/avia.h"
#include "game/kinds/trains/huge_unit.h"
#include "game/world/desc/huge_desc.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int32_t DIRECTION_MASK = 31;
constexpr int BARREL_SHIFT = 16;   // the barrel's number in the solution's weapon field
constexpr int DRAW_SHIFT = 15;     // a draw 0..32767 scaled to a count
constexpr int32_t DELAY_MAX = 255; // turnDelay is a byte

int32_t octagonal(int32_t a, int32_t b) {
    a = std::abs(a);
    b = std::abs(b);
    return std::max(a, b) + std::min(a, b) / 2;
}
} // namespace

bool TurretUnit::attacksDirectly() const {
    const int32_t type = turretDesc().turretType;
    return type == TURRET_TYPE_ATG || type == TURRET_TYPE_ATG_GAUB || type == TURRET_TYPE_ATG_ZENIT;
}

bool TurretUnit::firesIndirectly() const {
    const int32_t type = turretDesc().turretType;
    return type == TURRET_TYPE_GAUB || type == TURRET_TYPE_ATG_GAUB;
}

bool TurretUnit::firesAtPlanes() const {
    const int32_t type = turretDesc().turretType;
    return type == TURRET_TYPE_ZENIT || type == TURRET_TYPE_ATG_ZENIT;
}

const UnitDescShot& TurretUnit::weaponDesc(int32_t which) const {
    const TurretDesc& d = turretDesc();
    return which == TURRET_WEAPON_DIRECT ? d.weapon1 : d.weapon2;
}

bool TurretUnit::hasAmmoFor(int32_t which) const {
    const UnitDescShot& w = weaponDesc(which);
    return (w.ammoSlot == 0 ? ammo1 : ammo2) >= w.ammoPerShot;
}

bool TurretUnit::hasAmmoForAnotherIndirectOrder() const {
    const UnitDescShot& w = weaponDesc(TURRET_WEAPON_SECOND);
    int64_t taken = order == ORDER_SALVO ? 1 : 0;
    // The pool keeps every chain inside itself and free of loops; the bound only guards the walk.
    uint32_t steps = 0;
    for (uint16_t at = orderQueue; at != ORDER_NODE_NONE && steps < g_orderPool.capacity(); ++steps) {
        const OrderQueueNode* node = g_orderPool.node(at);
        if (node == nullptr)
            break;
        if (node->order == ORDER_SALVO)
            ++taken;
        at = node->next;
    }
    const int64_t left = int64_t{w.ammoSlot == 0 ? ammo1 : ammo2} - taken * w.ammoPerShot;
    return left >= w.ammoPerShot;
}

int32_t TurretUnit::weaponReload(int32_t which) const {
    const ValuePair& reload = weaponDesc(which).reloadTime;
    return skillValue(reload.base, reload.spread);
}

int32_t TurretUnit::weaponMinRange(int32_t which) const {
    const ValuePair& range = weaponDesc(which).deadzone;
    return skillValue(range.base, range.spread);
}

int32_t TurretUnit::weaponMaxRange(int32_t which) const {
    const ValuePair& range = weaponDesc(which).range;
    return skillValue(range.base, range.spread);
}

bool TurretUnit::hugeCanAttack() const {
    Unit* carrier = huge;
    if (carrier == nullptr)
        carrier = const_cast<TurretUnit*>(this);
    return carrier->canAttack();
}

bool TurretUnit::moraleAllowsAttack() const {
    return morale > desc->moraleNoAttack;
}

void TurretUnit::timerStep() {
    timer.countDown(weaponReload(weapon));
    if (timer.timer < 1 && wantedWeapon != weapon) {
        weapon = wantedWeapon;
        timer.timer = TURRET_WEAPON_CHANGE_TICKS;
    }
}

namespace {
// The turret's own conditions on a fresh solution: a turn is needed unless it points there, a
// direction outside the arc cannot be fired at, and it fires only reloaded and pointing there.
uint8_t applyTurretRules(const TurretUnit& turret) {
    FireSolution& s = g_fireSolution;
    uint8_t flags = s.flags & static_cast<uint8_t>(~FIRE_NOT_TURNED);
    const int32_t dir = s.direction & DIRECTION_MASK;
    if (dir != turret.direction) {
        flags |= FIRE_NOT_TURNED;
        if (!turret.isInArc(dir))
            flags = static_cast<uint8_t>((flags | FIRE_TOO_CLOSE) & ~FIRE_MAY_FIRE);
    }
    if ((flags & FIRE_MAY_FIRE) != 0 && (turret.timer.timer >= 1 || (flags & FIRE_NOT_TURNED) != 0))
        flags &= static_cast<uint8_t>(~FIRE_MAY_FIRE);
    s.flags = flags;
    return flags;
}
} // namespace

uint8_t TurretUnit::aimAtUnit(Unit& target) {
    FireSolution::aimAtUnit(TURRET_WEAPON_DIRECT, effectiveSkill(), target, weaponDesc(TURRET_WEAPON_DIRECT));
    const uint8_t flags = applyTurretRules(*this);
    if (weapon == TURRET_WEAPON_DIRECT)
        return flags;
    // The direct-fire gun is taken up first; the turret may turn meanwhile but does not fire.
    wantedWeapon = TURRET_WEAPON_DIRECT;
    g_fireSolution.flags = flags & static_cast<uint8_t>(~FIRE_MAY_FIRE);
    return g_fireSolution.flags;
}

uint8_t TurretUnit::aimAtPoint(int32_t x, int32_t y, int32_t which) {
    FireSolution::aimAtPoint(which, effectiveSkill(), static_cast<int16_t>(x), static_cast<int16_t>(y),
                             weaponDesc(which));
    return applyTurretRules(*this);
}

bool TurretUnit::engagePlane() {
    if (airTarget == nullptr)
        return false;
    if (weapon != TURRET_WEAPON_SECOND) {
        wantedWeapon = TURRET_WEAPON_SECOND;
        return false;
    }
    const UnitDescShot& air = weaponDesc(TURRET_WEAPON_SECOND);
    const int32_t shotSpeed = skillValue(air.speed.base, air.speed.spread);
    // The description link refuses an air weapon without speed; nothing is led without one.
    if (shotSpeed <= 0)
        return false;
    const Avia& plane = *airTarget;
    int32_t px = 0, py = 0;
    pixelPosition(px, py);
    const int32_t ground =
        octagonal(static_cast<int32_t>(plane.x) - px, static_cast<int32_t>(plane.y) - py);
    const int32_t flight = octagonal(ground, static_cast<int32_t>(plane.height)) / shotSpeed;
    const float lead = static_cast<float>(flight) * plane.speed;
    const auto x = static_cast<int32_t>(plane.x + static_cast<float>(mathCos(plane.heading)) * lead);
    const auto y = static_cast<int32_t>(plane.y + static_cast<float>(mathSin(plane.heading)) * lead);
    FireSolution::aimAtAirPoint(TURRET_WEAPON_SECOND, effectiveSkill(), x, y, static_cast<int32_t>(plane.height),
                                air);
    turnTowardSolution();
    if ((g_fireSolution.flags & FIRE_MAY_FIRE) == 0 || timer.timer >= 1)
        return false;
    return fire();
}

bool TurretUnit::fire() {
    FireSolution& s = g_fireSolution;
    if ((s.flags & FIRE_MAY_FIRE) == 0)
        return false;
    const auto count = static_cast<int32_t>(barrelFlash.size());
    const int32_t start = static_cast<int32_t>((int64_t{syncRand15()} * count) >> DRAW_SHIFT);
    int32_t barrel = 0;
    if (count > 0) {
        // From the barrel after the drawn one, round the ring: the one with the shortest flash left.
        barrel = (start + 1) % count;
        for (int32_t k = 2; k <= count; ++k) {
            const int32_t i = (start + k) % count;
            if (barrelFlash[static_cast<size_t>(i)] < barrelFlash[static_cast<size_t>(barrel)])
                barrel = i;
        }
        barrelFlash[static_cast<size_t>(barrel)] = TURRET_FLASH_TICKS;
    }
    s.weapon = (barrel << BARREL_SHIFT) | (s.weapon & 0xFFFF);
    const UnitDescShot* used = s.weaponDesc;
    if (FireSolution::fireShot(timer) == nullptr)
        return false;
    if (used != nullptr) {
        const int32_t delay = skillValue(used->delay.base, used->delay.spread);
        turnDelay = static_cast<uint8_t>(std::clamp<int32_t>(delay, turnDelay, DELAY_MAX));
    }
    return true;
}
