// What the emplacement answers about its gunner: groups and squads, the occupant list, his ammunition,
// the statistics and forces he counts in, whether he could board a unit, whose voice speaks, and the
// gunner place that vehicles carrying the emplacement reach for.
#include "game/kinds/emplacements/machine_unit.h"
#include "game/world/mission/players.h"

#include "game/flow/flow.h"
#include "game/units/order_pool.h"
#include "game/units/unit_container.h"
#include "game/view/view.h"
#include "game/world/desc/unit_desc.h"

namespace {
constexpr uint8_t FORCES_ANY_GROUP = 0xFF;
constexpr int32_t PERCENT = 100;

// Whether the gunner is on his way out: the running order or a queued one lets him out, or the
// interface has asked for it.
bool isGunnerLeaving(const MachineUnit& machine) {
    const uint32_t id = machine.gunner.id;
    if (machine.order == ORDER_LET_ONE_OUT)
        return true;
    for (uint16_t at = machine.orderQueue; at != ORDER_NODE_NONE;) {
        const OrderQueueNode* node = g_orderPool.node(at);
        if (node == nullptr)
            return false;
        if (node->order == ORDER_LET_ONE_OUT && node->argument2 == id)
            return true;
        at = node->next;
    }
    return InterfaceState::isOccupantPending(id);
}
} // namespace

bool MachineUnit::isInSelectionGroup(uint8_t group, bool includeOccupants) {
    if (Unit::isInSelectionGroup(group, includeOccupants))
        return true;
    return includeOccupants && hasGunner() && gunner.selectionGroup == group;
}

bool MachineUnit::isInSquad(uint8_t value) {
    return squad == value || (hasGunner() && gunner.squad == value);
}

void MachineUnit::listOccupants() {
    if (!hasGunner() || isGunnerLeaving(*this))
        return;
    OccupantInfo* list = InterfaceState::reserveOccupants(1);
    if (list == nullptr)
        return;
    gunner.toInfo(list[0], officerInfluence() != 0);
    list[0].link = 0;
    InterfaceState::setOccupantCount(1);
}

bool MachineUnit::canPassengersEnter(Unit* target) {
    return hasGunner() && canStoredSoldierBoard(gunner.desc, owner, target);
}

int32_t MachineUnit::groupAmmoPercent(int32_t weapon, int32_t& count, uint8_t group) {
    if (!hasGunner() || gunner.squad != group)
        return 0;
    const int32_t full = weapon == 0 ? gunner.desc->ammo1 : gunner.desc->ammo2;
    // A gunner whose kind carries nothing in the slot has no percentage to give.
    if (full <= 0)
        return 0;
    ++count;
    return (weapon == 0 ? gunner.ammo1 : gunner.ammo2) * PERCENT / full;
}

void MachineUnit::countIntoStats() {
    if (hasGunner())
        MissionStats::countManned(owner, gunner.squad, zone());
    MissionStats::countUnmanned(owner, squad);
}

void MachineUnit::addToForces(uint32_t player, uint8_t group) {
    if (!hasGunner() || (group != FORCES_ANY_GROUP && gunner.squad != group))
        return;
    // The emplacement stays: its gunner joins as a unit of its own.
    ForceList::addRecord(player, gunner, zone(), FORCE_SINGLE_UNIT);
}

int32_t MachineUnit::speechNation() {
    return hasGunner() ? gunner.desc->native : UNIT_SPEECH_NATION_NONE;
}

void MachineUnit::onUnitChangedSides(Unit* unit, uint32_t newOwner, uint16_t newId) {
    dropTargetIf(unit);
    CellUnit::onUnitChangedSides(unit, newOwner, newId);
}

void MachineUnit::forgetUnit(Unit* unit) {
    dropTargetIf(unit);
    CellUnit::forgetUnit(unit);
}

void MachineUnit::dropTargetIf(const Unit* unit) {
    // The next watch looks for another at once.
    if (unit == target) {
        target = nullptr;
        scanCountdown = 0;
    }
}

GunCrewRecord* emplacementGunner(Unit& emplacement) {
    auto* machine = dynamic_cast<MachineUnit*>(&emplacement);
    return machine != nullptr ? &machine->gunner : nullptr;
}
