// The fight inside: enemy soldiers who entered a held building fight its defenders floor by floor, a
// bout every "timequantum" ticks, until one side is gone; attackers who win take the building.
#include "game/kinds/houses/house_local.h"

#include "game/units/session_values.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_dom.h"

#include <algorithm>

namespace {
constexpr uint32_t ATTACKER_PICK_MASK = 0x7F; // bits 16..22 of the generator
// Armour factors are in 256ths: a factor of 128 halves the damage.
constexpr int32_t FACTOR_FULL = 256;

int32_t defendersOn(const HouseUnit& unit, int32_t level) {
    int32_t n = 0;
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p)
        n += unit.occupants[p].desc != nullptr && house::placeLevel(unit, p) == level ? 1 : 0;
    return n;
}

// The place of the k-th defender of the level (in place order, counted round).
int32_t defenderPlace(const HouseUnit& unit, int32_t level, int32_t k) {
    const int32_t count = defendersOn(unit, level);
    if (count == 0)
        return HOUSE_NO_PLACE;
    // With 3 defenders on the level, k = 4 gives 1, the second of them in place order.
    int32_t wanted = k % count;
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
        if (unit.occupants[p].desc == nullptr || house::placeLevel(unit, p) != level)
            continue;
        if (wanted-- == 0)
            return p;
    }
    return HOUSE_NO_PLACE;
}

// Finds the k-th attacker counting filled slots only: with slots 0 and 2 filled, k = 1 gives slot
// 2. Unlike in defenderPlace, k is not counted round, so the caller keeps it below the number of
// attackers.
int32_t attackerSlot(const HouseUnit& unit, int32_t k) {
    for (int32_t slot = 0; slot < HOUSE_UNIT_PLACES; ++slot) {
        if (unit.attackers[slot].desc == nullptr)
            continue;
        if (k-- == 0)
            return slot;
    }
    return HOUSE_NO_PLACE;
}

// Gives -1 when the weapon has no shot or its shot is not a ShotDesc; exchangeDamage then applies
// no armour.
int32_t hitTypeOf(const UnitDescShot& weapon) {
    const auto* shot = dynamic_cast<const ShotDesc*>(weapon.shot);
    return shot != nullptr ? shot->hitId : -1;
}

// Returns a reference so that exchangeDamage can take the spent rounds straight from the record.
// Any slot other than 0 means the second supply.
uint16_t& ammoOf(SoldierRecord& record, const UnitDescShot& weapon) {
    return weapon.ammoSlot == 0 ? record.ammo1 : record.ammo2;
}

} // namespace

namespace house {

// Works out the damage of one shooter's part in a bout as shots times skilled damage times the
// target's armour factor. It also spends the shooter's ammunition and raises his skill, but leaves
// the target untouched: wound applies the result.
int32_t exchangeDamage(const HouseUnit& unit, SoldierRecord& shooter, const UnitDescShot& weapon,
                       const SoldierRecord& target) {
    const bool officers = influenced(unit);
    const int32_t skill = shooter.effectiveSkill(officers);
    // A reload below 1 tick counts as 1: the bout's shots are never divided by nothing.
    const int32_t reload = std::max(scaled(weapon.reloadTime, skill), 1);
    const int32_t burst = std::max(scaled(weapon.burstShots, skill), 1);
    // With a time quantum of 50 and a reload of 20 the shooter gets 2 shots if his burst allows
    // them; a reload of 80 gives 0, raised to 1. The burst is at least 1, as std::clamp needs an
    // upper bound not below the lower one.
    int32_t shots = std::clamp(unit.houseType().timeQuantum / reload, 1, burst);
    if (weapon.ammoPerShot != AMMO_UNUSED) {
        // A cost of 0 or less yields no damage, and returning here keeps it out of the division
        // below.
        if (weapon.ammoPerShot <= 0)
            return 0;
        // With 7 rounds at 3 per shot only 2 shots are possible, and 1 round stays in the record.
        shots = std::min<int32_t>(shots, ammoOf(shooter, weapon) / weapon.ammoPerShot);
        if (shots <= 0)
            return 0;
        ammoOf(shooter, weapon) = static_cast<uint16_t>(ammoOf(shooter, weapon) - shots * weapon.ammoPerShot);
    }
    const int32_t hit = hitTypeOf(weapon);
    // The hit type indexes the armour table, so one outside the table takes the full factor
    // instead of being looked up.
    const int32_t factor = hit >= 0 && hit < HIT_TYPE_CAPACITY
                               ? scaled(target.desc->armor[hit][0], target.effectiveSkill(officers))
                               : FACTOR_FULL;
    // The product is formed in 64 bits so that it cannot overflow before the division: damage 40,
    // 3 shots and factor 128 give 60.
    const int64_t damage = int64_t{scaled(weapon.damage, skill)} * shots * factor / FACTOR_FULL;
    const int64_t learned = int64_t{shooter.skill} + scaled(weapon.expa, skill);
    // Experience is gained even if the armour stops all the damage, but not when the shooter had
    // no ammunition. The cap is also held to 16 bits, the width of the field.
    shooter.skill =
        static_cast<uint16_t>(std::clamp<int64_t>(learned, 0, std::min<uint32_t>(g_experienceCap, 0xFFFF)));
    return static_cast<int32_t>(std::clamp<int64_t>(damage, 0, 0xFFFF));
}

// Returns true when the soldier dies. The record stays filled because reportLost still needs it,
// so the caller has to empty the place or slot afterwards.
bool wound(HouseUnit& unit, SoldierRecord& record, int32_t damage) {
    if (damage <= 0 || record.desc == nullptr)
        return false;
    // Damage equal to the health kills: 30 health does not survive 30 damage.
    if (int32_t{record.health} > damage) {
        record.health = static_cast<uint16_t>(record.health - damage);
        return false;
    }
    record.health = 0;
    reportLost(unit, record);
    return true;
}

// Moves the attackers in slot order into the lowest free usable places, then gives the building
// their behaviour and side. Those who find no place remain in their slots until the last step
// sends them outside.
void takeOver(HouseUnit& unit) {
    int32_t place = 0;
    for (int32_t slot = 0; slot < HOUSE_UNIT_PLACES; ++slot) {
        if (unit.attackers[slot].desc == nullptr)
            continue;
        while (place < HOUSE_UNIT_PLACES &&
               (!placeUsable(unit, place) || unit.occupants[place].desc != nullptr))
            ++place;
        if (place >= HOUSE_UNIT_PLACES)
            break;
        unit.settleAttacker(slot, place);
    }
    unit.aiFlags = unit.savedReference;
    unit.state = static_cast<uint16_t>((unit.state & ~UNIT_HOLD_FIRE) |
                                       (unit.savedHoldFire != 0 ? UNIT_HOLD_FIRE : 0));
    unit.selectedPlace = HOUSE_NO_PLACE;
    unit.arrangeMode = HOUSE_ARRANGE_LOW_FIRST;
    unit.takeSideOf(unit.attackerOwner);
    unit.knownBy |= sidesSeeing(unit);
    unit.arrange();
    averageMorale(unit);
    // This has to follow takeSideOf: spawnAtExit creates the soldiers for the building's current
    // owner, which must be their own side by then.
    releaseLeftoverAttackers(unit);
}

} // namespace house

namespace {

void runBout(HouseUnit& unit) {
    // When the current floor has no defenders left, the fight moves to the lowest floor that has
    // some. After level 1 that means level 0 before level 2.
    if (defendersOn(unit, unit.fightLevel) == 0)
        for (int32_t level = 0; level < HOUSE_LEVELS; ++level)
            if (defendersOn(unit, level) > 0) {
                unit.fightLevel = static_cast<uint8_t>(level);
                break;
            }
    const int32_t defenders = house::occupantCount(unit);
    const int32_t attackers = house::attackerCount(unit);
    if (defenders == 0) {
        unit.fighting = 0;
        if (attackers > 0)
            house::takeOver(unit);
        return;
    }
    if (attackers == 0) {
        unit.fighting = 0;
        return;
    }
    unit.fightDelay = static_cast<uint8_t>(std::clamp(unit.houseType().timeQuantum, 0, 255));
    // The larger side sets the number of exchanges: 2 defenders against 5 attackers give up to 5,
    // with the defenders taking turns.
    const int32_t exchanges = std::max(defendersOn(unit, unit.fightLevel), attackers);
    for (int32_t k = 0; k < exchanges; ++k) {
        // Counted anew in each exchange, since an attacker may have fallen in the one before.
        const int32_t left = house::attackerCount(unit);
        const int32_t place = defenderPlace(unit, unit.fightLevel, k);
        // A floor cleared in mid-bout ends the bout; the defenders on other floors wait for the
        // next one.
        if (left == 0 || place == HOUSE_NO_PLACE)
            break;
        // The modulo keeps the pick below the number of attackers left, so attackerSlot finds a
        // filled slot; left is not 0 after the test above.
        const int32_t slot =
            attackerSlot(unit, static_cast<int32_t>((house::draw() & ATTACKER_PICK_MASK) % left));
        SoldierRecord& defender = unit.occupants[place];
        SoldierRecord& attacker = unit.attackers[slot];
        // They fire at each other at once: both shots count before either falls.
        const int32_t toAttacker =
            defender.desc->soldierWeapon1 != nullptr
                ? house::exchangeDamage(unit, defender, *defender.desc->soldierWeapon1, attacker)
                : 0;
        const int32_t toDefender =
            attacker.desc->soldierWeapon1 != nullptr
                ? house::exchangeDamage(unit, attacker, *attacker.desc->soldierWeapon1, defender)
                : 0;
        // Both damages are already known, so both men can fall in the same exchange.
        if (house::wound(unit, attacker, toAttacker))
            attacker = SoldierRecord{};
        if (house::wound(unit, defender, toDefender))
            house::clearPlace(unit, place);
    }
    house::averageMorale(unit);
}
} // namespace

namespace house {

void fightStep(HouseUnit& unit) {
    // A delay of 3 is used up by three calls, and the fourth one runs the bout.
    if (unit.fightDelay > 0) {
        --unit.fightDelay;
        return;
    }
    runBout(unit);
}

// Stops at the first attacker who cannot be put outside; he and those after him keep their slots.
void releaseLeftoverAttackers(HouseUnit& unit) {
    for (int32_t slot = 0; slot < HOUSE_UNIT_PLACES; ++slot)
        if (unit.attackers[slot].desc != nullptr && !unit.releaseAttacker(slot))
            return;
}

} // namespace house

void HouseUnit::settleAttacker(int32_t slot, int32_t place) {
    occupants[place] = attackers[slot];
    // The target and the window flash belonged to the former occupant of this place and must not
    // pass to the new one.
    targets[place] = nullptr;
    flash[place] = 0;
    house::freshReload(*this, place);
    attackers[slot] = SoldierRecord{};
}

bool HouseUnit::releaseAttacker(int32_t slot) {
    // HOUSE_NO_PLACE tells handOver that there is no reload timer to pass on. The soldier is
    // ordered to the house's own cell, and his slot is emptied only once he stands outside.
    if (house::spawnAtExit(*this, attackers[slot], HOUSE_NO_PLACE, cellX, cellY, nullptr) !=
        house::ExitResult::MADE)
        return false;
    attackers[slot] = SoldierRecord{};
    return true;
}
