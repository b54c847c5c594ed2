// The plane command buffers: a player's plane orders are collected here, one command at a time, and
// handed to the flying-plane list when the player launches.
#include "engine/heap/tagged_heap.h"
#include "game/kinds/kinds.h"
#include "game/units/units.h"
#include "game/world/mission/players_local.h"

#include <new>

namespace {
constexpr char BUFFER_TAG[] = "planecmd";

PlaneCommandBuffer* g_buffers[PLAYER_COUNT]{};

// Writes the order into the record after the last counted one; it counts only while fewer than
// PLANE_ORDER_LIMIT are held, so an order beyond the limit leaves the count as it is.
void appendOrder(PlaneCommandBuffer& buffer, const PlaneOrder& order, bool counts) {
    buffer.orders[buffer.orderCount] = order;
    if (counts && buffer.orderCount < PLANE_ORDER_LIMIT)
        ++buffer.orderCount;
}

// The owner's buffer, made and cleared on first use; null without memory.
PlaneCommandBuffer* bufferOf(uint32_t owner) {
    if (g_buffers[owner] == nullptr) {
        void* block = KZ_mem_alloc(sizeof(PlaneCommandBuffer), BUFFER_TAG);
        if (block != nullptr)
            g_buffers[owner] = new (block) PlaneCommandBuffer{};
    }
    return g_buffers[owner];
}
} // namespace

PlaneCommandBuffer* planeCommandBuffer(uint32_t owner) {
    return owner < PLAYER_COUNT ? g_buffers[owner] : nullptr;
}

void executePlaneCommand(uint32_t owner, uint32_t code, uint32_t value1, uint32_t value2, uint16_t unitId) {
    if (owner >= PLAYER_COUNT)
        return;
    PlaneCommandBuffer* buffer = bufferOf(owner);
    if (buffer == nullptr)
        return;
    const auto x = static_cast<uint16_t>(value1);
    const auto y = static_cast<uint16_t>(value2);
    switch (code) {
    case PLANE_COMMAND_BEGIN:
        *buffer = PlaneCommandBuffer{};
        buffer->group = value1;
        buffer->planeCount = 1;
        break;
    case PLANE_COMMAND_PLANES:
        buffer->planeCount = static_cast<uint8_t>(value1);
        break;
    case PLANE_COMMAND_FLY:
        appendOrder(*buffer, {0, PLANE_ORDER_FLY, x, y, nullptr}, true);
        break;
    case PLANE_COMMAND_ACT_AT:
        appendOrder(*buffer, {0, PLANE_ORDER_ACT_AT, x, y, nullptr}, true);
        break;
    case PLANE_COMMAND_ATTACK_UNIT: {
        Unit* target = unitById(unitId);
        appendOrder(*buffer, {0, PLANE_ORDER_ATTACK_UNIT, 0, 0, target}, target != nullptr);
        break;
    }
    case PLANE_COMMAND_DROP_LAST:
        if (buffer->orderCount > 0)
            --buffer->orderCount;
        break;
    case PLANE_COMMAND_LAUNCH:
        // The group number comes with a command from the network: only the player's five groups
        // can be sent.
        if (buffer->group < PLANE_GROUP_COUNT)
            AviaList::launchGroup(owner, buffer->group, buffer->planeCount, buffer->orders,
                                  buffer->orderCount);
        break;
    case PLANE_COMMAND_NOTIFY:
        AviaList::notifyOwner(owner);
        break;
    default:
        break;
    }
}

void forgetPlaneOrderTarget(const Unit* unit) {
    if (unit == nullptr)
        return;
    for (PlaneCommandBuffer* buffer : g_buffers) {
        if (buffer == nullptr)
            continue;
        for (PlaneOrder& order : buffer->orders)
            if (order.target == unit)
                order.target = nullptr;
    }
}

void freePlaneCommandBuffers() {
    for (PlaneCommandBuffer*& buffer : g_buffers) {
        KZ_mem_free(buffer);
        buffer = nullptr;
    }
}
