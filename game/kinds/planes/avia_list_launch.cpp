// The plane list's side of the plane commands: a sortie of a player's plane group, a plane unit lifting
// off, the owner's news, and a unit that goes away leaving the planes' orders.
//
// (A file of its own: programs that stand in for these operations must not get them twice.)
//
// Trust: owner, group, count and orders come from a peer's plane command or a mission script: the
// owner and group are checked before the player table is read, and at most a buffer's orders are taken.
#include "game/kinds/avia.h"
#include "game/kinds/kinds.h"

#include "game/kinds/planes/avia_flight.h"
#include "game/units/avia_list.h"
#include "game/units/fire_solution.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/transport_desc.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
constexpr uint32_t OWNER_LAST = 11;
constexpr uint32_t PLANE_ID_MASK = 1023;

// The orders a plane unit hands over to its flying form.
bool isFlightOrder(uint32_t order) {
    return order == AVIA_ORDER_FLY || order == AVIA_ORDER_ATTACK || order == AVIA_ORDER_ACT ||
           order == AVIA_ORDER_RETURN_TO;
}

void pushUnitOrder(Avia& plane, uint32_t order, uint32_t point, UnitHandle target) {
    plane.pushOrder(order, static_cast<int16_t>(orderPointX(point)), static_cast<int16_t>(orderPointY(point)),
                    unitByHandle(target));
}
} // namespace

void AviaList::launchGroup(uint32_t owner, uint32_t group, uint32_t count, const PlaneOrder* orders,
                           uint32_t orderCount) {
    if (owner > OWNER_LAST || group >= PLANE_GROUP_COUNT)
        return;
    PlayerPlaneGroup& planes = players[owner].planeGroups[group];
    const auto* type = dynamic_cast<const AviaDesc*>(planes.type);
    if (type == nullptr)
        return;
    if (orders == nullptr)
        orderCount = 0;
    orderCount = std::min<uint32_t>(orderCount, PLANE_ORDER_ROOM);
    const int32_t removed = planes.removeReady(static_cast<int32_t>(std::min<uint32_t>(count, INT32_MAX)));
    const int32_t half = removed / 2;
    int32_t started = 0;
    for (int32_t i = 0; i < removed; ++i) {
        Avia* plane = type->createPlane();
        if (plane == nullptr)
            break;
        add(*plane);
        plane->init(nullptr, nextId, owner, i - half);
        nextId = (nextId + 1) & PLANE_ID_MASK;
        for (uint32_t k = 0; k < orderCount; ++k) {
            const PlaneOrder& order = orders[k];
            (void)g_orderPool.append(plane->orderHead, order.kind, packOrderPoint(order.x, order.y),
                                     order.target != nullptr ? unitHandle(order.target).value : 0);
        }
        plane->start();
        ++started;
    }
    // Planes that could not be made stay at the base, ready.
    for (int32_t i = started; i < removed; ++i)
        if (!planes.addPlane(PLANE_READY))
            break;
    planes.subtractAllowance(started);
}

bool AviaList::launchFromUnit(Vehicle& unit, int32_t airfield) {
    const auto* ground = dynamic_cast<const PlaneDesc*>(unit.desc);
    const auto* form = ground != nullptr ? dynamic_cast<const AviaDesc*>(ground->aircraft) : nullptr;
    if (form == nullptr)
        return false;
    Avia* plane = form->createPlane();
    if (plane == nullptr)
        return false;
    add(*plane);
    plane->init(&unit, nextId, unit.owner, 0);
    nextId = (nextId + 1) & PLANE_ID_MASK;
    plane->homeX = airfield;
    plane->homeY = AVIA_HOME_IS_AIRFIELD;
    if (isFlightOrder(unit.order))
        pushUnitOrder(*plane, unit.order, unit.orderPoint, unit.orderTarget);
    uint32_t walked = 0;
    for (uint16_t i = unit.orderQueue; i != ORDER_NODE_NONE && walked < ORDER_POOL_MAX_NODES; ++walked) {
        const OrderQueueNode* node = g_orderPool.node(i);
        if (node == nullptr)
            break;
        if (isFlightOrder(node->order))
            pushUnitOrder(*plane, node->order, node->argument1, UnitHandle{node->argument2});
        i = node->next;
    }
    copyCargo(plane->cargo, unit.container, nullptr);
    plane->start();
    return true;
}

void AviaList::notifyOwner(uint32_t owner) {
    for (Avia* plane = first(); plane != nullptr; plane = next(*plane))
        if (plane->owner == owner)
            plane->onOwnerEvent();
}

void AviaList::forgetTarget(const Unit* unit) {
    for (Avia* plane = first(); plane != nullptr; plane = next(*plane))
        plane->forgetTarget(unit);
}
