// The flying plane's set-up and flight: construction, the two ways into the air (a sortie from the
// map's edge and the lift-off of a plane unit), the tick, normal flight with its smoke, steering and
// the turning-circle geometry.
#include "game/kinds/avia.h"

#include "engine/random/random.h"
#include "engine/text/text.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/kinds/planes/avia_flight.h"
#include "game/units/avia_list.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/explosion_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/airfields.h"
#include "game/world/map/map.h"
#include "game/world/mission/players.h"

#include <algorithm>

using namespace AviaMath;

namespace {
// A new plane was last hit long ago: its health bar does not show.
constexpr uint32_t LONG_AGO_TICKS = 10000;
// A plane from a unit climbs from here and flies straight on for a while.
constexpr float LIFT_OFF_HEIGHT = 1.0f;
constexpr uint32_t LIFT_OFF_STRAIGHT_TICKS = 50;
// A sortie starts this many cells beyond the larger side of the map.
constexpr int32_t SORTIE_MARGIN_CELLS = 10;
constexpr int32_t CELL_PX = 32;
// The flight-time warning: game text, and the flight time left when it is logged.
constexpr uint32_t FLIGHT_TIME_TEXT = 150;
constexpr int64_t FLIGHT_TIME_WARNING_TICKS = 1500;
// Speed changes by at most this much a tick.
constexpr float SPEED_STEP = 0.1f;
// Steering ignores smaller differences.
constexpr float STEER_DEAD_ZONE = 0.0001f;
// The turning circle is taken a little wider than the plane's, and the plane flies a few ticks more.
constexpr float TURN_CIRCLE_MARGIN = 1.05f;
constexpr uint32_t STRAIGHT_EXTRA_TICKS = 5;
// The crew of a sortie: squad 63, full health and ammunition, no skill, no tag, neutral morale.
constexpr uint8_t SORTIE_CREW_ENTRY[6] = {AVIA_SORTIE_SQUAD, 100, 100, 0, 0, '2'};
// The neighbour steps of the eight entry directions.
constexpr int32_t ENTRY_DX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int32_t ENTRY_DY[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// The sortie's crew: the cargo sized by the plane's ground form, its crew made from the map entry.
void manSortie(Avia& plane) {
    const UnitDesc* form = plane.desc->unitForm;
    if (form == nullptr)
        return;
    plane.cargo.allocate(nullptr, form->crewNumber, form->stockValue());
    const UnitDesc* crewDesc = form->crewUnit;
    if (crewDesc == nullptr || !const_cast<UnitDesc*>(crewDesc)->loadSprites())
        return;
    for (int32_t i = 0; i < plane.cargo.crewCapacity; ++i)
        plane.cargo.addRecord(nullptr, crewDesc, SORTIE_CREW_ENTRY, true);
}
} // namespace

void approachWantedSpeed(float& speed, float wanted) {
    const float change = wanted - speed;
    if (change > SPEED_STEP)
        speed += SPEED_STEP;
    else if (change < -SPEED_STEP)
        speed -= SPEED_STEP;
    else
        speed = wanted;
}

void copyCargo(UnitContainer& to, const UnitContainer& from, Unit* owner) {
    to.assign(from);
    to.owner = owner;
    for (int32_t i = 0; i < to.passengerCapacity; ++i)
        to.targets[i] = nullptr;
}

Avia::Avia(const AviaDesc& planeDesc) : desc(&planeDesc) {
    resetOrderQueue(orderHead);
    health = planeDesc.health;
    lastHitTick = g_unitTick - LONG_AGO_TICKS;
}

void Avia::init(Vehicle* unit, uint32_t id, uint32_t planeOwner, int32_t) {
    const AviaDesc& d = *desc;
    if (unit != nullptr) {
        x = static_cast<float>(unit->pixelX());
        y = static_cast<float>(unit->pixelY());
        height = LIFT_OFF_HEIGHT;
        heading = static_cast<float>(unit->body) * PI / 16.0f;
        speed = static_cast<float>(unit->moveSpeed(true)) / 256.0f;
        straightTicks = LIFT_OFF_STRAIGHT_TICKS;
        wantedSpeed = d.flySpeed;
        const int32_t unitHealth = unit->desc->health > 0 ? unit->desc->health : 1;
        health = static_cast<int32_t>(int64_t{static_cast<int16_t>(unit->health)} * d.health / unitHealth);
        homeX = 0;
        homeY = AVIA_HOME_IS_AIRFIELD;
        squad = unit->squad;
    } else {
        const int32_t width = mapInfo.width;
        const int32_t mapHeight = mapInfo.height;
        const int32_t reach = (std::max(width, mapHeight) + SORTIE_MARGIN_CELLS) * CELL_PX;
        const uint32_t entry = planeOwner < PLAYER_COUNT ? players[planeOwner].entryDirection & 7u : 0u;
        const auto centreX = static_cast<float>(width * 16);
        const auto centreY = static_cast<float>(mapHeight * 16);
        x = static_cast<float>(ENTRY_DX[entry] * reach + width * 16);
        y = static_cast<float>(ENTRY_DY[entry] * reach + mapHeight * 16);
        height = d.altitude;
        heading = wrapHeading(AviaMath::atan2(centreY - y, centreX - x));
        straightTicks = 0;
        speed = wantedSpeed = d.flySpeed;
        health = d.health;
        homeX = static_cast<int16_t>(static_cast<int32_t>(x));
        homeY = static_cast<int16_t>(static_cast<int32_t>(y));
        squad = AVIA_SORTIE_SQUAD;
        manSortie(*this);
    }
    planeId = id;
    owner = planeOwner;
    lastHitTick = g_unitTick - LONG_AGO_TICKS;
    targetX = x;
    targetY = y;
    stateBits = 0;
    smokePoint = 0;
}

void Avia::start() {
    if (!hasReturnOrder())
        (void)g_orderPool.append(orderHead, AVIA_ORDER_RETURN,
                                 packOrderPoint(static_cast<uint16_t>(homeX), static_cast<uint16_t>(homeY)), 0);
    startNextOrder();
}

void Avia::releaseAirfield() {
    if (countedAtAirfield == 0)
        return;
    countedAtAirfield = 0;
    if (airfield >= AIRFIELD_COUNT)
        return;
    Airfield& field = g_airfields.records[airfield];
    if (field.runwayUsers > 0)
        --field.runwayUsers;
    if (parking < AIRFIELD_PARKING_PLACES && field.parking[parking].occupant > 0)
        --field.parking[parking].occupant;
}

void Avia::leaveAirfield() {
    releaseAirfield();
    g_orderPool.clear(orderHead);
}

int32_t Avia::tick() {
    if (desc == nullptr)
        return AVIA_KEEP;
    const float dx = x - targetX;
    const float dy = y - targetY;
    AviaList::targetDistanceSq = dx * dx + dy * dy;
    // The warning is the local player's own: it changes nothing of the battle.
    if (owner == Net::localPlayer && int64_t{desc->crashTime} - flightTicks == FLIGHT_TIME_WARNING_TICKS &&
        gameTexts != nullptr && FLIGHT_TIME_TEXT < gameTextCount && gameTexts[FLIGHT_TIME_TEXT] != nullptr)
        messageLog.addf(static_cast<int32_t>(x) / CELL_PX, static_cast<int32_t>(y) / CELL_PX, "%s%s", desc->name,
                        gameTexts[FLIGHT_TIME_TEXT]);
    ++flightTicks;
    if (int64_t{flightTicks} > desc->crashTime)
        health = 0; // out of fuel: it falls at its present wanted speed, and nobody shot it
    return health != 0 ? fly() : fall();
}

void Avia::emitSmoke(const Desc* explosion) const {
    if (explosion == nullptr || desc->smokeOffsets == nullptr)
        return;
    const auto* smoke = static_cast<const ExplosionDesc*>(explosion);
    const int32_t d64 = direction64(heading);
    for (int32_t i = 0; i < desc->smokeCount; ++i) {
        const UnitHotPoint& point = desc->smokeOffsets[i * AVIA_SMOKE_POINTS + d64];
        const auto oy = static_cast<float>(point.y);
        const auto half = static_cast<float>(point.x >> 1);
        smoke->explode(static_cast<int32_t>(x + oy + half), static_cast<int32_t>(y + oy - half),
                       static_cast<int32_t>(height), d64 >> 1, owner);
    }
}

int32_t Avia::fly() {
    emitSmoke(desc->flySmoke);
    if (straightTicks > 0)
        --straightTicks;
    else
        steer();
    x += AviaMath::cos(heading) * speed;
    y += AviaMath::sin(heading) * speed;
    approachWantedSpeed(speed, wantedSpeed);
    return orderStep();
}

void Avia::steer() {
    const float wanted = AviaMath::atan2(targetY - y, targetX - x);
    const float d = wrapTurn(wanted - heading);
    if (d > STEER_DEAD_ZONE)
        heading += std::min(d, desc->turnSpeed);
    else if (d < -STEER_DEAD_ZONE)
        heading -= std::min(-d, desc->turnSpeed);
    heading = wrapHeading(heading);
}

void Avia::setTarget(float tx, float ty, float extra) {
    targetX = tx;
    targetY = ty;
    const float dx = x - tx;
    const float dy = y - ty;
    AviaList::targetDistanceSq = dx * dx + dy * dy;
    straightTicks = straightFlightTicks(tx, ty, extra);
}

uint32_t Avia::straightFlightTicks(float tx, float ty, float extra) const {
    // A plane that wants no speed reaches nothing by flying straight on.
    if (wantedSpeed <= 0.0f)
        return 0;
    const float r = wantedSpeed / desc->turnSpeed * TURN_CIRCLE_MARGIN + extra;
    const float s = AviaMath::sin(heading);
    const float c = AviaMath::cos(heading);
    const float c1x = x - s * r;
    const float c1y = y + c * r;
    const float c2x = x + s * r;
    const float c2y = y - c * r;
    const auto inside = [&](float cx, float cy) {
        const float dx = tx - cx;
        const float dy = ty - cy;
        return dx * dx + dy * dy < r * r;
    };
    float cx = 0.0f;
    float cy = 0.0f;
    if (inside(c1x, c1y)) {
        cx = c1x;
        cy = c1y;
    } else if (inside(c2x, c2y)) {
        cx = c2x;
        cy = c2y;
    } else {
        return 0;
    }
    const float vx = tx - cx;
    const float vy = ty - cy;
    const float p = vx * c + vy * s;
    const float q = AviaMath::sqrt(p * p - (vx * vx + vy * vy) + r * r);
    return STRAIGHT_EXTRA_TICKS + static_cast<uint32_t>(static_cast<int32_t>((p + q) / wantedSpeed));
}
