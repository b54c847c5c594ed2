// The huge unit's own guns: fixed mounts along the hull, each covering an arc of directions. All mounts
// share one weapon of the description and one ammunition counter; each picks its own target in the
// periodic scan and fires at it when the aim falls inside its arc.
#include "game/kinds/trains/huge_unit.h"

#include "game/units/shot.h"
#include "game/world/desc/huge_desc.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/map/map_queries.h"
#include "game/world/map/visibility.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int32_t DIRECTION_MASK = 31;
constexpr int32_t FULL_TURN = 32;
constexpr int64_t SCORE_NONE = -1000000;
constexpr int32_t PREFERENCE_BIAS = 256;
constexpr int32_t SCAN_EXTRA = 112;  // pixels beyond the range the candidate square reaches
constexpr int SCAN_SQUARE_SHIFT = 4; // the square's side in cells: (range + extra) / 16
constexpr int SHARE_SHIFT = 16;
constexpr int SCORE_SHIFT = 9;
constexpr int32_t LEAST_DAMAGE = 2; // a candidate the gun would hurt less is no target
constexpr int32_t NEAR_JITTER = 15; // the next scan with something in reach
constexpr int32_t FAR_JITTER = 31;  // ... and with nothing in reach
constexpr int32_t COUNTDOWN_MAX = 0xFFFF;

int32_t hitTypeOf(const UnitDescShot& weapon) {
    const auto* shot = dynamic_cast<const ShotDesc*>(weapon.shot);
    return shot != nullptr ? shot->hitId : SHOT_HIT_TYPE_NONE;
}

// A target type outside the table counts as preference 0, which the bias later turns into a plain
// weight of 256 rather than no interest.
int32_t preferenceFor(const HugeUnit& unit, const Unit& candidate) {
    const int32_t type = candidate.desc->targetType;
    return type >= 0 && type < ATTACK_PREF_COUNT ? unit.desc->attackPref[type] : 0;
}

// Saturates instead of wrapping: a plain cast would turn 65536 into 0 and make the next scan due
// at once.
uint16_t countdownOf(int64_t value) {
    return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, COUNTDOWN_MAX));
}
} // namespace

bool HugeUnit::hasGunAmmo() const {
    const UnitDescShot& gun = hugeDesc().weapon;
    return (gun.ammoSlot == 0 ? ammo1 : ammo2) >= gun.ammoPerShot;
}

// The arc is half open and may pass through 0. Start 28 and end 4 give a width of 8, so direction
// 2 is inside, since (2 - 28) & 31 is 6, while direction 4 yields 8 and is outside. Equal start
// and end cover nothing.
bool HugeUnit::mountCovers(int32_t mount, int32_t direction) const {
    const HugePlace& place = hugeDesc().places[mount];
    const int32_t width = place.arcEnd >= place.arcStart ? place.arcEnd - place.arcStart
                                                         : place.arcEnd + FULL_TURN - place.arcStart;
    return ((direction - place.arcStart) & DIRECTION_MASK) < width;
}

void HugeUnit::chooseGunTargets() {
    // Lost targets are dropped on each call, before the early return, so fireGuns does not go on
    // shooting between scans at a unit that is no longer a visible enemy.
    for (HugeGunState& mount : gunStates)
        if (mount.target != nullptr && !mount.target->isVisibleEnemyOf(owner))
            mount.target = nullptr;
    if (scanCountdown != 0 || !hasGunAmmo())
        return;
    const UnitDescShot& gun = hugeDesc().weapon;
    const int32_t skill = effectiveSkill();
    const int32_t minRange = weaponValue(gun.deadzone.base, gun.deadzone.spread, skill);
    const int32_t maxRange = weaponValue(gun.range.base, gun.range.spread, skill);
    const int32_t damage = weaponValue(gun.damage.base, gun.damage.spread, skill);
    const int32_t hitType = hitTypeOf(gun);
    const bool needsLine = gun.shot != nullptr && shotCheckStolb(gun.shot) != 0;
    const size_t mounts = gunStates.size();
    std::vector<int64_t> best(mounts, SCORE_NONE);
    std::vector<Unit*> chosen(mounts, nullptr);
    int32_t nearest = HUGE_NO_AIM_DISTANCE;
    const int32_t x = centreX(), y = centreY();
    int32_t cx = 0, cy = 0;
    centreCell(cx, cy);
    const int32_t square =
        static_cast<int32_t>(std::max<int64_t>(int64_t{maxRange} + SCAN_EXTRA, 0) >> SCAN_SQUARE_SHIFT);
    for (Unit* candidate = unitsInSquare(cx, cy, square, false); candidate != nullptr;
         candidate = candidate->nextInList) {
        if (!candidate->isVisibleEnemyOf(owner) || candidate->expectedDamage(hitType, damage) < LEAST_DAMAGE)
            continue;
        int32_t tx = 0, ty = 0, distance = 0;
        candidate->aimPoint(x, y, tx, ty, distance);
        // Taken before the range test, because a hurtable enemy out of reach still decides how
        // soon the next scan comes.
        nearest = std::min(nearest, distance);
        // A range of 0 or less reaches nothing (and would divide by 0).
        if (maxRange <= 0 || distance < minRange || distance > maxRange)
            continue;
        const int32_t direction = fireDirection(tx - x, ty - y);
        // Nearness as a 16-bit fraction: 65536 at distance 0, 0 at full range. With range 400,
        // distance 100 and preference 0 the share is 49152 and the base score 256 * 49152 >> 9 =
        // 24576.
        const int64_t share = (int64_t{maxRange - distance} << SHARE_SHIFT) / maxRange;
        const int64_t base =
            ((int64_t{preferenceFor(*this, *candidate)} + PREFERENCE_BIAS) * share) >> SCORE_SHIFT;
        for (size_t m = 0; m < mounts; ++m) {
            const auto mount = static_cast<int32_t>(m);
            if (!mountCovers(mount, direction))
                continue;
            // The present target gets an eighth more, 24576 becoming 27648, so a mount does not
            // swap between nearly equal enemies.
            const int64_t score = candidate == gunStates[m].target ? base + base / 8 : base;
            if (score <= best[m])
                continue;
            // The line is traced from the mount's own fire offset, and after the score test to
            // spare traces that could not matter. A blocked candidate leaves the best score alone,
            // so a lesser one in view can still win.
            if (needsLine) {
                int32_t fx = x, fy = y;
                addGunFireOffset(mount, fx, fy);
                if (lineOfSight(fx, fy, tx, ty) == 0)
                    continue;
            }
            best[m] = score;
            chosen[m] = candidate;
        }
    }
    // Mounts that found nothing are overwritten with null too, so an old target out of reach or
    // arc is let go.
    for (size_t m = 0; m < mounts; ++m)
        gunStates[m].target = chosen[m];
    if (int64_t{nearest} > 2 * int64_t{maxRange}) {
        state |= UNIT_NO_ENEMY_NEAR;
        scanCountdown = countdownOf(int64_t{syncDrawMasked(FAR_JITTER)} + 2 * int64_t{desc->scanDelay});
    } else {
        state &= ~UNIT_NO_ENEMY_NEAR;
        scanCountdown = countdownOf(int64_t{syncDrawMasked(NEAR_JITTER)} + desc->scanDelay);
    }
}

// g_fireSolution is shared by all mounts, so aiming, the arc test and the shot for one mount must
// finish before the next is aimed.
void HugeUnit::fireGuns() {
    if (!hasGunAmmo())
        return;
    const UnitDescShot& gun = hugeDesc().weapon;
    const int32_t skill = effectiveSkill();
    for (size_t m = 0; m < gunStates.size(); ++m) {
        HugeGunState& mount = gunStates[m];
        if (mount.target == nullptr || mount.timer.timer > 0)
            continue;
        const auto index = static_cast<int32_t>(m);
        FireSolution::aimAtUnit(index, skill, *mount.target, gun);
        if ((g_fireSolution.flags & FIRE_MAY_FIRE) == 0)
            continue;
        const int32_t direction =
            fireDirection(g_fireSolution.targetX - centreX(), g_fireSolution.targetY - centreY());
        // The arc is tested again with the fresh aim, since the target may have moved since the
        // scan. The flash and direction change only when a shot really left.
        if (!mountCovers(index, direction) || FireSolution::fireShot(mount.timer) == nullptr)
            continue;
        mount.flash = HUGE_FLASH_TICKS;
        mount.lastDirection = static_cast<uint8_t>(direction);
    }
}
