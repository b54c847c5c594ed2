// How a soldier fights: its two weapons (a rifle and grenades, or whatever the description gives), the
// periodic target choice over the unit list, the weapon choice against one target, firing and
// throwing, one step of an attack (fire or close in), and the launch of a shot whose delay ran out.
#include "game/kinds/soldiers/soldier_fight.h"

#include "game/kinds/soldiers/soldier_unit.h"
#include "game/units/move_goal.h"
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/desc/soldier_desc.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <climits>

namespace soldier_fight {

bool chance(int32_t bits) {
    return (syncDraw() & ((1 << bits) - 1)) == 0;
}

int32_t sectorOf(int32_t direction32) {
    return (direction32 >> 2) & (SOLDIER_SECTORS - 1);
}

int32_t attackPreference(const Unit& soldier, const Unit& candidate) {
    const int32_t type = candidate.desc->targetType;
    if (type < 0 || type >= ATTACK_PREF_COUNT)
        return 0;
    return soldier.desc->attackPref[type];
}

int32_t alarmRange(const Unit& soldier) {
    return soldier.skillValue(soldier.desc->alarmRange.base, soldier.desc->alarmRange.spread);
}

bool needsClearLine(const UnitDescShot& weapon) {
    return weapon.shot != nullptr && shotCheckStolb(weapon.shot) != 0;
}

} // namespace soldier_fight

using namespace soldier_fight;

namespace {
// Scores and delays of the target choice.
constexpr int32_t PREFERENCE_BIAS = 256;
constexpr int SCORE_SHIFT = 9;
constexpr int REACH_SHARE_SHIFT = 16;
constexpr int CURRENT_TARGET_BONUS_SHIFT = 3; // the current target keeps an eighth more
constexpr int32_t BEYOND_RANGE_PENALTY = 10000;
constexpr int64_t SCORE_NONE = INT64_MIN;
constexpr int32_t NEAR_SCAN_JITTER = 15;
constexpr int32_t FAR_SCAN_JITTER = 31;
// The longest reach a scan works with: (reach - distance) x 65536 stays within 64 bits anyway, but a
// reach beyond any map only makes every unit a candidate.
constexpr int32_t REACH_LIMIT = 1 << 20;
// A weapon hurts a target when its expected damage is at least this.
constexpr int32_t HURTS = 2;
// The weapon rate: expected damage x RATE_SCALE / (reload + 1).
constexpr int64_t RATE_SCALE = 125;
constexpr int32_t SWITCH_CHANCE_BITS = 3;      // 1 in 8
constexpr int32_t NO_AMMO_AIM_CHANCE_BITS = 4; // 1 in 16
constexpr int32_t START_ATTACK_CHANCE_BITS = 3;
constexpr int32_t CROUCH_RELOADS = 3;       // a crouching shooter stays down this many reloads
constexpr int32_t CROUCH_QUIET_TICKS = 256; // the automatic posture stands up after this much quiet
constexpr uint8_t FIRE_CANNOT = FIRE_TOO_CLOSE | FIRE_NO_AMMO;

// The hit type of a weapon's shots.
int32_t hitTypeOf(const UnitDescShot& weapon) {
    const ShotDesc* shot = asShotDesc(weapon.shot);
    return shot != nullptr ? shot->hitId : SHOT_HIT_TYPE_NONE;
}

// The weapon (0 or 1) that would hurt a candidate: weapon 1 first; -1 when neither does.
int32_t hurtingWeapon(SoldierUnit& soldier, Unit& candidate, const bool (&loaded)[SOLDIER_WEAPONS]) {
    for (int32_t w = 0; w < SOLDIER_WEAPONS; ++w)
        if (loaded[w] && expectedDamageOf(soldier, candidate, w) >= HURTS)
            return w;
    return -1;
}

// Gives back what a shot that could not be launched took from weapon w's ammunition.
void refundShot(SoldierUnit& soldier, int32_t weapon) {
    const UnitDescShot& w = soldier.weaponDesc(weapon);
    uint16_t& count = w.ammoSlot == 0 ? soldier.ammo1 : soldier.ammo2;
    const int32_t maximum = w.ammoSlot == 0 ? soldier.desc->ammo1 : soldier.desc->ammo2;
    const int64_t refunded = std::min<int64_t>(int64_t{count} + w.ammoPerShot, maximum);
    count = static_cast<uint16_t>(std::clamp<int64_t>(refunded, count, UINT16_MAX));
}
} // namespace

int32_t expectedDamageOf(SoldierUnit& soldier, Unit& target, int32_t weapon) {
    const UnitDescShot& w = soldier.weaponDesc(weapon);
    return target.expectedDamage(hitTypeOf(w), soldier.skillValue(w.damage.base, w.damage.spread));
}

bool SoldierUnit::hasAmmoFor(int32_t weapon) const {
    const UnitDescShot& w = weaponDesc(weapon);
    const int32_t count = w.ammoSlot == 0 ? ammo1 : ammo2;
    return count >= w.ammoPerShot;
}

int32_t SoldierUnit::weaponMaxRange(int32_t weapon) const {
    const ValuePair& range = weaponDesc(weapon).range;
    return skillValue(range.base, range.spread);
}

int32_t SoldierUnit::weaponMinRange(int32_t weapon) const {
    const ValuePair& deadzone = weaponDesc(weapon).deadzone;
    return skillValue(deadzone.base, deadzone.spread);
}

int32_t SoldierUnit::weaponReload(int32_t weapon) const {
    const ValuePair& reload = weaponDesc(weapon).reloadTime;
    return skillValue(reload.base, reload.spread);
}

const UnitDescShot& SoldierUnit::weaponDesc(int32_t weapon) const {
    return weapon == 0 ? gunerDesc().weapon1 : gunerDesc().weapon2;
}

void SoldierUnit::faceToward(int32_t x, int32_t y) {
    facing = static_cast<uint8_t>(sectorOf(fireDirection(x - pixelX(), y - pixelY())));
}

void SoldierUnit::crouchAfterFiring(int32_t weapon) {
    posture = POSTURE_LYING;
    wantedPosture = POSTURE_LYING;
    const int64_t stay =
        std::min<int64_t>(CROUCH_QUIET_TICKS, int64_t{CROUCH_RELOADS} * weaponReload(weapon));
    ticksSinceHit =
        static_cast<uint16_t>(std::clamp<int64_t>(CROUCH_QUIET_TICKS - stay, 0, CROUCH_QUIET_TICKS));
}

bool SoldierUnit::chooseTarget(int32_t extra) {
    const bool hadNone = target == nullptr;
    if (target != nullptr && !target->isVisibleEnemyOf(owner)) {
        target = nullptr;
        scanCountdown = 0;
    }
    if (scanCountdown != 0)
        return false;

    // The window of the loaded weapons.
    bool loaded[SOLDIER_WEAPONS] = {};
    int32_t maxRange = 0;
    int32_t minRange = INT32_MAX;
    for (int32_t w = 0; w < SOLDIER_WEAPONS; ++w) {
        loaded[w] = hasAmmoFor(w);
        if (!loaded[w])
            continue;
        maxRange = std::max(maxRange, weaponMaxRange(w));
        minRange = std::min(minRange, weaponMinRange(w));
    }
    if (!loaded[0])
        minRange = 0;
    const int32_t scanRange =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{maxRange} + extra, 0, REACH_LIMIT));

    const int32_t px = pixelX();
    const int32_t py = pixelY();
    int32_t nearest = INT32_MAX;
    int64_t best = SCORE_NONE;
    Unit* chosen = nullptr;
    // Only units of hostile owners can be visible enemies: the owner test weeds out the friends
    // before the per-unit calls, which is most of the list in a crowded battle.
    const uint32_t hostileOwners = owner < PLAYER_COUNT ? playerEnemyMask[owner] : 0;
    for (Unit* u = unitList; u != nullptr; u = u->nextUnit) {
        if (u->owner >= PLAYER_COUNT || ((hostileOwners >> u->owner) & 1u) == 0 || !u->isVisibleEnemyOf(owner))
            continue;
        int32_t tx = 0, ty = 0, d = 0;
        u->aimPoint(px, py, tx, ty, d);
        nearest = std::min(nearest, d);
        // A reach of 0 takes no candidates: the score divides by it.
        if (scanRange <= 0 || d < minRange || d > scanRange)
            continue;
        const int64_t share = (int64_t{scanRange - d} << REACH_SHARE_SHIFT) / scanRange;
        int64_t score = ((int64_t{attackPreference(*this, *u)} + PREFERENCE_BIAS) * share) >> SCORE_SHIFT;
        if (u == target)
            score += score >> CURRENT_TARGET_BONUS_SHIFT;
        if (d > maxRange)
            score -= BEYOND_RANGE_PENALTY;
        if (score <= best)
            continue;
        const int32_t weapon = hurtingWeapon(*this, *u, loaded);
        if (weapon < 0)
            continue;
        if (needsClearLine(weaponDesc(weapon)) && lineOfSight(px, py, tx, ty) == 0)
            continue;
        best = score;
        chosen = u;
    }
    target = chosen;

    // A description without "scandelay" (-1) must not wrap the countdown round to a long silence.
    const int64_t scanDelay = std::max(desc->scanDelay, 0);
    int64_t delay = 0;
    if (2 * int64_t{maxRange} < nearest) {
        state |= UNIT_NO_ENEMY_NEAR;
        delay = syncDrawMasked(FAR_SCAN_JITTER) + 2 * scanDelay;
    } else {
        state &= static_cast<uint16_t>(~UNIT_NO_ENEMY_NEAR);
        delay = syncDrawMasked(NEAR_SCAN_JITTER) + scanDelay;
    }
    scanCountdown = static_cast<uint16_t>(std::min<int64_t>(delay, UINT16_MAX));
    return hadNone && chosen != nullptr;
}

void SoldierUnit::scanForTarget(int32_t extra) {
    if (chooseTarget(extra) && fireTimer.timer == 0)
        say(SOLDIER_SAY_ENEMY_IN_SIGHT);
}

uint8_t SoldierUnit::aimAtTarget(Unit& aimed, bool mayBeWeak) {
    FireSolution& s = g_fireSolution;
    bool usable[SOLDIER_WEAPONS] = {};
    int32_t expected[SOLDIER_WEAPONS] = {};
    bool anyLoaded = false;
    for (int32_t w = 0; w < SOLDIER_WEAPONS; ++w) {
        if (!hasAmmoFor(w))
            continue;
        anyLoaded = true;
        expected[w] = expectedDamageOf(*this, aimed, w);
        usable[w] = mayBeWeak || expected[w] >= HURTS;
    }
    if (!usable[0] && !usable[1]) {
        // Nothing to fire with (or nothing that hurts it): the solution says "cannot".
        if (!anyLoaded && chance(NO_AMMO_AIM_CHANCE_BITS))
            say(SOLDIER_SAY_OUT_OF_AMMO);
        s.target = &aimed;
        s.flags = static_cast<uint8_t>((s.flags & ~(FIRE_AIM_BITS | FIRE_NOT_TURNED)) | FIRE_CANNOT);
        return s.flags;
    }

    int32_t weapon = usable[0] ? 0 : 1;
    const bool both = usable[0] && usable[1];
    if (both) {
        const int64_t rate1 = int64_t{expected[0]} * RATE_SCALE / (int64_t{std::max(weaponReload(0), 0)} + 1);
        const int64_t rate2 = int64_t{expected[1]} * RATE_SCALE / (int64_t{std::max(weaponReload(1), 0)} + 1);
        weapon = rate1 > rate2 ? 0 : 1;
        // The other weapon kills outright (but not with a great waste) now and then.
        const int32_t hitPoints = static_cast<int16_t>(aimed.health);
        const int32_t other = 1 - weapon;
        if (expected[other] > hitPoints && int64_t{expected[other]} < 3 * int64_t{hitPoints} &&
            chance(SWITCH_CHANCE_BITS))
            weapon = other;
    }
    FireSolution::aimAtUnit(weapon, effectiveSkill(), aimed, weaponDesc(weapon));
    if (both && (s.flags & FIRE_OUT_OF_REACH) != 0 && chance(SWITCH_CHANCE_BITS))
        FireSolution::aimAtUnit(1 - weapon, effectiveSkill(), aimed, weaponDesc(1 - weapon));
    s.flags &= static_cast<uint8_t>(~FIRE_NOT_TURNED);
    if (fireTimer.timer >= 1)
        s.flags &= static_cast<uint8_t>(~FIRE_MAY_FIRE);
    return s.flags;
}

uint8_t SoldierUnit::aimAtGround(int16_t x, int16_t y) {
    FireSolution& s = g_fireSolution;
    const int32_t weapon = desc->canAttackPoint - 1;
    // "canattackpoint" names weapon 1 or 2; any other value names no weapon.
    if (weapon < 0 || weapon >= SOLDIER_WEAPONS) {
        s.target = nullptr;
        s.flags = static_cast<uint8_t>((s.flags & ~(FIRE_AIM_BITS | FIRE_NOT_TURNED)) | FIRE_CANNOT);
        return s.flags;
    }
    FireSolution::aimAtPoint(weapon, effectiveSkill(), x, y, weaponDesc(weapon));
    if ((s.flags & FIRE_NO_AMMO) != 0)
        say(SOLDIER_SAY_OUT_OF_AMMO);
    s.flags &= static_cast<uint8_t>(~FIRE_NOT_TURNED);
    if (fireTimer.timer >= 1)
        s.flags &= static_cast<uint8_t>(~FIRE_MAY_FIRE);
    return s.flags;
}

void SoldierUnit::fire() {
    const int32_t weapon = std::clamp(g_fireSolution.weapon, 0, SOLDIER_WEAPONS - 1);
    if (FireSolution::fireShot(fireTimer) == nullptr)
        return;
    facing = static_cast<uint8_t>(sectorOf(g_fireSolution.direction));
    if (weapon == 1) {
        // A throw: one grenade, no burst.
        startAnimation(SOLDIER_ACTING);
        fireTimer.burst = 0;
    } else {
        startAnimation(SOLDIER_FIRING);
    }
    if (soldierDesc().crouchToFire != 0)
        crouchAfterFiring(weapon);
}

int32_t SoldierUnit::attackStep(Unit& attacked, bool mayMove) {
    const uint8_t flags = aimAtTarget(attacked, mayMove);
    if ((flags & FIRE_OUT_OF_REACH) != 0) {
        if (goal.kind == GOAL_KIND_FOLLOW && g_pathStatus == PATH_FAILED)
            return SOLDIER_STEP_OVER;
        if (chance(START_ATTACK_CHANCE_BITS))
            say(SOLDIER_SAY_START_ATTACK);
        setGoalUnit(GOAL_KIND_FOLLOW, &attacked);
        return SOLDIER_STEP_APPROACHING;
    }
    clearGoal();
    if ((flags & FIRE_CANNOT) != 0)
        return SOLDIER_STEP_OVER;
    if ((flags & FIRE_MAY_FIRE) != 0)
        fire();
    return SOLDIER_STEP_FIRING;
}

int32_t SoldierUnit::launchShot(Shot& shot) {
    if (!isAlive())
        return 0;
    for (int32_t w = 0; w < SOLDIER_WEAPONS; ++w) {
        const UnitDescShot& weapon = weaponDesc(w);
        if (weapon.shot == nullptr || shot.desc != weapon.shot)
            continue;
        if (fireShotFromDesc(shot, weapon, 1) == 0) {
            const uint8_t animation = w == 0 ? SOLDIER_FIRING : SOLDIER_ACTING;
            if (animState == animation) {
                animState = SOLDIER_IDLE;
                animPhase = 0;
            }
            refundShot(*this, w);
            return 0;
        }
        if (shot.targetId != SHOT_UNIT_NONE)
            if (Unit* aimed = unitById(shot.targetId))
                faceToward(aimed->pixelX(), aimed->pixelY());
        return 1;
    }
    return 0;
}
