// The armoured carrier's computer-player think. Busy hitching, waiting for a gun or unloading, it
// thinks nothing. In the transport mode (7) it tows the guns that ask for it and follows leaders, and
// puts a towed gun down as soon as it is fired upon; in the deliver mode (8) it holds the zones as
// armour does and unloads there; in any other mode an empty carrier is armour and a loaded one unloads.
#include "game/flow/mission_group.h"
#include "game/kinds/armour/armour_kinds.h"
#include "game/kinds/transport/tow_search.h"
#include "game/kinds/transport/transport_ai.h"

namespace {

bool canAttackNow(Unit& unit) {
    return unit.canAttack();
}

constexpr TransportEscortKind CARRIER_ESCORT{.moveOrder = ORDER_MOVE_FORMATION, .mayMove = canAttackNow};

// Orders during which the carrier is already at work with a gun or its passengers.
bool isBusyWithLoad(UnitOrder order) {
    return order == ORDER_PRICEP || order == ORDER_WAIT_ENTRY || order == ORDER_UNLOAD;
}

bool hasPassengers(const Unit& unit) {
    return unit.container.passengerCount > 0;
}

} // namespace

void ApcUnit::unloadAtGunOrNearby() {
    int32_t x = 0, y = 0;
    transportUnloadCell(*this, towedUnit, true, x, y);
    transportQueueUnload(*this, x, y);
}

void ApcUnit::transportThink(MissionGroup& group, int32_t phase) {
    if (towedUnit != nullptr) {
        transportPutDownUnderFire(*this, *towedUnit);
        return;
    }
    if (hasPassengers(*this)) {
        transportUnloadNearby(*this);
        return;
    }
    if (phase == TRANSPORT_PHASE_TOW_SEARCH) {
        searchGunToTow(*this, aiWaitAttack, TowWaitDraws::TWO, group.flags, group.leaderGroups);
        return;
    }
    if ((group.flags & GROUP_FLAG_FOLLOW_LEADERS) != 0 &&
        transportFollowLeader(*this, group, CARRIER_ESCORT, {aiWaitZoneMove, aiWaitRandomMove}, phase))
        return;
    armourZoneThink(group, aiZonesOf(group), phase);
}

void ApcUnit::deliverThink(MissionGroup& group, int32_t phase) {
    const ZonePair zones = aiZonesOf(group);
    armourZoneThink(group, zones, phase);
    if (order == ORDER_STOP && aiUnitInZones(*this, zones) && hasPassengers(*this))
        unloadAtGunOrNearby();
}

void ApcUnit::aiTick(int32_t phase) {
    if (isBusyWithLoad(order))
        return;
    MissionGroup* group = aiGroupOf(*this);
    const uint8_t mode = group != nullptr ? group->mode : 0;
    if (mode == GROUP_MODE_DELIVER) {
        deliverThink(*group, phase);
    } else if (mode == GROUP_MODE_TRANSPORT) {
        transportThink(*group, phase);
    } else if (!hasPassengers(*this)) {
        armourThink(phase);
    } else if (!transportUnloadPending(*this)) {
        // One unload at a time: queued on every think, they would fill the shared order pool while
        // the carrier is busy with something else.
        unloadAtGunOrNearby();
    }
}
