// The emplacement's gunner: a soldier taken in as a crew record, let out again as a soldier, wounded by
// the hits that reach him, bleeding and mending, steadying himself and the units around when he is an
// officer, and his morale, which is the emplacement's and can break it.
#include "game/kinds/emplacements/machine_unit.h"

#include "game/flow/flow.h"
#include "game/kinds/crew_records.h"
#include "game/units/mission_unit_record.h"
#include "game/units/shot.h"
#include "game/units/unit_area.h"
#include "game/units/unit_container.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/static_kind_desc.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
constexpr int32_t MORALE_BROKEN = -32767;
constexpr uint32_t PERIOD_MASK = 63;
constexpr int32_t GUNNER_HIT_MASK = 3; // 3 of 4 hits reach the gunner first
constexpr int32_t SKILL_SHIFT = 15;

bool periodTick(const Unit& unit) {
    return (g_unitTick & PERIOD_MASK) == (unit.id & PERIOD_MASK);
}

bool isHostile(uint32_t of, uint32_t other) {
    return of < static_cast<uint32_t>(PLAYER_COUNT) && other < 16u &&
           ((playerEnemyMask[of] >> other) & 1u) != 0;
}

bool lightlyHurt(int32_t value, int32_t full) {
    return value >= full / 4 && value < full - full / 4;
}

// The damage that reaches the gunner: the shot at the emplacement's aim point, against his armour.
int32_t gunnerDamage(MachineUnit& machine, Shot& shot, int32_t& boomKind) {
    int32_t px = 0, py = 0, aim = 0;
    machine.aimPoint(shot.targetX, shot.targetY, px, py, aim);
    const GunCrewRecord& gunner = machine.gunner;
    return computeShotDamage(machine, px, py, aim - machine.desc->radius, machine.direction,
                             gunner.effectiveSkill(machine.officerInfluence() != 0), gunner.desc->armor, 0,
                             shot, boomKind, false);
}
} // namespace

void MachineUnit::takeIn(Unit* soldier) {
    if (soldier == nullptr || hasGunner())
        return;
    gunner.storeUnit(*soldier);
    gunner.marker = static_cast<uint8_t>(machineDesc().aniNum);
    gunner.secondByte = 0;
    experience = soldier->experience;
    aiUnit = soldier->aiUnit;
    morale = gunner.morale;
    // The new gunner keeps his own fire discipline: an emplacement hit while empty holds its fire only
    // when he does.
    state = static_cast<uint16_t>((state & ~UNIT_HOLD_FIRE) | (soldier->state & UNIT_HOLD_FIRE));
    (void)changeUnitOwner(*this, soldier->owner);
}

void MachineUnit::addCrewRecord(const MissionSoldierRecord& record, UnitDesc* recordDesc) {
    if (hasGunner() || recordDesc == nullptr || !desc->acceptsPassenger(*recordDesc) ||
        !recordDesc->loadSprites())
        return;
    gunner.initFromDesc(recordDesc, record.entry);
    gunner.marker = static_cast<uint8_t>(machineDesc().aniNum);
    gunner.secondByte = 0;
    morale = gunner.morale;
}

Unit* MachineUnit::letGunnerOut() {
    if (!hasGunner())
        return nullptr;
    Unit* soldier = createUnit(gunner.desc, owner);
    // Without a unit (the unit limit) the gunner stays at his post, to leave when there is room.
    if (soldier == nullptr)
        return nullptr;
    gunner.restoreTo(pixelX(), pixelY(), direction, *soldier);
    soldier->lastAttackerOwner = lastAttackerOwner;
    soldier->lastHitTick = lastHitTick;
    soldier->aiUnit = aiUnit;
    soldier->putOnMap();
    gunner.clear();
    experience = 0;
    if (isAlive())
        becomeOwnerless();
    return soldier;
}

void MachineUnit::letGunnerDie() {
    if (!hasGunner())
        return;
    if (Unit* soldier = letGunnerOut()) {
        killUnit(*soldier, 0, UNIT_OWNER_NOBODY);
        return;
    }
    CGame::creditOccupantKill(*this, gunner);
    gunner.clear();
    experience = 0;
    if (isAlive())
        becomeOwnerless();
}

void MachineUnit::becomeOwnerless() {
    makeUnitOwnerless(*this);
}

void MachineUnit::gunnerUpkeep() {
    const bool period = periodTick(*this);
    if (period && gunner.health > 0 && gunner.health < gunner.desc->health / 4)
        --gunner.health;
    if (gunner.health == 0) {
        letGunnerDie();
        return;
    }
    if (!period || !gunner.isOfficer())
        return;
    applyOfficerInfluenceToStored(gunner, nullptr, 0, true);
    const ValuePair& radius = gunner.desc->officerRadius;
    const int32_t skill = gunner.effectiveSkill(officerInfluence() != 0);
    applyOfficerInfluence(owner, pixelX(), pixelY(),
                          weaponValue(radius.base, radius.spread, skill) * CELL_PIXELS, gunner.morale);
}

void MachineUnit::mendStep() {
    if (!periodTick(*this))
        return;
    if (lightlyHurt(gunner.health, gunner.desc->health))
        ++gunner.health;
    if (lightlyHurt(static_cast<int16_t>(health), desc->health))
        (void)damageUnit(*this, +1, 0, UNIT_OWNER_NOBODY);
}

int32_t MachineUnit::takeHit(Shot& shot, bool noDamage) {
    if (shot.moraleShot && !isHostile(shot.owner, owner))
        return -1;
    if (hasGunner() && !noDamage && (syncDraw() & GUNNER_HIT_MASK) != 0) {
        int32_t boomKind = -1;
        const int32_t damage = gunnerDamage(*this, shot, boomKind);
        if (damage > 0) {
            if (shot.owner != UNIT_LAST_ATTACKER_NONE)
                lastAttackerOwner = shot.owner;
            if (shot.moraleShot)
                changeMorale(moraleShotDelta(gunner, damage, morale), 0, shot.owner);
            else
                woundCrewRecord(gunner, damage);
        }
    }
    return CellUnit::takeHit(shot, noDamage);
}

bool MachineUnit::changeMorale(int32_t delta, uint32_t, uint32_t newOwner) {
    if (!hasGunner())
        return false;
    shiftCrewMorale(gunner, delta);
    morale = gunner.morale;
    if (morale != MORALE_BROKEN)
        return false;
    // Broken: the gunner gives the emplacement up to whoever broke him. Without a free id on that side
    // he stays where he is, broken.
    if (!changeUnitOwner(*this, newOwner))
        return false;
    const int32_t calmed = (desc->moraleNoAttack + desc->moraleRndMove) / 2;
    morale = static_cast<int16_t>(calmed);
    gunner.morale = static_cast<int16_t>(std::min(calmed, gunner.desc->moraleMax));
    clearOrders();
    return true;
}

int32_t MachineUnit::expectedDamage(int32_t hitType, int32_t damage) {
    const int32_t own = CellUnit::expectedDamage(hitType, damage);
    if (!hasGunner() || hitType < 0 || hitType >= HIT_TYPE_CAPACITY)
        return own;
    const ValuePair& armour = gunner.desc->armor[hitType][0];
    const int64_t skill = gunner.effectiveSkill(officerInfluence() != 0);
    const int64_t factor = armour.base + ((int64_t{armour.spread} * skill) >> SKILL_SHIFT);
    const int64_t his = (factor * damage) >> 8;
    return static_cast<int32_t>(std::clamp<int64_t>(std::max<int64_t>(own, his), INT32_MIN, INT32_MAX));
}
