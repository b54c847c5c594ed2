// What the gun answers about its crew: groups and squads, the occupant list, ammunition, supply, the
// statistics and forces they count in, whether they could board a unit, and whose voice speaks.
#include "game/flow/flow.h"
#include "game/kinds/guns/gun_unit.h"
#include "game/units/unit_action.h"
#include "game/view/view.h"
#include "game/world/desc/gun_desc.h"

namespace {
constexpr uint8_t FORCES_ANY_GROUP = 0xFF;
constexpr int32_t SUPPLY_NOW = 3;
constexpr int32_t SUPPLY_LATER = 2;

// Whether the record is on its way out: the current order lets its place out, or a queued order
// names its record id.
bool isLeaving(const GunUnit& gun, const GunCrewRecord& member, int32_t index) {
    if (gun.order == ORDER_UNLOAD_ONE && static_cast<int32_t>(gun.orderPoint & 0xFFFF) == index)
        return true;
    for (uint16_t at = gun.orderQueue; at != ORDER_NODE_NONE;) {
        const OrderQueueNode* node = g_orderPool.node(at);
        if (node == nullptr)
            break;
        if (node->order == ORDER_UNLOAD_ONE && node->argument2 == member.id)
            return true;
        at = node->next;
    }
    return false;
}
} // namespace

bool GunUnit::isInSelectionGroup(uint8_t group, bool includeOccupants) {
    if (selectionGroup == group)
        return true;
    if (!includeOccupants)
        return false;
    for (const GunCrewRecord& member : crew)
        if (member.desc != nullptr && member.selectionGroup == group)
            return true;
    return false;
}

bool GunUnit::isInSquad(uint8_t value) {
    if (squad == value)
        return true;
    for (const GunCrewRecord& member : crew)
        if (member.desc != nullptr && member.squad == value)
            return true;
    return false;
}

void GunUnit::setSquad(uint8_t value) {
    for (GunCrewRecord& member : crew)
        if (member.desc != nullptr)
            member.squad = value;
    Vehicle::setSquad(value);
}

void GunUnit::listOccupants() {
    if (gunDesc().stock == 0)
        return;
    OccupantInfo* list = InterfaceState::reserveOccupants(GUN_CREW);
    if (list == nullptr)
        return;
    const bool influenced = officerInfluence() != 0;
    int32_t n = 0;
    for (int32_t i = 0; i < GUN_CREW; ++i) {
        const GunCrewRecord& member = crew[i];
        if (member.desc == nullptr || isLeaving(*this, member, i))
            continue;
        bool listed = false;
        for (int32_t k = 0; k < n; ++k)
            listed = listed || list[k].id == member.id;
        if (listed)
            continue;
        member.toInfo(list[n], influenced);
        list[n].link = 0;
        ++n;
    }
    InterfaceState::setOccupantCount(n);
}

bool GunUnit::canPassengersEnter(Unit* target) {
    if (target == nullptr)
        return false;
    for (const GunCrewRecord& member : crew) {
        if (member.desc == nullptr)
            continue;
        // A probe soldier of the member's kind, never registered, asks the question the member would.
        Unit* probe = member.desc->createUnit();
        if (probe == nullptr)
            continue;
        probe->desc = member.desc;
        probe->state &= static_cast<uint16_t>(~UNIT_DEAD);
        probe->owner = owner;
        const bool can =
            probe->canDoAction(ACTION_GO_INTO, target->cellX, target->cellY, target) != ACTION_IMPOSSIBLE &&
            target->canDoAction(ACTION_PICK_UP, probe->cellX, probe->cellY, probe) != ACTION_IMPOSSIBLE;
        delete probe;
        if (can)
            return true;
    }
    return false;
}

int32_t GunUnit::groupAmmoPercent(int32_t weapon, int32_t& count, uint8_t group) {
    int32_t sum = 0;
    for (const GunCrewRecord& member : crew) {
        if (member.desc == nullptr || member.squad != group)
            continue;
        const int32_t full = weapon == 0 ? member.desc->ammo1 : member.desc->ammo2;
        // A member whose kind carries nothing in the slot has no percentage to give.
        if (full <= 0)
            continue;
        ++count;
        sum += (weapon == 0 ? member.ammo1 : member.ammo2) * 100 / full;
    }
    return sum;
}

// While towed the crew ride as the tower's passengers and are counted there; the gun's crew places
// only remember who will come back when it is put down.
void GunUnit::countIntoStats() {
    const int32_t where = zone();
    if (tower == nullptr)
        for (const GunCrewRecord& member : crew)
            if (member.desc != nullptr)
                MissionStats::countManned(owner, member.squad, where);
    MissionStats::countUnmanned(owner, squad);
}

void GunUnit::addToForces(uint32_t player, uint8_t group) {
    // A towed gun's crew join the forces as the tower's passengers.
    if (tower != nullptr)
        return;
    // The gun itself stays: each crew member joins as a unit of its own.
    const int32_t where = zone();
    for (const GunCrewRecord& member : crew)
        if (member.desc != nullptr && (group == FORCES_ANY_GROUP || member.squad == group))
            ForceList::addRecord(player, member, where, FORCE_SINGLE_UNIT);
}

int32_t GunUnit::supplyNeed(Unit* supplier, int32_t& priority) {
    const int32_t need = Vehicle::supplyNeed(supplier, priority);
    return need == SUPPLY_NOW && fireTimer.timer > 1 ? SUPPLY_LATER : need;
}

int32_t GunUnit::speechNation() {
    for (const GunCrewRecord& member : crew)
        if (member.desc != nullptr)
            return member.desc->native;
    return UNIT_SPEECH_NATION_NONE;
}
