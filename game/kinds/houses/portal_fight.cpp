// The fight inside a portal: the garrison's level-0 places against the assault, vehicles included. A
// bout every "timequantum" ticks: when nobody inside is armed everyone loses hit points; vehicles run
// riflemen over, shooters exchange the house's shots, and fire at a towed gun reaches its crew. The
// winners hold the portal or take it.
#include "game/kinds/houses/house_local.h"
#include "game/kinds/houses/portal_local.h"

#include "game/units/session_values.h"
#include "game/world/desc/gun_desc.h"
#include "game/world/desc/gun_vehicle_desc.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_dom.h"

#include <algorithm>

namespace {
constexpr uint32_t PICK_MASK = 0x7F; // bits 16..22 of the generator
constexpr uint32_t PERCENT = 100;
constexpr int32_t UNARMED_LOSS = 10; // hit points everyone loses in a bout when nobody is armed
constexpr int32_t SKILL_SHIFT = 15;
constexpr int32_t FRACTION_SHIFT = 8;

uint16_t cappedSkill(int64_t skill) {
    return static_cast<uint16_t>(std::clamp<int64_t>(skill, 0, std::min<uint32_t>(g_experienceCap, 0xFFFF)));
}

bool hasAmmo(const SoldierRecord& record) {
    if (record.desc->hasFlag(UDF_MEDIC))
        return record.ammo1 != 0;
    return record.ammo1 != 0 || record.ammo2 != 0;
}

// Whether the record still counts as armed in the melee test.
bool isArmed(const portal::Cargo& cargo) {
    const UnitDesc* desc = cargo.record.desc;
    if (desc->hasFlag(UDF_GRUZ) || desc->hasFlag(UDF_KATYA))
        return false;
    if (hasAmmo(cargo.record))
        return true;
    if (!desc->hasFlag(UDF_FURG) && !desc->hasFlag(UDF_JEEP))
        return false;
    for (int32_t k = 0; k < std::min<int32_t>(cargo.gunCrewCount, PORTAL_GUN_CREW); ++k) {
        const SoldierRecord& member = cargo.gunCrew[k];
        if (member.desc != nullptr && portal::isRifleman(member.desc) && hasAmmo(member))
            return true;
    }
    return false;
}

// The weapon a record fires inside: a rifleman's and an armed vehicle's first, or the second when the
// first count is spent; a towed gun's only one; none for other kinds.
const UnitDescShot* weaponOf(const SoldierRecord& record) {
    const UnitDesc* desc = record.desc;
    if (portal::isRifleman(desc))
        return record.ammo1 != 0 ? desc->soldierWeapon1 : desc->soldierWeapon2;
    if (desc->hasFlag(UDF_GUN_VEHICLE)) {
        const auto* armed = dynamic_cast<const GunVehicleDesc*>(desc);
        if (armed == nullptr)
            return nullptr;
        return record.ammo1 != 0 ? &armed->weapon1 : &armed->weapon2;
    }
    if (portal::isTowedGun(desc)) {
        const auto* gun = dynamic_cast<const GunDesc*>(desc);
        return gun != nullptr ? &gun->weapon : nullptr;
    }
    return nullptr;
}

int32_t hitTypeOf(const UnitDescShot& weapon) {
    const auto* shot = dynamic_cast<const ShotDesc*>(weapon.shot);
    return shot != nullptr ? shot->hitId : -1;
}

// One side of the fight as the bout sees it: places (level 0) or attacker slots.
struct Side {
    PortalUnit& unit;
    bool attackers;

    bool filled(int32_t i) const {
        if (attackers)
            return unit.attackers[i].desc != nullptr;
        return unit.occupants[i].desc != nullptr && house::placeLevel(unit, i) == 0;
    }
    int32_t count() const {
        int32_t n = 0;
        for (int32_t i = 0; i < HOUSE_UNIT_PLACES; ++i)
            n += filled(i) ? 1 : 0;
        return n;
    }
    // The index of the k-th member in order; HOUSE_NO_PLACE when there are not that many.
    int32_t nth(int32_t k) const {
        for (int32_t i = 0; i < HOUSE_UNIT_PLACES; ++i)
            if (filled(i) && k-- == 0)
                return i;
        return HOUSE_NO_PLACE;
    }
    portal::Cargo cargo(int32_t i) const {
        return attackers ? portal::attackerCargo(unit, i) : portal::placeCargo(unit, i);
    }
    void remove(int32_t i) const {
        if (attackers)
            portal::clearCargo(cargo(i));
        else
            portal::clearPlace(unit, i);
    }
    // The member dies: reported lost and removed.
    void lose(int32_t i) const {
        house::reportLost(unit, cargo(i).record);
        remove(i);
    }
};

// The target takes the damage; true when it died of it (then it is removed).
bool hurt(const Side& side, int32_t i, int32_t damage) {
    if (!house::wound(side.unit, side.cargo(i).record, damage))
        return false;
    side.remove(i);
    return true;
}

// A vehicle runs a rifleman over unless the draw stays within its "press_possibility"; true when it did.
bool runsOver(const Side& shooters, int32_t s, const Side& targets, int32_t t) {
    SoldierRecord& shooter = shooters.cargo(s).record;
    if (!shooter.desc->hasFlag(UDF_VEHICLE) || !portal::isRifleman(targets.cargo(t).record.desc))
        return false;
    const auto* vehicle = dynamic_cast<const VehicleDesc*>(shooter.desc);
    const int32_t press = vehicle != nullptr ? vehicle->pressPossibility : 0;
    const auto q = static_cast<int32_t>((house::draw() & PICK_MASK) % PERCENT);
    if (q <= press)
        return false;
    targets.cargo(t).record.health = 0;
    targets.lose(t);
    if (vehicle != nullptr)
        shooter.skill = cappedSkill(int64_t{shooter.skill} + vehicle->expaCrush.base);
    return true;
}

// Fire at the crew of the towed gun of target slot t: one of its two crew records takes the shots.
void fireAtCrew(PortalUnit& unit, SoldierRecord& shooter, const UnitDescShot* weapon, const Side& targets,
                int32_t t) {
    const portal::Cargo gun = targets.cargo(t);
    if (weapon == nullptr || !hasAmmo(shooter) || gun.gunCrewCount == 0)
        return;
    const bool first = gun.gunCrew[0].desc != nullptr;
    const bool second = gun.gunCrew[1].desc != nullptr;
    if (!first && !second)
        return;
    SoldierRecord& victim = first && second ? gun.gunCrew[house::draw() & 1u] : gun.gunCrew[first ? 0 : 1];
    const int32_t skill = shooter.effectiveSkill(house::influenced(unit));
    int32_t shots = 1;
    if (house::scaled(weapon->burstShots, skill) > 0) {
        const int32_t reload = std::max(house::scaled(weapon->reloadTime, skill), 1);
        shots =
            std::clamp(unit.houseType().timeQuantum / reload, 1, house::scaled(weapon->burstShots, skill));
    }
    // The count of that ammunition limits the shots; none of it is used.
    if (weapon->ammoPerShot != AMMO_UNUSED)
        shots = std::min<int32_t>(shots, weapon->ammoSlot == 0 ? shooter.ammo1 : shooter.ammo2);
    if (shots <= 0)
        return;
    shooter.skill = cappedSkill(int64_t{shooter.skill} + house::scaled(weapon->expa, skill));
    const int32_t hit = hitTypeOf(*weapon);
    const auto* gunDesc = dynamic_cast<const GunDesc*>(gun.record.desc);
    int64_t cover = 0;
    if (gunDesc != nullptr && hit >= 0 && hit < HIT_TYPE_CAPACITY)
        cover = house::scaled(gunDesc->gunProtection[hit][0], victim.effectiveSkill(false));
    const int64_t loss = (cover * shots * house::scaled(weapon->damage, skill)) >> FRACTION_SHIFT;
    if (loss <= 0)
        return;
    if (loss >= victim.health) {
        victim = SoldierRecord{};
        gun.gunCrewCount = static_cast<uint8_t>(gun.gunCrewCount - 1);
        if (gun.gunCrewCount == 0)
            targets.lose(t);
        return;
    }
    victim.health = static_cast<uint16_t>(victim.health - loss);
    const int64_t perLoss =
        ((int64_t{victim.effectiveSkill(false)} * gun.record.desc->expaLoseHp.spread) >> SKILL_SHIFT) +
        gun.record.desc->expaLoseHp.base;
    victim.skill = cappedSkill(int64_t{victim.skill} + ((perLoss * loss) >> FRACTION_SHIFT));
}

// A shot exchange of the shooter's weapon at target t, and at its crew when it is a towed gun that
// survives; false when the target is gone.
bool exchange(PortalUnit& unit, SoldierRecord& shooter, const UnitDescShot* weapon, const Side& targets,
              int32_t t) {
    if (weapon != nullptr && hasAmmo(shooter) &&
        hurt(targets, t, house::exchangeDamage(unit, shooter, *weapon, targets.cargo(t).record)))
        return false;
    if (portal::isTowedGun(targets.cargo(t).record.desc))
        fireAtCrew(unit, shooter, weapon, targets, t);
    return targets.filled(t);
}

// A turn of shooter s against target t.
void turn(const Side& shooters, int32_t s, const Side& targets, int32_t t) {
    if (runsOver(shooters, s, targets, t))
        return;
    const portal::Cargo cargo = shooters.cargo(s);
    const UnitDesc* desc = cargo.record.desc;
    if (!desc->hasFlag(UDF_FURG) && !desc->hasFlag(UDF_JEEP)) {
        static_cast<void>(exchange(shooters.unit, cargo.record, weaponOf(cargo.record), targets, t));
        return;
    }
    // The soldiers riding in a van or jeep fire from it in turn.
    UnitContainer& riders = cargo.contents;
    for (int32_t k = 0; k < riders.passengerCount; ++k) {
        SoldierRecord& rider = riders.passengers[k];
        if (rider.desc == nullptr || !rider.desc->hasFlag(UDF_SOLDIER) || !hasAmmo(rider))
            continue;
        const UnitDescShot* weapon =
            rider.ammo1 != 0 ? rider.desc->soldierWeapon1 : rider.desc->soldierWeapon2;
        if (!exchange(shooters.unit, rider, weapon, targets, t))
            return;
    }
}

// When nobody inside is armed every fighter loses hit points; those at 10 or less die.
void meleeTest(PortalUnit& unit) {
    const Side sides[2] = {{unit, false}, {unit, true}};
    for (const Side& side : sides)
        for (int32_t i = 0; i < HOUSE_UNIT_PLACES; ++i)
            if (side.filled(i) && isArmed(side.cargo(i)))
                return;
    for (const Side& side : sides)
        for (int32_t i = 0; i < HOUSE_UNIT_PLACES; ++i)
            if (side.filled(i))
                static_cast<void>(hurt(side, i, UNARMED_LOSS));
}

void takeOver(PortalUnit& unit) {
    house::takeOver(unit);
    unit.arrangeMode = 0;
}

void runBout(PortalUnit& unit) {
    unit.fightLevel = 0;
    const Side defenders{unit, false};
    const Side attackers{unit, true};
    int32_t d = defenders.count();
    int32_t a = attackers.count();
    if (d > 0) {
        int32_t i = 0;
        int32_t j = 0;
        for (int32_t k = 0; a > 0 && d > 0 && k < std::max(d, a); ++k) {
            if (const int32_t s = defenders.nth(i); s != HOUSE_NO_PLACE) {
                const int32_t t = attackers.nth(static_cast<int32_t>((house::draw() & PICK_MASK) % a));
                turn(defenders, s, attackers, t);
                ++i;
                if (!attackers.filled(t)) {
                    a = attackers.count();
                    // The attackers behind the fallen one move up; the index never goes below the first.
                    j = std::max(j - 1, 0);
                    if (a == 0)
                        break;
                }
            }
            if (const int32_t s = attackers.nth(j); s != HOUSE_NO_PLACE) {
                const int32_t t = defenders.nth(static_cast<int32_t>((house::draw() & PICK_MASK) % d));
                turn(attackers, s, defenders, t);
                ++j;
                if (!defenders.filled(t)) {
                    d = defenders.count();
                    i = std::max(i - 1, 0);
                }
            }
        }
    }
    house::averageMorale(unit);
    if (d > 0 && a > 0) {
        unit.fightDelay = static_cast<uint8_t>(std::clamp(unit.houseType().timeQuantum, 0, 255));
        return;
    }
    unit.fighting = 0;
    if (d > 0)
        portal::restartJourneys(unit);
    else if (a > 0)
        takeOver(unit);
}
} // namespace

namespace portal {

bool fightStep(PortalUnit& unit) {
    if (unit.fightDelay > 0) {
        --unit.fightDelay;
        return false;
    }
    meleeTest(unit);
    runBout(unit);
    return true;
}

} // namespace portal
