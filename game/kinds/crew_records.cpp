/*
 * Applies the effects of hits to soldiers kept as records, and of a lost crew to its unit. Each
 * function changes just the unit or record passed in, except that moraleShotDelta only computes a
 * change, in the form shiftCrewMorale takes. New skill and morale are summed in 64 bits and
 * clamped before narrowing to 16.
 */
#include "game/kinds/crew_records.h"

#include "game/units/session_values.h"
#include "game/units/soldier_record.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
constexpr int32_t MORALE_BROKEN = -32767;
constexpr int32_t MORALE_TOP = 32767;
constexpr int32_t SKILL_SHIFT = 15;
constexpr int32_t EXPERIENCE_SHIFT = 8; // "expa_loosehp" is in 256ths
constexpr int32_t ABANDON_SCATTER = 2;  // cells around the weapon its crew run to
constexpr uint8_t ATTACK_MEMORY_TICKS = 64;
} // namespace

bool abandonUnderFire(Unit& unit) {
    // An order already queued blocks the abandonment, so repeated calls do not stack unloads.
    // Ammunition is not tested here.
    if (unit.attacker == nullptr || unit.attackerAge >= ATTACK_MEMORY_TICKS || unit.attackerDamage == 0 ||
        unit.orderQueue != ORDER_NODE_NONE)
        return false;
    // Starts from the unit's own cell because the search result is ignored.
    int32_t x = unit.cellX, y = unit.cellY;
    (void)randomCellNear(unit.cellX, unit.cellY, ABANDON_SCATTER, x, y);
    unit.queueOrderAt(ORDER_UNLOAD, static_cast<uint16_t>(x * CELL_PIXELS),
                      static_cast<uint16_t>(y * CELL_PIXELS), nullptr);
    return true;
}

void makeUnitOwnerless(Unit& unit) {
    if (unit.owner == UNIT_OWNER_NOBODY)
        return;
    if (findFreeUnitId(UNIT_OWNER_NOBODY) != UNIT_ID_NONE && changeUnitOwner(unit, UNIT_OWNER_NOBODY))
        return;
    // Without a renumbering, the other units are told first, with the id unchanged, and then the
    // unit itself.
    for (Unit* other = unitList; other != nullptr; other = other->nextUnit)
        other->onUnitChangedSides(&unit, UNIT_OWNER_NOBODY, unit.id);
    unit.onOwnerChanged(UNIT_OWNER_NOBODY);
}

void woundCrewRecord(SoldierRecord& record, int32_t damage) {
    record.health = static_cast<uint16_t>(std::max(record.health - damage, 0));
    const int32_t skill = record.effectiveSkill(false);
    const ValuePair& pair = record.desc->expaLoseHp;
    // Base 100, spread 50 and skill 16384 give 125 a point; 10 damage then gains 1250 >> 8 = 4.
    const int64_t perPoint = pair.base + ((int64_t{pair.spread} * skill) >> SKILL_SHIFT);
    const int64_t gain = std::max<int64_t>((perPoint * damage) >> EXPERIENCE_SHIFT, 1);
    record.skill =
        static_cast<uint16_t>(std::clamp<int64_t>(int64_t{record.skill} + gain, 0, g_experienceCap));
}

int32_t moraleShotDelta(const SoldierRecord& record, int32_t damage, int32_t shownMorale) {
    // Damage 30 against resistance 10 is felt as 20; against 40, as 0.
    const int32_t felt = std::max(damage - record.desc->moraleResist, 0);
    return shownMorale > record.desc->moraleRage ? felt : -felt;
}

void shiftCrewMorale(SoldierRecord& record, int32_t delta) {
    const int64_t changed = int64_t{record.morale} + delta;
    // The floor is applied last, so it wins over a lower moraleMax.
    const int64_t top = std::min<int64_t>(record.desc->moraleMax, MORALE_TOP);
    record.morale = static_cast<int16_t>(std::max<int64_t>(std::min(changed, top), MORALE_BROKEN));
}
