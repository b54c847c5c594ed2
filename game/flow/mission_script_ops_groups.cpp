// The mission scripts' opcodes of mission groups and zones, of support and arrivals, and of the forces
// carried to the next mission. Operands arrive checked (mission_script_run.cpp).
#include "game/flow/mission_script_ops.h"

#include "game/flow/flow.h"
#include "game/flow/mission_group.h"
#include "game/world/map/map_zones.h"

namespace {

constexpr uint32_t MODE_BITS = 15;
constexpr uint32_t FLAGS_SHIFT = 4;
// A group's support call takes every ready entry at once, as many as there are.
constexpr int32_t SUPPORT_FACTOR_AT_ONCE = 0;
constexpr int32_t SUPPORT_CALL_MOST = 32767;
constexpr int32_t ANY = -1; // any group, any zone

MissionGroup& groupOf(int32_t number) {
    return g_missionGroups[number];
}
uint8_t byteOf(int32_t checked) {
    return static_cast<uint8_t>(checked);
}
uint32_t forcesOf(int32_t checked) {
    return static_cast<uint32_t>(checked);
}

} // namespace

// group, w: the mode in the low four bits, the flags above.
ScriptOpResult ScriptOps::groupSetMode(ScriptCall& call) {
    MissionGroup& group = groupOf(call.operand[0]);
    const auto word = static_cast<uint32_t>(call.operand[1]);
    group.setMode(static_cast<uint8_t>(word & MODE_BITS));
    group.setFlags(word >> FLAGS_SHIFT);
    return ScriptOpResult::nothing();
}

// group, z
ScriptOpResult ScriptOps::groupSetZone(ScriptCall& call) {
    groupOf(call.operand[0]).setZone(call.variant, byteOf(call.operand[1]));
    return ScriptOpResult::nothing();
}

// group, g
ScriptOpResult ScriptOps::groupSetLeader(ScriptCall& call) {
    groupOf(call.operand[0]).setLeaderGroup(call.variant, byteOf(call.operand[1]));
    return ScriptOpResult::nothing();
}

// group, m
ScriptOpResult ScriptOps::groupModeIs(ScriptCall& call) {
    const auto wanted = static_cast<uint32_t>(call.operand[1]) & MODE_BITS;
    return ScriptOpResult::pushBool(groupOf(call.operand[0]).mode == wanted);
}

// group, z
ScriptOpResult ScriptOps::groupZoneIs(ScriptCall& call) {
    return ScriptOpResult::pushBool(groupOf(call.operand[0]).zones[call.variant] == call.operand[1]);
}

// group, g
ScriptOpResult ScriptOps::groupLeaderIs(ScriptCall& call) {
    return ScriptOpResult::pushBool(groupOf(call.operand[0]).leaderGroups[call.variant] == call.operand[1]);
}

// a, b, group
ScriptOpResult ScriptOps::waypointAdd(ScriptCall& call) {
    groupOf(call.operand[2]).addWaypoint(byteOf(call.operand[0]), byteOf(call.operand[1]));
    return ScriptOpResult::nothing();
}

// group
ScriptOpResult ScriptOps::waypointNext(ScriptCall& call) {
    groupOf(call.operand[0]).nextWaypoint();
    return ScriptOpResult::nothing();
}

// group
ScriptOpResult ScriptOps::waypointsClear(ScriptCall& call) {
    groupOf(call.operand[0]).clearWaypoints();
    return ScriptOpResult::nothing();
}

// group, owner
ScriptOpResult ScriptOps::groupGive(ScriptCall& call) {
    groupOf(call.operand[0]).giveTo(static_cast<uint32_t>(call.operand[1]));
    return ScriptOpResult::nothing();
}

// group, zone: nothing when the zone has no cell to draw.
ScriptOpResult ScriptOps::groupOrderAtZone(ScriptCall& call) {
    int32_t x = 0;
    int32_t y = 0;
    if (scriptZonePoint(call.operand[1], x, y))
        groupOf(call.operand[0]).orderAtPoint(x, y, call.variant != 0);
    return ScriptOpResult::nothing();
}

// group, obj
ScriptOpResult ScriptOps::groupOrderAtObject(ScriptCall& call) {
    int32_t x = 0;
    int32_t y = 0;
    scriptObjectPoint(call.operand[1], x, y);
    groupOf(call.operand[0]).orderAtPoint(x, y, call.variant != 0);
    return ScriptOpResult::nothing();
}

// group, zone: nothing when the zone has no cell to draw.
ScriptOpResult ScriptOps::groupTankAttack(ScriptCall& call) {
    int32_t x = 0;
    int32_t y = 0;
    if (scriptZonePoint(call.operand[1], x, y))
        groupOf(call.operand[0]).tankAttackPoint(x, y);
    return ScriptOpResult::nothing();
}

// n, group, v: the planes take off with the value v - 1.
ScriptOpResult ScriptOps::groupLaunchPlanes(ScriptCall& call) {
    const int32_t value = static_cast<int32_t>(static_cast<uint32_t>(call.operand[2]) - 1u);
    groupOf(call.operand[1]).launchPlaneUnits(call.operand[0], value);
    return ScriptOpResult::nothing();
}

// kind, raise, percent, group
ScriptOpResult ScriptOps::groupAdjust(ScriptCall& call) {
    groupOf(call.operand[3]).adjustUnits(call.operand[0], call.operand[1] != 0, call.operand[2]);
    return ScriptOpResult::nothing();
}

// group, e
ScriptOpResult ScriptOps::groupToEntry(ScriptCall& call) {
    groupOf(call.operand[0]).sendToEntryPoint(static_cast<uint32_t>(call.operand[1]));
    return ScriptOpResult::nothing();
}

// group, k, cmp, v
ScriptOpResult ScriptOps::groupAmmoCompare(ScriptCall& call) {
    const int32_t* o = call.operand;
    return compareBySelector(groupOf(o[0]).averageAmmoPercent(o[1]), o[2], o[3]);
}

// g2, g, zone: the units of group g in the zone lose their orders and join group g2.
ScriptOpResult ScriptOps::zoneRegroup(ScriptCall& call) {
    g_mapZones[call.operand[2]].reassignSquad(byteOf(call.operand[1]), byteOf(call.operand[0]));
    return ScriptOpResult::nothing();
}

// zone, e
ScriptOpResult ScriptOps::zoneToEntry(ScriptCall& call) {
    g_mapZones[call.operand[0]].orderUnitsToEntryPoint(call.operand[1]);
    return ScriptOpResult::nothing();
}

// group, e, zone, s, health, ammo, skill, morale
ScriptOpResult ScriptOps::groupCallSupport(ScriptCall& call) {
    const int32_t* o = call.operand;
    groupOf(o[0]).callSupport(SUPPORT_FACTOR_AT_ONCE, o[1], o[2], o[4], o[5], o[6], o[7],
                              scriptSecondsToTicks(o[3]), 0, SUPPORT_CALL_MOST);
    return ScriptOpResult::nothing();
}

// player, k, e, zone, s
ScriptOpResult ScriptOps::supportArrive(ScriptCall& call) {
    const int32_t* o = call.operand;
    const uint8_t zones[1] = {byteOf(o[3])};
    createArrival(static_cast<uint32_t>(o[0]), o[1], o[2], 1, zones, scriptSecondsToTicks(o[4]));
    return ScriptOpResult::nothing();
}

// player
ScriptOpResult ScriptOps::forcesClear(ScriptCall& call) {
    ForceList::clear(forcesOf(call.operand[0]));
    return ScriptOpResult::nothing();
}

// g, player
ScriptOpResult ScriptOps::forcesGroup(ScriptCall& call) {
    ForceList::collectGroup(forcesOf(call.operand[1]), call.operand[0], ANY);
    return ScriptOpResult::nothing();
}

// zone, player
ScriptOpResult ScriptOps::forcesZone(ScriptCall& call) {
    ForceList::collectGroup(forcesOf(call.operand[1]), ANY, call.operand[0]);
    return ScriptOpResult::nothing();
}

// player
ScriptOpResult ScriptOps::forcesAll(ScriptCall& call) {
    ForceList::collectGroup(forcesOf(call.operand[0]), ANY, ANY);
    return ScriptOpResult::nothing();
}

// side, player
ScriptOpResult ScriptOps::forcesSide(ScriptCall& call) {
    ForceList::collectSide(forcesOf(call.operand[1]), call.operand[0]);
    return ScriptOpResult::nothing();
}

// player, zone (, g): each record keeps its group, or all join group g.
ScriptOpResult ScriptOps::forcesPlace(ScriptCall& call) {
    const int32_t* o = call.operand;
    const uint8_t zone = byteOf(o[1]);
    ForceList::placeOnMap(forcesOf(o[0]), zone, zone, call.variant != 0 ? o[2] : ANY);
    return ScriptOpResult::nothing();
}

// k, player (, g): each line keeps its group, or all lines join group g.
ScriptOpResult ScriptOps::forcesToSupport(ScriptCall& call) {
    const int32_t* o = call.operand;
    ForceList::toSupportEntry(forcesOf(o[1]), o[0], call.variant != 0 ? o[2] : ANY);
    return ScriptOpResult::nothing();
}

// player, cmp, v
ScriptOpResult ScriptOps::forcesCount(ScriptCall& call) {
    const int32_t* o = call.operand;
    return compareBySelector(ForceList::unitCount(forcesOf(o[0])), o[1], o[2]);
}
