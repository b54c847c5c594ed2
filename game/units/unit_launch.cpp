// A unit sends off a shot of one of its weapons once the shot's delay is over.
#include "game/units/fire_solution.h"
#include "game/units/shot.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/desc.h"
#include "game/world/desc/unit_desc.h"

int32_t Unit::fireShotFromDesc(Shot& shot, const UnitDescShot& weapon, int32_t firstStep) {
    // The target may have moved during the delay: the shot flies to where it stands now.
    if (shot.targetId != SHOT_UNIT_NONE) {
        if (Unit* target = unitById(shot.targetId)) {
            int32_t x = 0;
            int32_t y = 0;
            int32_t distance = 0;
            target->aimPoint(pixelX(), pixelY(), x, y, distance);
            shot.targetX = static_cast<int16_t>(x);
            shot.targetY = static_cast<int16_t>(y);
        }
    }
    const int32_t skill = effectiveSkill();
    shotLaunch(shot.desc, shot, weaponValue(weapon.speed.base, weapon.speed.spread, skill),
               weaponValue(weapon.accuracy.base, weapon.accuracy.spread, skill),
               weaponValue(weapon.range.base, weapon.range.spread, skill), firstStep);
    return 1;
}
