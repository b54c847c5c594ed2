// The transports' shared think blocks: unloading, putting a towed gun down under fire and escorting a
// leader in the transport mode.
#include "game/kinds/transport/transport_ai.h"

#include "game/ai/ai_random.h"
#include "game/flow/mission_group.h"
#include "game/units/order_pool.h"
#include "game/units/unit.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"

namespace {

constexpr uint32_t TOWED_GUNS = uint32_t{1} << UDF_GUN;
constexpr uint32_t ANY_KIND = 0xFFFFFFFFu;

uint16_t cellPixel(int32_t cell) {
    return static_cast<uint16_t>(cell * CELL_PIXELS);
}

void moveNearLeader(Unit& transport, const Unit& leader, UnitOrder moveOrder) {
    int32_t x = 0, y = 0;
    (void)randomCellNear(leader.cellX, leader.cellY, AI_LEADER_SCATTER, x, y);
    transport.clearOrders();
    transport.queueOrderAt(moveOrder, cellPixel(x), cellPixel(y), nullptr);
}

// Phase 7 near the leader: now and then to a cell around a freshly chosen leader.
void wanderNearLeader(Unit& transport, const MissionGroup& group, const TransportEscortKind& kind,
                      const TransportWaits& waits) {
    if ((group.flags & GROUP_FLAG_RANDOM_NEAR_LEADER) == 0 || transport.order != ORDER_STOP)
        return;
    if (!aiCountdown(waits.randomMove, AI_TRANSPORT_WAIT_RND_MOVE))
        return;
    transportChooseLeader(transport, group.leaderGroups);
    const Unit* leader = transport.aiUnit;
    if (leader != nullptr && kind.mayMove(transport))
        moveNearLeader(transport, *leader, kind.moveOrder);
}

// Phase 6 away from the leader: back to it, unless already on the way to a point near it.
void returnToLeader(Unit& transport, const Unit& leader, const TransportEscortKind& kind,
                    const TransportWaits& waits) {
    if (!aiCountdown(waits.toZone, AI_TRANSPORT_WAIT_TO_ZONE_MOVE))
        return;
    if (!kind.mayMove(transport))
        return;
    // The running order's point is in cells.
    if (transport.order == kind.moveOrder &&
        octagonalDistance(orderPointX(transport.orderPoint) - leader.cellX,
                          orderPointY(transport.orderPoint) - leader.cellY) < AI_LEADER_NEAR)
        return;
    moveNearLeader(transport, leader, kind.moveOrder);
}

} // namespace

bool transportHitRecently(const Unit& transport) {
    return transport.attacker != nullptr && transport.attackerAge < TRANSPORT_HIT_MEMORY;
}

void transportUnloadCell(const Unit& transport, const Unit* towedGun, bool scatter, int32_t& x, int32_t& y) {
    if (towedGun != nullptr && isInsideMargin(towedGun->cellX, towedGun->cellY)) {
        x = towedGun->cellX;
        y = towedGun->cellY;
        return;
    }
    x = transport.cellX;
    y = transport.cellY;
    if (scatter)
        (void)randomCellNear(transport.cellX, transport.cellY, TRANSPORT_UNLOAD_SCATTER, x, y);
}

void transportQueueUnload(Unit& transport, int32_t cellX, int32_t cellY) {
    transport.queueOrderAt(ORDER_UNLOAD, cellPixel(cellX), cellPixel(cellY), nullptr);
}

void transportUnloadNearby(Unit& transport) {
    int32_t x = 0, y = 0;
    transportUnloadCell(transport, nullptr, true, x, y);
    transport.clearOrders();
    transportQueueUnload(transport, x, y);
}

bool transportUnloadPending(const Unit& transport) {
    return transport.order == ORDER_UNLOAD ||
           g_orderPool.countWhere(transport.orderQueue, [](UnitOrder o) { return o == ORDER_UNLOAD; }) != 0;
}

void transportPutDownUnderFire(Unit& transport, const Unit& towedGun) {
    if (!transportHitRecently(transport))
        return;
    int32_t x = 0, y = 0;
    transportUnloadCell(transport, &towedGun, false, x, y);
    transport.clearOrders();
    transportQueueUnload(transport, x, y);
}

void transportChooseLeader(Unit& transport, const uint8_t (&leaderGroups)[2]) {
    chooseLeader(transport, leaderGroups, TOWED_GUNS, 0);
    if (transport.aiUnit == nullptr)
        chooseLeader(transport, leaderGroups, ANY_KIND, ANY_KIND);
}

bool transportFollowLeader(Unit& transport, const MissionGroup& group, const TransportEscortKind& kind,
                           const TransportWaits& waits, int32_t phase) {
    const Unit* leader = aiKeepLeader(transport, group.leaderGroups);
    if (leader == nullptr)
        return false;
    // Near the leader is nearer than AI_LEADER_NEAR; farther away the transport is always beyond the
    // return distance, so the return needs no test of its own.
    if (aiLeaderDistance(transport, *leader) < AI_LEADER_NEAR) {
        if (phase == AI_PHASE_RANDOM_MOVE)
            wanderNearLeader(transport, group, kind, waits);
    } else if (phase == AI_PHASE_RETURN) {
        returnToLeader(transport, *leader, kind, waits);
    }
    return true;
}
