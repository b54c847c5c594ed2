/*
 * Slowly changes the health of vehicles, mending those in a middle band and burning down those
 * below it. Both steps wait for the unit's own tick and then act through damageUnit with no owner.
 */
#include "game/units/vehicle_upkeep.h"

#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/mission/players.h"

namespace {
constexpr uint32_t PERIOD_MASK = 63;
constexpr int32_t QUARTER = 4;

bool isOwnTickOfPeriod(const Unit& unit) {
    // Unit 130 and tick 194 both leave 2, so they match.
    return (unit.id & PERIOD_MASK) == (g_unitTick & PERIOD_MASK);
}
} // namespace

void vehicleSelfRepairStep(Unit& unit) {
    if (!isOwnTickOfPeriod(unit))
        return;
    const int32_t maximum = unit.desc->health;
    const int32_t current = static_cast<int16_t>(unit.health);
    // Integer division sets the band: a maximum of 10 gives a quarter of 2, so health 2 to 7
    // qualifies.
    if (current >= maximum / QUARTER && current < maximum - maximum / QUARTER)
        damageUnit(unit, 1, 0, UNIT_OWNER_NOBODY);
}

void vehicleDecayStep(Unit& unit) {
    if (!isOwnTickOfPeriod(unit))
        return;
    const int32_t current = static_cast<int16_t>(unit.health);
    if (current > 0 && current < unit.desc->health / QUARTER)
        damageUnit(unit, -1, 0, UNIT_OWNER_NOBODY);
}
