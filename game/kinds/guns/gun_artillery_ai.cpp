// The artillery's target choice for the computer player: one walk over the unit list, behind the
// gun's fire-decision countdown. Each gun that chooses a unit marks it, so the guns that choose in the
// same period spread over the targets instead of all shelling the same one.
#include "game/kinds/guns/gun_ai.h"

#include "game/units/ai_marks.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/gun_desc.h"

#include <cstdint>

namespace {

constexpr int WEIGHT_SHIFT = 16;    // the nearest point of the window weighs 65536
constexpr int MOVING_SHIFT = 3;     // a moving unit weighs an eighth
constexpr int PREFERENCE_SHIFT = 9; // (preference + 256) / 512
constexpr int64_t PREFERENCE_BIAS = 256;
constexpr int64_t PREFERRED_ZONE_FACTOR = 4;
constexpr int64_t LEAST_WORTH_A_SALVO = 10; // a weight must exceed this

struct RangeWindow {
    int32_t min, max; // pixels
};

// The point weapon's window at the gun's skill.
RangeWindow rangeWindow(const GunUnit& gun, const UnitDescShot& weapon) {
    return {gun.skillValue(weapon.deadzone.base, weapon.deadzone.spread),
            gun.skillValue(weapon.range.base, weapon.range.spread)};
}

// The gun description's preference for the unit's target kind; none for a kind outside its table.
int64_t preferenceFor(const GunUnit& gun, const Unit& unit) {
    const int32_t type = unit.desc->targetType;
    return type >= 0 && type < ATTACK_PREF_COUNT ? gun.gunDesc().attackPref[type] : 0;
}

int64_t targetedCount(const Unit& unit) {
    return (unit.aiFlags & AIMARK_TARGETED_MASK) >> AIMARK_TARGETED_SHIFT;
}

// The unit's weight at `distance` inside a window whose far limit is positive.
int64_t weightOf(const GunUnit& gun, const Unit& unit, int32_t distance, RangeWindow window,
                 uint8_t preferredZone) {
    int64_t weight = (int64_t{window.max - distance} << WEIGHT_SHIFT) / window.max;
    if ((unit.state & UNIT_MOVING) != 0)
        weight >>= MOVING_SHIFT;
    weight >>= targetedCount(unit) / 2;
    weight = (weight * (preferenceFor(gun, unit) + PREFERENCE_BIAS)) >> PREFERENCE_SHIFT;
    if (unit.zone() == preferredZone)
        weight *= PREFERRED_ZONE_FACTOR;
    return weight;
}

void markTargeted(Unit& unit) {
    const uint32_t count = static_cast<uint32_t>(targetedCount(unit));
    if (count >= AIMARK_TARGETED_MAX)
        return;
    unit.aiFlags = (unit.aiFlags & ~AIMARK_TARGETED_MASK) | ((count + 1) << AIMARK_TARGETED_SHIFT);
}

} // namespace

bool chooseArtilleryTarget(GunUnit& gun, const UnitDescShot& pointWeapon, uint8_t preferredZone) {
    const RangeWindow window = rangeWindow(gun, pointWeapon);
    // A weapon that reaches nowhere has nothing to weigh against (and its weights would divide by 0).
    if (window.max <= 0)
        return false;
    const int32_t x = gun.pixelX();
    const int32_t y = gun.pixelY();
    Unit* best = nullptr;
    int64_t bestWeight = LEAST_WORTH_A_SALVO;
    int32_t bestX = 0, bestY = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (!unit->isVisibleEnemyOf(gun.owner))
            continue;
        int32_t px = 0, py = 0, distance = 0;
        unit->aimPoint(x, y, px, py, distance);
        if (distance < window.min || distance > window.max)
            continue;
        // A later unit of equal weight does not displace the one found first.
        const int64_t weight = weightOf(gun, *unit, distance, window, preferredZone);
        if (weight > bestWeight) {
            best = unit;
            bestWeight = weight;
            bestX = px;
            bestY = py;
        }
    }
    if (best == nullptr)
        return false;
    gun.queueOrderAt(ORDER_SALVO, static_cast<uint16_t>(bestX), static_cast<uint16_t>(bestY), nullptr);
    markTargeted(*best);
    return true;
}
