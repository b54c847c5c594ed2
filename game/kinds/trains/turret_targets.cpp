// The turret's target scan: a plane first for the kinds that fire at planes, else the best ground
// target around it that lies inside its arc and that its direct-fire gun can hurt.
#include "game/kinds/trains/turret_unit.h"

#include "game/kinds/avia.h"
#include "game/units/avia_list.h"
#include "game/units/shot.h"
#include "game/world/desc/huge_desc.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/map/map_queries.h"
#include "game/world/map/visibility.h"

#include <climits>

namespace {
// Decides what the turret shoots at and how long it waits before looking again. chooseTargets
// drops lost targets and, once scanCountdown is zero, tries planes and then scoreGroundTargets. A
// scan first sets UNIT_NO_ENEMY_NEAR and clears it when something is found near; the bit then
// selects the length of the wait.
constexpr int REACH_SHIFT = 16;
constexpr int SCORE_SHIFT = 9;
constexpr int32_t PREFERENCE_BIAS = 256;
constexpr int32_t PENALTY_DIVISOR = 4;    // overkill, and beyond the maximum range
constexpr int32_t CURRENT_TARGET_SHARE = 4; // the current target scores a quarter more
constexpr int32_t NEAR_SCAN_JITTER = 15;
constexpr int32_t FAR_SCAN_JITTER = 31;

int32_t attackPreference(const Unit& unit, const Unit& candidate) {
    const int32_t type = candidate.desc->targetType;
    // An unknown target type counts as preference 0, which is neutral, not a refusal.
    if (type < 0 || type >= ATTACK_PREF_COUNT)
        return 0;
    return unit.desc->attackPref[type];
}

int32_t hitTypeOf(const UnitDescShot& weapon) {
    const ShotDesc* shot = asShotDesc(weapon.shot);
    return shot != nullptr ? shot->hitId : SHOT_HIT_TYPE_NONE;
}

bool checksLine(const UnitDescShot& weapon) {
    return weapon.shot != nullptr && shotCheckStolb(weapon.shot) != 0;
}

// Only ever lengthens the wait, and stops at 65535 instead of wrapping.
void raiseCountdown(uint16_t& countdown, int64_t ticks) {
    if (ticks > countdown)
        countdown = static_cast<uint16_t>(ticks > UINT16_MAX ? UINT16_MAX : ticks);
}
} // namespace

void TurretUnit::chooseTargets() {
    // Noted before a lost target is dropped, so swapping it for another in the same call is not
    // announced as a new find.
    const bool hadGroundTarget = groundTarget != nullptr;
    if (groundTarget != nullptr && !groundTarget->isVisibleEnemyOf(owner)) {
        groundTarget = nullptr;
        // Zeroing the countdown lets the scan below run in this same call.
        scanCountdown = 0;
    }
    if (airTarget != nullptr && AviaList::hitPoints(*airTarget) < 1) {
        airTarget = nullptr;
        scanCountdown = 0;
    }
    if (scanCountdown != 0)
        return;

    state |= UNIT_NO_ENEMY_NEAR;
    if (firesAtPlanes() && hasAmmoFor(TURRET_WEAPON_SECOND)) {
        chooseAirTarget(scanCountdown, *this, weaponMinRange(TURRET_WEAPON_SECOND),
                        weaponMaxRange(TURRET_WEAPON_SECOND), airTarget, 0);
        if (airTarget != nullptr)
            state &= ~UNIT_NO_ENEMY_NEAR;
    }
    if (airTarget == nullptr && hasAmmoFor(TURRET_WEAPON_DIRECT))
        scoreGroundTargets();

    // With a scanDelay of 20 the wait is 40 plus the far jitter when no enemy is near, else 20
    // plus the near jitter.
    const int32_t scanDelay = desc->scanDelay;
    if ((state & UNIT_NO_ENEMY_NEAR) != 0)
        raiseCountdown(scanCountdown, 2 * int64_t{scanDelay} + syncDrawMasked(FAR_SCAN_JITTER));
    else
        raiseCountdown(scanCountdown, int64_t{scanDelay} + syncDrawMasked(NEAR_SCAN_JITTER));
    if (!hadGroundTarget && groundTarget != nullptr)
        say(TURRET_SAY_TARGET_FOUND);
}

void TurretUnit::scoreGroundTargets() {
    const UnitDescShot& gun = weaponDesc(TURRET_WEAPON_DIRECT);
    const int32_t minRange = weaponMinRange(TURRET_WEAPON_DIRECT);
    const int32_t maxRange = weaponMaxRange(TURRET_WEAPON_DIRECT);
    const int32_t hitType = hitTypeOf(gun);
    const int32_t damage = skillValue(gun.damage.base, gun.damage.spread);
    const int64_t overkill = 2 * int64_t{desc->health};
    int32_t px = 0, py = 0;
    pixelPosition(px, py);

    const int32_t size = static_cast<int32_t>((int64_t{maxRange} + TURRET_SCAN_RADIUS_EXTRA) >> 4);
    int64_t best = TURRET_NO_SCORE;
    Unit* chosen = nullptr;
    int64_t nearest = INT64_MAX;
    for (Unit* candidate = unitsInSquare(cellX, cellY, size, false); candidate != nullptr;
         candidate = candidate->nextInList) {
        if (!candidate->isVisibleEnemyOf(owner))
            continue;
        int32_t tx = 0, ty = 0, d = 0;
        candidate->aimPoint(px, py, tx, ty, d);
        // Taken before the range, arc and damage tests, so an enemy that cannot be shot at still
        // counts as near.
        nearest = std::min<int64_t>(nearest, d);
        // A gun without reach scores nothing (and is not divided by).
        if (maxRange <= 0 || d < minRange || !isInArc(fireDirection(tx - px, ty - py)))
            continue;
        const int32_t expected = candidate->expectedDamage(hitType, damage);
        if (expected < TURRET_TARGET_MIN_DAMAGE)
            continue;
        // Closeness in 16-bit fixed point: 65536 at distance 0, falling to 0 at maximum range.
        // With range 400 and distance 100 it is 49152.
        int64_t score = (int64_t{maxRange - d} << REACH_SHIFT) / maxRange;
        if (expected > overkill)
            score /= PENALTY_DIVISOR;
        if (d > maxRange)
            score /= PENALTY_DIVISOR;
        // Preference 0 halves the score, 49152 to 24576, and 256 leaves it whole.
        score = (score * (int64_t{attackPreference(*this, *candidate)} + PREFERENCE_BIAS)) >> SCORE_SHIFT;
        // The bonus, here 24576 to 30720, keeps the turret from switching between targets of
        // nearly equal worth.
        if (candidate == groundTarget)
            score += score / CURRENT_TARGET_SHARE;
        // The line of sight is tested last, only for a candidate that would win; on equal scores
        // the earlier one stays.
        if (score > best && (!checksLine(gun) || lineOfSight(px, py, tx, ty) == 1)) {
            best = score;
            chosen = candidate;
        }
    }
    // With no candidate chosen this also clears the old target.
    groundTarget = chosen;
    if (nearest < 2 * int64_t{maxRange})
        state &= ~UNIT_NO_ENEMY_NEAR;
}
