// The root behaviour of hits, health, morale and experience: how a unit takes a shot, what the shot's
// hit type, the protection and the difficulty make of its damage, and how a unit dies.
#include "engine/frame/module_frame.h"
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/session_values.h"
#include "game/units/shot.h"
#include "game/units/unit.h"
#include "game/units/unit_area.h"
#include "game/units/unit_registry.h"
#include "game/view/view.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/sound_tables.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
constexpr int32_t MORALE_BROKEN = -32767;
constexpr int32_t MORALE_TOP = 32767;
constexpr int32_t SKILL_ONE = 32768;
constexpr int32_t SKILL_SHIFT = 15;

// Speech events of a hit unit, and the interface's under-attack alert.
constexpr int32_t SPEECH_UNDER_ATTACK = 2;
constexpr int32_t SPEECH_CLOSE_TO_DEATH = 3;
constexpr int32_t EVENT_UNDER_ATTACK_ALERT = 128;
// Ticks since the last announced hit before the unit speaks again, and before the alert is raised.
constexpr uint32_t UNDER_ATTACK_SPEECH_TICKS = 200;
constexpr uint32_t UNDER_ATTACK_ALERT_TICKS = 300;

// The flags of die: what a death leaves out.
constexpr uint32_t DIE_NO_CREW_ESCAPE = 1u << 1;
constexpr uint32_t DIE_NO_EXPLOSION = 1u << 2;
constexpr uint32_t DIE_NO_SOUND = 1u << 3;
// State bits a dead unit drops: command selection, selection and the highlight countdown.
constexpr uint16_t DEAD_CLEARED_STATE = UNIT_COMMAND_SELECTED | UNIT_SELECTED | UNIT_HIGHLIGHT_MASK;

// How a player that leaves the game takes its units with it.
constexpr int32_t PLAYER_REMOVED_DAMAGE = -99999;
constexpr uint32_t PLAYER_REMOVED_DIE_FLAGS = 11;

// Protection rows: front, side and back, and the fold of a hit's direction difference into 0..16.
constexpr int32_t PROTECTION_FRONT = 0;
constexpr int32_t PROTECTION_SIDE = 1;
constexpr int32_t PROTECTION_BACK = 2;
constexpr int32_t DIRECTION_COUNT = 32;
constexpr int32_t HALF_TURN = 16;
constexpr int32_t QUARTER_TURN = 8;

// A value pair at a skill: base + skill x spread / 32768.
int32_t pairAt(const ValuePair& pair, int32_t skill) {
    return pair.base + static_cast<int32_t>((int64_t{pair.spread} * skill) >> SKILL_SHIFT);
}

int32_t saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Whether owner `of` counts owner `other` as hostile.
bool isHostile(uint32_t of, uint32_t other) {
    return of < static_cast<uint32_t>(PLAYER_COUNT) && other < 16u &&
           ((playerEnemyMask[of] >> other) & 1u) != 0;
}

// A damage shift from the players table, kept within what a 32-bit value can be shifted by.
int32_t damageShift(int32_t shift) {
    return std::clamp(shift, 0, 31);
}

bool isSinglePlay() {
    return !isNetworkGame();
}

uint32_t rand15() {
    return (nextRandom(syncRandom) >> 16) & 0x7FFF;
}
uint32_t rand8() {
    return (nextRandom(syncRandom) >> 16) & 0xFF;
}
} // namespace

Unit* shotShooter(const Shot& shot) {
    if (shot.shooterId == SHOT_UNIT_NONE || shot.shooterId == SHOT_SHOOTER_NONE)
        return nullptr;
    return unitById(shot.shooterId);
}

int32_t computeShotDamage(Unit& target, int32_t, int32_t, int32_t distance, int32_t hitDirection,
                          int32_t skill, const ProtectionTable& protection, int32_t protectionIndex,
                          const Shot& shot, int32_t& boomKind, bool noDamage) {
    boomKind = -1;
    // A shot whose description names no known hit type has no rule to hurt by.
    if (shot.hitType < 0 || shot.hitType >= miscTables.hitTypeCount || shot.hitType >= HIT_TYPE_CAPACITY)
        return -1;
    const HitType& hit = miscTables.hitTypes[shot.hitType];
    if (hit.area == HIT_AREA_AIR)
        return -1;
    distance = std::max(distance, 0);
    // Also a reach of 0 or less: nothing is in reach, and nothing is divided by it below.
    if (distance >= hit.radius)
        return -1;
    if (distance == 0)
        boomKind = target.desc->radBoomType;

    int64_t damage = shot.damage;
    if (hit.area == HIT_AREA_ONE) {
        const int32_t low = hit.chance % 100;
        const int32_t high = (hit.chance / 100) % 100;
        int32_t chance = low;
        if (const Unit* shooter = shotShooter(shot))
            chance +=
                static_cast<int32_t>((int64_t{shooter->effectiveSkill()} * (high - low)) >> SKILL_SHIFT);
        const int32_t roll = static_cast<int32_t>(rand15() * 100 / SKILL_ONE);
        if (roll > chance)
            return -1;
    } else {
        // The damage falls off in steps of `step` pixels; a step of 0 has no fall-off.
        if (hit.falloffStep > 0)
            damage -= ((damage * distance / hit.falloffStep) * hit.falloffStep) / hit.radius;
        if (shot.targetId != SHOT_UNIT_NONE && shot.targetId == target.id) {
            if (hit.chance != 0 && distance == 0)
                boomKind = target.desc->dirBoomType;
        } else if (hit.area == HIT_AREA_ONE2X) {
            damage /= 2;
        }
    }

    if (shot.owner < PLAYING_OWNER_COUNT)
        damage <<= damageShift(players[shot.owner].outgoingShift);
    if (target.owner < PLAYER_COUNT)
        damage >>= damageShift(players[target.owner].incomingShift);

    int32_t value;
    if (protectionIndex == PROTECTION_BY_DIRECTION) {
        const auto& row = protection[shot.hitType];
        int32_t delta = (int32_t{shot.direction} - hitDirection) & (DIRECTION_COUNT - 1);
        if (delta > HALF_TURN)
            delta = DIRECTION_COUNT - delta;
        const int32_t front = pairAt(row[PROTECTION_FRONT], skill);
        const int32_t side = pairAt(row[PROTECTION_SIDE], skill);
        const int32_t back = pairAt(row[PROTECTION_BACK], skill);
        // 0 is a hit from behind, 8 from the side, 16 from the front.
        if (delta <= QUARTER_TURN)
            value = saturate(back + int64_t{side - back} * delta / QUARTER_TURN);
        else
            value = saturate(side + int64_t{front - side} * (delta - QUARTER_TURN) / QUARTER_TURN);
    } else {
        const int32_t column = std::clamp(protectionIndex, 0, PROTECTION_ENTRIES - 1);
        value = pairAt(protection[shot.hitType][column], skill);
    }

    const bool local = isSinglePlay();
    const uint32_t difficulty = local ? sessionDifficulty() : DIFFICULTY_NORMAL;
    const bool fromLocal = shot.owner == Net::localPlayer;
    const bool toLocal = target.owner == Net::localPlayer;
    if (difficulty == DIFFICULTY_EASY && fromLocal)
        damage *= 2;
    int32_t armoured = saturate(damage);
    applyHitArmor(shot.hitType, armoured, value);
    damage = armoured;
    if (difficulty == DIFFICULTY_EASY) {
        if (toLocal)
            damage /= 2;
        if (fromLocal)
            damage *= 2;
    } else if (difficulty == DIFFICULTY_HARD && toLocal) {
        damage *= 2;
    }
    return noDamage ? 0 : saturate(damage);
}

int32_t Unit::takeHit(Shot& shot, bool noDamage) {
    // A morale shot works on the shooter's enemies only.
    if (shot.moraleShot && !isHostile(shot.owner, owner))
        return -1;
    container.hitOccupants(shot, noDamage ? 1 : 0);
    if (isUnmanned() && container.noSoldierPassengers()) {
        // Nobody left to man it: the vehicle stands abandoned and belongs to nobody.
        state &= ~(UNIT_MOVING | UNIT_TURNING);
        clearOrders();
        experience = 0;
        static_cast<void>(changeUnitOwner(*this, UNIT_OWNER_NOBODY));
        state |= UNIT_HOLD_FIRE;
    }
    if (morale == MORALE_BROKEN) {
        // A broken unit takes no damage: every hit only pushes it to give up.
        changeMorale(-1, 0, shot.owner);
        return -1;
    }
    int32_t boomKind = -1;
    const int32_t damage = computeDamage(shot, boomKind, noDamage);
    if (damage < 0)
        return -1;

    if (damage > 0) {
        const uint32_t since = g_unitTick - lastHitTick;
        if (since > UNDER_ATTACK_SPEECH_TICKS) {
            say(SPEECH_UNDER_ATTACK);
            if (since > UNDER_ATTACK_ALERT_TICKS && shot.owner != owner && shot.owner != UNIT_OWNER_NOBODY)
                sayEvent(EVENT_UNDER_ATTACK_ALERT, 0);
        }
        lastHitTick = g_unitTick;
    }
    Unit* shooter = shotShooter(shot);
    if (shooter != nullptr && shooter->isSeenBy(owner) && isHostile(owner, shooter->owner)) {
        attacker = shooter;
        attackerAge = 0;
        attackerDamage = static_cast<uint16_t>(std::min(damage, 65535));
        alertUnitsAround(*this, shooter);
    }
    if (damage == 0)
        return boomKind;
    ticksSinceHit = 0;

    if (!isAlive()) {
        // A wreck wears down without any further effect.
        health = static_cast<uint16_t>(std::max(int32_t{static_cast<int16_t>(health)} - damage / 2, 0));
        return boomKind;
    }
    if (shot.moraleShot) {
        const int32_t push = damage - desc->moraleResist;
        if (push > 0)
            changeMorale(morale > desc->moraleRage ? push : -push, 0, shot.owner);
        return boomKind;
    }
    if (static_cast<int16_t>(health) != 0) {
        // Experience of lost health: the "expa_loosehp" pair is fixed point, 256 = one point.
        const int64_t perPoint = pairAt(desc->expaLoseHp, experience);
        const int64_t gained = perPoint * damage / 256;
        addExperience(gained < 1 ? 1 : saturate(gained));
    }
    damageUnit(*this, -damage, 0, shot.owner);
    return boomKind;
}

int32_t Unit::changeHealth(int32_t delta, uint32_t flags, uint32_t killerOwner) {
    const int32_t maximum = desc->health;
    const int32_t before = static_cast<int16_t>(health);
    if (delta > 0) {
        health = static_cast<uint16_t>(std::min<int64_t>(int64_t{before} + delta, maximum));
        return 0;
    }
    if (killerOwner != UNIT_OWNER_NOBODY)
        lastAttackerOwner = static_cast<uint8_t>(killerOwner);
    const int32_t after = static_cast<int32_t>(std::max<int64_t>(int64_t{before} + delta, 0));
    health = static_cast<uint16_t>(after);
    if (after == 0) {
        killUnit(*this, flags, killerOwner);
        return 0;
    }
    // A hard blow that leaves less than half: the unit cries out, one time in two.
    const bool belowHalf = int64_t{after} * 2 < maximum;
    const bool hardBlow = int64_t{before - after} * 16 > maximum;
    if (belowHalf && hardBlow && ((nextRandom(syncRandom) >> 16) & 1u) == 0)
        say(SPEECH_CLOSE_TO_DEATH);
    return 0;
}

bool Unit::changeMorale(int32_t delta, uint32_t, uint32_t newOwner) {
    if (desc->crewNumber == 0)
        morale = static_cast<int16_t>(std::clamp(int32_t{morale} + delta, MORALE_BROKEN, MORALE_TOP));
    else
        container.updateMorale();
    if (morale != MORALE_BROKEN || delta >= 0)
        return false;
    // Broken and pushed further: the unit gives itself up to the one who broke it.
    static_cast<void>(changeUnitOwner(*this, newOwner));
    morale = static_cast<int16_t>((desc->moraleNoAttack + desc->moraleRndMove) / 2);
    const int32_t percent = (int32_t{morale} - MORALE_BROKEN) * 100 / 65535;
    container.adjustAllRecords(3, true, percent);
    clearOrders();
    return true;
}

void Unit::addExperience(int32_t amount) {
    const int64_t value = int64_t{experience} + amount;
    experience =
        static_cast<uint16_t>(std::clamp<int64_t>(value, 0, std::min<uint32_t>(g_experienceCap, 65535)));
    container.updateCrewSkill(amount);
}

void Unit::adjustStat(int32_t kind, bool raise, int32_t percent) {
    // Moves a value to the target only in the asked direction.
    const auto wrongSide = [raise](int64_t value, int64_t target) {
        return raise ? value < target : value > target;
    };
    switch (kind) {
    case 0: {
        const int64_t target = int64_t{desc->health} * percent / 100;
        if (wrongSide(static_cast<int16_t>(health), target))
            health = static_cast<uint16_t>(std::clamp<int64_t>(target, 1, INT16_MAX));
        break;
    }
    case 1: {
        const auto adjustAmmo = [&](uint16_t& ammo, int32_t maximum) {
            if (maximum <= 0)
                return;
            const int64_t target = std::clamp<int64_t>(int64_t{maximum} * percent / 100, 0, 65535);
            if (wrongSide(ammo, target))
                ammo = static_cast<uint16_t>(target);
        };
        adjustAmmo(ammo1, desc->ammo1);
        adjustAmmo(ammo2, desc->ammo2);
        break;
    }
    case 2: {
        const int64_t target = std::clamp<int64_t>(int64_t{percent} * SKILL_ONE / 100, 0, SKILL_ONE);
        if (wrongSide(experience, target))
            experience = static_cast<uint16_t>(target);
        break;
    }
    case 3: {
        const int32_t current = (int32_t{morale} - MORALE_BROKEN) * 100 / 65535;
        int64_t value = morale;
        if (wrongSide(current, percent))
            value = (int64_t{percent} - 50) * 655;
        value = std::min<int64_t>(value, desc->moraleMax);
        morale = static_cast<int16_t>(std::clamp<int64_t>(value, MORALE_BROKEN, MORALE_TOP));
        break;
    }
    default:
        break; // only the records know other kinds
    }
    container.adjustAllRecords(kind, raise, percent);
}

int32_t Unit::expectedDamage(int32_t hitType, int32_t damage) {
    if (hitType < 0 || hitType >= HIT_TYPE_CAPACITY)
        return 0;
    const int32_t skill = effectiveSkill();
    const int64_t armour = pairAt(desc->armor[hitType][0], skill);
    const int64_t cover = pairAt(desc->protection[hitType][0], skill);
    return saturate(std::max((armour * damage) >> 8, (cover * damage) >> 8));
}

void Unit::onPlayerRemoved(uint32_t player) {
    if (owner != player)
        return;
    setOwner(UNIT_OWNER_NOBODY);
    lastAttackerOwner = UNIT_LAST_ATTACKER_NONE;
    damageUnit(*this, PLAYER_REMOVED_DAMAGE, PLAYER_REMOVED_DIE_FLAGS, UNIT_OWNER_NOBODY);
    if (unitById(id) == this)
        deleteUnit(*this, false);
}

void Unit::die(uint32_t flags, uint32_t killerOwner) {
    if (killerOwner != UNIT_OWNER_NOBODY)
        lastAttackerOwner = static_cast<uint8_t>(killerOwner);
    const int32_t nation = speechNation();
    const int32_t crew = container.crewCount;
    container.reportKilledAndRelease();
    state = static_cast<uint16_t>((state | UNIT_DEAD) & ~DEAD_CLEARED_STATE);
    if ((flags & DIE_NO_EXPLOSION) == 0)
        explodeDesc(desc->dieExplosion, pixelX(), pixelY(), 0, 0, killerOwner);
    if ((flags & DIE_NO_SOUND) == 0 && nation != UNIT_SPEECH_NATION_NONE) {
        const SoundRef* sound = deathSound(desc->soundType, static_cast<uint32_t>(nation));
        // The unit is dead now: whether the local side sees it is read from its visibility bits.
        const bool seen = Net::localPlayer < static_cast<uint32_t>(PLAYER_COUNT) &&
                          (seenBy & playerSideBit[Net::localPlayer]) != 0;
        if (sound != nullptr && sound->scheme != nullptr && (sound->forced != 0 || seen))
            SoundSystem::playAt(sound->scheme, pixelX(), pixelY(), sound->volume, sound->delay);
    }
    if ((flags & DIE_NO_CREW_ESCAPE) == 0 && crew != 0 && desc->crewUnit != nullptr) {
        // Each roll is out of 256; a failed roll inside the run costs one more place.
        const int32_t chance = pairAt(desc->crewVer, effectiveSkill());
        if (static_cast<int32_t>(rand8()) < chance) {
            int32_t place = 0;
            while (place < desc->crewNumber) {
                spawnSoldierNear(*this, desc->crewUnit);
                place += static_cast<int32_t>(rand8()) < chance ? 1 : 2;
            }
        }
    }
    health = static_cast<uint16_t>(desc->health);
    creditUnitKill(*this);
}
