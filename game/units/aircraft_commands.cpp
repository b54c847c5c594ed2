// The aircraft commands: the player's commands carried out on the owner's selected planes, and the
// fall back to the ground units when no selected plane takes them, so that one interface command
// works for planes and for ground units that can do the corresponding action.
#include "game/kinds/avia.h"
#include "game/units/avia_list.h"
#include "game/units/unit_group.h"
#include "game/units/units.h"
#include "game/world/map/airfields.h"

#include <cstdint>

namespace {
// Plane actions.
constexpr int32_t PLANE_ACTION_FLY = 14;
constexpr int32_t PLANE_ACTION_SPY = 15;
constexpr int32_t PLANE_ACTION_DROP = 16;
constexpr int32_t PLANE_ACTION_BOMB = 17;
constexpr int32_t PLANE_ACTION_PATROL = 18;
constexpr int32_t PLANE_ACTION_ATTACK = 19;
constexpr int32_t PLANE_ACTION_LAND = 20;
// The automatic command's action is at least this one.
constexpr int32_t PLANE_ACTION_AUTO_FLOOR = 2;

// The fallbacks of the ground units.
constexpr int32_t FALLBACK_ATTACK_UNIT = 3;
constexpr int32_t FALLBACK_ATTACK_GROUND = 4;
constexpr int32_t FALLBACK_AIRFIELD = 23;
// The order that sends ground units (plane units) to an airfield; argument 1 carries its index.
constexpr UnitOrder ORDER_TO_AIRFIELD = 23;

// A plane of the owner that the executed command chose and that is not shot down.
bool isSelectedPlane(const Avia& plane, uint32_t owner) {
    return plane.owner == owner && (plane.flags & AVIA_COMMAND_SELECTED) != 0 && plane.health != 0;
}

// Visits the owner's selected planes in list order; answers whether there was one.
template <class Visit> bool forSelectedPlanes(uint32_t owner, Visit visit) {
    bool found = false;
    for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane)) {
        if (!isSelectedPlane(*plane, owner))
            continue;
        found = true;
        visit(*plane);
    }
    return found;
}

// The airfield with a free parking place at the point's cell; AIRFIELD_NONE when there is none.
// Cell row 0 is a margin row no airfield area reaches: the lookup takes a row of 0 for "index
// given", so such a point must not reach it as a cell.
int32_t airfieldAtPoint(int32_t x, int32_t y) {
    const int32_t cellX = x / CELL_PIXELS;
    const int32_t cellY = y / CELL_PIXELS;
    if (cellY == 0)
        return AIRFIELD_NONE;
    return g_airfields.findFreeParking(cellX, cellY);
}

uint32_t orderKindOf(int32_t action) {
    if (action == PLANE_ACTION_FLY)
        return AVIA_ORDER_FLY;
    if (action == PLANE_ACTION_ATTACK)
        return AVIA_ORDER_ATTACK;
    return AVIA_ORDER_ACT;
}

// The plane orders of the point and unit commands: unless queued the planes forget their orders;
// each that can do the action gets the order before its return; each then returns after it.
bool orderPlanes(uint32_t owner, int32_t action, uint32_t kind, int32_t x, int32_t y, Unit* target,
                 uint32_t commandFlags) {
    const bool queued = (commandFlags & GROUP_QUEUE) != 0;
    if (!queued)
        forSelectedPlanes(owner, [](Avia& plane) { plane.clearOrders(); });
    return forSelectedPlanes(owner, [&](Avia& plane) {
        if (plane.canDoAction(action, x, y, target, queued) != 0)
            plane.pushOrder(kind, x, y, target);
        plane.queueReturn();
    });
}
} // namespace

void UnitGroup::planesClear(uint32_t owner, uint32_t commandFlags) {
    flags = commandFlags;
    forSelectedPlanes(owner, [](Avia& plane) {
        plane.clearOrders();
        plane.queueReturn();
    });
}

void UnitGroup::planesDropLastOrder(uint32_t owner, uint32_t commandFlags) {
    flags = commandFlags;
    forSelectedPlanes(owner, [](Avia& plane) { plane.dropLastOrder(); });
}

void UnitGroup::planesMove(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags) {
    flags = commandFlags;
    (void)orderPlanes(owner, PLANE_ACTION_FLY, AVIA_ORDER_FLY, x, y, nullptr, commandFlags);
}

void UnitGroup::orderAircraft17(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags) {
    flags = commandFlags;
    if (!orderPlanes(owner, PLANE_ACTION_BOMB, AVIA_ORDER_ACT, x, y, nullptr, commandFlags))
        orderAircraftFallback(owner, x, y, nullptr, commandFlags, PLANE_ACTION_BOMB, FALLBACK_ATTACK_GROUND);
}

void UnitGroup::orderAircraft16(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags) {
    flags = commandFlags;
    if (!orderPlanes(owner, PLANE_ACTION_DROP, AVIA_ORDER_ACT, x, y, nullptr, commandFlags))
        orderAircraftFallback(owner, x, y, nullptr, commandFlags, PLANE_ACTION_DROP, FALLBACK_ATTACK_GROUND);
}

void UnitGroup::orderAircraft15(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags) {
    flags = commandFlags;
    if (!orderPlanes(owner, PLANE_ACTION_SPY, AVIA_ORDER_ACT, x, y, nullptr, commandFlags))
        orderAircraftFallback(owner, x, y, nullptr, commandFlags, PLANE_ACTION_SPY, FALLBACK_ATTACK_GROUND);
}

void UnitGroup::orderAircraft18(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags) {
    flags = commandFlags;
    if (!orderPlanes(owner, PLANE_ACTION_PATROL, AVIA_ORDER_ACT, x, y, nullptr, commandFlags))
        orderAircraftFallback(owner, x, y, nullptr, commandFlags, PLANE_ACTION_PATROL,
                              FALLBACK_ATTACK_GROUND);
}

void UnitGroup::orderAircraftAttack(uint32_t owner, Unit* target, uint32_t commandFlags) {
    flags = commandFlags;
    if (target == nullptr)
        return;
    if (!orderPlanes(owner, PLANE_ACTION_ATTACK, AVIA_ORDER_ATTACK, 0, 0, target, commandFlags))
        orderAircraftFallback(owner, 0, 0, target, commandFlags, PLANE_ACTION_ATTACK, FALLBACK_ATTACK_UNIT);
}

void UnitGroup::orderAircraft20(uint32_t owner, int32_t x, int32_t y, uint32_t commandFlags) {
    flags = commandFlags;
    const bool queued = (commandFlags & GROUP_QUEUE) != 0;
    bool accepted = false;
    forSelectedPlanes(owner, [&](Avia& plane) {
        if (plane.canDoAction(PLANE_ACTION_LAND, x, y, nullptr, queued) == 0)
            return;
        accepted = true;
        // AIRFIELD_NONE when no airfield there has a free place: the return order then has no
        // airfield, and the plane code must treat that home as "none".
        plane.homeX = airfieldAtPoint(x, y);
        plane.homeY = AVIA_HOME_IS_AIRFIELD;
        plane.clearOrders();
        plane.queueReturn();
    });
    if (!accepted)
        orderAircraftFallback(owner, x, y, nullptr, commandFlags, PLANE_ACTION_LAND, FALLBACK_AIRFIELD);
}

void UnitGroup::orderAircraftAuto(uint32_t owner, int32_t x, int32_t y, Unit* target, uint32_t commandFlags) {
    flags = commandFlags;
    const bool queued = (commandFlags & GROUP_QUEUE) != 0;
    if (!queued)
        forSelectedPlanes(owner, [](Avia& plane) { plane.clearOrders(); });
    int32_t action = PLANE_ACTION_AUTO_FLOOR;
    forSelectedPlanes(owner, [&](Avia& plane) {
        const int32_t meaning = plane.defaultAction(x, y, target, commandFlags);
        if (meaning > action)
            action = meaning;
    });
    const uint32_t kind = orderKindOf(action);
    forSelectedPlanes(owner, [&](Avia& plane) {
        if (plane.canDoAction(action, x, y, target, queued) != 0)
            plane.pushOrder(kind, x, y, target);
        plane.queueReturn();
    });
}

void UnitGroup::orderAircraftFallback(uint32_t owner, int32_t x, int32_t y, Unit* target,
                                      uint32_t commandFlags, int32_t action, int32_t fallbackCase) {
    flags = commandFlags;
    gather(owner, action, x, y, target);
    switch (fallbackCase) {
    case FALLBACK_ATTACK_UNIT:
        orderAllOnTarget(ORDER_ATTACK_UNIT, target, false);
        break;
    case FALLBACK_ATTACK_GROUND:
        orderAllAt(ORDER_ATTACK_GROUND, x, y, MARKER_ATTACK, false);
        break;
    case FALLBACK_AIRFIELD: {
        const int32_t airfield = airfieldAtPoint(x, y);
        if (airfield != AIRFIELD_NONE)
            orderAllAt(ORDER_TO_AIRFIELD, airfield, 0, MARKER_POINT, false);
        break;
    }
    default:
        break;
    }
}
