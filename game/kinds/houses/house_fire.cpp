// The garrison's fire: every rifleman with ammunition chooses the best visible enemy from his window
// and fires when his reload allows it; a shot toward the window's own direction lights the window.
#include "game/kinds/houses/house_local.h"

#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/land/land_dom.h"
#include "game/world/map/visibility.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
constexpr int32_t SCORE_NONE = -1;
constexpr int32_t SCORE_SHIFT = 9;
constexpr int32_t SCORE_SCALE = 65536;
// A preference of 0 still weighs 256, so nearness alone can decide; a preference of 256 doubles
// the score.
constexpr int32_t PREF_BASE = 256;
constexpr int32_t CURRENT_TARGET_BONUS_SHIFT = 4; // the current target scores one sixteenth more
constexpr uint32_t NEAR_JITTER = 15;
constexpr uint32_t FAR_JITTER = 31;
constexpr int32_t DIRECTIONS = 32;
constexpr int32_t HALF_TURN = 16;
constexpr int32_t WINDOW_STEP = 8;  // window direction x 8 is the direction a shot from it faces
constexpr int32_t WINDOW_ARC = 6;   // a shot less than this many steps off lights the window
constexpr int32_t RATE_SCALE = 256; // the countdown after a shot is at least 256 / rate
constexpr const char* PIERCE = "pierce";

int32_t hitTypeOf(const UnitDescShot& weapon) {
    const auto* shot = dynamic_cast<const ShotDesc*>(weapon.shot);
    return shot != nullptr ? shot->hitId : -1;
}

bool isPierce(const UnitDescShot& weapon) {
    const int32_t hit = hitTypeOf(weapon);
    // The index is checked against the loaded count and the table's capacity before the name is
    // read.
    return hit >= 0 && hit < miscTables.hitTypeCount && hit < HIT_TYPE_CAPACITY &&
           std::strcmp(miscTables.hitTypes[hit].name, PIERCE) == 0;
}

// One armed occupant during a scan. His skill, reach and place point are worked out once, so the
// loop over all units does not repeat that work for each enemy.
struct Shooter {
    int32_t place;
    const UnitDescShot* weapon;
    int32_t skill;
    int32_t minimum, maximum;
    int32_t x, y; // the place point
    int32_t bestScore;
    Unit* best;
};

// The score of a target at distance d for a shooter whose reach is [minimum, maximum].
int32_t scoreOf(const Shooter& shooter, const SoldierRecord& record, const Unit& target, int32_t distance) {
    // A reach of 0 is refused first, because the nearness below divides by it.
    if (shooter.maximum <= 0 || distance < shooter.minimum || distance > shooter.maximum)
        return SCORE_NONE;
    const int32_t type = target.desc->targetType;
    const int64_t pref = type >= 0 && type < ATTACK_PREF_COUNT ? record.desc->attackPref[type] : 0;
    // With a reach of 400 and a distance of 100 the nearness is 49152, and with preference 0 the
    // score is 24576. A target at the very edge scores 0, which still beats SCORE_NONE.
    const int64_t nearness = int64_t{shooter.maximum - distance} * SCORE_SCALE / shooter.maximum;
    return static_cast<int32_t>(
        std::clamp<int64_t>((nearness * (pref + PREF_BASE)) >> SCORE_SHIFT, 0, INT32_MAX));
}

// The shorter way round a circle of 32 directions, from 0 to 16: directions 30 and 2 differ by 28,
// which folds to 4.
int32_t foldedDifference(int32_t a, int32_t b) {
    int32_t d = (a - b) & (DIRECTIONS - 1);
    return d > HALF_TURN ? DIRECTIONS - d : d;
}
} // namespace

namespace house {

// Each call drops targets that can no longer be kept; the search through all units runs only when
// scanDelay has reached 0. The targets chosen here are what fireFromWindows shoots at.
void scanTargets(HouseUnit& unit) {
    Shooter shooters[HOUSE_UNIT_PLACES];
    int32_t count = 0;
    const bool officers = influenced(unit);
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
        const UnitDescShot* weapon = loadedWeapon(unit.occupants[p]);
        if (weapon == nullptr) {
            unit.targets[p] = nullptr;
            continue;
        }
        // Tested between scans as well, so an enemy who is out of sight does not stay a target
        // until the next one.
        if (unit.targets[p] != nullptr && !unit.targets[p]->isVisibleEnemyOf(unit.owner))
            unit.targets[p] = nullptr;
        // Armed occupants are packed together at the front, and place leads back to the real
        // position.
        Shooter& s = shooters[count++];
        s.place = p;
        s.weapon = weapon;
        s.skill = unit.occupants[p].effectiveSkill(officers);
        s.minimum = scaled(weapon->deadzone, s.skill);
        s.maximum = scaled(weapon->range, s.skill);
        placePoint(unit, p, s.x, s.y);
        s.bestScore = SCORE_NONE;
        s.best = nullptr;
    }
    if (count == 0 || unit.scanDelay > 0)
        return;
    int32_t nearest = INT32_MAX;
    int32_t longest = 0;
    for (int32_t k = 0; k < count; ++k)
        longest = std::max(longest, shooters[k].maximum);
    for (Unit* other = unitList; other != nullptr; other = other->nextUnit) {
        if (other == &unit || !other->isVisibleEnemyOf(unit.owner))
            continue;
        for (int32_t k = 0; k < count; ++k) {
            Shooter& s = shooters[k];
            const SoldierRecord& record = unit.occupants[s.place];
            // Enemies this weapon would barely hurt are passed over, and they do not count as near
            // for this shooter either.
            if (other->expectedDamage(hitTypeOf(*s.weapon), scaled(s.weapon->damage, s.skill)) <= 1)
                continue;
            int32_t tx = 0, ty = 0, distance = 0;
            other->aimPoint(s.x, s.y, tx, ty, distance);
            // Taken before the range test, so an enemy out of reach still keeps the house
            // watchful.
            nearest = std::min(nearest, distance);
            int32_t score = scoreOf(s, record, *other, distance);
            if (score == SCORE_NONE)
                continue;
            // A current target scoring 1600 counts as 1700, so a new one must be clearly better;
            // this keeps the aim from jumping between near equals.
            if (other == unit.targets[s.place])
                score += score >> CURRENT_TARGET_BONUS_SHIFT;
            if (score <= s.bestScore)
                continue;
            // The line of sight is checked last, only for a target that would become the best, and
            // only for shots that need it.
            if (shotCheckStolb(s.weapon->shot) != 0 && lineOfSight(s.x, s.y, tx, ty) != 1)
                continue;
            s.bestScore = score;
            s.best = other;
        }
    }
    for (int32_t k = 0; k < count; ++k) {
        const Shooter& s = shooters[k];
        const int32_t level = placeLevel(unit, s.place);
        // A piercing weapon between the first and the top floor keeps what it aims at.
        if (isPierce(*s.weapon) && level != 1 && level != unit.topLevel)
            continue;
        // A shooter who found nobody gets null here and so loses his old target.
        unit.targets[s.place] = s.best;
    }
    const int32_t scanDelay = std::max(unit.desc->scanDelay, 0);
    // With a longest reach of 300, a nearest enemy at 700 counts as far. INT32_MAX means that no
    // enemy was measured at all.
    if (nearest == INT32_MAX || int64_t{nearest} > 2 * int64_t{longest}) {
        unit.state |= UNIT_NO_ENEMY_NEAR;
        // With a scan delay of 20 the next scan comes after 40 to 71, against 20 to 35 when an
        // enemy is near. The random part spreads the scans of different houses.
        unit.scanDelay = static_cast<uint16_t>(2 * scanDelay + static_cast<int32_t>(draw() & FAR_JITTER));
    } else {
        unit.state &= static_cast<uint16_t>(~UNIT_NO_ENEMY_NEAR);
        unit.scanDelay = static_cast<uint16_t>(scanDelay + static_cast<int32_t>(draw() & NEAR_JITTER));
    }
}

// The aiming works through the shared g_fireSolution: the shooter's point is set first, then
// aimFromRecord runs, and only then are the flags and the direction read. Nothing else may use it
// in between.
void fireFromWindows(HouseUnit& unit) {
    const bool officers = influenced(unit);
    bool fired = false;
    for (int32_t p = 0; p < HOUSE_UNIT_PLACES; ++p) {
        SoldierRecord& record = unit.occupants[p];
        const UnitDescShot* weapon = loadedWeapon(record);
        if (weapon == nullptr || unit.targets[p] == nullptr || unit.reload[p].timer > 0)
            continue;
        int32_t x = 0, y = 0;
        placePoint(unit, p, x, y);
        g_fireSolution.shooterX = x;
        g_fireSolution.shooterY = y;
        FireSolution::aimFromRecord(p, x, y, *unit.targets[p], record, *weapon, 0, 0, officers);
        if ((g_fireSolution.flags & FIRE_MAY_FIRE) == 0)
            continue;
        const int32_t skill = record.effectiveSkill(officers);
        Shot* shot = FireSolution::fireShotFromRecord(unit.reload[p]);
        // No shot was made, so the occupant gets neither the countdown nor the window flash.
        if (shot == nullptr)
            continue;
        shotLaunch(weapon->shot, *shot, scaled(weapon->speed, skill), scaled(weapon->accuracy, skill),
                   scaled(weapon->range, skill), 1);
        // A rate of 0 would divide by nothing: it counts as 1.
        const int32_t rate = std::max(scaled(record.desc->fireFrameDelay, skill), 1);
        // A rate of 8 gives a countdown of at least 32; a longer one already in the timer stands.
        unit.reload[p].timer =
            static_cast<int16_t>(std::max<int32_t>(unit.reload[p].timer, RATE_SCALE / rate));
        // The house type describes only placeCount places, so a place beyond them takes direction
        // 0. A facing of 3 becomes direction 24.
        const int32_t window = p < placeCount(unit) ? unit.houseType().places[p].facing * WINDOW_STEP : 0;
        // A shot 5 steps off the window's direction still lights it, one 6 steps off does not.
        if (foldedDifference(g_fireSolution.direction, window) < WINDOW_ARC)
            unit.flash[p] = HOUSE_WINDOW_FLASH_TICKS;
        fired = true;
    }
    // Firing gives the garrison away to the sides that see the house; once after the loop is
    // enough for all the shots.
    if (fired)
        unit.knownBy |= sidesSeeing(unit);
}

} // namespace house
