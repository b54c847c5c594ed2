// What hurts the gun and its crew: a hit wounds one member through the gun's shield before it hits
// the gun, experience and morale live in the crew, a broken crew gives the gun up, and a dead gun
// leaves its wreck while the crew run or die with it.
#include "game/flow/flow.h"
#include "game/kinds/crew_records.h"
#include "game/kinds/guns/gun_crew_exit.h"
#include "game/kinds/guns/gun_unit.h"
#include "game/units/session_values.h"
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/gun_desc.h"
#include "game/world/land/land_unit.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
constexpr int32_t MORALE_BROKEN = -32767;
constexpr uint32_t DIE_NO_REMAINS = 1u << 0;
constexpr uint32_t DIE_CREW_KILLED = 1u << 1;
constexpr int32_t RUN_HEALTH_MIN = 2; // a wreck's crew member with less dies with it
constexpr int32_t RUN_SCATTER = 3;    // cells around the wreck its crew run to
constexpr int32_t SKILL_SHIFT = 15;

bool isHostile(uint32_t of, uint32_t other) {
    return of < static_cast<uint32_t>(PLAYER_COUNT) && other < 16u &&
           ((playerEnemyMask[of] >> other) & 1u) != 0;
}

int64_t pairAtSkill(const ValuePair& pair, int32_t skill) {
    return pair.base + ((int64_t{pair.spread} * skill) >> SKILL_SHIFT);
}

uint16_t raisedSkill(uint16_t skill, int64_t amount) {
    return static_cast<uint16_t>(std::clamp<int64_t>(int64_t{skill} + amount, 0, g_experienceCap));
}

// The member a hit on the gun wounds: either of two at random, else the one there is; -1 for none.
int32_t memberHit(const GunUnit& gun) {
    const bool first = gun.crew[0].desc != nullptr;
    const bool second = gun.crew[1].desc != nullptr;
    if (first && second)
        return syncDraw() & 1;
    if (first)
        return 0;
    return second ? 1 : -1;
}

// The damage that reaches a member: the shot through the gun's shield, then against the member.
int32_t memberDamage(GunUnit& gun, GunCrewRecord& member, Shot& shot, int32_t& boomKind) {
    int32_t px = 0, py = 0, aim = 0;
    gun.aimPoint(shot.targetX, shot.targetY, px, py, aim);
    const int32_t shielded =
        computeShotDamage(gun, px, py, aim - gun.desc->radius, gun.body, gun.effectiveSkill(),
                          gun.gunDesc().gunProtection, PROTECTION_BY_DIRECTION, shot, boomKind, false);
    if (shielded <= 0)
        return shielded;
    const uint16_t full = shot.damage;
    shot.damage = static_cast<uint16_t>(std::min(shielded, 65535));
    const int32_t damage = computeShotDamage(gun, px, py, aim - member.desc->radius, gun.body,
                                             member.effectiveSkill(gun.officerInfluence() != 0),
                                             member.desc->armor, 0, shot, boomKind, false);
    shot.damage = full;
    return damage;
}

} // namespace

int32_t GunUnit::takeHit(Shot& shot, bool noDamage) {
    if (shot.moraleShot && !isHostile(shot.owner, owner))
        return -1;
    const int32_t index = tower == nullptr && !noDamage ? memberHit(*this) : -1;
    if (index < 0)
        return Vehicle::takeHit(shot, noDamage);
    GunCrewRecord& member = crew[index];
    int32_t boomKind = -1;
    const int32_t damage = memberDamage(*this, member, shot, boomKind);
    if (damage > 0) {
        if (shot.owner != UNIT_LAST_ATTACKER_NONE)
            lastAttackerOwner = shot.owner;
        if (shot.moraleShot) {
            changeMorale(moraleShotDelta(member, damage, morale), static_cast<uint32_t>(index), shot.owner);
        } else {
            woundCrewRecord(member, damage);
        }
    }
    if (shot.moraleShot)
        return boomKind;
    return Vehicle::takeHit(shot, noDamage);
}

int32_t GunUnit::expectedDamage(int32_t hitType, int32_t damage) {
    int32_t best = Vehicle::expectedDamage(hitType, damage);
    if (hitType < 0 || hitType >= HIT_TYPE_CAPACITY)
        return best;
    int64_t shield = 0;
    for (const ValuePair& entry : gunDesc().gunProtection[hitType])
        shield = std::max(shield, pairAtSkill(entry, effectiveSkill()));
    for (const GunCrewRecord& member : crew) {
        if (member.desc == nullptr)
            continue;
        const int64_t vulnerability =
            pairAtSkill(member.desc->armor[hitType][0], member.effectiveSkill(officerInfluence() != 0));
        const int64_t value = vulnerability * shield * damage / 65536;
        best =
            static_cast<int32_t>(std::clamp<int64_t>(std::max<int64_t>(best, value), INT32_MIN, INT32_MAX));
    }
    return best;
}

void GunUnit::addExperience(int32_t amount) {
    if (tower != nullptr)
        return;
    for (GunCrewRecord& member : crew)
        if (member.desc != nullptr)
            member.skill = raisedSkill(member.skill, amount);
    experience = static_cast<uint16_t>(crewSkill());
}

bool GunUnit::changeMorale(int32_t delta, uint32_t memberIndex, uint32_t newOwner) {
    if (memberIndex < static_cast<uint32_t>(GUN_CREW) && crew[memberIndex].desc != nullptr)
        shiftCrewMorale(crew[memberIndex], delta);
    recomputeMorale();
    if (morale != MORALE_BROKEN || crewCount() == 0)
        return false;
    // Broken: the crew give the gun up to whoever broke them. Without a free id on that side they
    // stay where they are, broken.
    if (!changeUnitOwner(*this, newOwner))
        return false;
    const int32_t calmed = (desc->moraleRndMove + desc->moraleNoAttack) / 2;
    morale = static_cast<int16_t>(calmed);
    for (GunCrewRecord& member : crew)
        if (member.desc != nullptr)
            member.morale = static_cast<int16_t>(std::min(calmed, member.desc->moraleMax));
    clearOrders();
    return true;
}

void GunUnit::die(uint32_t flags, uint32_t killerOwner) {
    Unit::die(flags, killerOwner);
    disabled = 1;
    relocate(0, 0, FOOTPRINT_STANDING, FOOTPRINT_HALF_CELLS);
    if ((flags & DIE_NO_REMAINS) == 0)
        LandUnit::add(const_cast<UnitDesc*>(desc), pixelX(), pixelY(), body, seenBy);
    // A towed gun's crew ride in the tower and die or escape with it, not with the gun.
    if ((flags & DIE_CREW_KILLED) != 0 && tower == nullptr) {
        for (GunCrewRecord& member : crew) {
            if (member.desc == nullptr)
                continue;
            CGame::creditOccupantKill(*this, member);
            member.clear();
        }
    }
    if (tower != nullptr) {
        Unit* towing = tower;
        tower = nullptr;
        for (GunCrewRecord& member : crew)
            member.clear();
        towing->unhitched();
    }
    flashCountdown = 0;
}

void GunUnit::tickDead() {
    for (int32_t i = 0; i < GUN_CREW; ++i) {
        GunCrewRecord& member = crew[i];
        if (member.desc == nullptr)
            continue;
        if (member.health < RUN_HEALTH_MIN) {
            letCrewOutToDie(*this, i);
            continue;
        }
        Unit* soldier = letCrewOut(i);
        if (soldier == nullptr) {
            // No way out of the wreck, which goes now: the member is lost with it.
            letCrewOutToDie(*this, i);
            continue;
        }
        int32_t x = cellX, y = cellY;
        (void)randomCellNear(cellX, cellY, RUN_SCATTER, x, y);
        soldier->queueOrderAt(ORDER_ATTACK_MOVE, static_cast<uint16_t>(x * CELL_PIXELS),
                              static_cast<uint16_t>(y * CELL_PIXELS), nullptr);
    }
    deleteUnit(*this, false);
}
