// The van's computer-player think. A disabled van, or one busy hitching, waiting for a gun or
// unloading, thinks nothing; a towing van only puts its gun down when fired upon. Otherwise, in the
// transport mode (7) it tows the guns that ask for it and follows leaders, in the deliver mode (8) it
// carries troops into the zones and unloads them there, and in the ferry mode (13) it waits in z0 until
// it is loaded, drives to z1, unloads and comes back. It answers a hit by attacking the ground nearby
// when it can attack at all.
#include "game/flow/mission_group.h"
#include "game/kinds/transport/furg_unit.h"
#include "game/kinds/transport/tow_search.h"
#include "game/kinds/transport/transport_ai.h"
#include "game/units/unit_action.h"
#include "game/world/desc/unit_desc.h"

namespace {

bool canMoveNow(Unit& unit) {
    return unit.canMove();
}

constexpr TransportEscortKind VAN_ESCORT{.moveOrder = ORDER_MOVE, .mayMove = canMoveNow};

// ORDER_MOVE where action 2 is possible.
bool orderMoveWherePossible(Unit& unit, int32_t cellX, int32_t cellY) {
    const auto x = static_cast<uint16_t>(cellX * CELL_PIXELS);
    const auto y = static_cast<uint16_t>(cellY * CELL_PIXELS);
    if (unit.canDoAction(ACTION_MOVE, x, y, nullptr) == ACTION_IMPOSSIBLE)
        return false;
    unit.queueOrderAt(ORDER_MOVE, x, y, nullptr);
    return true;
}

// The van's constants for the zone blocks: plain moves, no attacks; an attack-move away from a hit.
const AiKind VAN_AI{.attackRadius = 0,
                    .keepDistance = 0,
                    .leaderMaskLow = 0,
                    .leaderMaskHigh = 0,
                    .moveOrder = orderMoveWherePossible,
                    .reactionOrder = aiOrderAttackMove,
                    .moveOrders = {ORDER_MOVE, ORDER_MOVE},
                    .zoneHeadingOrders = {ORDER_MOVE, ORDER_MOVE},
                    .sideFriendsMask = static_cast<int32_t>(GROUP_FLAG_SIDE_FRIENDS),
                    .sideEnemiesMask = static_cast<int32_t>(GROUP_FLAG_SIDE_ENEMIES),
                    .waitStartAttack = AI_TRANSPORT_WAIT_TOW_SEARCH,
                    .waitToZone = AI_TRANSPORT_WAIT_TO_ZONE_MOVE,
                    .waitRandomMove = AI_TRANSPORT_WAIT_RND_MOVE};

bool isBusyWithLoad(UnitOrder order) {
    return order == ORDER_PRICEP || order == ORDER_WAIT_ENTRY || order == ORDER_UNLOAD;
}

bool hasPassengers(const Unit& unit) {
    return unit.container.passengerCount > 0;
}

// What one think of the van works with.
struct VanThink {
    FurgUnit& van;
    MissionGroup& group;
    AiWaits waits;
    int32_t phase;
};

// The random moves inside the zones (phase 7) and the return into them from outside (phase 6).
void zoneBlock(const VanThink& think, ZonePair zones) {
    if (aiUnitInZones(think.van, zones)) {
        if (think.phase == AI_PHASE_RANDOM_MOVE)
            aiRandomMoveInZones(think.van, zones, think.group.flags, VAN_AI, think.waits);
    } else if (think.phase == AI_PHASE_RETURN) {
        aiReturnToZones(think.van, zones, think.group.flags, VAN_AI, think.waits);
    }
}

void transportMode(const VanThink& think) {
    FurgUnit& van = think.van;
    if (hasPassengers(van)) {
        transportUnloadNearby(van);
        return;
    }
    if (think.phase == TRANSPORT_PHASE_TOW_SEARCH) {
        searchGunToTow(van, van.waitTowSearch, TowWaitDraws::ONE, think.group.flags,
                       think.group.leaderGroups);
        return;
    }
    if ((think.group.flags & GROUP_FLAG_FOLLOW_LEADERS) != 0 &&
        transportFollowLeader(van, think.group, VAN_ESCORT, {think.waits.toZone, think.waits.randomMove},
                              think.phase))
        return;
    zoneBlock(think, aiZonesOf(think.group));
}

void deliverMode(const VanThink& think) {
    const ZonePair zones = aiZonesOf(think.group);
    if (!aiUnitInZones(think.van, zones)) {
        if (think.phase == AI_PHASE_RETURN)
            aiReturnToZones(think.van, zones, think.group.flags, VAN_AI, think.waits);
        return;
    }
    if (think.phase == TRANSPORT_PHASE_UNLOAD && hasPassengers(think.van))
        transportUnloadNearby(think.van);
    else if (think.phase == AI_PHASE_RANDOM_MOVE)
        aiRandomMoveInZones(think.van, zones, think.group.flags, VAN_AI, think.waits);
}

// Loaded to the share of its room, the van leaves the loading zone.
bool loadedToLeave(const FurgUnit& van) {
    const int32_t count = van.container.passengerCount;
    return count > 0 && count >= van.desc->stock * TRANSPORT_FERRY_LOAD_PERCENT / 100;
}

void ferryMode(const VanThink& think) {
    FurgUnit& van = think.van;
    const ZonePair loading{think.group.zones[0], think.group.zones[0]};
    const ZonePair unloading{think.group.zones[1], think.group.zones[1]};
    const uint32_t flags = think.group.flags;
    if (aiUnitInZones(van, loading)) {
        if (think.phase == AI_PHASE_RANDOM_MOVE)
            aiRandomMoveInZones(van, loading, flags, VAN_AI, think.waits);
        else if (think.phase == AI_PHASE_RETURN && loadedToLeave(van))
            aiReturnToZones(van, unloading, flags, VAN_AI, think.waits);
        return;
    }
    if (van.order != ORDER_STOP)
        return;
    if (aiUnitInZones(van, unloading)) {
        if (think.phase == AI_PHASE_RETURN && !hasPassengers(van))
            aiReturnToZones(van, loading, flags, VAN_AI, think.waits);
        else if (think.phase == TRANSPORT_PHASE_UNLOAD && hasPassengers(van))
            transportUnloadNearby(van);
    } else if (think.phase == AI_PHASE_RETURN) {
        aiReturnToZones(van, loading, flags, VAN_AI, think.waits);
    }
}

} // namespace

void FurgUnit::aiTick(int32_t phase) {
    if (disabled != 0 || isBusyWithLoad(order))
        return;
    if (towed != nullptr) {
        transportPutDownUnderFire(*this, *towed);
        return;
    }
    if (MissionGroup* group = aiGroupOf(*this); group != nullptr) {
        // The van keeps no attack state: the blocks it uses never touch it.
        uint8_t noState = 0;
        const VanThink think{.van = *this,
                             .group = *group,
                             .waits = {noState, waitTowSearch, waitToZone, waitRandomMove},
                             .phase = phase};
        if (group->mode == GROUP_MODE_TRANSPORT)
            transportMode(think);
        else if (group->mode == GROUP_MODE_DELIVER)
            deliverMode(think);
        else if (group->mode == GROUP_MODE_FERRY)
            ferryMode(think);
    }
    if (canAttack())
        (void)aiHitReaction(*this, VAN_AI);
}
