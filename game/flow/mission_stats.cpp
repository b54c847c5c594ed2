// The statistics census: counters per owner, per mission group and per map zone, cleared and counted
// again from the unit list, the planes in the air, the arrivals and the support lists.
//
// The counters take only what names something: an owner above 12 counts nowhere, a group byte of 100
// or more counts in no group (the unit still counts for its owner and zone), a zone above 64 in no
// zone, and an owner whose side is not 0..3 (the neutral owner) in no side's array.
#include "game/flow/mission_stats.h"

#include "game/flow/flow.h"
#include "game/kinds/kinds.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <iterator>

PlayerStats g_playerStats[PLAYER_STATS_COUNT];

namespace {

// The four kinds of the census, each a counter of the owner, of the group and of the group's side.
enum class CensusKind : uint8_t { MANNED, UNMANNED, SUPPORT, ARRIVING };

bool isZone(int32_t zone) {
    return zone >= 0 && zone < MISSION_GROUP_ZONES;
}

bool isCountedOwner(uint32_t owner) {
    return owner < static_cast<uint32_t>(PLAYER_STATS_COUNT);
}

// The side of an owner's Player record; -1 for an owner on no side.
int32_t sideOf(uint32_t owner) {
    const uint8_t side = players[owner].side;
    return side < MISSION_GROUP_SIDES ? int32_t{side} : -1;
}

uint16_t& ownerCounter(PlayerStats& stats, CensusKind kind) {
    switch (kind) {
    case CensusKind::MANNED:
        return stats.manned;
    case CensusKind::UNMANNED:
        return stats.unmanned;
    case CensusKind::SUPPORT:
        return stats.supportAvailable;
    case CensusKind::ARRIVING:
        break;
    }
    return stats.arriving;
}

uint16_t& groupCounter(MissionGroup& group, CensusKind kind) {
    switch (kind) {
    case CensusKind::MANNED:
        return group.manned;
    case CensusKind::UNMANNED:
        return group.unmanned;
    case CensusKind::SUPPORT:
        return group.supportAvailable;
    case CensusKind::ARRIVING:
        break;
    }
    return group.arriving;
}

uint16_t (&groupSideCounters(MissionGroup& group, CensusKind kind))[MISSION_GROUP_SIDES] {
    switch (kind) {
    case CensusKind::MANNED:
        return group.mannedBySide;
    case CensusKind::UNMANNED:
        return group.unmannedBySide;
    case CensusKind::SUPPORT:
        return group.supportBySide;
    case CensusKind::ARRIVING:
        break;
    }
    return group.arrivingBySide;
}

// One of a kind for the owner, the group and the group's side; false for an owner outside the table.
bool countOne(CensusKind kind, uint32_t owner, uint8_t squad, MissionGroup*& group) {
    group = nullptr;
    if (!isCountedOwner(owner))
        return false;
    ++ownerCounter(g_playerStats[owner], kind);
    group = missionGroup(squad);
    if (group == nullptr)
        return true;
    ++groupCounter(*group, kind);
    const int32_t side = sideOf(owner);
    if (side >= 0)
        ++groupSideCounters(*group, kind)[side];
    return true;
}

} // namespace

uint32_t PlayerStats::count(uint32_t mask) const {
    return censusSum(mask, manned, unmanned, supportAvailable, arriving);
}

void MissionStats::clear() {
    for (MissionGroup& group : g_missionGroups)
        group.clearCensus();
    for (MapZone& zone : g_mapZones)
        std::fill(std::begin(zone.stats), std::end(zone.stats), 0);
    std::fill(std::begin(g_playerStats), std::end(g_playerStats), PlayerStats{});
}

void MissionStats::recount() {
    clear();
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if ((unit->state & UNIT_DEAD) == 0)
            unit->countIntoStats();
    AviaList::countIntoStats();
    // The arrivals on their way, then the support lists of players 0..11.
    countArrivals();
}

void MissionStats::countManned(uint32_t owner, uint8_t squad, int32_t zone) {
    MissionGroup* group = nullptr;
    if (!countOne(CensusKind::MANNED, owner, squad, group) || !isZone(zone))
        return;
    ++g_playerStats[owner].mannedInZone[zone];
    ++g_mapZones[zone].stats[owner];
    if (group != nullptr)
        ++group->mannedInZone[zone];
}

void MissionStats::countUnmanned(uint32_t owner, uint8_t squad) {
    MissionGroup* group = nullptr;
    (void)countOne(CensusKind::UNMANNED, owner, squad, group);
}

void MissionStats::countSupportAvailable(uint32_t owner, uint8_t squad) {
    MissionGroup* group = nullptr;
    (void)countOne(CensusKind::SUPPORT, owner, squad, group);
}

void MissionStats::countArriving(uint32_t owner, uint8_t squad) {
    MissionGroup* group = nullptr;
    (void)countOne(CensusKind::ARRIVING, owner, squad, group);
}

int32_t MissionStats::unitsInZone(uint32_t player, int32_t zone) {
    if (!isCountedOwner(player) || !isZone(zone))
        return 0;
    return g_playerStats[player].mannedInZone[zone];
}

MissionStats::PlayerCensus MissionStats::census(uint32_t player) {
    if (!isCountedOwner(player))
        return {};
    const PlayerStats& stats = g_playerStats[player];
    return {.manned = stats.manned,
            .unmanned = stats.unmanned,
            .supportAvailable = stats.supportAvailable,
            .arriving = stats.arriving};
}
