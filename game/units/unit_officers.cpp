// The rules by which officers lift the morale around them and medics heal the soldiers stored in a
// unit: one step each time the owner's tick calls them, all draws from the synchronised generator.
#include "engine/random/random.h"
#include "game/units/session_values.h"
#include "game/units/soldier_record.h"
#include "game/units/unit.h"
#include "game/units/unit_area.h"
#include "game/units/unit_container.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr int32_t MORALE_FLOOR = -32767;
constexpr int32_t MORALE_CEILING = 32767;
constexpr int32_t SKILL_ONE = 32768;      // Q15
constexpr uint16_t OFFICER_COUNTDOWN = 3; // officer ticks an influence lasts

// bits 16-30 of the next synchronised draw.
int32_t rand15() {
    return static_cast<int32_t>((nextRandom(syncRandom) >> 16) & 0x7FFF);
}

int32_t scaled(const ValuePair& pair, int32_t skill) {
    return pair.base + static_cast<int32_t>((int64_t{pair.spread} * skill) >> 15);
}

// A soldier description with an officer radius: the source of an influence, never moved by one.
bool isOfficerDesc(const UnitDesc& desc) {
    return desc.hasFlag(UDF_SOLDIER) && desc.officerRadius.base > 0;
}

// A unit's step under an officer: one point up while below both the level and the ceiling the
// description allows, otherwise one point down (a unit at the level too), never below the floor of a
// broken unit.
int32_t moraleStep(int32_t morale, int32_t level, int32_t moraleMax) {
    if (morale < level && morale < moraleMax)
        return morale + 1;
    return std::max(morale - 1, MORALE_FLOOR);
}
} // namespace

void healStoredSoldier(SoldierRecord& healer, SoldierRecord* const* candidates, int32_t count) {
    if (healer.desc == nullptr || healer.ammo2 == 0 || count <= 0)
        return;
    // A medic heals with its second weapon: its reload is the period, its damage the hit points.
    const UnitDescShot* kit = healer.desc->soldierWeapon2;
    if (kit == nullptr)
        return;
    const int32_t skill = healer.effectiveSkill(false);
    const int64_t period = scaled(kit->reloadTime, skill);
    if (int64_t{rand15()} * period >= SKILL_ONE)
        return;
    SoldierRecord& patient = *candidates[int64_t{rand15()} * count / SKILL_ONE];
    if (patient.desc == nullptr || patient.health >= patient.desc->health)
        return;
    const int64_t heal = scaled(kit->damage, skill);
    patient.health =
        static_cast<uint16_t>(std::clamp<int64_t>(int64_t{patient.health} + heal, 0, patient.desc->health));
    --healer.ammo2;
    const int64_t gain = scaled(kit->expa, healer.skill);
    healer.skill =
        static_cast<uint16_t>(std::clamp<int64_t>(int64_t{healer.skill} + gain, 0, g_experienceCap));
}

void applyOfficerInfluence(uint32_t owner, int32_t x, int32_t y, int32_t radius, int32_t level) {
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (unit->owner != owner || !unit->isAlive() || isOfficerDesc(*unit->desc))
            continue;
        if (octagonalDistance(unit->pixelX() - x, unit->pixelY() - y) > radius)
            continue;
        unit->morale = static_cast<int16_t>(moraleStep(unit->morale, level, unit->desc->moraleMax));
        unit->state = static_cast<uint16_t>((unit->state & ~UNIT_OFFICER_MASK) |
                                            (OFFICER_COUNTDOWN << UNIT_OFFICER_SHIFT));
    }
}

void applyOfficerInfluenceToStored(SoldierRecord& officer, SoldierRecord* records, int32_t count,
                                   bool selfRaise) {
    if (officer.desc == nullptr)
        return;
    if (selfRaise) {
        const int32_t ceiling = std::min(MORALE_CEILING, officer.desc->moraleMax);
        if (officer.morale < ceiling) {
            const int64_t raised = int64_t{officer.morale} + officer.desc->moraleAutoIncrease;
            officer.morale = static_cast<int16_t>(std::clamp<int64_t>(raised, MORALE_FLOOR, ceiling));
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        SoldierRecord& record = records[i];
        if (record.desc == nullptr || record.isOfficer())
            continue;
        // Toward the officer's morale: a record at its level stays, one at its ceiling rises no more.
        const int32_t moraleMax = record.desc->moraleMax;
        int32_t morale = record.morale;
        if (morale < officer.morale && morale < moraleMax)
            ++morale;
        else if (morale > officer.morale)
            --morale;
        record.morale = static_cast<int16_t>(std::min(morale, std::max(moraleMax, MORALE_FLOOR)));
    }
}
