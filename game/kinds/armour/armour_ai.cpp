// The armour's computer-player think: "tank", "tank2", "samo" and "mzenit" hold zones (mode 5) or
// escort (mode 6) and answer a hit by attacking the ground nearby. The armoured carrier holds zones
// with the same behaviour in its own modes (apc_ai.cpp).
#include "game/flow/mission_group.h"
#include "game/kinds/armour/armour_kinds.h"
#include "game/kinds/fighting_vehicle_ai.h"
#include "game/world/desc/unit_desc.h"

namespace {

// Weapon 1's target, and weapon 2's when it aims elsewhere: one target is counted once.
void reportWeaponTargets(Unit& unit, MissionGroup& group) {
    const auto& vehicle = static_cast<const GunVehicleUnit&>(unit);
    aiReportTarget(group, vehicle.targets[0]);
    if (vehicle.targets[1] != vehicle.targets[0])
        aiReportTarget(group, vehicle.targets[1]);
}

// The armour's fields and target report in the fighting vehicles' think.
FightingThink fightingThink(GunVehicleUnit& unit, MissionGroup& group, int32_t phase) {
    return {.unit = unit,
            .group = group,
            .waits = {unit.aiFlags, unit.aiWaitAttack, unit.aiWaitZoneMove, unit.aiWaitRandomMove},
            .report = reportWeaponTargets,
            .disabled = unit.disabled != 0,
            .phase = phase};
}

} // namespace

void GunVehicleUnit::armourZoneThink(MissionGroup& group, ZonePair zones, int32_t phase) {
    fightingZoneBehaviour(fightingThink(*this, group, phase), zones);
}

void GunVehicleUnit::armourThink(int32_t phase) {
    if (MissionGroup* group = aiGroupOf(*this); group != nullptr) {
        if (group->mode == GROUP_MODE_ARMOUR_ZONES)
            armourZoneThink(*group, aiZonesOf(*group), phase);
        else if (group->mode == GROUP_MODE_ARMOUR_ESCORT)
            fightingEscortBehaviour(fightingThink(*this, *group, phase));
    }
    // A vehicle its description keeps in place does not drive off under fire.
    if (canAttack() && desc->cannotMove == 0)
        (void)aiHitReaction(*this, FIGHTING_VEHICLE_AI);
}

void TankUnit::aiTick(int32_t phase) {
    armourThink(phase);
}

void Tank2Unit::aiTick(int32_t phase) {
    armourThink(phase);
}

void SamoUnit::aiTick(int32_t phase) {
    armourThink(phase);
}

void MzenitUnit::aiTick(int32_t phase) {
    armourThink(phase);
}
