// The plane list's side of the plane commands: a sortie of a player's plane group, the owner's news,
// and a unit that goes away leaving the planes' orders.
//
// (A file of its own: programs that stand in for these operations must not get them twice.)
//
// Trust: owner, group, count and orders come from a peer's plane command or a mission script: the
// owner and group are checked before the player table is read, and at most a buffer's orders are taken.
#include "game/kinds/avia.h"
#include "game/kinds/kinds.h"

#include "game/units/avia_list.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
constexpr uint32_t OWNER_LAST = 11;
constexpr uint32_t PLANE_ID_MASK = 1023;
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

void AviaList::notifyOwner(uint32_t owner) {
    for (Avia* plane = first(); plane != nullptr; plane = next(*plane))
        if (plane->owner == owner)
            plane->onOwnerEvent();
}

void AviaList::forgetTarget(const Unit* unit) {
    for (Avia* plane = first(); plane != nullptr; plane = next(*plane))
        plane->forgetTarget(unit);
}
