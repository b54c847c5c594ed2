// The eight force lists: what joins them from the map, what they count, their shape check and their
// part of the world digest. Placing them on the map is in force_list_place.cpp, their file in
// campaign_forces.cpp and their savegame part in force_list_save.cpp.
#include "game/flow/force_list.h"

#include "engine/log/debug_log.h"
#include "game/units/digest_sink.h"
#include "game/units/soldier_record.h"
#include "game/units/units.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {

// Each list newest last, so that joining the head is an append; the list order is the reverse.
std::vector<ForceRecord> g_forceLists[FORCE_LIST_COUNT];

// The group byte that Unit::addToForces takes for "any group".
constexpr uint8_t ANY_GROUP_BYTE = 0xFF;

bool isListIndex(uint32_t player) {
    return player < static_cast<uint32_t>(FORCE_LIST_COUNT);
}

uint8_t groupByte(int32_t group) {
    return group < 0 ? ANY_GROUP_BYTE : static_cast<uint8_t>(group);
}

// Joins the head of the player's list; a full list takes nothing more.
void prepend(uint32_t player, const ForceRecord& record) {
    std::vector<ForceRecord>& list = g_forceLists[player];
    if (list.size() >= FORCE_LIST_ROOM) {
        logf("%s: the forces of player %u are full; a %s stays behind\n", FORCES_TAG, player,
             record.desc->name);
        return;
    }
    list.push_back(record);
}

bool isOccupantRecord(const ForceRecord& record) {
    return record.crewCount == FORCE_OCCUPANT && record.passengerCount == FORCE_OCCUPANT;
}

} // namespace

size_t ForceList::recordCount(uint32_t player) {
    return isListIndex(player) ? g_forceLists[player].size() : 0;
}

const ForceRecord& ForceList::recordAt(uint32_t player, size_t index) {
    const std::vector<ForceRecord>& list = g_forceLists[player];
    return list[list.size() - 1 - index];
}

std::vector<ForceRecord> ForceList::copyRecords(uint32_t player) {
    if (!isListIndex(player))
        return {};
    const std::vector<ForceRecord>& list = g_forceLists[player];
    return {list.rbegin(), list.rend()};
}

void ForceList::assign(uint32_t player, std::span<const ForceRecord> records) {
    if (isListIndex(player))
        g_forceLists[player].assign(records.rbegin(), records.rend());
}

void ForceList::clearAll() {
    for (std::vector<ForceRecord>& list : g_forceLists) {
        list.clear();
        list.shrink_to_fit();
    }
}

void ForceList::clear(uint32_t player) {
    if (isListIndex(player))
        g_forceLists[player].clear();
}

const char* ForceList::checkShape(std::span<const ForceRecord> records) {
    for (size_t i = 0; i < records.size(); ++i) {
        const ForceRecord& record = records[i];
        if (isOccupantRecord(record))
            continue;
        if (record.crewCount < 0 || record.passengerCount < 0)
            return "a record's crew and passenger counts are neither both -1 nor both at least 0";
        const size_t claimed =
            size_t{static_cast<uint32_t>(record.crewCount)} + static_cast<uint32_t>(record.passengerCount);
        if (claimed > records.size() - 1 - i)
            return "a unit claims more occupants than records follow it";
        for (size_t k = 1; k <= claimed; ++k)
            if (!isOccupantRecord(records[i + k]))
                return "a unit claims a record that is not an occupant";
    }
    return nullptr;
}

void ForceList::addUnit(uint32_t player, const Unit& unit) {
    if (!isListIndex(player) || unit.desc == nullptr)
        return;
    prepend(player, ForceRecord{.desc = unit.desc,
                                .health = unit.health,
                                .ammo1 = unit.ammo1,
                                .ammo2 = unit.ammo2,
                                .experience = unit.experience,
                                .morale = unit.morale,
                                .group = unit.squad,
                                .zone = static_cast<uint8_t>(unit.zone()),
                                .crewCount = unit.container.crewCount,
                                .passengerCount = unit.container.passengerCount});
}

void ForceList::addRecord(uint32_t player, const SoldierRecord& record, int32_t zone, int32_t count) {
    if (!isListIndex(player) || record.desc == nullptr)
        return;
    // A stored soldier carries nobody: it is an occupant or a unit of its own.
    const int32_t counts = count == FORCE_OCCUPANT ? FORCE_OCCUPANT : FORCE_SINGLE_UNIT;
    prepend(player, ForceRecord{.desc = record.desc,
                                .health = record.health,
                                .ammo1 = record.ammo1,
                                .ammo2 = record.ammo2,
                                .experience = static_cast<uint16_t>(record.baseSkill(false)),
                                .morale = record.morale,
                                .group = record.squad,
                                .zone = static_cast<uint8_t>(zone),
                                .crewCount = counts,
                                .passengerCount = counts});
}

int32_t ForceList::unitCount(uint32_t player) {
    if (!isListIndex(player))
        return 0;
    int32_t count = 0;
    for (const ForceRecord& record : g_forceLists[player])
        if (record.isUnit())
            count += 1 + std::max(record.passengerCount, 0);
    return count;
}

void ForceList::collectGroup(uint32_t player, int32_t group, int32_t zone) {
    if (!isListIndex(player))
        return;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->isAlive() && (zone == -1 || unit->zone() == zone))
            unit->addToForces(player, groupByte(group));
}

void ForceList::collectSide(uint32_t player, int32_t side) {
    if (!isListIndex(player))
        return;
    // Only the living join: a wreck or a body carried to the next mission would come back whole.
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->owner < PLAYER_COUNT && players[unit->owner].side == side && unit->isAlive())
            unit->addToForces(player, ANY_GROUP_BYTE);
}

void ForceList::digest(DigestSink& sink) {
    // Forces with no record at all add nothing, so that the digests of battles recorded before forces
    // were kept stay what they were; any record adds every list's count.
    bool any = false;
    for (const std::vector<ForceRecord>& list : g_forceLists)
        any = any || !list.empty();
    if (!any)
        return;
    for (uint32_t player = 0; player < static_cast<uint32_t>(FORCE_LIST_COUNT); ++player) {
        const size_t count = recordCount(player);
        sink.add(count, 4);
        for (size_t i = 0; i < count; ++i) {
            const ForceRecord& record = recordAt(player, i);
            sink.addDesc(record.desc);
            for (const uint16_t value : {record.health, record.ammo1, record.ammo2, record.experience})
                sink.add(value, 2);
            sink.add(static_cast<uint16_t>(record.morale), 2);
            sink.add(record.group, 1);
            sink.add(record.zone, 1);
            sink.add(static_cast<uint32_t>(record.crewCount), 4);
            sink.add(static_cast<uint32_t>(record.passengerCount), 4);
        }
    }
}
