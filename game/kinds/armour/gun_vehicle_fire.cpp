// Targeting and fire control of the armoured vehicles: the aim test of each weapon, firing, the
// periodic target scan, the fights against one or two targets, the decision to close in or give up,
// and how hard shots hit the vehicle.
#include "game/kinds/armour/armour_fire.h"
#include "game/kinds/armour/armour_kinds.h"
#include "game/units/move_goal.h"
#include "game/units/route.h"
#include "game/units/shot.h"
#include "game/world/desc/gun_vehicle_desc.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/map/map_queries.h"
#include "game/world/map/visibility.h"

#include <algorithm>
#include <cassert>
#include <climits>

namespace armour_fire {

namespace {
constexpr int32_t NO_AMMO_CHANCE_MASK = 7;  // 1 in 8
constexpr int32_t CLOSE_IN_CHANCE_MASK = 3; // 1 in 4
constexpr int32_t NEAR_SCAN_JITTER = 15;
constexpr int32_t FAR_SCAN_JITTER = 31;
} // namespace

// The sum is made in 64 bits so that a large range plus its extra cannot overflow. A result of 0
// switches the weapon out of the scan.
int32_t scanReach(int32_t range, int32_t extra) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{range} + extra, 0, RANGE_LIMIT));
}

// Fixed-point share of the reach still left beyond the target: the full 1 << REACH_SHARE_SHIFT at
// distance 0, nothing at the edge. With reach 400 and distance 100 it is three quarters of the
// full value. The reach must be above 0, and callers pass only distances within it.
int64_t reachShare(int32_t reach, int32_t distance) {
    return (int64_t{reach - distance} << REACH_SHARE_SHIFT) / reach;
}

// A target type outside the table counts as preference 0. The unit stays a candidate, because the
// scan adds PREFERENCE_BIAS to whatever comes back.
int32_t attackPreference(const Unit& vehicle, const Unit& candidate) {
    const int32_t type = candidate.desc->targetType;
    if (type < 0 || type >= ATTACK_PREF_COUNT)
        return 0;
    return vehicle.desc->attackPref[type];
}

bool needsLineOfFire(const UnitDescShot& weapon) {
    return weapon.shot != nullptr && shotCheckStolb(weapon.shot) != 0;
}

// The result tells whether both slots were empty before the check, so a vehicle that loses its
// last target in this call still counts as having had one. Losing a target also zeroes the
// countdown, which lets the caller scan again at once.
bool dropLostTargets(GunVehicleUnit& unit) {
    const bool hadNone = unit.targets[0] == nullptr && unit.targets[1] == nullptr;
    for (Unit*& target : unit.targets) {
        if (target != nullptr && !target->isVisibleEnemyOf(unit.owner)) {
            target = nullptr;
            unit.scanCountdown = 0;
        }
    }
    return hadNone;
}

void complainNoAmmunition(GunVehicleUnit& unit) {
    if ((syncDraw() & NO_AMMO_CHANCE_MASK) == 0)
        unit.say(ARMOUR_SPEECH_NO_AMMO);
}

// An enemy within twice the reach gives the short delay, otherwise the base delay is doubled: with
// reach 300, a nearest enemy at 600 pixels is near and one at 601 is not. When the scan met
// nobody, nearest is still INT32_MAX and the slow rate applies.
void setScanDelay(GunVehicleUnit& unit, int32_t nearest, int32_t reach) {
    // A description without "scandelay" (-1) must not wrap the countdown round to a long silence.
    const int64_t scanDelay = std::max(unit.desc->scanDelay, 0);
    int64_t delay = 0;
    if (int64_t{nearest} <= 2 * int64_t{reach}) {
        unit.state &= static_cast<uint16_t>(~UNIT_NO_ENEMY_NEAR);
        delay = scanDelay + syncDrawMasked(NEAR_SCAN_JITTER);
    } else {
        unit.state |= UNIT_NO_ENEMY_NEAR;
        delay = 2 * scanDelay + syncDrawMasked(FAR_SCAN_JITTER);
    }
    unit.scanCountdown = static_cast<uint16_t>(std::min<int64_t>(delay, UINT16_MAX));
}

Unit* scanSquare(const GunVehicleUnit& unit, int32_t reach) {
    return unitsInSquare(unit.cellX, unit.cellY, (reach + SCAN_SQUARE_MARGIN) >> SCAN_SQUARE_SHIFT, false);
}

void chase(GunVehicleUnit& unit, Unit* target) {
    if ((syncDraw() & CLOSE_IN_CHANCE_MASK) == 0)
        unit.say(ARMOUR_SPEECH_CLOSE_IN);
    unit.setGoalUnit(GOAL_KIND_FOLLOW, target);
}

// The clamp can lengthen the running delay but not shorten it: with 10 ticks left, a wait of 4
// keeps 10, and a wait of 300 becomes 255. Vehicles whose description is not a TankDesc keep their
// delay unchanged.
void holdTurretAfterShot(GunVehicleUnit& unit) {
    const auto* tank = dynamic_cast<const TankDesc*>(unit.desc);
    if (tank != nullptr)
        unit.turretDelay =
            static_cast<uint8_t>(std::clamp<int32_t>(tank->gunShotWait, unit.turretDelay, UINT8_MAX));
}

// The protection factor is in 1/256ths, with the spread scaled by skill in 1/32768ths. A factor of
// 128 turns 50 damage into 128 * 50 >> 8 = 25. A hit type outside the table does no damage.
int32_t exposedDamage(const Unit& unit, int32_t hitType, int32_t damage) {
    if (hitType < 0 || hitType >= HIT_TYPE_CAPACITY)
        return 0;
    const ValuePair& pair = miscTables.settings.tanksOnArmorProtection[hitType][0];
    const int64_t factor = pair.base + ((int64_t{pair.spread} * unit.effectiveSkill()) >> 15);
    return static_cast<int32_t>(std::clamp<int64_t>((factor * damage) >> 8, INT32_MIN, INT32_MAX));
}

// The path status is a global, not a field of the unit. Callers first check that the vehicle
// already follows a unit, otherwise a failure left from before would end the fight before a route
// was tried.
bool routeFailed() {
    return g_pathStatus == PATH_FAILED;
}

// One pass over the nearby units scores each visible enemy for both weapons separately, so the two
// may end up with different targets. hullGun1 says that weapon 1 is aimed by the hull, which makes
// the turn toward a target count in its score too.
void scanTwoWeapons(GunVehicleUnit& unit, int32_t extra1, int32_t extra2, bool turnWhileMoving,
                    bool hullGun1) {
    // This must come before the countdown test: a lost target zeroes the countdown, so its
    // replacement is sought in this same call.
    const bool hadNone = dropLostTargets(unit);
    if (unit.scanCountdown != 0)
        return;
    const bool mayTurn = unit.disabled == 0 && ((unit.state & UNIT_MOVING) == 0 || turnWhileMoving);
    // One direction step is what isAimed tolerates for weapon 2, so a hull that may not turn still
    // accepts the targets that weapon can already hit.
    const int32_t turnLimit2 = mayTurn ? TURN_FREE : 1;
    const int32_t turnLimit1 = mayTurn ? TURN_FREE : 0; // a hull gun 1 that may not turn: dead ahead
    const int32_t range1 = unit.weaponRange(0);
    const int32_t range2 = unit.weaponRange(1);
    const int32_t reach1 = scanReach(range1, extra1);
    const int32_t reach2 = scanReach(range2, extra2);
    const int32_t minRange1 = unit.weaponMinRange(0);
    const int32_t minRange2 = unit.weaponMinRange(1);
    const UnitDescShot& weapon1 = unit.weaponDesc(0);
    const UnitDescShot& weapon2 = unit.weaponDesc(1);
    const bool line1 = needsLineOfFire(weapon1);
    const bool line2 = needsLineOfFire(weapon2);
    // A reach of 0 or less takes no candidates: the scores divide by it.
    const bool use1 = unit.isLoaded(0) && reach1 > 0;
    const bool use2 = unit.isLoaded(1) && reach2 > 0;
    // The scan goes on without ammunition: it still clears the old targets and measures the
    // nearest enemy for the next delay.
    if (!unit.isLoaded(0) && !unit.isLoaded(1))
        complainNoAmmunition(unit);

    const int32_t px = unit.pixelX();
    const int32_t py = unit.pixelY();
    int32_t nearest = INT32_MAX;
    int64_t best1 = SCORE_NONE, best2 = SCORE_NONE;
    Unit* chosen1 = nullptr;
    Unit* chosen2 = nullptr;
    for (Unit* u = scanSquare(unit, reach1); u != nullptr; u = u->nextInList) {
        if (!u->isVisibleEnemyOf(unit.owner))
            continue;
        int32_t tx = 0, ty = 0, d = 0;
        u->aimPoint(px, py, tx, ty, d);
        // Counted before any weapon test, so an enemy that neither weapon can use still keeps the
        // scan at its quick rate.
        nearest = std::min(nearest, d);
        const int32_t turn = directionDifference(fireDirection(tx - px, ty - py), unit.body);
        bool lineClear = false;
        bool skip = false;
        // Weapon 1 takes nothing inside its minimum range, while weapon 2 below only marks such a
        // target down.
        if (use1 && d >= minRange1 && d <= reach1 && (!hullGun1 || turn <= turnLimit1)) {
            const int64_t preference = int64_t{attackPreference(unit, *u)} + PREFERENCE_BIAS;
            int64_t score = 0;
            if (hullGun1)
                score = ((((reachShare(reach1, d) * (TURN_SCORE_BASE - turn)) >> TURN_SCORE_SHIFT) *
                          preference) >>
                         SCORE_SHIFT);
            else
                score = (preference * reachShare(reach1, d)) >> SCORE_SHIFT;
            // The bonus for the present target keeps the weapon from switching back and forth
            // between two enemies of nearly equal score.
            if (u == unit.targets[0])
                score += score >> CURRENT_TARGET_BONUS_SHIFT;
            // The extra reach lets the vehicle notice targets it must drive up to. With range 300
            // and extra 128, an enemy at 350 is considered but pays the penalty.
            if (d > range1)
                score -= BEYOND_RANGE_PENALTY;
            if (score > best1) {
                // The line of sight is tested only for a candidate that would win. A blocked one
                // leaves best1 alone, so a lower score with a clear line can still be chosen.
                if (!line1) {
                    best1 = score;
                    chosen1 = u;
                } else if (lineOfSight(px, py, tx, ty) != 0) {
                    // Remembered so that weapon 2 need not test the same line again.
                    lineClear = true;
                    best1 = score;
                    chosen1 = u;
                } else if (!use2 || line2) {
                    skip = true; // the same line blocks weapon 2, or weapon 2 cannot fire anyway
                }
            }
        }
        if (skip || !use2 || d > reach2 || turn > turnLimit2)
            continue;
        // runFireControl refuses weapon 2 by the same limit, so a target chosen below it would
        // only occupy the slot.
        if (unit.damageFactor(*u, 1) < MIN_DAMAGE_FACTOR)
            continue;
        int64_t score = (reachShare(reach2, d) * (TURN_SCORE_BASE - turn)) >> TURN_SCORE_SHIFT;
        if (u == unit.targets[1])
            score += score >> CURRENT_TARGET_BONUS_SHIFT;
        if (d <= range2) {
            // Too close is a handicap, not a bar: a score of 800 drops to 200, so the target is
            // taken if nothing better turns up.
            if (d < minRange2)
                score /= 4;
        } else {
            score -= BEYOND_RANGE_PENALTY;
        }
        if (score > best2 && (!line2 || lineClear || lineOfSight(px, py, tx, ty) != 0)) {
            best2 = score;
            chosen2 = u;
        }
    }
    // Both slots are overwritten even when nothing was chosen, so a target that no longer
    // qualifies is forgotten here.
    unit.targets[0] = chosen1;
    unit.targets[1] = chosen2;
    const bool bothReady = unit.fireTimers[0].timer == 0 && unit.fireTimers[1].timer == 0;
    if ((hadNone && chosen2 != nullptr) || (chosen1 != nullptr && bothReady))
        unit.say(ARMOUR_SPEECH_ENGAGE);
    setScanDelay(unit, nearest, reach1);
}

} // namespace armour_fire

using namespace armour_fire;

namespace {
constexpr uint8_t FIRE_FLAGS_NO_TARGET = FIRE_NOT_SEEN | FIRE_OUT_OF_REACH;
// Multiplied in before the integer division so that slow weapons do not round to 0: damage 3 with
// reload 99 gives 3 * 10000 / 100 = 300.
constexpr int32_t SCORE_RATE_SCALE = 10000;
constexpr int32_t CLOSE_IN_SLACK = 64; // pixels beyond weapon 2's range that count as near

// Keeps FIRE_MAY_FIRE only for a weapon that points at its target and has reloaded; sets
// FIRE_NOT_TURNED for one that does not point there.
uint8_t applyAimTest(bool aimed, const FireTimer& timer) {
    // Works on the shared solution, so the weapon's aim must have been computed immediately
    // before.
    FireSolution& s = g_fireSolution;
    if (aimed)
        s.flags &= static_cast<uint8_t>(~FIRE_NOT_TURNED);
    else
        s.flags |= FIRE_NOT_TURNED;
    // The permission is only ever taken away here, so a refusal already made by the aim
    // calculation stands.
    if ((s.flags & FIRE_MAY_FIRE) != 0 && (!aimed || timer.timer > 0))
        s.flags &= static_cast<uint8_t>(~FIRE_MAY_FIRE);
    return s.flags;
}

// How much a kill per tick weapon w is worth against a target: its damage factor over its reload.
int64_t fireRate(GunVehicleUnit& unit, Unit& target, int32_t weapon) {
    // A negative reload counts as 0, and the 1 added below keeps the division valid for a weapon
    // without reload.
    const int64_t reload = std::max(unit.weaponReload(weapon), 0);
    return int64_t{unit.damageFactor(target, weapon)} * SCORE_RATE_SCALE / (reload + 1);
}

// Both weapons aim and fire where they can; withMove also decides whether to close in for weapon 2.
FireControlResult runFireControl(GunVehicleUnit& unit, uint8_t direction1, uint8_t direction2,
                                 bool withMove) {
    // In outOfRange and unusable, bit 1 stands for weapon 1 and bit 2 for weapon 2, so 3 means
    // both. The caller's directions remain in the result for a weapon that does not see its
    // target.
    FireControlResult r{
        .outOfRange = 0, .unusable = 0, .direction1 = direction1, .direction2 = direction2, .move = 0};
    if (unit.targets[0] != nullptr && unit.isLoaded(0)) {
        // canFireAtUnit fills the global solution and fireWeapon shoots from it. Each weapon must
        // therefore finish its aim and shot before the other one aims.
        const uint8_t flags = unit.canFireAtUnit(0);
        if ((flags & FIRE_NOT_SEEN) == 0)
            r.direction1 = static_cast<uint8_t>(g_fireSolution.direction);
        // Out of reach is kept apart from unusable, because driving closer can cure it.
        if ((flags & FIRE_OUT_OF_REACH) != 0)
            r.outOfRange |= 1;
        else if ((flags & FIRE_TOO_CLOSE) != 0)
            r.unusable |= 1;
        else if ((flags & FIRE_MAY_FIRE) != 0)
            (void)unit.fireWeapon();
    } else {
        r.unusable |= 1;
    }

    if (unit.targets[1] == nullptr || !unit.isLoaded(1) ||
        unit.damageFactor(*unit.targets[1], 1) < MIN_DAMAGE_FACTOR) {
        r.unusable |= 2;
        r.move = 0;
        return r;
    }
    const uint8_t flags = unit.canFireAtUnit(1);
    if ((flags & FIRE_NOT_SEEN) == 0)
        r.direction2 = static_cast<uint8_t>(g_fireSolution.direction);
    r.move = 0;
    if ((flags & FIRE_OUT_OF_REACH) != 0) {
        r.outOfRange |= 2;
        if (!withMove)
            return r;
        // The solution still holds weapon 2's aim here, so this is how many pixels that weapon
        // falls short.
        const int32_t gap = g_fireSolution.distance - unit.weaponRange(1);
        if ((r.unusable & 1) != 0) {
            r.move = 1;
        } else if ((unit.state & UNIT_HOLD_POSITION) == 0 && unit.fireTimers[0].timer > 0) {
            // Weapon 1 is reloading: close in when weapon 2 would do as much or more in the time.
            const int64_t rate1 = unit.targets[0] != nullptr ? fireRate(unit, *unit.targets[0], 0) : 0;
            const int64_t rate2 = fireRate(unit, *unit.targets[1], 1);
            // With rates 120 for weapon 1 and 100 for weapon 2, a gap of 50 keeps the vehicle in
            // place, since 120 > 100. A gap of 100 sends it forward, since 3 * 120 = 360 is below
            // 4 * 100 = 400.
            if ((gap <= CLOSE_IN_SLACK && rate1 <= rate2) || (gap > CLOSE_IN_SLACK && 3 * rate1 < 4 * rate2))
                r.move = 1;
        }
        return r;
    }
    if ((flags & FIRE_TOO_CLOSE) != 0)
        r.unusable |= 2;
    if ((flags & FIRE_MAY_FIRE) != 0)
        (void)unit.fireWeapon();
    // A disabled vehicle cannot turn its hull toward the target.
    if ((flags & FIRE_NOT_TURNED) != 0 && unit.disabled != 0)
        r.unusable |= 2;
    return r;
}

// The wanted hull direction after a fight in which nothing moves: toward what the weapons want.
uint8_t restingHullDirection(const GunVehicleUnit& unit, const FireControlResult& r, bool twoTargets) {
    // Without a turret the hull aims weapon 1 as well, and turns for weapon 2 only when weapon 1
    // has nothing it can do.
    if (!unit.hasTurret())
        return (r.unusable & 1) != 0 ? r.direction2 : r.direction1;
    if (twoTargets && (r.unusable & 2) != 0)
        return r.direction1;
    return r.direction2;
}
} // namespace

// Leaves its result in the global solution, which fireWeapon and the callers read for direction
// and distance. An empty slot reports both not seen and out of reach, so callers neither fire nor
// take over a direction.
uint8_t GunVehicleUnit::canFireAtUnit(int32_t weapon) {
    weapon = std::clamp(weapon, 0, ARMOUR_WEAPONS - 1);
    FireSolution& s = g_fireSolution;
    s.weapon = weapon;
    Unit* target = targets[weapon];
    if (target == nullptr) {
        s.target = nullptr;
        s.flags = static_cast<uint8_t>((s.flags & ~FIRE_AIM_BITS) | FIRE_FLAGS_NO_TARGET);
        return s.flags;
    }
    FireSolution::aimAtUnit(weapon, effectiveSkill(), *target, weaponDesc(weapon));
    return applyAimTest(isAimed(weapon, s.direction), fireTimers[weapon]);
}

uint8_t GunVehicleUnit::canFireAtPoint(int16_t x, int16_t y) {
    const int32_t weapon = std::clamp(pointWeapon(), 0, ARMOUR_WEAPONS - 1);
    FireSolution::aimAtPoint(weapon, effectiveSkill(), x, y, weaponDesc(weapon));
    // The match must be exact, also for a hull gun, unlike the one step of tolerance that isAimed
    // gives weapon 2.
    const int32_t facing = hasTurret() ? turretDir : body;
    return applyAimTest(facing == g_fireSolution.direction, fireTimers[weapon]);
}

// Fires the weapon of the last computed solution, whichever that was. The flash and the turret
// hold follow only when a shot really came out; otherwise the result is null.
Shot* GunVehicleUnit::fireWeapon() {
    const int32_t weapon = std::clamp(g_fireSolution.weapon, 0, ARMOUR_WEAPONS - 1);
    Shot* shot = FireSolution::fireShot(fireTimers[weapon]);
    if (shot != nullptr)
        afterFire(weapon);
    return shot;
}

void GunVehicleUnit::afterFire(int32_t weapon) {
    if (weapon == 0) {
        flash1 = MUZZLE_FLASH_TICKS;
        holdTurretAfterShot(*this);
    } else {
        flash2 = MUZZLE_FLASH_TICKS;
    }
}

// TURRET_FREE means that no direction is wished for, so the earlier hull goal stays.
void GunVehicleUnit::setHullGoal(uint8_t direction) {
    if (direction != TURRET_FREE)
        wanted = direction;
}

bool GunVehicleUnit::isAimed(int32_t weapon, int32_t direction) const {
    if (weapon == 0)
        return turretDir == direction;
    return directionDifference(direction, body) < 2;
}

// Weapon 1 is scanned as a turret gun, so the angle to the hull neither limits nor lowers its
// candidates.
void GunVehicleUnit::weaponTick(int32_t extraRange1, int32_t extraRange2, bool turnWhileMoving) {
    scanTwoWeapons(*this, extraRange1, extraRange2, turnWhileMoving, false);
}

// One tick of the fight against targets[0]. It picks no new target: it lets both weapons fire,
// then decides whether to stand, follow or give up, and reports that as a FIGHT_ result.
int32_t GunVehicleUnit::chooseTarget() {
    const FireControlResult r = fireControl(TURRET_FREE, wanted);
    if (hasTurret())
        wantedTurretDir = r.direction1;
    Unit* target = targets[0];
    if (r.unusable == 3) {
        if (canStillAttack(target, false)) {
            // Giving up needs a follow goal already on this target. On the first tick the chase is
            // started instead, and its route is judged on later ticks.
            if (goal.isUnit(target) && routeFailed()) {
                clearGoal();
                return FIGHT_OVER;
            }
            chase(*this, target);
            return FIGHT_CLOSING_IN;
        }
        clearGoal();
        return FIGHT_OVER;
    }
    if ((r.outOfRange & 1) != 0) {
        if (goal.kind != GOAL_KIND_FOLLOW) {
            chase(*this, target);
            return FIGHT_CLOSING_IN;
        }
        if (!routeFailed())
            return FIGHT_CLOSING_IN;
        clearGoal();
        return FIGHT_OVER;
    }
    if (r.move == 0) {
        clearGoal();
        // While the vehicle moves, the hull direction is left alone; only a standing hull is
        // turned for the weapons.
        if ((state & UNIT_MOVING) == 0)
            setHullGoal(restingHullDirection(*this, r, false));
        return FIGHT_ENGAGED;
    }
    if (goal.kind != GOAL_KIND_FOLLOW) {
        chase(*this, target);
    } else if (routeFailed()) {
        clearGoal();
        // No way closer for weapon 2 ends the fight only if weapon 1 is useless too; otherwise
        // weapon 1 fights on from here.
        if ((r.unusable & 1) != 0)
            return FIGHT_OVER;
    }
    if ((state & UNIT_MOVING) == 0)
        setHullGoal(r.direction1);
    // Callers compare this bare 0 or 1 with the FIGHT_ constants, so changing their values would
    // change what this return means.
    return r.unusable & 1;
}

// A single target is shared by both weapons and handled by chooseTarget; the rest serves two
// different targets. With both slots empty the shared path finds nothing to attack and reports the
// fight as over.
int32_t GunVehicleUnit::attackTarget() {
    if (targets[1] == nullptr)
        targets[1] = targets[0];
    else if (targets[0] == nullptr)
        targets[0] = targets[1];
    if (targets[0] == targets[1])
        return chooseTarget();

    const FireControlResult r = fireControl(TURRET_FREE, wanted);
    if (hasTurret())
        wantedTurretDir = r.direction1;
    if (r.unusable == 3) {
        if (canStillAttack(targets[1], false)) {
            if (goal.isUnit(targets[1]) && routeFailed()) {
                clearGoal();
                return FIGHT_OVER;
            }
            chase(*this, targets[1]);
            return FIGHT_CLOSING_IN;
        }
        clearGoal();
        return FIGHT_OVER;
    }
    Unit* chased = nullptr;
    // Weapon 1's need to close in goes first; weapon 2's target is followed only when weapon 1 is
    // not out of range.
    if ((r.outOfRange & 1) != 0)
        chased = targets[0];
    else if (r.move != 0)
        chased = targets[1];
    if (chased != nullptr) {
        // Relies on the numeric order of the goal kinds. A goal on the other target fails the test
        // and is replaced by a new chase below.
        if (goal.kind >= GOAL_KIND_FOLLOW && goal.isUnit(chased)) {
            if (!routeFailed())
                return FIGHT_CLOSING_IN;
            clearGoal();
            return FIGHT_OVER;
        }
        chase(*this, chased);
        return FIGHT_CLOSING_IN;
    }
    if ((state & UNIT_MOVING) == 0)
        setHullGoal(restingHullDirection(*this, r, true));
    clearGoal();
    return FIGHT_ENGAGED;
}

// The variant for a vehicle that must not leave its place for a target: the result's move stays 0.
FireControlResult GunVehicleUnit::fireControlIdle(uint8_t direction1, uint8_t direction2) {
    return runFireControl(*this, direction1, direction2, false);
}

FireControlResult GunVehicleUnit::fireControl(uint8_t direction1, uint8_t direction2) {
    return runFireControl(*this, direction1, direction2, true);
}

// False for a missing target or a disabled vehicle. Otherwise the cell from which to approach the
// target must be open to this vehicle, and with checkDistance the target must also lie within the
// skill-dependent limit in cells.
bool GunVehicleUnit::canStillAttack(Unit* target, bool checkDistance) {
    if (target == nullptr || disabled != 0)
        return false;
    if (checkDistance) {
        const GunVehicleDesc& d = gunVehicleDesc();
        // "davirange auto" is resolved when the description links; the marker here is a link fault.
        assert(!(d.daviRange.base == DAVI_RANGE_AUTO && d.daviRange.spread == DAVI_RANGE_AUTO));
        const int32_t cells = octagonalDistance(target->cellX - cellX, target->cellY - cellY);
        if (cells > d.daviRangeFor(effectiveSkill()))
            return false;
    }
    int32_t x = 0, y = 0;
    target->approachCell(cellX, cellY, GOAL_KIND_FOLLOW, x, y);
    // The cell itself is tested, not a step toward it: no diagonal corner test.
    return canStepTo(cellX, cellY, x, y, DIRECTION_NONE);
}

// The vehicle's own armour counts only when it is buttoned up and carries no passengers. An open
// hatch or a single passenger switches to the exposed table.
int32_t GunVehicleUnit::expectedDamage(int32_t hitType, int32_t damage) {
    if (buttonedUp != 0 && container.passengerCount == 0)
        return Vehicle::expectedDamage(hitType, damage);
    return exposedDamage(*this, hitType, damage);
}

// The target is asked what the hit would do to it, so its protection is included, while the damage
// put in depends on this vehicle's skill.
int32_t GunVehicleUnit::damageFactor(Unit& target, int32_t weapon) {
    const UnitDescShot& shot = weaponDesc(weapon);
    const ShotDesc* shotDesc = asShotDesc(shot.shot);
    const int32_t hitType = shotDesc != nullptr ? shotDesc->hitId : SHOT_HIT_TYPE_NONE;
    return target.expectedDamage(hitType, skillValue(shot.damage.base, shot.damage.spread));
}

// The weapon is recognised by the shot's description. If both weapons use the same one, weapon 1's
// settings apply; a shot matching neither is accepted as it is.
int32_t GunVehicleUnit::launchShot(Shot& shot) {
    for (int32_t w = 0; w < ARMOUR_WEAPONS; ++w) {
        const UnitDescShot& weapon = weaponDesc(w);
        if (weapon.shot != nullptr && shot.desc == weapon.shot)
            return fireShotFromDesc(shot, weapon, 1) != 0 ? 1 : 0;
    }
    return 1;
}

// Both weapons may draw on the same ammunition slot, and then a shot from one can leave the other
// unloaded.
bool GunVehicleUnit::isLoaded(int32_t weapon) const {
    const UnitDescShot& w = weaponDesc(weapon);
    const int32_t ammo = w.ammoSlot == 0 ? ammo1 : ammo2;
    return ammo >= w.ammoPerShot;
}

// Capped by the same limit as scanReach, so the scan's reach does not fall below the range when
// the extra is not negative.
int32_t GunVehicleUnit::weaponRange(int32_t weapon) const {
    const ValuePair& range = weaponDesc(weapon).range;
    return std::min(skillValue(range.base, range.spread), RANGE_LIMIT);
}

int32_t GunVehicleUnit::weaponMinRange(int32_t weapon) const {
    const ValuePair& deadzone = weaponDesc(weapon).deadzone;
    return skillValue(deadzone.base, deadzone.spread);
}

int32_t GunVehicleUnit::weaponReload(int32_t weapon) const {
    const ValuePair& reload = weaponDesc(weapon).reloadTime;
    return skillValue(reload.base, reload.spread);
}

// Every index other than 0 gives weapon 2, so a wrong index goes unnoticed here; the aiming and
// firing methods clamp theirs first.
const UnitDescShot& GunVehicleUnit::weaponDesc(int32_t weapon) const {
    return weapon == 0 ? gunVehicleDesc().weapon1 : gunVehicleDesc().weapon2;
}
