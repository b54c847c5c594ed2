#pragma once
// Mission groups: a mission divides its units into 100 numbered groups (each unit's squad byte). The
// record of a group holds what the mission gave it (the computer player's mode and flags, leader
// groups, a zone pair with a cycle of waypoints, the settings under which it calls its owner's
// support), the census counters that MissionStats fills, and the accumulator of its units' targets.
// The mission scripts read and change groups through the operations below; the table is shared
// battle state, saved with the scripts and hashed into the world digest.
#include <cstdint>

class SaveIn;
class SaveOut;

constexpr int32_t MISSION_GROUP_COUNT = 100;
constexpr int32_t MISSION_GROUP_WAYPOINTS = 16;
constexpr int32_t MISSION_GROUP_ZONES = 65; // mannedInZone: zones 0..64
constexpr int32_t MISSION_GROUP_SIDES = 4;
constexpr uint8_t MISSION_GROUP_OWNER_NOBODY = 12;
// A support interval that never passes.
constexpr uint32_t SUPPORT_INTERVAL_NEVER = 0x7FFFFFFF;
// ticksSinceLastHit of a group none of whose units was ever hit.
constexpr uint32_t TICKS_SINCE_HIT_NEVER = 0x7FFFFFFF;
constexpr int32_t WAYPOINT_NONE = -1;

// The census quartet: the bits of a mask select which counters a count sums.
constexpr uint32_t CENSUS_MANNED = 1u << 0;
constexpr uint32_t CENSUS_UNMANNED = 1u << 1;
constexpr uint32_t CENSUS_SUPPORT_AVAILABLE = 1u << 2;
constexpr uint32_t CENSUS_ARRIVING = 1u << 3;

// The sum of the entries of a census quartet (manned, unmanned, support available, arriving) that
// the mask selects.
constexpr uint32_t censusSum(uint32_t mask, uint32_t manned, uint32_t unmanned, uint32_t supportAvailable,
                             uint32_t arriving) {
    return ((mask & CENSUS_MANNED) != 0 ? manned : 0) + ((mask & CENSUS_UNMANNED) != 0 ? unmanned : 0) +
           ((mask & CENSUS_SUPPORT_AVAILABLE) != 0 ? supportAvailable : 0) +
           ((mask & CENSUS_ARRIVING) != 0 ? arriving : 0);
}

// The group file the menu unpacks: 100 records of 28 bytes, group 0 first.
constexpr const char* MIS_GROUPS_FILE = "XCHNG\\TOGAME\\mis_groups";
constexpr uint32_t MIS_GROUP_FILE_RECORD_BYTES = 28;
// The group's record in the savegame's scripts section.
constexpr uint32_t MIS_GROUP_SAVE_RECORD_BYTES = 83;
// The log tag of the mission groups, statistics and scripts.
constexpr const char* MISSION_TAG = "MISSION";

struct MissionGroupWaypoint {
    uint8_t zoneA = 0;
    uint8_t zoneB = 0;
};

struct MissionGroup {
    uint8_t owner = MISSION_GROUP_OWNER_NOBODY; // 0..11, 12 nobody
    uint8_t mode = 0;                           // 0..15, read by the computer player
    uint32_t flags = 0;                         // 28 bits from the file
    uint8_t leaderGroups[2] = {};
    uint8_t zones[2] = {};
    uint32_t supportInterval = SUPPORT_INTERVAL_NEVER;
    uint16_t mannedThreshold = 0;
    uint32_t supportIntervalAbove = SUPPORT_INTERVAL_NEVER;
    uint32_t arrivalDelay = 0;
    uint8_t entryPoint = 0;
    uint8_t arrivalZone = 0;
    uint8_t arrivalHealth = 100; // 1..100
    uint8_t arrivalAmmo = 100;   // 0..100
    uint8_t arrivalSkill = 100;  // 0..100
    uint8_t arrivalMorale = 50;  // 0..100, 50 neutral
    uint32_t lastSupportTick = 0;
    // The accumulator of the units' targets over one 16-tick cycle; after phase 2, the mean cell.
    uint32_t targetCount = 0;
    int16_t targetX = 0;
    int16_t targetY = 0;
    uint8_t alarm = 0; // bit 0: a garrison of the group is under fire
    // The census (MissionStats::recount).
    uint16_t manned = 0;
    uint16_t unmanned = 0;
    uint16_t supportAvailable = 0;
    uint16_t arriving = 0;
    uint16_t mannedInZone[MISSION_GROUP_ZONES] = {};
    uint16_t mannedBySide[MISSION_GROUP_SIDES] = {};
    uint16_t unmannedBySide[MISSION_GROUP_SIDES] = {};
    uint16_t supportBySide[MISSION_GROUP_SIDES] = {};
    uint16_t arrivingBySide[MISSION_GROUP_SIDES] = {};
    MissionGroupWaypoint waypoints[MISSION_GROUP_WAYPOINTS] = {};
    int32_t waypointIndex = WAYPOINT_NONE;
    int32_t waypointCount = 0; // 0..16

    // The group's number: its index in g_missionGroups.
    int32_t number() const;

    // The state of a group that no file describes (network games): owner = number mod 12, never
    // calls support, full arrivals with neutral morale, no waypoints.
    void reset();
    // One 28-byte file record (percents clamped); owner nobody, no support call yet, no waypoints.
    void readFileRecord(const uint8_t (&record)[MIS_GROUP_FILE_RECORD_BYTES]);
    // The 83-byte savegame record (no census counters); load answers false once the read was refused
    // or a waypoint count or index lies outside the cycle.
    void saveRecord(SaveOut& out) const;
    [[nodiscard]] bool loadRecord(SaveIn& in);
    void clearCensus();

    void setMode(uint8_t value) { mode = value; }
    void setFlags(uint32_t value) { flags = value; }
    void setLeaderGroup(int32_t index, uint8_t group) { leaderGroups[index & 1] = group; }
    void setZone(int32_t index, uint8_t zone) { zones[index & 1] = zone; }

    // The per-tick step with phase = tick & 15: the accumulator's cycle and the support check.
    void update(uint32_t phase);
    // Sums of the census quartet entries the mask selects, of the group or of one side (0..3; any
    // other side counts 0).
    uint32_t count(uint32_t mask) const;
    uint32_t countBySide(uint32_t mask, int32_t side) const;
    // Ticks since the latest hit of a living unit in the group; TICKS_SINCE_HIT_NEVER without one.
    uint32_t ticksSinceLastHit() const;
    // Every player's ready support entries of the group arrive (the support lists' call).
    void callSupport(int32_t factor, int32_t entry, int32_t zone, int32_t health, int32_t ammo, int32_t skill,
                     int32_t morale, int32_t delay, int32_t minCount, int32_t maxCount) const;
    // The group's units pass to newOwner (the living ones lose their orders); owner = newOwner.
    void giveTo(uint32_t newOwner);
    // The cheapest member (of the rocket lorries only, when asked) gets order 30 at the pixel point.
    void orderAtPoint(int32_t x, int32_t y, bool rocketsOnly) const;
    // Up to maxCount plane units of the group that can take off with the value take off (order 23).
    void launchPlaneUnits(int32_t maxCount, int32_t value) const;
    // Every unit of the group that can go there heads for a cell of entry point e & 255 (order 40);
    // nothing for an entry point outside the map or beyond the 16 there are.
    void sendToEntryPoint(uint32_t entry) const;
    // Unit::adjustStat on every unit of the group.
    void adjustUnits(int32_t kind, bool raise, int32_t percent) const;
    // The mean ammunition percent of weapon k (0 first, 1 second) over the group's units, their
    // occupants and the cargo of flying planes; 0 with nothing counted.
    int32_t averageAmmoPercent(int32_t weapon) const;
    // The first tank of the group that can fire at the pixel point attacks the ground there.
    void tankAttackPoint(int32_t x, int32_t y) const;
    void addWaypoint(uint8_t zoneA, uint8_t zoneB);
    void nextWaypoint();
    void clearWaypoints();
};

extern MissionGroup g_missionGroups[MISSION_GROUP_COUNT];

// The group of a number; null outside 0..99.
MissionGroup* missionGroup(int32_t number);
// Every group reset (network games).
void resetMissionGroups();
// Reads the groups of a single-play mission from MIS_GROUPS_FILE. A missing or short file leaves the
// groups it lacks reset, and says so in the log; always true.
[[nodiscard]] bool loadMissionGroups();
// The groups' step of a tick: update(tick & 15) of every group, group 0 first.
void updateMissionGroups(uint32_t tick);
