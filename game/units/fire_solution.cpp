/*
 * Aims weapons, fires them and picks targets for them, with one shared solution carrying an aim
 * over to the shot. An aim call records weapon, skill, target, distance, direction and flags in
 * `g_fireSolution`; a fire call reads them back, takes a shot from the pool, spends ammunition,
 * grants experience and starts the reload timer. The two therefore belong together, with no other
 * aim between them, and the shooter's position must be in the solution before an aim that does not
 * bring its own. The shooting unit is the current one of the unit walk, not an argument. The
 * target searches are separate: they score the units or planes in reach and pace themselves by a
 * countdown that the caller keeps.
 */
#include "game/units/fire_solution.h"

#include "engine/math/maths.h"
#include "engine/random/random.h"
#include "game/units/session_values.h"
#include "game/units/shot.h"
#include "game/units/shot_pool.h"
#include "game/units/soldier_record.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/view/view.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <climits>

FireSolution g_fireSolution;

namespace {
constexpr int SKILL_SHIFT = 15;
constexpr int32_t DIRECTION_COUNT = 32;
constexpr int32_t DIRECTION_MASK = DIRECTION_COUNT - 1;
constexpr int32_t HALF_TURN = DIRECTION_COUNT / 2;
constexpr int DRAW_SHIFT = 16;
constexpr int32_t CELL_SHIFT = 5; // pixels to cells
// Far below what the penalty alone can reach, so a lone candidate beyond the weapon's range still
// beats "no target".
constexpr int32_t SCORE_NONE = -11111111;
constexpr int32_t BEYOND_MAX_PENALTY = 10000;
// Keeps a preference of 0 from wiping out the score, so that distance still decides between such
// targets.
constexpr int32_t PREFERENCE_BIAS = 256;
constexpr int SCORE_SHIFT = 9;
constexpr int REACH_SCALE_SHIFT = 16;
constexpr int32_t SECTOR_SCAN_JITTER = 7;
constexpr int32_t NEAR_SCAN_JITTER = 15;
constexpr int32_t FAR_SCAN_JITTER = 31;
constexpr int32_t START_SCAN_JITTER = 31;
constexpr int32_t VISIBILITY_NOW_MASK = 0x0F;

int32_t pairAt(const ValuePair& pair, int32_t skill) {
    return weaponValue(pair.base, pair.spread, skill);
}

int16_t toTimer(int32_t ticks) {
    // Clamped, not cut: 40000 ticks become 32767, where a bare cast would give -25536 and the
    // weapon would seem ready at once.
    return static_cast<int16_t>(std::clamp<int32_t>(ticks, INT16_MIN, INT16_MAX));
}

uint8_t sideBitOf(uint32_t owner) {
    // An owner outside the table gets no side bit, and with it sees nothing.
    return owner < static_cast<uint32_t>(PLAYER_COUNT) ? playerSideBit[owner] : 0;
}

bool isEnemyOwner(uint32_t shotOwner, uint32_t targetOwner) {
    // Both owners are checked first because one indexes the table and the other is a shift count.
    // Only the shooter's mask is asked, not the target's.
    return shotOwner < static_cast<uint32_t>(PLAYER_COUNT) &&
           targetOwner < static_cast<uint32_t>(PLAYER_COUNT) &&
           ((playerEnemyMask[shotOwner] >> targetOwner) & 1u) != 0;
}

uint16_t& ammoCounter(uint16_t& ammo1, uint16_t& ammo2, const UnitDescShot& weaponDesc) {
    // Returns the counter itself, so the same choice of slot serves the ammunition test of an aim
    // and the spending after a shot.
    return weaponDesc.ammoSlot == 0 ? ammo1 : ammo2;
}

// Whether the cell of a point is seen by the sides; a point off the map is not seen.
bool pointSeenBy(int32_t x, int32_t y, uint8_t sideBit) {
    const int32_t cx = x >> CELL_SHIFT;
    const int32_t cy = y >> CELL_SHIFT;
    if (!isInsideMap(cx, cy))
        return false;
    return (mapGrid.cellVisibility[cellIndex(cx, cy)] & VISIBILITY_NOW_MASK & sideBit) != 0;
}

bool weaponChecksLine(const UnitDescShot& weaponDesc) {
    return weaponDesc.shot != nullptr && shotCheckStolb(weaponDesc.shot) != 0;
}

// The part every aim shares once the target point and distance are known.
struct AimCheck {
    int32_t fromX, fromY;    // the shooter position the aim is taken from
    int32_t ammo;            // the counter of the weapon's ammunition slot
    bool seen;               // the target (unit or cell) is seen by the shooting side
    bool unseenIsOutOfReach; // unit aims: an unseen target cannot be reached
    bool lineTest;           // not for air points
    int32_t rangeBonus, deadZoneBonus;
};

void finishAim(FireSolution& s, const AimCheck& check) {
    const UnitDescShot& weapon = *s.weaponDesc;
    s.direction = fireDirection(s.targetX - check.fromX, s.targetY - check.fromY);
    // Only the aim's own bits are rebuilt; whatever else the flags hold survives from one aim to
    // the next.
    uint8_t flags = s.flags & static_cast<uint8_t>(~FIRE_AIM_BITS);
    if (check.ammo < weapon.ammoPerShot)
        flags |= FIRE_NO_AMMO;
    if (!check.seen)
        flags |= FIRE_NOT_SEEN;
    // Summed in 64 bits so that a large bonus cannot overflow.
    const int64_t deadZone = int64_t{pairAt(weapon.deadzone, s.skill)} + check.deadZoneBonus;
    const int64_t range = int64_t{pairAt(weapon.range, s.skill)} + check.rangeBonus;
    // Both limits are inclusive: with a dead zone of 50 and a range of 200, distances 50 and 200
    // can be fired at, 49 and 201 cannot.
    if (s.distance < deadZone)
        flags |= FIRE_TOO_CLOSE;
    if ((!check.seen && check.unseenIsOutOfReach) || s.distance > range)
        flags |= FIRE_OUT_OF_REACH;
    // The line is tested only for a target still in reach, and a blocked line is reported with the
    // same flag as too great a distance.
    if (check.lineTest && (flags & FIRE_OUT_OF_REACH) == 0 && weaponChecksLine(weapon) &&
        lineOfSight(check.fromX, check.fromY, s.targetX, s.targetY) == 0)
        flags |= FIRE_OUT_OF_REACH;
    // FIRE_NOT_SEEN is left out on purpose of this test: an unseen point may be fired at, while an
    // unseen unit is already stopped by FIRE_OUT_OF_REACH.
    if ((flags & (FIRE_TOO_CLOSE | FIRE_OUT_OF_REACH | FIRE_NO_AMMO)) == 0)
        flags |= FIRE_MAY_FIRE;
    s.flags = flags;
}

void beginAim(FireSolution& s, int32_t weapon, int32_t skill, const UnitDescShot& weaponDesc) {
    s.weapon = weapon;
    s.skill = skill;
    // Only the address is kept, so the weapon description must outlive the shot fired from this
    // aim.
    s.weaponDesc = &weaponDesc;
    // Target, record and height of the previous aim are cleared here; the aims that need them set
    // them afterwards, so this call has to come first.
    s.target = nullptr;
    s.record = nullptr;
    s.height = 0;
}

// The ammunition counter and side of the shooting unit; without one (an aim outside the unit walk)
// nothing can be fired and nothing is seen.
struct ShooterView {
    int32_t ammo;
    uint8_t sideBit;
};
ShooterView shooterView(const UnitDescShot& weaponDesc) {
    Unit* shooter = walkCurrentUnit();
    // -1 rather than 0, because a weapon that uses 0 rounds per shot would pass the ammunition
    // test with 0.
    if (shooter == nullptr)
        return {.ammo = -1, .sideBit = 0};
    return {.ammo = ammoCounter(shooter->ammo1, shooter->ammo2, weaponDesc),
            .sideBit = sideBitOf(shooter->owner)};
}

// Which sound references are heard: forced ones everywhere, others where the local side sees the shooter.
void playIfAudible(const SoundRef& sound, uint8_t seenBy, int32_t x, int32_t y) {
    if (sound.scheme == nullptr)
        return;
    if (sound.forced == 0 && (seenBy & localSideMask()) == 0)
        return;
    SoundSystem::playAt(sound.scheme, x, y, sound.volume, sound.delay);
}

// The shared head of both fire operations: the new shot, filled from the solution, with its damage
// and target; null when the weapon has no shot description or the pool is empty.
Shot* makeShot(Unit& shooter) {
    const FireSolution& s = g_fireSolution;
    const UnitDescShot& weapon = *s.weaponDesc;
    if (weapon.shot == nullptr)
        return nullptr;
    // The shot's counter holds the delay in one byte.
    const auto delay = static_cast<uint8_t>(std::clamp<int32_t>(pairAt(weapon.delay, s.skill), 0, UINT8_MAX));
    // Taken before anything is spent, so when no shot is to be had the callers return with
    // ammunition, experience and timer untouched.
    Shot* shot = takeShot(weapon.shot, delay);
    if (shot == nullptr)
        return nullptr;
    shotAimFrom(weapon.shot, *shot, shooter, s.weapon);
    shot->damage = static_cast<uint16_t>(pairAt(weapon.damage, s.skill));
    // The shot keeps the target's id, not its address; a shot at a point carries SHOT_UNIT_NONE.
    shot->targetId = s.target != nullptr ? s.target->id : SHOT_UNIT_NONE;
    return shot;
}

void spend(uint16_t& counter, int32_t ammoPerShot) {
    // There is no test here: 1 round less 2 would wrap to 65535. Callers fire only on an aim that
    // did not report FIRE_NO_AMMO.
    counter = static_cast<uint16_t>(counter - static_cast<uint16_t>(ammoPerShot));
}

// Whether a shot at the solution's target earns experience: a shot at a point or at an enemy.
bool shotEarnsExperience(const Shot& shot) {
    const Unit* target = g_fireSolution.target;
    return target == nullptr || isEnemyOwner(shot.owner, target->owner);
}

// A scan candidate's share of the reach: 65536 at distance 0, 0 at the reach.
int64_t reachShare(int32_t reach, int32_t d) {
    // Needs a reach above 0 and a distance within it, which both searches check first. With a
    // reach of 200 and a distance of 50 it gives 150 * 65536 / 200 = 49152.
    return (int64_t{reach - d} << REACH_SCALE_SHIFT) / reach;
}

int32_t attackPreference(const Unit& unit, const Unit& candidate) {
    const int32_t type = candidate.desc->targetType;
    // A target type outside the table counts as preference 0; the candidate stays eligible.
    if (type < 0 || type >= ATTACK_PREF_COUNT)
        return 0;
    return unit.desc->attackPref[type];
}

void raiseCountdown(uint16_t& countdown, int64_t delay) {
    // The lower bound is the present value, so the countdown is never shortened: 30 stays 30 for a
    // delay of 20, and 70000 is held at 65535.
    countdown = static_cast<uint16_t>(std::clamp<int64_t>(delay, countdown, UINT16_MAX));
}

// Facing and half-width are in 32nds of a full turn; both are ignored when the limit is not
// active.
struct SectorLimit {
    bool active;
    int32_t facing;
    int32_t halfWidth;
};

// The shared body of the two ground searches.
bool chooseGroundTarget(uint16_t& countdown, Unit& unit, int32_t min, int32_t max, bool checkLine,
                        const SectorLimit& sector, Unit*& target, int32_t extra) {
    // Noted before a lost target is dropped, so replacing a lost target in the same call does not
    // count as a first find.
    const bool hadNone = target == nullptr;
    // A target that is no longer a visible enemy also zeroes the countdown, which makes the search
    // below run at once instead of after the remaining wait.
    if (target != nullptr && !target->isVisibleEnemyOf(unit.owner)) {
        target = nullptr;
        countdown = 0;
    }
    // Until the countdown has run out the held target stays as it is; the countdown is lowered by
    // the caller.
    if (countdown != 0)
        return false;
    const int32_t scanDelay = unit.desc->scanDelay;
    if (sector.active)
        raiseCountdown(countdown, int64_t{scanDelay} + syncDrawMasked(SECTOR_SCAN_JITTER));

    // `extra` widens the search past the weapon's own range; what is found there is marked down
    // further on.
    const int32_t reach =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{max} + extra, INT32_MIN, INT32_MAX));
    const int32_t px = unit.pixelX();
    const int32_t py = unit.pixelY();
    int64_t best = SCORE_NONE;
    Unit* chosen = nullptr;
    int32_t nearest = INT32_MAX;
    for (Unit* candidate = unitList; candidate != nullptr; candidate = candidate->nextUnit) {
        if (!candidate->isVisibleEnemyOf(unit.owner))
            continue;
        int32_t tx = 0, ty = 0, d = 0;
        candidate->aimPoint(px, py, tx, ty, d);
        // Taken before the reach, sector and line tests: each visible enemy counts for how soon to
        // look again, even one that cannot be chosen.
        nearest = std::min(nearest, d);
        // A reach of 0 or less finds nothing (and would divide by 0).
        if (reach <= 0 || d < min || d > reach)
            continue;
        const int64_t share = reachShare(reach, d);
        const int64_t preference = int64_t{attackPreference(unit, *candidate)} + PREFERENCE_BIAS;
        int64_t score = 0;
        if (sector.active) {
            // The mask wraps the difference and the fold takes the shorter way round: direction 30
            // against facing 1 gives 29, then 32 - 29 = 3.
            int32_t turn = (fireDirection(tx - px, ty - py) - sector.facing) & DIRECTION_MASK;
            if (turn > HALF_TURN)
                turn = DIRECTION_COUNT - turn;
            // The edge is excluded: a half-width of 1 admits only the exact facing, and 0 admits
            // nothing.
            if (turn >= sector.halfWidth)
                continue;
            // Turning costs up to half the score. A share of 49152 at turn 8 becomes 49152 * 24 /
            // 32 = 36864, and with preference 0 (256 after the bias) scores 18432.
            score = (((share * (DIRECTION_COUNT - turn)) >> 5) * preference) >> SCORE_SHIFT;
        } else {
            // The same share without a sector, at preference 0, scores 49152 * 256 / 512 = 24576.
            score = (preference * share) >> SCORE_SHIFT;
        }
        // The present target gets an eighth more, 24576 becoming 27648, so the unit does not
        // switch back and forth between nearly equal targets.
        if (candidate == target)
            score += score >> 3;
        // With max 200, reach 300 and distance 250 the score is 5461 - 10000 = -4539: it loses to
        // ordinary targets in range but is still chosen when alone.
        if (d > max)
            score -= BEYOND_MAX_PENALTY;
        // Strictly greater: of equal scores the one nearer the head of the list (the newer) stays.
        if (score > best && (!checkLine || lineOfSight(px, py, tx, ty) == 1)) {
            // The line of sight is worked out only for a candidate that would take the lead, not
            // for each one in reach.
            best = score;
            chosen = candidate;
        }
    }
    // Written even when nothing was found, so a held target that left the reach or the sector is
    // dropped here.
    target = chosen;

    int64_t delay = 0;
    // Near means within twice the reach. With no visible enemy `nearest` is still INT32_MAX, which
    // normally leads to the slower pace below.
    if (int64_t{nearest} <= 2 * int64_t{reach}) {
        unit.state &= static_cast<uint16_t>(~UNIT_NO_ENEMY_NEAR);
        delay = int64_t{scanDelay} + syncDrawMasked(NEAR_SCAN_JITTER);
    } else {
        unit.state |= UNIT_NO_ENEMY_NEAR;
        delay = 2 * int64_t{scanDelay} + syncDrawMasked(FAR_SCAN_JITTER);
    }
    // In a sector search the countdown already holds the first draw's delay, and the longer of the
    // two stands. Both draws must remain, or later synchronised draws would shift.
    raiseCountdown(countdown, delay);
    return hadNone && chosen != nullptr;
}
} // namespace

int32_t weaponValue(int32_t base, int32_t spread, int32_t skill) {
    // Skill is a fraction of 32768: base 100, spread 50 and skill 16384 give 100 + 25 = 125. The
    // product is taken in 64 bits, as spread times skill can exceed 32.
    return base + static_cast<int32_t>((int64_t{spread} * skill) >> SKILL_SHIFT);
}

int32_t fireDirection(int32_t dx, int32_t dy) {
    const double angle = mathAtan2(static_cast<double>(dy), static_cast<double>(dx));
    // The added full turn keeps the value positive, so that adding 0.5 and truncating rounds to
    // the nearest direction. Straight along negative y the angle is a quarter turn back, giving
    // 24.5 and so direction 24; along positive x, 32.5 is masked to 0.
    const double turns = 32.0 * (angle + 2.0 * MATH_PI) / (2.0 * MATH_PI) + 0.5;
    return static_cast<int32_t>(turns) & DIRECTION_MASK;
}

int32_t syncDraw() {
    // The shift keeps the sign, so the result lies in -32768..32767; a caller that wants a range
    // from 0 has to mask it.
    return static_cast<int32_t>(nextRandom(syncRandom)) >> DRAW_SHIFT;
}

int32_t localDraw() {
    // Drawn from a generator of its own, so effects that only one machine shows do not disturb the
    // synchronised sequence.
    return static_cast<int32_t>(nextRandom(localRandom)) >> DRAW_SHIFT;
}

void FireSolution::aimAtPoint(int32_t weapon, int32_t skill, int16_t x, int16_t y,
                              const UnitDescShot& weaponDesc) {
    FireSolution& s = g_fireSolution;
    beginAim(s, weapon, skill, weaponDesc);
    s.targetX = x;
    s.targetY = y;
    s.distance = octagonalDistance(s.targetX - s.shooterX, s.targetY - s.shooterY);
    const ShooterView shooter = shooterView(weaponDesc);
    // Being unseen is only reported here and does not stop the shot, so ground out of sight can be
    // shelled.
    finishAim(s, {.fromX = s.shooterX,
                  .fromY = s.shooterY,
                  .ammo = shooter.ammo,
                  .seen = pointSeenBy(s.targetX, s.targetY, shooter.sideBit),
                  .unseenIsOutOfReach = false,
                  .lineTest = true,
                  .rangeBonus = 0,
                  .deadZoneBonus = 0});
}

void FireSolution::aimAtAirPoint(int32_t weapon, int32_t skill, int32_t x, int32_t y, int32_t height,
                                 const UnitDescShot& weaponDesc) {
    FireSolution& s = g_fireSolution;
    beginAim(s, weapon, skill, weaponDesc);
    s.targetX = x;
    s.targetY = y;
    // Set after `beginAim`, which resets the height to 0.
    s.height = height;
    s.distance = octagonalDistance(s.targetX - s.shooterX, s.targetY - s.shooterY);
    // Sight and line of fire do not matter for a point in the air; ammunition, dead zone and range
    // alone decide.
    finishAim(s, {.fromX = s.shooterX,
                  .fromY = s.shooterY,
                  .ammo = shooterView(weaponDesc).ammo,
                  .seen = true,
                  .unseenIsOutOfReach = false,
                  .lineTest = false,
                  .rangeBonus = 0,
                  .deadZoneBonus = 0});
}

void FireSolution::aimAtUnit(int32_t weapon, int32_t skill, Unit& target, const UnitDescShot& weaponDesc) {
    FireSolution& s = g_fireSolution;
    beginAim(s, weapon, skill, weaponDesc);
    s.target = &target;
    // The target itself supplies the point to aim at and its distance, as seen from the shooter's
    // position.
    target.aimPoint(s.shooterX, s.shooterY, s.targetX, s.targetY, s.distance);
    const ShooterView shooter = shooterView(weaponDesc);
    finishAim(s, {.fromX = s.shooterX,
                  .fromY = s.shooterY,
                  .ammo = shooter.ammo,
                  .seen = (target.seenBy & shooter.sideBit) != 0,
                  .unseenIsOutOfReach = true,
                  .lineTest = true,
                  .rangeBonus = 0,
                  .deadZoneBonus = 0});
}

void FireSolution::aimFromRecord(int32_t weapon, int32_t fromX, int32_t fromY, Unit& target,
                                 SoldierRecord& record, const UnitDescShot& weaponDesc, int32_t rangeBonus,
                                 int32_t deadZoneBonus, bool influenced) {
    FireSolution& s = g_fireSolution;
    // The record's skill goes into the solution, so the shot's damage and delay and the later
    // reload follow the soldier, not the unit that carries him.
    beginAim(s, weapon, record.effectiveSkill(influenced), weaponDesc);
    s.target = &target;
    s.record = &record;
    target.aimPoint(fromX, fromY, s.targetX, s.targetY, s.distance);
    // The side is the shooting unit's (the vehicle or house the soldier fires from).
    const ShooterView shooter = shooterView(weaponDesc);
    // Ammunition comes from the record; outside the unit walk the side bit is 0, which makes the
    // target unseen and so out of reach.
    finishAim(s, {.fromX = fromX,
                  .fromY = fromY,
                  .ammo = ammoCounter(record.ammo1, record.ammo2, weaponDesc),
                  .seen = (target.seenBy & shooter.sideBit) != 0,
                  .unseenIsOutOfReach = true,
                  .lineTest = true,
                  .rangeBonus = rangeBonus,
                  .deadZoneBonus = deadZoneBonus});
}

Shot* FireSolution::fireShot(FireTimer& timer) {
    Unit* shooter = walkCurrentUnit();
    const UnitDescShot* weapon = g_fireSolution.weaponDesc;
    if (shooter == nullptr || weapon == nullptr)
        return nullptr;
    Shot* shot = makeShot(*shooter);
    if (shot == nullptr)
        return nullptr;
    spend(ammoCounter(shooter->ammo1, shooter->ammo2, *weapon), weapon->ammoPerShot);
    if (shotEarnsExperience(*shot))
        shooter->addExperience(pairAt(weapon->expa, shooter->experience));
    // Sound and flash start from the shot's own starting point. The reload uses the unit's
    // effective skill at this moment, not the skill stored with the aim.
    afterShot(timer, shooter->seenBy, shot->startX, shot->startY, g_fireSolution.direction,
              shooter->effectiveSkill(), *weapon);
    return shot;
}

Shot* FireSolution::fireShotFromRecord(FireTimer& timer) {
    Unit* shooter = walkCurrentUnit();
    SoldierRecord* record = g_fireSolution.record;
    const UnitDescShot* weapon = g_fireSolution.weaponDesc;
    // The record is null unless the last aim was `aimFromRecord`, so an ordinary aim cannot be
    // fired through here.
    if (shooter == nullptr || record == nullptr || weapon == nullptr)
        return nullptr;
    Shot* shot = makeShot(*shooter);
    if (shot == nullptr)
        return nullptr;
    spend(ammoCounter(record->ammo1, record->ammo2, *weapon), weapon->ammoPerShot);
    if (shotEarnsExperience(*shot)) {
        const int64_t skill = int64_t{record->skill} + pairAt(weapon->expa, g_fireSolution.skill);
        // The cap is itself held to what the 16-bit field can store. With skill 900, a gain of 200
        // and a cap of 1000, the record ends at 1000.
        const int64_t cap = std::min<uint32_t>(g_experienceCap, UINT16_MAX);
        record->skill = static_cast<uint16_t>(std::clamp<int64_t>(skill, 0, cap));
    }
    afterShot(timer, shooter->seenBy, shot->startX, shot->startY, g_fireSolution.direction,
              g_fireSolution.skill, *weapon);
    return shot;
}

uint8_t advanceBurst(FireTimer& timer, int32_t skill, const UnitDescShot& weaponDesc) {
    // A base of 0 means single shots: the spread is ignored, the burst counter is left alone and
    // no burst sound is asked for.
    if (weaponDesc.burstShots.base == 0) {
        timer.timer = toTimer(pairAt(weaponDesc.reloadTime, skill));
        return 0;
    }
    uint8_t sounds = 0;
    if (timer.burst == 0)
        sounds |= BURST_SOUND_START;
    timer.burst = static_cast<uint8_t>(timer.burst + 1);
    // For a burst of 3 the counter goes 1, 2, then back to 0: the first shot asks for the start
    // sound, the third for the end sound and the longer reload. A burst of 1 asks for both sounds
    // at once.
    if (timer.burst >= pairAt(weaponDesc.burstShots, skill)) {
        timer.burst = 0;
        sounds |= BURST_SOUND_END;
        timer.timer = toTimer(pairAt(weaponDesc.burstReloadTime, skill));
    } else {
        timer.timer = toTimer(pairAt(weaponDesc.reloadTime, skill));
    }
    return sounds;
}

void FireSolution::afterShot(FireTimer& timer, uint8_t seenBy, int32_t x, int32_t y, int32_t direction,
                             int32_t skill, const UnitDescShot& weaponDesc) {
    playIfAudible(weaponDesc.sound, seenBy, x, y);
    const AnimRef& flash = weaponDesc.animat;
    if (flash.animation != nullptr)
        spawnMuzzleFlash(*flash.animation, x + flash.dx, y + flash.dy, flash.dz, direction, flash.layer,
                         flash.standalone);
    // The timer is set here, after the shot exists, and tells which burst sounds follow the shot's
    // own sound.
    const uint8_t sounds = advanceBurst(timer, skill, weaponDesc);
    if ((sounds & BURST_SOUND_START) != 0)
        playIfAudible(weaponDesc.startBurstSound, seenBy, x, y);
    if ((sounds & BURST_SOUND_END) != 0)
        playIfAudible(weaponDesc.endBurstSound, seenBy, x, y);
}

uint16_t spawnMuzzleFlash(const Desc& animation, int32_t x, int32_t y, int32_t z, int32_t direction,
                          uint8_t layer, uint8_t standalone) {
    // Scales a 15-bit draw to a file index: a draw of 20000 with 4 files gives 80000 >> 15 = 2.
    // The local generator serves, as the flash is only for show.
    const int32_t file =
        static_cast<int32_t>((int64_t{localRand15()} * animatFileCount(animation)) >> SKILL_SHIFT);
    return spawnAnimat(animation, x, y, z, file, direction, layer, standalone);
}

uint16_t randomScanDelay(uint16_t& countdown) {
    // A random first wait spreads the searches of units that start together over different ticks.
    countdown = static_cast<uint16_t>(syncDrawMasked(START_SCAN_JITTER));
    return countdown;
}

bool chooseTargetInRange(uint16_t& countdown, Unit& unit, int32_t min, int32_t max, bool checkLine,
                         Unit*& target, int32_t extra) {
    return chooseGroundTarget(countdown, unit, min, max, checkLine,
                              {.active = false, .facing = 0, .halfWidth = 0}, target, extra);
}

bool chooseTargetInSector(uint16_t& countdown, Unit& unit, int32_t min, int32_t max, bool checkLine,
                          int32_t facing, int32_t halfWidth, Unit*& target, int32_t extra) {
    return chooseGroundTarget(countdown, unit, min, max, checkLine,
                              {.active = true, .facing = facing, .halfWidth = halfWidth}, target, extra);
}

void chooseAirTarget(uint16_t& countdown, Unit& unit, int32_t min, int32_t max, Avia*& plane, int32_t extra) {
    // Unlike the ground search, this one does not look at the held plane again before the
    // countdown ends.
    if (countdown != 0)
        return;
    // Set before the search and whatever its outcome; there is no slower pace when no plane is
    // near.
    raiseCountdown(countdown, int64_t{unit.desc->scanDelay} + syncDrawMasked(SECTOR_SCAN_JITTER));
    const int32_t reach =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{max} + extra, INT32_MIN, INT32_MAX));
    const int32_t px = unit.pixelX();
    const int32_t py = unit.pixelY();
    const uint32_t owner = unit.owner;
    // Starting at 0 makes the air search stricter than the ground search: a plane exactly at the
    // reach scores 0 and is not taken, nor is one whose score the penalty pushes below 0.
    int64_t best = 0;
    Avia* chosen = nullptr;
    for (Avia* candidate = AviaList::first(); candidate != nullptr; candidate = AviaList::next(*candidate)) {
        // Hit points and enmity decide; whether the plane is seen is not asked.
        if (AviaList::hitPoints(*candidate) == 0 || !isEnemyOwner(owner, AviaList::owner(*candidate)))
            continue;
        const auto dx = static_cast<int32_t>(px - AviaList::x(*candidate));
        const auto dy = static_cast<int32_t>(py - AviaList::y(*candidate));
        const int32_t d = octagonalDistance(dx, dy);
        if (reach <= 0 || d < min || d > reach)
            continue;
        // The share of the reach is the whole score: neither preference nor line of sight counts
        // for planes.
        int64_t score = reachShare(reach, d);
        if (candidate == plane)
            score += score >> 3;
        if (d > max)
            score -= BEYOND_MAX_PENALTY;
        if (score > best) {
            best = score;
            chosen = candidate;
        }
    }
    plane = chosen;
}

namespace {
struct WeaponReach {
    int32_t min, max;
    bool checkLine;
};
WeaponReach weaponReach(Unit& unit, const UnitDescShot& weaponDesc) {
    // Worked out anew for each search, so a change in the unit's effective skill alters its range
    // and dead zone with the next scan.
    const int32_t skill = unit.effectiveSkill();
    return {.min = pairAt(weaponDesc.deadzone, skill),
            .max = pairAt(weaponDesc.range, skill),
            .checkLine = weaponChecksLine(weaponDesc)};
}
} // namespace

bool chooseTargetForWeapon(uint16_t& countdown, Unit& unit, const UnitDescShot& weaponDesc, Unit*& target,
                           int32_t extra) {
    const WeaponReach r = weaponReach(unit, weaponDesc);
    return chooseTargetInRange(countdown, unit, r.min, r.max, r.checkLine, target, extra);
}

bool chooseTargetInSectorForWeapon(uint16_t& countdown, Unit& unit, const UnitDescShot& weaponDesc,
                                   int32_t facing, int32_t halfWidth, Unit*& target, int32_t extra) {
    const WeaponReach r = weaponReach(unit, weaponDesc);
    return chooseTargetInSector(countdown, unit, r.min, r.max, r.checkLine, facing, halfWidth, target, extra);
}

void FireTimer::countDown(int32_t reload) {
    // During a burst the timer runs on below 0; once it has been idle for `reload` ticks more, one
    // shot of the burst is given back. With timer 2, reload 3 and burst 2, the fifth call reaches
    // -3 and leaves timer 0, burst 1.
    if (burst != 0) {
        const int32_t pause = reload > 0 ? reload : 0;
        if (timer > -pause)
            --timer;
        if (timer <= -pause) {
            timer = 0;
            --burst;
        }
    } else if (timer > 0) {
        --timer;
    }
}
