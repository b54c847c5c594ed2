// The armour's computer-player think: "tank", "tank2", "samo" and "mzenit" hold zones (mode 5) or
// escort (mode 6) and answer a hit by attacking the ground nearby.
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

} // namespace

void GunVehicleUnit::armourThink(int32_t phase) {
    if (MissionGroup* group = aiGroupOf(*this); group != nullptr) {
        const FightingThink think{.unit = *this,
                                  .group = *group,
                                  .waits = {aiFlags, aiWaitAttack, aiWaitZoneMove, aiWaitRandomMove},
                                  .report = reportWeaponTargets,
                                  .disabled = disabled != 0,
                                  .phase = phase};
        if (group->mode == GROUP_MODE_ARMOUR_ZONES)
            fightingZoneBehaviour(think, aiZonesOf(*group));
        else if (group->mode == GROUP_MODE_ARMOUR_ESCORT)
            fightingEscortBehaviour(think);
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
