// Where the kinds' weapons differ from the family's: "tank2" carries both guns in its turret and
// fights one target with both, "samo" aims both hull guns by turning the hull and "apc" carries its
// riders inside. ("mzenit"'s barrels fire in turn: mzenit_unit.cpp.)
#include "game/kinds/armour/armour_fire.h"
#include "game/kinds/armour/armour_kinds.h"
#include "game/units/move_goal.h"
#include "game/world/desc/gun_vehicle_desc.h"
#include "game/world/map/visibility.h"

#include <algorithm>
#include <climits>

using namespace armour_fire;

namespace {
constexpr uint8_t SAMO_SHOT_TURN_DELAY = 15; // the hull holds still this long after the main gun fired
constexpr int32_t STRONG_DAMAGE_FACTOR = 8;  // tank2: a weapon this strong against the target is used
constexpr int32_t POINT_WEAPON_2 = 2;        // "canattackpoint" naming the second gun

// UNKNOWN lets the scan put off the sight test until a weapon needs it and then reuse the answer
// for the other weapon.
enum class LineState { UNKNOWN, CLEAR, BLOCKED };
} // namespace

// The weapon number is ignored because both guns point where the turret points; the match must be
// exact.
bool Tank2Unit::isAimed(int32_t, int32_t direction) const {
    return turretDir == direction;
}

// Turns the description's value into a weapon index: 2 gives 1, and every other value gives the
// first gun, 0.
int32_t Tank2Unit::pointWeapon() const {
    return desc->canAttackPoint == POINT_WEAPON_2 ? 1 : 0;
}

// Either gun's shot holds the turret, so firing one also delays turning the other.
void Tank2Unit::afterFire(int32_t weapon) {
    holdTurretAfterShot(*this);
    if (weapon == 0)
        flash1 = MUZZLE_FLASH_TICKS;
    else
        flash2 = MUZZLE_FLASH_TICKS;
}

void Tank2Unit::weaponTick(int32_t extraRange1, int32_t extraRange2, bool) {
    // Taken before lost targets are dropped, so replacing a target lost in this same tick does not
    // count as a new engagement for the speech below.
    const bool hadNone = targets[0] == nullptr;
    // Must come before the countdown test: dropping a target makes the next scan due at once, and
    // that scan should run in this call.
    dropLostTargets(*this);
    if (scanCountdown != 0)
        return;
    const int32_t reach[ARMOUR_WEAPONS] = {scanReach(weaponRange(0), extraRange1),
                                           scanReach(weaponRange(1), extraRange2)};
    bool use[ARMOUR_WEAPONS] = {};
    for (int32_t k = 0; k < ARMOUR_WEAPONS; ++k)
        use[k] = isLoaded(k) && reach[k] > 0; // a reach of 0 or less takes no candidates
    // The square must cover the longest reach of the loaded guns: with reaches 300 and 500 it uses
    // 500 when both are loaded. With neither loaded the scan still runs on the first gun's reach;
    // no candidate can be chosen, so both targets end up empty, but `nearest` is still measured
    // for the scan delay.
    int32_t squareReach = reach[0];
    if (isLoaded(0) && isLoaded(1))
        squareReach = std::max(reach[0], reach[1]);
    else if (isLoaded(1))
        squareReach = reach[1];
    else if (!isLoaded(0))
        complainNoAmmunition(*this);

    const int32_t px = pixelX();
    const int32_t py = pixelY();
    int32_t nearest = INT32_MAX;
    int64_t best = SCORE_NONE;
    Unit* chosen = nullptr;
    for (Unit* u = scanSquare(*this, squareReach); u != nullptr; u = u->nextInList) {
        if (!u->isVisibleEnemyOf(owner))
            continue;
        int32_t tx = 0, ty = 0, d = 0;
        u->aimPoint(px, py, tx, ty, d);
        // Counted before the weapon checks, so an enemy that neither gun can take still affects
        // the scan delay.
        nearest = std::min(nearest, d);
        LineState line = LineState::UNKNOWN;
        for (int32_t k = 0; k < ARMOUR_WEAPONS; ++k) {
            if (!use[k] || d < weaponMinRange(k) || d > reach[k] || damageFactor(*u, k) < MIN_DAMAGE_FACTOR)
                continue;
            const int64_t preference = int64_t{attackPreference(*this, *u)} + PREFERENCE_BIAS;
            // With an attack preference of 100 and a share of 32768 this is 356 * 32768 >> 9 =
            // 22784. Being the current target adds an eighth, 2848, giving 25632, so a slightly
            // better rival does not make the turret switch back and forth.
            int64_t score = (preference * reachShare(reach[k], d)) >> SCORE_SHIFT;
            if (u == targets[0])
                score += score >> CURRENT_TARGET_BONUS_SHIFT;
            // A target reached only through the extra range stays eligible, but 22784 becomes
            // -77216. It still beats SCORE_NONE, so it can win when nothing better is found.
            if (d > weaponRange(k))
                score -= BEYOND_RANGE_PENALTY;
            if (score <= best)
                continue;
            // Tested last, so sight is traced only for a candidate that would otherwise win.
            // `best` is raised after this test; a blocked unit therefore cannot shut out a weaker
            // one in clear view.
            if (needsLineOfFire(weaponDesc(k))) {
                if (line == LineState::UNKNOWN)
                    line = lineOfSight(px, py, tx, ty) != 0 ? LineState::CLEAR : LineState::BLOCKED;
                if (line == LineState::BLOCKED)
                    continue;
            }
            best = score;
            chosen = u;
        }
    }
    targets[0] = chosen;
    targets[1] = chosen;
    // Speaks only when the vehicle had no target on entry and neither gun is still waiting on its
    // fire timer.
    if (chosen != nullptr && hadNone && fireTimers[0].timer == 0 && fireTimers[1].timer == 0)
        say(ARMOUR_SPEECH_ENGAGE);
    setScanDelay(*this, nearest, reach[0]);
}

// One step of the fight: picks the guns worth using, tries each, then decides between driving
// closer, standing and giving up. The result tells the caller whether the fight is over, engaged
// or still closing in.
int32_t Tank2Unit::chooseTarget() {
    Unit* target = targets[0];
    if (target == nullptr)
        return FIGHT_OVER;
    // Both guns fight the one target.
    targets[1] = target;
    // Bit 0 stands for the first gun and bit 1 for the second; `useless` below uses the same
    // layout.
    uint8_t loaded = static_cast<uint8_t>((isLoaded(0) ? 1 : 0) | (isLoaded(1) ? 2 : 0));
    if (loaded == 0)
        return FIGHT_OVER;
    if (loaded != 3) {
        if (damageFactor(*target, loaded == 1 ? 0 : 1) < MIN_DAMAGE_FACTOR)
            return FIGHT_OVER;
    } else {
        // Factors 10 and 5 leave only the first gun, since one strong gun suffices, while 9 and 8
        // use both. With 5 and 3 neither is strong, so the first fires alone; 1 and 1 end the
        // fight.
        const int32_t factor0 = damageFactor(*target, 0);
        const int32_t factor1 = damageFactor(*target, 1);
        if (factor0 < STRONG_DAMAGE_FACTOR)
            loaded &= static_cast<uint8_t>(~1u);
        if (factor1 < STRONG_DAMAGE_FACTOR)
            loaded &= static_cast<uint8_t>(~2u);
        if (loaded == 0) {
            // Neither is strong: the stronger one (the second on a tie) must still hurt it.
            const bool second = factor1 >= factor0;
            if ((second ? factor1 : factor0) < MIN_DAMAGE_FACTOR)
                return FIGHT_OVER;
            loaded = second ? 2 : 1;
        }
    }

    wantedTurretDir = TURRET_FREE;
    // Guns left out above start as useless, so a value of 3 after the loop means that no gun can
    // do anything to this target.
    uint8_t useless = static_cast<uint8_t>(~loaded & 3);
    bool closeIn = false;
    bool engaged = false;
    for (int32_t k = 0; k < ARMOUR_WEAPONS; ++k) {
        if ((loaded & (1u << k)) == 0)
            continue;
        const uint8_t flags = canFireAtUnit(k);
        // Both guns share one turret, so when both see the target the second gun's direction is
        // the one that stays.
        if ((flags & FIRE_NOT_SEEN) == 0)
            wantedTurretDir = static_cast<uint8_t>(g_fireSolution.direction);
        if ((flags & FIRE_OUT_OF_REACH) != 0) {
            closeIn = true;
        } else if ((flags & FIRE_TOO_CLOSE) != 0) {
            // A target inside the minimum range rules this gun out, unless canStillAttack says
            // otherwise.
            if (canStillAttack(target, false))
                closeIn = true;
            else
                useless |= static_cast<uint8_t>(1u << k);
        } else {
            // Engaged means in range, even if this gun may not fire yet.
            engaged = true;
            if ((flags & FIRE_MAY_FIRE) != 0)
                (void)fireWeapon();
        }
    }
    if (useless == 3)
        return FIGHT_OVER;
    if (closeIn) {
        // An existing pursuit of this target is kept and only checked for a failed route; calling
        // chase on every step would set the goal anew and could repeat its speech.
        if (goal.kind == GOAL_KIND_FOLLOW && goal.isUnit(target)) {
            if (routeFailed()) {
                clearGoal();
                return FIGHT_OVER;
            }
        } else {
            chase(*this, target);
        }
        // One gun may already be fighting while the other still needs the vehicle to move; that
        // counts as engaged.
        return engaged ? FIGHT_ENGAGED : FIGHT_CLOSING_IN;
    }
    clearGoal();
    // Only a standing vehicle swings its hull toward the target; a moving one needs its hull
    // direction for driving.
    if ((state & UNIT_MOVING) == 0)
        setHullGoal(wantedTurretDir);
    return FIGHT_ENGAGED;
}

int32_t Tank2Unit::attackTarget() {
    return chooseTarget();
}

int32_t ApcUnit::expectedDamage(int32_t hitType, int32_t damage) {
    // The riders sit inside: only the hatches decide.
    if (buttonedUp != 0)
        return Vehicle::expectedDamage(hitType, damage);
    // With open hatches the hit goes through the table for exposed crews instead of the ordinary
    // vehicle rule.
    return exposedDamage(*this, hitType, damage);
}

// The first gun needs the hull exactly on the direction; the second also accepts one step off, so
// with the hull at 5 it may fire at 4, 5 or 6.
bool SamoUnit::isAimed(int32_t weapon, int32_t direction) const {
    if (weapon == 0)
        return body == direction;
    return directionDifference(direction, body) < 2;
}

void SamoUnit::afterFire(int32_t weapon) {
    if (weapon == 0) {
        flash1 = MUZZLE_FLASH_TICKS;
        // Taking the larger value never shortens a longer wait: 5 becomes 15, but 20 stays 20.
        turnDelay = std::max(turnDelay, SAMO_SHOT_TURN_DELAY);
    } else {
        flash2 = MUZZLE_FLASH_TICKS;
    }
}

// The final true says that the first gun sits in the hull as well, so its targets are also held to
// its turn limit.
void SamoUnit::weaponTick(int32_t extraRange1, int32_t extraRange2, bool turnWhileMoving) {
    scanTwoWeapons(*this, extraRange1, extraRange2, turnWhileMoving, true);
}
