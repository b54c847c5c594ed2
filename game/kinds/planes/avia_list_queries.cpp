// What the rest of the game asks of the plane list: shots coming down among the planes, a plane unit
// lifting off, the plane selections of commands, the map crosses, the queued orders the minimap marks,
// the sound a plane is heard by and a plane's score.
#include "game/kinds/avia.h"
#include "game/kinds/kinds.h"

#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/kinds/planes/avia_flight.h"
#include "game/units/avia_list.h"
#include "game/units/fire_solution.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle.h"
#include "game/view/input_modes/input_mode.h"
#include "game/view/overview_map/overview_map.h"
#include "game/view/sound/sound_system.h"
#include "game/view/view.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/transport_desc.h"

namespace {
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

void AviaList::checkShotHit(const Shot& shot, int32_t skip) {
    if (skip != 0)
        return;
    for (Avia* plane = first(); plane != nullptr; plane = next(*plane))
        plane->checkShotHit(shot);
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

uint32_t AviaList::collectSelectedPlanes(uint8_t (&set)[SELECTION_MASK_BYTES]) {
    for (uint8_t& byte : set)
        byte = 0;
    uint32_t count = 0;
    for (Avia* plane = first(); plane != nullptr; plane = next(*plane)) {
        if (plane->owner != Net::localPlayer || (plane->flags & AVIA_SELECTED) == 0)
            continue;
        const uint32_t id = plane->planeId & PLANE_ID_MASK;
        set[id / 8] |= static_cast<uint8_t>(1u << (id % 8));
        ++count;
    }
    return count;
}

void AviaList::setCommandSelection(uint32_t player, const uint8_t (&set)[SELECTION_MASK_BYTES]) {
    for (Avia* plane = first(); plane != nullptr; plane = next(*plane)) {
        if (plane->owner != player)
            continue;
        const uint32_t id = plane->planeId & PLANE_ID_MASK;
        if (((set[id / 8] >> (id % 8)) & 1u) != 0)
            plane->flags |= AVIA_COMMAND_SELECTED;
        else
            plane->flags &= ~AVIA_COMMAND_SELECTED;
    }
}

void AviaList::plotOnPanelMap(int32_t originX, int32_t originY, int32_t scale) {
    for (Avia* plane = first(); plane != nullptr; plane = next(*plane))
        plane->plotOnPanelMap(originX, originY, scale);
}

void AviaList::plotOnMinimap(int32_t originX, int32_t originY, int32_t worldPixelsPerPixel) {
    for (Avia* plane = first(); plane != nullptr; plane = next(*plane))
        plane->plotOnMinimap(originX, originY, worldPixelsPerPixel);
}

int32_t AviaList::queuedOrders(const Avia& plane, PlaneOrderMark* out, int32_t capacity) {
    int32_t n = 0;
    for (uint16_t i = plane.orderHead; i != ORDER_NODE_NONE && n < capacity;) {
        const OrderQueueNode* node = g_orderPool.node(i);
        if (node == nullptr)
            break;
        out[n].kind = node->order;
        out[n].x = static_cast<int16_t>(orderPointX(node->argument1));
        out[n].y = static_cast<int16_t>(orderPointY(node->argument1));
        out[n].target = unitByHandle(UnitHandle{node->argument2});
        ++n;
        i = node->next;
    }
    return n;
}

bool AviaList::canLaunchSorties() {
    return true;
}

int32_t planeScoreValue(const Avia& plane) {
    return plane.desc != nullptr ? plane.desc->scoreValue : 0;
}

const SoundRef* planeLoopSound(const Avia& plane) {
    if (plane.desc == nullptr)
        return nullptr;
    return plane.health > 0 ? &plane.desc->idleSound : &plane.desc->fallSound;
}
