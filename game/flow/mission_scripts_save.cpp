// The savegame's section of the mission logic: the follow-up mission, the scripts that have not
// finished, the script state, the census of owners and zones, the zones' bounds and the 100 mission
// groups with their census.
//
//   i32 nextMission, i32 nextMissionArg
//   u32 N, then per slot u32 L (0: no script) and L bytes
//   64 plane route entries of 10 bytes {u32 order, u16 x, u16 y, u16 unit id}, u32 entries in use
//   i32 countdown
//   13 PlayerStats: u16 manned, unmanned, supportAvailable, arriving, 65 x u16 mannedInZone
//   65 zones of 80 bytes: u32 present, i16 centre x, i16 centre y, i32 x0, y0, x1, y1, u32 cells,
//       13 x u32 census per owner
//   100 timers {u32 expireTick, u32 period}, 100 x i32 variables
//   100 group records of 83 bytes (MissionGroup::saveRecord)
//   100 group census records of 170 bytes: u16 manned, unmanned, supportAvailable, arriving,
//       65 x u16 mannedInZone, 4 x 4 x u16 per side (manned, unmanned, support, arriving)
//
// The groups' census is kept because the groups' support check reads it in every 16-tick cycle:
// without it a loaded game would skip a support call that the game it was saved from makes before the
// next recount. A script's length is its own, a multiple of 4.
#include "game/flow/mission_scripts.h"
#include "game/flow/mission_stats.h"
#include "game/flow/save_sections.h"
#include "game/world/map/map_zones.h"

#include <vector>

namespace {

constexpr uint32_t ZONE_RECORD_STATS = MAP_ZONE_STAT_COUNTERS;

void saveScripts(SaveOut& out) {
    const MissionScriptState& state = g_scriptState;
    out.u32(state.scriptCount);
    for (uint32_t slot = 0; slot < state.scriptCount; ++slot) {
        const MissionScript& script = state.table[slot];
        out.u32(script.present() ? script.length : 0);
        if (script.present())
            out.bytes(script.bytes, script.length);
    }
}

bool loadScripts(SaveIn& in) {
    const uint32_t count = in.u32();
    if (!in.within(count, SCRIPT_SLOTS_MOST, "script slots") || !allocateScriptTable(count))
        return false;
    std::vector<uint8_t> bytes;
    for (uint32_t slot = 0; slot < count; ++slot) {
        const uint32_t length = in.u32();
        if (!in.within(length, SCRIPT_BYTES_MOST, "script length"))
            return false;
        if (length % 4 != 0)
            return in.refuse("a script length that is no whole number of words");
        bytes.resize(length);
        if (length > 0 && !in.bytes(bytes.data(), length))
            return false;
        if (!setMissionScript(slot, bytes.data(), length))
            return in.refuse("no memory for a script");
    }
    return in.ok();
}

void savePlaneRoute(SaveOut& out) {
    for (const PlaneRouteEntry& entry : g_scriptState.planeRoute) {
        out.u32(entry.order);
        out.u16(entry.x);
        out.u16(entry.y);
        out.u16(entry.unitId);
    }
    out.u32(g_scriptState.planeRouteCount);
}

bool loadPlaneRoute(SaveIn& in) {
    for (PlaneRouteEntry& entry : g_scriptState.planeRoute) {
        entry.order = in.u32();
        entry.x = in.u16();
        entry.y = in.u16();
        entry.unitId = in.u16();
    }
    g_scriptState.planeRouteCount = in.u32();
    return in.within(g_scriptState.planeRouteCount, PLANE_ROUTE_MOST, "plane route entries");
}

void savePlayerStats(SaveOut& out, const PlayerStats& stats) {
    out.u16(stats.manned);
    out.u16(stats.unmanned);
    out.u16(stats.supportAvailable);
    out.u16(stats.arriving);
    for (uint16_t count : stats.mannedInZone)
        out.u16(count);
}

void loadPlayerStats(SaveIn& in, PlayerStats& stats) {
    stats.manned = in.u16();
    stats.unmanned = in.u16();
    stats.supportAvailable = in.u16();
    stats.arriving = in.u16();
    for (uint16_t& count : stats.mannedInZone)
        count = in.u16();
}

void saveZone(SaveOut& out, const MapZone& zone) {
    out.i32(zone.present);
    out.i16(static_cast<int16_t>(zone.centreX));
    out.i16(static_cast<int16_t>(zone.centreY));
    out.i32(zone.x0);
    out.i32(zone.y0);
    out.i32(zone.x1);
    out.i32(zone.y1);
    out.i32(zone.cellCount);
    for (int32_t count : zone.stats)
        out.i32(count);
}

// The zones' bounds are the map's own, which the map's cells already fix: the saved ones must agree,
// since the zone draws trust them to lie on the map. Only the census counts are taken from the file.
bool loadZone(SaveIn& in, MapZone& zone) {
    MapZone saved;
    saved.present = in.i32();
    saved.centreX = static_cast<uint16_t>(in.i16());
    saved.centreY = static_cast<uint16_t>(in.i16());
    saved.x0 = in.i32();
    saved.y0 = in.i32();
    saved.x1 = in.i32();
    saved.y1 = in.i32();
    saved.cellCount = in.i32();
    for (int32_t& count : saved.stats)
        count = in.i32();
    if (!in.ok())
        return false;
    if (saved.present != zone.present || saved.centreX != zone.centreX || saved.centreY != zone.centreY ||
        saved.x0 != zone.x0 || saved.y0 != zone.y0 || saved.x1 != zone.x1 || saved.y1 != zone.y1 ||
        saved.cellCount != zone.cellCount)
        return in.refuse("a zone whose bounds are not the map's");
    for (uint32_t i = 0; i < ZONE_RECORD_STATS; ++i)
        zone.stats[i] = saved.stats[i];
    return true;
}

void saveGroupCensus(SaveOut& out, const MissionGroup& group) {
    out.u16(group.manned);
    out.u16(group.unmanned);
    out.u16(group.supportAvailable);
    out.u16(group.arriving);
    for (uint16_t count : group.mannedInZone)
        out.u16(count);
    for (const uint16_t* side :
         {group.mannedBySide, group.unmannedBySide, group.supportBySide, group.arrivingBySide})
        for (int32_t i = 0; i < MISSION_GROUP_SIDES; ++i)
            out.u16(side[i]);
}

void loadGroupCensus(SaveIn& in, MissionGroup& group) {
    group.manned = in.u16();
    group.unmanned = in.u16();
    group.supportAvailable = in.u16();
    group.arriving = in.u16();
    for (uint16_t& count : group.mannedInZone)
        count = in.u16();
    for (uint16_t* side :
         {group.mannedBySide, group.unmannedBySide, group.supportBySide, group.arrivingBySide})
        for (int32_t i = 0; i < MISSION_GROUP_SIDES; ++i)
            side[i] = in.u16();
}

} // namespace

bool saveScriptsSection(SaveOut& out) {
    const MissionScriptState& state = g_scriptState;
    out.i32(state.nextMission);
    out.i32(state.nextMissionArg);
    saveScripts(out);
    savePlaneRoute(out);
    out.i32(state.countdown);
    for (const PlayerStats& stats : g_playerStats)
        savePlayerStats(out, stats);
    for (const MapZone& zone : g_mapZones)
        saveZone(out, zone);
    for (const ScriptTimer& timer : state.timers) {
        out.u32(timer.expireTick);
        out.u32(timer.period);
    }
    for (int32_t variable : state.variables)
        out.i32(variable);
    for (const MissionGroup& group : g_missionGroups)
        group.saveRecord(out);
    for (const MissionGroup& group : g_missionGroups)
        saveGroupCensus(out, group);
    return out.ok();
}

bool loadScriptsSection(SaveIn& in) {
    in.section("scripts");
    resetMissionScriptState();
    computeZoneBounds();
    MissionScriptState& state = g_scriptState;
    state.nextMission = in.i32();
    state.nextMissionArg = in.i32();
    if (!loadScripts(in) || !loadPlaneRoute(in))
        return false;
    state.countdown = in.i32();
    for (PlayerStats& stats : g_playerStats)
        loadPlayerStats(in, stats);
    for (MapZone& zone : g_mapZones)
        if (!loadZone(in, zone))
            return false;
    for (ScriptTimer& timer : state.timers) {
        timer.expireTick = in.u32();
        timer.period = in.u32();
    }
    for (int32_t& variable : state.variables)
        variable = in.i32();
    for (MissionGroup& group : g_missionGroups)
        if (!group.loadRecord(in))
            return false;
    for (MissionGroup& group : g_missionGroups)
        loadGroupCensus(in, group);
    return in.ok();
}
