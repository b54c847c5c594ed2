// What the crew do for the gun between fights: fetch ammunition from a crate nearby, mend light wounds
// and light damage, run when the gun is out of ammunition and under fire, and the figures' animation
// that goes with pushing, loading and carrying.
#include "game/kinds/crew_records.h"
#include "game/kinds/emplacements/crate_unit.h"
#include "game/kinds/guns/gun_unit.h"
#include "game/units/move_goal.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/gun_desc.h"
#include "game/world/map/map_queries.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr uint32_t CARE_PERIOD_MASK = 63;
constexpr int32_t PUSH_PHASE_DIVISOR = 16;
constexpr uint8_t LOADING_STEP[GUN_CREW] = {9, 7};
constexpr uint8_t LOADING_ANIMATION[GUN_CREW] = {GUN_CREW_LOADING_0, GUN_CREW_LOADING_1};
constexpr int32_t LOADING_SHOWN_MAX = 30; // ticks of a reload the loaders are shown for at most

int32_t pairValue(const Unit& unit, const ValuePair& pair) {
    return unit.skillValue(pair.base, pair.spread);
}

// Light wounds and light damage: from a quarter up to a quarter below the full value.
bool lightlyHurt(int32_t value, int32_t full) {
    return value >= full / 4 && value < full - full / 4;
}

bool outOfAmmunition(const GunUnit& gun) {
    const UnitDescShot& weapon = gun.gunDesc().weapon;
    if (weapon.ammoPerShot == AMMO_UNUSED)
        return false;
    const int32_t stock = weapon.ammoSlot == 0 ? gun.ammo1 : gun.ammo2;
    return stock < weapon.ammoPerShot;
}
} // namespace

void GunUnit::supplyFromCrate() {
    if (tower != nullptr || (state & UNIT_MOVING) != 0 || fireTimer.timer >= 1 || carryTimer > 0 ||
        ammo1 >= desc->ammo1)
        return;
    const int32_t cost = desc->reload1Cost;
    Unit* crate = findSupplyCrate(cellX, cellY, cost);
    if (crate == nullptr)
        return;
    fetchFromCrate(*this, *crate, carryTimer, carryDX, carryDY, fireTimer.timer);
}

bool GunUnit::abandonWhenHelpless() {
    return outOfAmmunition(*this) && abandonUnderFire(*this);
}

void GunUnit::maintenanceStep() {
    if ((g_unitTick & CARE_PERIOD_MASK) != (id & CARE_PERIOD_MASK))
        return;
    for (GunCrewRecord& member : crew)
        if (member.desc != nullptr && lightlyHurt(member.health, member.desc->health))
            ++member.health;
    if (lightlyHurt(static_cast<int16_t>(health), desc->health))
        ++health;
}

void GunUnit::animateCrew() {
    const GunDesc& d = gunDesc();
    if (deployCounter >= GUN_DEPLOY_MOVING && d.animateRun != 0) {
        const int32_t step = pairValue(*this, d.moveSpeed) / PUSH_PHASE_DIVISOR;
        for (GunCrewRecord& member : crew) {
            if (member.desc == nullptr)
                continue;
            member.marker = GUN_CREW_PUSHING;
            if (g_pathStatus == PATH_MOVING)
                member.secondByte = static_cast<uint8_t>(member.secondByte + step);
        }
    } else {
        const int32_t reload = pairValue(*this, d.weapon.reloadTime);
        const bool loading = fireTimer.timer >= std::min(reload / 4, LOADING_SHOWN_MAX);
        for (int32_t i = 0; i < GUN_CREW; ++i) {
            GunCrewRecord& member = crew[i];
            if (member.desc == nullptr)
                continue;
            member.marker = loading ? LOADING_ANIMATION[i] : GUN_CREW_STANDING;
            member.secondByte = loading ? static_cast<uint8_t>(member.secondByte + LOADING_STEP[i]) : 0;
        }
    }
    if (carryTimer >= 1) {
        GunCrewRecord& carrier = crew[crewCount() / 2];
        if (carrier.desc != nullptr) {
            carrier.marker = static_cast<uint8_t>(GUN_CREW_LOADING_0 + crewCount() / 2);
            carrier.secondByte = static_cast<uint8_t>(g_unitTick / 2);
        }
    }
}
