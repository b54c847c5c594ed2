// The dropper's set-up and its drop run: a sortie enters in a line and loaded from its owner's drop
// configuration; a drop order crosses the zone again and again, sinking to the drop height and
// slowing down inside it, and lets one passenger out per reload until nobody is left who can jump.
#include "game/kinds/planes/avia_dropper.h"

#include "engine/random/random.h"
#include "game/kinds/planes/avia_flight.h"
#include "game/units/avia_list.h"
#include "game/units/digest_sink.h"
#include "game/units/order_pool.h"
#include "game/units/unit_order.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
// A sortie's droppers enter one behind the other, this far apart along the heading, the first of them
// FORMATION_LEAD places back.
constexpr int32_t FORMATION_SPACING_PX = 180;
constexpr int32_t FORMATION_LEAD = 3;
// The plane has passed its aim within this squared distance (96 pixels).
constexpr float AIM_PASSED_SQ = 9216.0f;
// The plane climbs while farther than this many times the zone's squared radius (twice the radius).
constexpr float CLIMB_ZONES = 4.0f;
// The dropped units' map crew entry: full health and ammunition, no tag, neutral morale; the group and
// skill come from the configuration.
constexpr uint8_t FULL_PERCENT = 100;
constexpr uint8_t NEUTRAL_MORALE = '2';
constexpr int32_t CONFIG_SKILL_FULL = 32767;
// The passenger room a kind takes: armour 4, towed guns 2, anything else 1.
constexpr int32_t ARMOUR_ROOM = 4;
constexpr int32_t GUN_ROOM = 2;

int32_t passengerRoom(const UnitDesc& kind) {
    if (kind.hasFlag(UDF_ARMOUR))
        return ARMOUR_ROOM;
    if (kind.hasFlag(UDF_GUN))
        return GUN_ROOM;
    return 1;
}
} // namespace

const AviaDropperDesc& AviaDropper::dropperDesc() const {
    return static_cast<const AviaDropperDesc&>(*desc);
}

void AviaDropper::init(Vehicle* unit, uint32_t id, uint32_t planeOwner, int32_t formation) {
    Avia::init(unit, id, planeOwner, formation);
    zoneSlack = 0;
    dropReload = 0;
    passedAim = 0;
    // A plane from the airfield keeps the occupants its plane unit carried.
    if (unit != nullptr)
        return;
    const auto back = static_cast<float>((formation + FORMATION_LEAD) * FORMATION_SPACING_PX);
    x -= AviaMath::cos(heading) * back;
    y -= AviaMath::sin(heading) * back;
    loadDropCargo();
}

void AviaDropper::loadDropCargo() {
    if (owner >= PLAYER_COUNT || cargo.passengers == nullptr)
        return;
    const auto index = static_cast<size_t>(dropConfigIndex());
    if (index >= DROP_CARGO_COUNT)
        return;
    const DropCargo& config = players[owner].dropCargo[index];
    const auto skillPercent = static_cast<uint8_t>(
        std::min<int32_t>(int32_t{config.experience} * FULL_PERCENT / CONFIG_SKILL_FULL, FULL_PERCENT));
    const uint8_t entry[] = {config.value, FULL_PERCENT, FULL_PERCENT, skillPercent, 0, NEUTRAL_MORALE};
    for (int32_t slot = 0; slot < DROP_CARGO_SLOTS; ++slot) {
        const UnitDesc* kind = config.unitTypes[slot];
        if (kind == nullptr)
            return; // an empty slot ends the list
        // A kind whose pictures cannot be had would come down as a soldier nobody can draw.
        if (!const_cast<UnitDesc*>(kind)->loadSprites())
            continue;
        const int32_t room = passengerRoom(*kind);
        // Strictly below the room: a full load leaves at least one place free.
        for (int32_t n = 0;
             n < config.counts[slot] && cargo.usedPassengerSpace() + room < cargo.passengerCapacity; ++n)
            cargo.addRecord(nullptr, kind, entry, false);
    }
}

void AviaDropper::aimAtDropPoint() {
    aimNearHeadPoint();
}

void AviaDropper::startNextOrder() {
    const OrderQueueNode* head = g_orderPool.node(orderHead);
    if (head == nullptr || head->order != AVIA_ORDER_ACT) {
        Avia::startNextOrder();
        return;
    }
    // A drop run is no landing: a parking place held from an interrupted landing is given back.
    releaseAirfield();
    aimAtDropPoint();
    zoneSlack = 0;
    passedAim = 0;
    wantedSpeed = desc->flySpeed;
}

int32_t AviaDropper::orderStep() {
    const OrderQueueNode* head = g_orderPool.node(orderHead);
    if (head == nullptr || head->order != AVIA_ORDER_ACT)
        return Avia::orderStep();
    const AviaDropperDesc& d = dropperDesc();
    const float radiusSq = d.maxDistance;
    const float zone = static_cast<float>(zoneSlack) + radiusSq;
    if (AviaList::targetDistanceSq >= CLIMB_ZONES * zone) {
        if (height < d.altitude)
            height = std::min(height + 1.0f, d.altitude);
    } else {
        const auto dropHeight = static_cast<float>(d.dropAltitude);
        if (height > dropHeight)
            height = std::max(height - 1.0f, dropHeight);
    }
    // Past the aim, the plane turns back over the zone for another crossing.
    if (AviaList::targetDistanceSq <= AIM_PASSED_SQ) {
        passedAim = 1;
    } else if (passedAim != 0) {
        aimAtDropPoint();
        passedAim = 0;
    }
    // The distance to the aim of this very tick, a new aim's when one was just chosen.
    const float distanceSq = AviaList::targetDistanceSq;
    if (distanceSq > zone) {
        wantedSpeed = d.flySpeed;
        return AVIA_KEEP;
    }
    wantedSpeed = d.dropFlySpeed;
    if (dropReload > 0) {
        --dropReload;
        return AVIA_KEEP;
    }
    switch (dropOne()) {
    case DROP_NOBODY:
        if (!finishOrder())
            return AVIA_TO_GROUP;
        dropReload = d.reloadTime;
        return AVIA_KEEP;
    case DROP_DONE:
        dropReload = d.reloadTime;
        return AVIA_KEEP;
    default:
        // Nowhere to land under the plane: the zone widens while the plane is near it.
        if (distanceSq < CLIMB_ZONES * radiusSq && zoneSlack < DROPPER_ZONE_SLACK_MAX)
            ++zoneSlack;
        return AVIA_KEEP;
    }
}

int32_t AviaDropper::fall() {
    // A plane that was shot down lost its cargo with it; one whose flight time ran out still carries
    // its passengers, and they jump while there is height for the canopy to open.
    constexpr float BAIL_OUT_HEIGHT = 40.0f;
    if (height > BAIL_OUT_HEIGHT)
        (void)dropOne();
    return Avia::fall();
}

void AviaDropper::digestFields(DigestSink& sink) const {
    Avia::digestFields(sink);
    sink.add(static_cast<uint32_t>(zoneSlack), 4);
    sink.add(static_cast<uint32_t>(dropReload), 4);
    sink.add(passedAim, 1);
}
