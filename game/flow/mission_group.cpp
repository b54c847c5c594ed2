// The mission groups' table: the state a group starts from (reset, or a record of the mission's group
// file), the per-tick step with the target accumulator's cycle and the support check, the census sums,
// the waypoint cycle and the group's savegame record. The orders a group gives its units are in
// mission_group_orders.cpp.
#include "game/flow/mission_group.h"

#include "engine/bytes/byte_reader.h"
#include "engine/file/file_stream.h"
#include "engine/log/debug_log.h"
#include "game/flow/savegame.h"
#include "game/session/session.h"
#include "game/world/map/entry_points.h"
#include "game/world/map/map_zones.h"

#include <algorithm>
#include <functional>
#include <iterator>

MissionGroup g_missionGroups[MISSION_GROUP_COUNT];

namespace {

constexpr uint32_t MODE_MASK = 15;
constexpr int FLAGS_SHIFT = 4;
constexpr uint32_t OWNER_CYCLE = 12; // a reset group belongs to its number modulo 12
constexpr uint8_t PERCENT_MOST = 100;
constexpr uint8_t HEALTH_LEAST = 1;
constexpr uint8_t FULL_PERCENT = 100;
constexpr uint8_t NEUTRAL_MORALE = 50;
constexpr uint32_t PHASE_CLEAR_TARGETS = 0;
constexpr uint32_t PHASE_MEAN_TARGETS = 2;
constexpr uint32_t PHASE_SUPPORT_CHECK = 9;
constexpr uint32_t PHASE_MASK = 15;
// What the group passes to its own support call: every ready entry at once, as many as there are.
constexpr int32_t SUPPORT_FACTOR_NOW = 0;
constexpr int32_t SUPPORT_COUNT_LEAST = 0;
constexpr int32_t SUPPORT_COUNT_MOST = 32767;

uint8_t clampPercent(uint8_t value, uint8_t least) {
    return std::clamp<uint8_t>(value, least, PERCENT_MOST);
}

// A byte of the group file that names a zone, a group or an entry point the mission does not have:
// the byte is kept (it names nothing wherever it is used), and the designer learns of it.
void noteUnknownName(int32_t group, const char* what, uint32_t value, uint32_t most) {
    if (value > most)
        logf("%s: group %d of mis_groups names %s %u, which does not exist; it names nothing\n", MISSION_TAG,
             group, what, value);
}

void checkNames(const MissionGroup& group) {
    const int32_t number = group.number();
    for (const uint8_t zone : group.zones)
        noteUnknownName(number, "zone", zone, MAP_ZONE_LAST);
    for (const uint8_t leader : group.leaderGroups)
        noteUnknownName(number, "leader group", leader, MISSION_GROUP_COUNT - 1);
    noteUnknownName(number, "entry point", group.entryPoint, ENTRY_POINT_COUNT - 1);
    noteUnknownName(number, "arrival zone", group.arrivalZone, MAP_ZONE_LAST);
}

// Reads as much of the file as there is, up to the 100 records; the number of bytes read.
uint32_t readGroupFile(uint8_t (&bytes)[MISSION_GROUP_COUNT * MIS_GROUP_FILE_RECORD_BYTES], bool& found) {
    FileStream file;
    found = file.open(MIS_GROUPS_FILE, OPEN_READ) != 0;
    if (!found)
        return 0;
    return file.readUpTo(bytes, sizeof bytes);
}

void writeWaypoints(SaveOut& out, const MissionGroupWaypoint (&waypoints)[MISSION_GROUP_WAYPOINTS]) {
    for (const MissionGroupWaypoint& waypoint : waypoints) {
        out.u8(waypoint.zoneA);
        out.u8(waypoint.zoneB);
    }
}

} // namespace

int32_t MissionGroup::number() const {
    // std::less orders pointers into different objects too: a record outside the table has no number.
    const std::less<const MissionGroup*> before;
    if (before(this, std::begin(g_missionGroups)) || !before(this, std::end(g_missionGroups)))
        return -1;
    return static_cast<int32_t>(this - std::begin(g_missionGroups));
}

void MissionGroup::reset() {
    const int32_t index = number();
    owner = index >= 0 ? static_cast<uint8_t>(static_cast<uint32_t>(index) % OWNER_CYCLE)
                       : MISSION_GROUP_OWNER_NOBODY;
    mode = 0;
    flags = 0;
    std::fill(std::begin(leaderGroups), std::end(leaderGroups), uint8_t{0});
    std::fill(std::begin(zones), std::end(zones), uint8_t{0});
    supportInterval = SUPPORT_INTERVAL_NEVER;
    mannedThreshold = 0;
    supportIntervalAbove = SUPPORT_INTERVAL_NEVER;
    arrivalDelay = 0;
    entryPoint = 0;
    arrivalZone = 0;
    arrivalHealth = FULL_PERCENT;
    arrivalAmmo = FULL_PERCENT;
    arrivalSkill = FULL_PERCENT;
    arrivalMorale = NEUTRAL_MORALE;
    lastSupportTick = 0;
    clearWaypoints();
}

void MissionGroup::readFileRecord(const uint8_t (&record)[MIS_GROUP_FILE_RECORD_BYTES]) {
    ByteReader in(record, sizeof record);
    const uint32_t word = in.readU32();
    mode = static_cast<uint8_t>(word & MODE_MASK);
    flags = word >> FLAGS_SHIFT;
    zones[0] = in.readU8();
    zones[1] = in.readU8();
    leaderGroups[0] = in.readU8();
    leaderGroups[1] = in.readU8();
    entryPoint = in.readU8();
    arrivalZone = in.readU8();
    arrivalDelay = in.readU32();
    supportInterval = in.readU32();
    mannedThreshold = in.readU16();
    supportIntervalAbove = in.readU32();
    arrivalHealth = clampPercent(in.readU8(), HEALTH_LEAST);
    arrivalAmmo = clampPercent(in.readU8(), 0);
    arrivalSkill = clampPercent(in.readU8(), 0);
    arrivalMorale = clampPercent(in.readU8(), 0);
    owner = MISSION_GROUP_OWNER_NOBODY;
    lastSupportTick = 0;
    clearWaypoints();
}

void MissionGroup::saveRecord(SaveOut& out) const {
    out.u8(owner);
    out.u8(mode);
    out.u32(flags);
    out.u8(leaderGroups[0]);
    out.u8(leaderGroups[1]);
    out.u8(zones[0]);
    out.u8(zones[1]);
    out.u32(supportInterval);
    out.u16(mannedThreshold);
    out.u32(supportIntervalAbove);
    out.u32(arrivalDelay);
    for (const uint8_t value :
         {entryPoint, arrivalZone, arrivalHealth, arrivalAmmo, arrivalSkill, arrivalMorale})
        out.u8(value);
    out.u32(lastSupportTick);
    out.u32(targetCount);
    out.i16(targetX);
    out.i16(targetY);
    out.u8(alarm);
    out.i32(waypointIndex);
    out.i32(waypointCount);
    writeWaypoints(out, waypoints);
}

bool MissionGroup::loadRecord(SaveIn& in) {
    MissionGroup loaded;
    loaded.owner = in.u8();
    loaded.mode = in.u8();
    loaded.flags = in.u32();
    loaded.leaderGroups[0] = in.u8();
    loaded.leaderGroups[1] = in.u8();
    loaded.zones[0] = in.u8();
    loaded.zones[1] = in.u8();
    loaded.supportInterval = in.u32();
    loaded.mannedThreshold = in.u16();
    loaded.supportIntervalAbove = in.u32();
    loaded.arrivalDelay = in.u32();
    for (uint8_t* value : {&loaded.entryPoint, &loaded.arrivalZone, &loaded.arrivalHealth,
                           &loaded.arrivalAmmo, &loaded.arrivalSkill, &loaded.arrivalMorale})
        *value = in.u8();
    loaded.lastSupportTick = in.u32();
    loaded.targetCount = in.u32();
    loaded.targetX = in.i16();
    loaded.targetY = in.i16();
    loaded.alarm = in.u8();
    loaded.waypointIndex = in.i32();
    loaded.waypointCount = in.i32();
    for (MissionGroupWaypoint& waypoint : loaded.waypoints) {
        waypoint.zoneA = in.u8();
        waypoint.zoneB = in.u8();
    }
    if (!in.ok())
        return false;
    if (loaded.waypointCount < 0 || loaded.waypointCount > MISSION_GROUP_WAYPOINTS)
        return in.refuse("a mission group's waypoint count");
    // nextWaypoint on an empty cycle stands on the cleared first pair (index 0), so a cycle holds index
    // -1 .. count - 1, or 0 while it is empty.
    if (loaded.waypointIndex < WAYPOINT_NONE || loaded.waypointIndex >= std::max(loaded.waypointCount, 1))
        return in.refuse("a mission group's current waypoint");
    // The census is not saved: the next recount fills it again.
    *this = loaded;
    return true;
}

void MissionGroup::clearCensus() {
    manned = 0;
    unmanned = 0;
    supportAvailable = 0;
    arriving = 0;
    std::fill(std::begin(mannedInZone), std::end(mannedInZone), uint16_t{0});
    for (uint16_t(*bySide)[MISSION_GROUP_SIDES] :
         {&mannedBySide, &unmannedBySide, &supportBySide, &arrivingBySide})
        std::fill(std::begin(*bySide), std::end(*bySide), uint16_t{0});
}

void MissionGroup::update(uint32_t phase) {
    switch (phase) {
    case PHASE_CLEAR_TARGETS:
        targetCount = 0;
        targetX = 0;
        targetY = 0;
        alarm = 0;
        break;
    case PHASE_MEAN_TARGETS:
        // The units summed their targets' cells in phase 1: the sums become the mean cell.
        if (targetCount != 0) {
            targetX = static_cast<int16_t>(int64_t{targetX} / int64_t{targetCount});
            targetY = static_cast<int16_t>(int64_t{targetY} / int64_t{targetCount});
        }
        break;
    case PHASE_SUPPORT_CHECK: {
        const uint32_t now = session.tickCount;
        const uint32_t elapsed = now - lastSupportTick;
        if (elapsed < supportInterval || supportAvailable == 0)
            break;
        if (manned > mannedThreshold && elapsed < supportIntervalAbove)
            break;
        callSupport(SUPPORT_FACTOR_NOW, entryPoint, arrivalZone, arrivalHealth, arrivalAmmo, arrivalSkill,
                    arrivalMorale, static_cast<int32_t>(arrivalDelay), SUPPORT_COUNT_LEAST,
                    SUPPORT_COUNT_MOST);
        lastSupportTick = now;
        break;
    }
    default:
        break;
    }
}

uint32_t MissionGroup::count(uint32_t mask) const {
    return censusSum(mask, manned, unmanned, supportAvailable, arriving);
}

uint32_t MissionGroup::countBySide(uint32_t mask, int32_t side) const {
    if (side < 0 || side >= MISSION_GROUP_SIDES)
        return 0;
    return censusSum(mask, mannedBySide[side], unmannedBySide[side], supportBySide[side],
                     arrivingBySide[side]);
}

void MissionGroup::addWaypoint(uint8_t zoneA, uint8_t zoneB) {
    if (waypointCount < 0 || waypointCount >= MISSION_GROUP_WAYPOINTS)
        return;
    waypoints[waypointCount] = {zoneA, zoneB};
    ++waypointCount;
}

void MissionGroup::nextWaypoint() {
    ++waypointIndex;
    if (waypointIndex >= waypointCount || waypointIndex < 0)
        waypointIndex = 0;
    // An empty cycle stands on its cleared first pair: both zones become 0.
    const MissionGroupWaypoint& waypoint = waypoints[waypointIndex];
    zones[0] = waypoint.zoneA;
    zones[1] = waypoint.zoneB;
}

void MissionGroup::clearWaypoints() {
    std::fill(std::begin(waypoints), std::end(waypoints), MissionGroupWaypoint{});
    waypointIndex = WAYPOINT_NONE;
    waypointCount = 0;
}

MissionGroup* missionGroup(int32_t number) {
    if (number < 0 || number >= MISSION_GROUP_COUNT)
        return nullptr;
    return &g_missionGroups[number];
}

void resetMissionGroups() {
    for (MissionGroup& group : g_missionGroups) {
        // A new game starts with an empty census and accumulator, whatever an earlier game left.
        group = MissionGroup{};
        group.reset();
    }
}

bool loadMissionGroups() {
    uint8_t bytes[MISSION_GROUP_COUNT * MIS_GROUP_FILE_RECORD_BYTES];
    bool found = false;
    const uint32_t got = readGroupFile(bytes, found);
    const uint32_t records = got / MIS_GROUP_FILE_RECORD_BYTES;
    for (uint32_t i = 0; i < static_cast<uint32_t>(MISSION_GROUP_COUNT); ++i) {
        MissionGroup& group = g_missionGroups[i];
        group = MissionGroup{};
        if (i >= records) {
            group.reset();
            continue;
        }
        uint8_t record[MIS_GROUP_FILE_RECORD_BYTES];
        std::copy_n(bytes + i * MIS_GROUP_FILE_RECORD_BYTES, MIS_GROUP_FILE_RECORD_BYTES, record);
        group.readFileRecord(record);
        checkNames(group);
    }
    if (!found)
        logf("%s: no %s; every mission group is reset\n", MISSION_TAG, MIS_GROUPS_FILE);
    else if (records < static_cast<uint32_t>(MISSION_GROUP_COUNT))
        logf("%s: %s holds %u of the %d mission groups; the others are reset\n", MISSION_TAG, MIS_GROUPS_FILE,
             records, MISSION_GROUP_COUNT);
    return true;
}

void updateMissionGroups(uint32_t tick) {
    for (MissionGroup& group : g_missionGroups)
        group.update(tick & PHASE_MASK);
}
