// The spy plane's set-up, its reconnaissance over each point with the fuel shared among the points,
// the interface's questions about it, and whether the local player has one on its way to a point.
#include "game/kinds/planes/avia_spy.h"

#include "engine/random/random.h"
#include "game/flow/net.h"
#include "game/units/avia_list.h"
#include "game/units/digest_sink.h"
#include "game/units/order_pool.h"
#include "game/view/input_modes/input_mode.h"
#include "game/view/view.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
// Over the point within these squared distances: 128 pixels to slow down, 96 to choose a new aim.
constexpr float OVER_POINT_SQ = 16384.0f;
constexpr float NEW_AIM_SQ = 9216.0f;
// Height changes by one pixel a tick.
constexpr float CLIMB_STEP = 1.0f;

const AviaSpyDesc& spyDesc(const Avia& plane) {
    return static_cast<const AviaSpyDesc&>(*plane.desc);
}

} // namespace

int32_t AviaSpy::countPointOrders() const {
    return static_cast<int32_t>(
        g_orderPool.countWhere(orderHead, [](UnitOrder order) { return order == AVIA_ORDER_ACT; }));
}

void AviaSpy::init(Vehicle* unit, uint32_t id, uint32_t planeOwner, int32_t formation) {
    Avia::init(unit, id, planeOwner, formation);
    const int32_t fuel = spyDesc(*this).fuel;
    const int32_t points = countPointOrders();
    fuelLeft = fuel;
    fuelPerPoint = points > 0 ? fuel / points : fuel;
}

void AviaSpy::startNextOrder() {
    stateBits = SPY_LEG_APPROACH;
    // The base gives back a held parking place and starts the orders it knows; a point is ours.
    Avia::startNextOrder();
    if (headKind() != AVIA_ORDER_ACT)
        return;
    // The fuel left is shared among the points still queued, this one included.
    fuelPerPoint = fuelLeft / std::max(1, countPointOrders());
    wantedSpeed = desc->flySpeed;
    int32_t px = 0;
    int32_t py = 0;
    if (headPoint(px, py))
        setTarget(static_cast<float>(px), static_cast<float>(py), 0.0f);
    legFuel = fuelPerPoint;
}

int32_t AviaSpy::orderStep() {
    if (headKind() != AVIA_ORDER_ACT)
        return Avia::orderStep();
    return reconnaissanceStep();
}

int32_t AviaSpy::reconnaissanceStep() {
    const AviaSpyDesc& d = spyDesc(*this);
    if (height < d.altitude)
        height += CLIMB_STEP;
    if (stateBits == SPY_LEG_APPROACH) {
        if (AviaList::targetDistanceSq < OVER_POINT_SQ) {
            stateBits = SPY_LEG_OVER;
            wantedSpeed = d.spyFlySpeed;
        }
        return AVIA_KEEP;
    }
    if (stateBits == SPY_LEG_OVER && AviaList::targetDistanceSq < NEW_AIM_SQ) {
        aimNearHeadPoint();
        stateBits = SPY_LEG_NEW_AIM;
    } else {
        stateBits = SPY_LEG_OVER;
    }
    --legFuel;
    --fuelLeft;
    if (owner < static_cast<uint32_t>(PLAYER_COUNT))
        revealDisc(static_cast<int32_t>(x) / MAP_CELL_PIXELS, static_cast<int32_t>(y) / MAP_CELL_PIXELS,
                   d.sightRadius(cargo.bestCrewSkill()), players[owner].side);
    // A share of 0 (less fuel than points) is spent as soon as the plane is over the point.
    if (legFuel > 0)
        return AVIA_KEEP;
    return finishOrder() ? AVIA_KEEP : AVIA_TO_GROUP;
}

int32_t AviaSpy::ordersForActions(bool counted) const {
    if (fuelLeft <= 0 && desc != nullptr)
        return desc->maxOrders;
    return counted ? countClassOrders() : 0;
}

void AviaSpy::digestFields(DigestSink& sink) const {
    Avia::digestFields(sink);
    sink.add(static_cast<uint32_t>(fuelLeft), 4);
    sink.add(static_cast<uint32_t>(legFuel), 4);
    sink.add(static_cast<uint32_t>(fuelPerPoint), 4);
}

bool AviaList::localSpyHasOrder() {
    for (Avia* plane = first(); plane != nullptr; plane = next(*plane))
        if (plane->owner == Net::localPlayer && plane->desc != nullptr &&
            plane->desc->typeCode == AVIA_TYPE_SPY && plane->headKind() == AVIA_ORDER_ACT)
            return true;
    return false;
}
