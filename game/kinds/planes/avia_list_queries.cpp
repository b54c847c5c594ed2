// What the rest of the game asks of the plane list: shots coming down among the planes, the plane
// selections of commands, the map crosses, the queued orders the minimap marks, the sound a plane is
// heard by and a plane's score.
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
// Ids run from 0 to 1023: launches wrap them with the same mask, and loading refuses a larger one.
// Masking keeps the byte index id / 8 at 127 or below.
constexpr uint32_t PLANE_ID_MASK = 1023;
} // namespace

void AviaList::checkShotHit(const Shot& shot, int32_t skip) {
    // A nonzero skip leaves out the whole plane pass, not a single plane.
    if (skip != 0)
        return;
    for (Avia* plane = first(); plane != nullptr; plane = next(*plane))
        plane->checkShotHit(shot);
}

// Builds the bit set that setCommandSelection reads back, one bit per plane id, so both must keep
// the same layout. The set is cleared first, so old contents do not matter.
uint32_t AviaList::collectSelectedPlanes(uint8_t (&set)[SELECTION_MASK_BYTES]) {
    for (uint8_t& byte : set)
        byte = 0;
    uint32_t count = 0;
    for (Avia* plane = first(); plane != nullptr; plane = next(*plane)) {
        if (plane->owner != Net::localPlayer || (plane->flags & AVIA_SELECTED) == 0)
            continue;
        const uint32_t id = plane->planeId & PLANE_ID_MASK;
        // Id 77 goes to byte 9, bit 5, which is mask 32.
        set[id / 8] |= static_cast<uint8_t>(1u << (id % 8));
        ++count;
    }
    return count;
}

// Replaces the player's previous command selection: a plane whose bit is clear loses the flag.
// Other players' planes keep theirs.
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

// Copies the chain from the head order onward, returns included, and gives the number written. The
// capacity bounds both the writes and the walk.
int32_t AviaList::queuedOrders(const Avia& plane, PlaneOrderMark* out, int32_t capacity) {
    int32_t n = 0;
    for (uint16_t i = plane.orderHead; i != ORDER_NODE_NONE && n < capacity;) {
        const OrderQueueNode* node = g_orderPool.node(i);
        if (node == nullptr)
            break;
        out[n].kind = node->order;
        // The cast restores the sign: -1 is packed as 65535 and comes back as -1. In a return
        // order whose y is AVIA_HOME_IS_AIRFIELD, x is an airfield index, not a map coordinate.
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

// The result points into the plane's description, so the caller does not own it. Health of exactly
// 0 already selects the fall sound.
const SoundRef* planeLoopSound(const Avia& plane) {
    if (plane.desc == nullptr)
        return nullptr;
    return plane.health > 0 ? &plane.desc->idleSound : &plane.desc->fallSound;
}
