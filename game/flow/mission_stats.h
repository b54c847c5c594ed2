#pragma once
// The mission statistics: a census of the forces on the map, rebuilt from scratch when the mission
// starts and every 64 ticks. It counts units per owner (PlayerStats), per mission group and per map
// zone (MapZone::stats), in four kinds: manned units, units without anyone aboard, support entries
// waiting in the support lists and units of arrivals still on the way. Between two recounts nothing
// else writes the counters; the scripts, the groups' support check and the computer player read them.
#include "game/flow/mission_group.h"

#include <cstdint>

constexpr int32_t PLAYER_STATS_COUNT = 13; // owners 0..12

struct PlayerStats {
    uint16_t manned = 0;
    uint16_t unmanned = 0;
    uint16_t supportAvailable = 0;
    uint16_t arriving = 0;
    uint16_t mannedInZone[MISSION_GROUP_ZONES] = {};

    // The sum of the quartet entries that the mask selects.
    uint32_t count(uint32_t mask) const;
};

extern PlayerStats g_playerStats[PLAYER_STATS_COUNT];

namespace MissionStats {
// Clears every counter (groups, zones, owners) and counts the living units, the flying planes, the
// arrivals and the support lists again.
void recount();
// Clears every counter without counting (the start of a session).
void clear();
// One manned unit or occupant of an owner, mission group and map zone. The counts take only what
// names something: an owner above 12 counts nowhere, a group above 99 in no group, a zone above 64 in
// no zone, an owner on no side (the neutral owner) in no side's array.
void countManned(uint32_t owner, uint8_t squad, int32_t zone);
// One unit without crew and passengers of an owner and mission group.
void countUnmanned(uint32_t owner, uint8_t squad);
// One support entry of an owner's list assigned to a group; one unit of an owner's arrival on its way.
void countSupportAvailable(uint32_t owner, uint8_t squad);
void countArriving(uint32_t owner, uint8_t squad);
// The census count of a player's manned units in a map zone (0 outside the tables).
int32_t unitsInZone(uint32_t player, int32_t zone);
// A player's census: manned units and occupants, units without anyone, support that may be called,
// support units arriving.
struct PlayerCensus {
    int32_t manned;
    int32_t unmanned;
    int32_t supportAvailable;
    int32_t arriving;
};
PlayerCensus census(uint32_t player);
} // namespace MissionStats
