// The mission scripts' opcodes of the capture-the-flags mode's hooks, of planes and flight plans, of
// phrases, the camera and sight. Operands arrive checked (mission_script_run.cpp). Phrases, windows and
// the camera are the local player's: they change nothing of the battle.
#include "game/flow/mission_script_ops.h"

#include "game/flow/flow.h"
#include "game/kinds/avia.h"
#include "game/kinds/kinds.h"
#include "game/units/avia_list.h"
#include "game/units/unit_registry.h"
#include "game/view/view.h"
#include "game/world/map/map_zones.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/mission_objects.h"
#include "game/world/mission/phrases.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {

constexpr int32_t SUPPORT_SET_SIZE = 5;
// The entry point the scripts' support sets give the flags mode: the one of the flag's owner.
constexpr int32_t FLAG_SUPPORT_ENTRY_OWN = -2;
constexpr int32_t NO_PLACE = -1;
// The route's orders and, behind them, the return order: all fit a launch's orders.
constexpr uint32_t ROUTE_ORDERS_MOST = PLANE_ORDER_ROOM - 1;
// The isometric screen point of a cell: half a cell's width and height.
constexpr int32_t SCREEN_HALF_WIDTH = 32;
constexpr int32_t SCREEN_HALF_HEIGHT = 16;

PlayerPlaneGroup& planeGroupOf(int32_t owner, int32_t type) {
    return players[owner].planeGroups[type];
}

uint16_t word16(int32_t value) {
    return static_cast<uint16_t>(static_cast<uint32_t>(value));
}

PlaneOrder pointOrder(uint32_t kind, int32_t x, int32_t y, Unit* target) {
    return PlaneOrder{0, kind, word16(x), word16(y), target};
}

// The order after the others when the mode asks for one: back to airfield mode - 1.
uint32_t appendReturn(PlaneOrder* orders, uint32_t count, int32_t mode) {
    if (mode == 0)
        return count;
    const int32_t airfield = static_cast<int32_t>(static_cast<uint32_t>(mode) - 1u);
    orders[count] = pointOrder(AVIA_ORDER_RETURN_TO, airfield, 0, nullptr);
    return count + 1;
}

// n planes of the player's group of the type fly to the point and act there.
void launchToPoint(int32_t n, int32_t type, int32_t owner, int32_t x, int32_t y, int32_t mode) {
    PlaneOrder orders[2];
    orders[0] = pointOrder(PLANE_ORDER_ACT_AT, x, y, nullptr);
    const uint32_t count = appendReturn(orders, 1, mode);
    AviaList::launchGroup(static_cast<uint32_t>(owner), static_cast<uint32_t>(type), static_cast<uint32_t>(n),
                          orders, count);
}

int32_t planesInAir(int32_t owner) {
    int32_t count = 0;
    for (const Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane))
        if (AviaList::owner(*plane) == static_cast<uint32_t>(owner))
            ++count;
    return count;
}

void supportSet(const int32_t* operand, int32_t (&set)[SUPPORT_SET_SIZE]) {
    std::copy(operand, operand + SUPPORT_SET_SIZE, set);
}

} // namespace

// k0..k4, s
ScriptOpResult ScriptOps::flagsArrivals(ScriptCall& call) {
    int32_t set[SUPPORT_SET_SIZE];
    supportSet(call.operand, set);
    if (g_gameMode != nullptr)
        g_gameMode->startArrivals(set, scriptSecondsToTicks(call.operand[5]));
    return ScriptOpResult::nothing();
}

// f, k0..k4, s
ScriptOpResult ScriptOps::flagsSupport(ScriptCall& call) {
    int32_t set[SUPPORT_SET_SIZE];
    supportSet(call.operand + 1, set);
    if (g_gameMode != nullptr)
        g_gameMode->scriptFlagSupport(static_cast<uint32_t>(call.operand[0]), set,
                                      scriptSecondsToTicks(call.operand[6]), FLAG_SUPPORT_ENTRY_OWN);
    return ScriptOpResult::nothing();
}

// f, a, b
ScriptOpResult ScriptOps::flagsPair(ScriptCall& call) {
    const int32_t* o = call.operand;
    if (g_gameMode == nullptr)
        return ScriptOpResult::nothing();
    if (call.variant == 0)
        g_gameMode->scriptFlagPairA(static_cast<uint32_t>(o[0]), o[1], o[2]);
    else
        g_gameMode->scriptFlagPairB(static_cast<uint32_t>(o[0]), o[1], o[2]);
    return ScriptOpResult::nothing();
}

// f, v
ScriptOpResult ScriptOps::flagsPhrase(ScriptCall& call) {
    if (g_gameMode != nullptr)
        g_gameMode->scriptFlagValue(static_cast<uint32_t>(call.operand[0]), call.operand[1]);
    return ScriptOpResult::nothing();
}

// player, cmp, v, type: the planes at the base of that type and every plane of the player in the air.
ScriptOpResult ScriptOps::planeCount(ScriptCall& call) {
    const int32_t* o = call.operand;
    const int32_t count = planeGroupOf(o[0], o[3]).planeCount() + planesInAir(o[0]);
    return compareBySelector(count, o[1], o[2]);
}

// player, cmp, v, type
ScriptOpResult ScriptOps::planeAllowance(ScriptCall& call) {
    const int32_t* o = call.operand;
    return compareBySelector(planeGroupOf(o[0], o[3]).allowance(), o[1], o[2]);
}

// player, n, type: a group holds at most what a savegame can carry, so a script cannot make the base
// swallow the machine's memory.
ScriptOpResult ScriptOps::planesAdd(ScriptCall& call) {
    const int32_t* o = call.operand;
    PlayerPlaneGroup& group = planeGroupOf(o[0], o[2]);
    const auto room = static_cast<int64_t>(PLANE_GROUP_SAVE_MOST) - group.planeCount();
    if (o[1] > room)
        return ScriptOpResult::refuse("plane count", o[1]);
    (void)group.addPlanes(o[1]); // without memory the planes made so far stay
    return ScriptOpResult::nothing();
}

// player, n, type
ScriptOpResult ScriptOps::allowanceAdd(ScriptCall& call) {
    const int32_t* o = call.operand;
    planeGroupOf(o[0], o[2]).addAllowance(o[1]);
    return ScriptOpResult::nothing();
}

// n, type, player, zone, mode: nothing when the zone has no cell to draw.
ScriptOpResult ScriptOps::planesToZone(ScriptCall& call) {
    const int32_t* o = call.operand;
    int32_t x = 0;
    int32_t y = 0;
    if (scriptZonePoint(o[3], x, y))
        launchToPoint(o[0], o[1], o[2], x, y, o[4]);
    return ScriptOpResult::nothing();
}

// n, type, player, obj, mode
ScriptOpResult ScriptOps::planesToObject(ScriptCall& call) {
    const int32_t* o = call.operand;
    int32_t x = 0;
    int32_t y = 0;
    scriptObjectPoint(o[3], x, y);
    launchToPoint(o[0], o[1], o[2], x, y, o[4]);
    return ScriptOpResult::nothing();
}

ScriptOpResult ScriptOps::routeClear(ScriptCall&) {
    g_scriptState.planeRouteCount = 0;
    return ScriptOpResult::nothing();
}

// obj: one more entry of the variant's order, while the route holds fewer than the most.
ScriptOpResult ScriptOps::routeAppend(ScriptCall& call) {
    if (g_scriptState.planeRouteCount >= PLANE_ROUTE_MOST)
        return ScriptOpResult::nothing();
    int32_t x = 0;
    int32_t y = 0;
    scriptObjectPoint(call.operand[0], x, y);
    g_scriptState.planeRoute[g_scriptState.planeRouteCount++] =
        PlaneRouteEntry{static_cast<uint32_t>(call.variant), word16(x), word16(y), UNIT_ID_NONE};
    return ScriptOpResult::nothing();
}

// n, type, player, mode: one order per route entry, then the return order of the mode.
ScriptOpResult ScriptOps::planesOnRoute(ScriptCall& call) {
    const int32_t* o = call.operand;
    PlaneOrder orders[PLANE_ORDER_ROOM];
    const uint32_t entries = std::min(g_scriptState.planeRouteCount, ROUTE_ORDERS_MOST);
    for (uint32_t i = 0; i < entries; ++i) {
        const PlaneRouteEntry& entry = g_scriptState.planeRoute[i];
        Unit* target = entry.unitId == UNIT_ID_NONE ? nullptr : unitById(entry.unitId);
        orders[i] = PlaneOrder{0, entry.order, entry.x, entry.y, target};
    }
    const uint32_t count = appendReturn(orders, entries, o[3]);
    AviaList::launchGroup(static_cast<uint32_t>(o[2]), static_cast<uint32_t>(o[1]),
                          static_cast<uint32_t>(o[0]), orders, count);
    return ScriptOpResult::nothing();
}

// phrase (, obj): the phrase spoken, nowhere or at the object's cell.
ScriptOpResult ScriptOps::say(ScriptCall& call) {
    const Phrase* phrase = missionPhrase(static_cast<uint32_t>(call.operand[0]));
    if (call.variant == 0) {
        phrase->say(NO_PLACE, NO_PLACE);
    } else {
        const MisObject& place = g_misObjects[call.operand[1]];
        phrase->say(place.x, place.y);
    }
    return ScriptOpResult::nothing();
}

// phrase (, obj): the phrase's window, nowhere or at the object's cell.
ScriptOpResult ScriptOps::window(ScriptCall& call) {
    const Phrase* phrase = missionPhrase(static_cast<uint32_t>(call.operand[0]));
    if (call.variant == 0) {
        phrase->showWindow(NO_PLACE, NO_PLACE);
    } else {
        const MisObject& place = g_misObjects[call.operand[1]];
        phrase->showWindow(place.x, place.y);
    }
    return ScriptOpResult::nothing();
}

// zone: the view moves so that the zone's centre cell comes to its middle.
ScriptOpResult ScriptOps::cameraToZone(ScriptCall& call) {
    const MapZone& zone = g_mapZones[call.operand[0]];
    const int32_t cx = zone.centreX;
    const int32_t cy = zone.centreY;
    const int32_t screenX = (cx - cy) * SCREEN_HALF_WIDTH;
    const int32_t screenY = (cx + cy + 1) * SCREEN_HALF_HEIGHT;
    MapView::scrollBy(screenX - MapView::width() / 2 - MapView::originX(),
                      screenY - MapView::height() / 2 - MapView::originY());
    return ScriptOpResult::nothing();
}

// obj, radius, side
ScriptOpResult ScriptOps::reveal(ScriptCall& call) {
    const MisObject& place = g_misObjects[call.operand[0]];
    revealCircle(place.x, place.y, call.operand[1], call.operand[2]);
    return ScriptOpResult::nothing();
}

// obj
ScriptOpResult ScriptOps::buildingGone(ScriptCall& call) {
    return ScriptOpResult::pushBool(g_misObjects[call.operand[0]].testBuilding());
}
