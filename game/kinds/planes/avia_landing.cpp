// The approach and landing at an airfield: waiting for the runway and a parking place, choosing the
// side of the approach circle, flying to its tangent point and around it onto the runway axis, the
// final approach with its descent, and the touch-down that makes the plane a plane unit again.
//
// Trust: the airfield index comes from an order's point, which a peer may have sent: it is checked
// before the airfield table is read.
#include "game/kinds/avia.h"

#include "game/kinds/kinds.h"
#include "game/kinds/planes/avia_flight.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/airfields.h"

#include <algorithm>
#include <cstdlib>

using namespace AviaMath;

namespace {
// The eight neighbour steps; the runway's direction vector is entry 2 x rdir.
constexpr int32_t D8X[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int32_t D8Y[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// The distance flown while descending: height / (fall speed x this) x fly speed.
constexpr float DESCENT_RATE = 0.2f;
// The side choice weighs each step of turn by fly speed x this.
constexpr float TURN_COST = 50.0f;
// Near enough to the circle to join it: within one fly step of its rim and ten of the tangent point.
constexpr float TANGENT_STEPS = 10.0f;
// The final approach: aligned with the runway within this many ticks, eased in beyond them.
constexpr int32_t FINAL_ALIGNED_TICKS = 50;
constexpr int32_t FINAL_EASE_TICKS = 20;
constexpr float FINAL_SPEED = 0.75f;
constexpr float UNWRAP_ABOVE = 1.05f;
// The descent waits for steps above this, and takes at least a pixel.
constexpr float DESCENT_MIN_STEP = 0.85f;
// Beyond the touchdown point by more than this the plane has overshot the runway.
constexpr float OVERSHOOT_PX = 50.0f;
// Off the runway line by more than this on both axes the plane goes round again.
constexpr int32_t OFF_LINE_PX = 99;

int32_t runwayDirection(const Airfield& field) {
    return field.d1 & 3;
}

// The direction (0..31) from one point to another.
int32_t direction32To(float dx, float dy) {
    const float turn = (AviaMath::atan2(dy, dx) + TWO_PI) * 32.0f / TWO_PI + 0.5f;
    return static_cast<int32_t>(turn) & 31;
}
} // namespace

void Avia::startLanding(int32_t airfieldIndex) {
    airfield = airfieldIndex >= 0 && airfieldIndex < AIRFIELD_COUNT ? static_cast<uint8_t>(airfieldIndex)
                                                                      : AVIA_NONE_BYTE;
    parking = AVIA_NONE_BYTE;
    approachSide = AVIA_NONE_BYTE;
    landingPhase = AVIA_LANDING_WAIT;
    if (airfield == AVIA_NONE_BYTE)
        return;
    const Airfield& field = g_airfields.records[airfield];
    setTarget(static_cast<float>(field.p1x), static_cast<float>(field.p1y), 0.0f);
    wantedSpeed = desc->flySpeed;
}

void Avia::approachCircle(int32_t side, float& cx, float& cy, float& r) const {
    const Airfield& field = g_airfields.records[airfield];
    const int32_t rdir = runwayDirection(field);
    r = desc->flySpeed / desc->turnSpeed;
    const float run = height / (desc->fallSpeed * DESCENT_RATE) * desc->flySpeed;
    const int32_t k = side == 0 ? (2 * rdir + 6) & 7 : (2 * rdir + 2) & 7;
    cx = static_cast<float>(field.p1x) - static_cast<float>(D8X[2 * rdir]) * run + static_cast<float>(D8X[k]) * r;
    cy = static_cast<float>(field.p1y) - static_cast<float>(D8Y[2 * rdir]) * run + static_cast<float>(D8Y[k]) * r;
}

int32_t Avia::landingStep() {
    // A return to no airfield (none had a free place when it was given) is finished as an order the
    // plane cannot do.
    if (airfield >= AIRFIELD_COUNT)
        return finishOrder() ? AVIA_KEEP : AVIA_TO_GROUP;
    const Airfield& field = g_airfields.records[airfield];
    if (landingPhase != AVIA_LANDING_WAIT && isAreaBlocked(owner, field.areaA) != AREA_CLEAR) {
        landingPhase = AVIA_LANDING_WAIT;
        releaseAirfield();
    }
    switch (landingPhase) {
    case AVIA_LANDING_WAIT:
        return landingWait();
    case AVIA_LANDING_SIDE:
        return landingChooseSide();
    case AVIA_LANDING_TANGENT:
        return landingTangent();
    case AVIA_LANDING_CIRCLE:
        return landingCircle();
    case AVIA_LANDING_FINAL:
        return landingFinal();
    default:
        return AVIA_KEEP;
    }
}

int32_t Avia::landingWait() {
    if (height < desc->altitude) {
        height += 1.0f;
        return AVIA_KEEP;
    }
    Airfield& field = g_airfields.records[airfield];
    if (speed != wantedSpeed || field.runwayUsers != 0 || isAreaBlocked(owner, field.areaA) != AREA_CLEAR)
        return AVIA_KEEP;
    const int32_t places = std::clamp(field.parkingCount, 0, AIRFIELD_PARKING_PLACES);
    for (int32_t i = 0; i < places; ++i) {
        if (field.parking[i].occupant != 0)
            continue;
        parking = static_cast<uint8_t>(i);
        landingPhase = AVIA_LANDING_SIDE;
        ++field.runwayUsers;
        ++field.parking[i].occupant;
        countedAtAirfield = 1;
        return AVIA_KEEP;
    }
    return AVIA_KEEP;
}

int32_t Avia::landingChooseSide() {
    float cost[2] = {};
    bool usable[2] = {};
    for (int32_t side = 0; side < 2; ++side) {
        float cx = 0.0f;
        float cy = 0.0f;
        float r = 0.0f;
        approachCircle(side, cx, cy, r);
        const float dx = cx - x;
        const float dy = cy - y;
        const float distanceSq = dx * dx + dy * dy;
        usable[side] = !(distanceSq < r * r);
        int32_t turn = std::abs(direction32(heading) - direction32To(dx, dy)) % 32;
        if (turn > 16)
            turn = 32 - turn;
        cost[side] = distanceSq + static_cast<float>(turn) * desc->flySpeed * TURN_COST;
    }
    if (!usable[0] && !usable[1]) {
        const Airfield& field = g_airfields.records[airfield];
        targetX = static_cast<float>(field.p1x);
        targetY = static_cast<float>(field.p1y);
        return AVIA_KEEP;
    }
    if (usable[0] != usable[1])
        approachSide = usable[0] ? 0 : 1;
    else
        approachSide = cost[0] < cost[1] ? 0 : 1;
    landingPhase = AVIA_LANDING_TANGENT;
    return AVIA_KEEP;
}

int32_t Avia::landingTangent() {
    const int32_t side = approachSide == 0 ? 0 : 1;
    float cx = 0.0f;
    float cy = 0.0f;
    float r = 0.0f;
    approachCircle(side, cx, cy, r);
    const float vx = cx - x;
    const float vy = cy - y;
    const float d = AviaMath::sqrt(vx * vx + vy * vy);
    if (d < r) {
        straightTicks = 1;
        return AVIA_KEEP;
    }
    const float t = AviaMath::sqrt(d * d - r * r);
    const float c = AviaMath::cos(heading);
    const float s = AviaMath::sin(heading);
    const float z = c * vy - s * vx;
    const bool centreOnSide = side == 0 ? z < 0.0f : z > 0.0f;
    if (std::abs(static_cast<int32_t>(d - r)) < desc->flySpeed && t < TANGENT_STEPS * desc->flySpeed &&
        static_cast<int32_t>(vx / d * c + vy / d * s) == 0 && centreOnSide) {
        targetX = cx;
        targetY = cy;
        landingPhase = AVIA_LANDING_CIRCLE;
        return AVIA_KEEP;
    }
    const float cosT = t / d;
    const float sinT = side == 0 ? r / d : -r / d;
    const float ux = vx * t / d;
    const float uy = vy * t / d;
    targetX = x + (cosT * ux - sinT * uy);
    targetY = y + (sinT * ux + cosT * uy);
    return AVIA_KEEP;
}

int32_t Avia::landingCircle() {
    const Airfield& field = g_airfields.records[airfield];
    const int32_t rdir = runwayDirection(field);
    if (direction64(heading) != rdir * 16) {
        float cx = 0.0f;
        float cy = 0.0f;
        float r = 0.0f;
        approachCircle(approachSide == 0 ? 0 : 1, cx, cy, r);
        const float dx = cx - x;
        const float dy = cy - y;
        if (dx * dx + dy * dy < r * r)
            straightTicks = 1;
        return AVIA_KEEP;
    }
    const auto tx = static_cast<float>(field.p1x);
    const auto ty = static_cast<float>(field.p1y);
    const int32_t a32 = direction32To(tx - x, ty - y);
    if (a32 != 8 * rdir) {
        if (a32 - 8 * rdir > 1 ||
            (std::abs(static_cast<int32_t>(tx - x)) > OFF_LINE_PX && std::abs(static_cast<int32_t>(ty - y)) > OFF_LINE_PX)) {
            landingPhase = AVIA_LANDING_TANGENT;
            return AVIA_KEEP;
        }
    }
    targetX = tx;
    targetY = ty;
    landingPhase = AVIA_LANDING_FINAL;
    return AVIA_KEEP;
}

int32_t Avia::landingFinal() {
    const Airfield& field = g_airfields.records[airfield];
    const int32_t rdir = runwayDirection(field);
    const auto tx = static_cast<float>(field.p1x);
    const auto ty = static_cast<float>(field.p1y);
    const int32_t distance = octagonal(static_cast<int32_t>(tx - x), static_cast<int32_t>(ty - y));
    // A plane without speed is taken to be there.
    const int32_t n = speed > 0.0f ? static_cast<int32_t>(static_cast<float>(distance) / speed) : 0;
    float runway = static_cast<float>(rdir) * PI / 2.0f;
    if (n <= FINAL_ALIGNED_TICKS) {
        heading = runway;
        if (n == 0) {
            height = 0.0f;
            return AVIA_TOUCHDOWN;
        }
    } else {
        if (heading > UNWRAP_ABOVE * PI && runway < PI / 2.0f)
            runway += TWO_PI;
        else if (runway > UNWRAP_ABOVE * PI && heading < PI / 2.0f)
            runway -= TWO_PI;
        heading += (runway - heading) / static_cast<float>(std::max(1, n - FINAL_EASE_TICKS));
    }
    straightTicks = 1;
    heading = wrapHeading(heading);
    wantedSpeed = desc->flySpeed * FINAL_SPEED;
    if (height > 0.0f) {
        const float step = height / static_cast<float>(n);
        if (step > DESCENT_MIN_STEP)
            height -= std::max(step, 1.0f);
    }
    const auto steps = static_cast<float>(n);
    bool overshot = false;
    switch (rdir) {
    case 0:
        y += (ty - y) / steps;
        overshot = x > tx + OVERSHOOT_PX;
        break;
    case 1:
        x += (tx - x) / steps;
        overshot = y > ty + OVERSHOOT_PX;
        break;
    case 2:
        y += (ty - y) / steps;
        overshot = x < tx - OVERSHOOT_PX;
        break;
    default:
        x += (tx - x) / steps;
        overshot = y < ty - OVERSHOOT_PX;
        break;
    }
    if (!overshot)
        return AVIA_KEEP;
    explodeAt(0);
    return AVIA_REMOVE;
}

Unit* Avia::makeGroundUnit() {
    if (desc == nullptr || desc->unitForm == nullptr)
        return nullptr;
    Unit* unit = createUnit(desc->unitForm, owner);
    if (unit == nullptr)
        return nullptr;
    UnitInitRecord record;
    record.squad = static_cast<uint8_t>(squad);
    record.experience = 0;
    const int32_t planeHealth = desc->health > 0 ? desc->health : 1;
    record.health = static_cast<uint16_t>(int64_t{desc->unitForm->health} * health / planeHealth);
    record.ammo1 = 0;
    record.ammo2 = 0;
    record.morale = 0;
    auto px = static_cast<int32_t>(x + AviaMath::cos(heading) * speed + 0.5f);
    auto py = static_cast<int32_t>(y + AviaMath::sin(heading) * speed + 0.5f);
    const int32_t direction = direction32(heading) & 31;
    // Set on the centre line of the runway's cells.
    if ((direction & 8) != 0)
        px = (px & ~31) + 15;
    else
        py = (py & ~31) + 15;
    record.x = static_cast<uint32_t>(px);
    record.y = static_cast<uint32_t>(py);
    record.direction = static_cast<uint32_t>(direction);
    unit->initFromRecord(record);
    settleLandedPlaneUnit(*unit, airfield, parking, static_cast<int32_t>(speed * 256.0f));
    // The runway count and the parking place are the unit's now.
    countedAtAirfield = 0;
    copyCargo(unit->container, cargo, unit);
    return unit;
}

bool Avia::touchDown() {
    Unit* unit = makeGroundUnit();
    if (unit != nullptr) {
        unit->putOnMap();
        return true;
    }
    // No unit could be made: the plane keeps flying, with its crew and passengers, and starts its
    // landing over again.
    landingPhase = AVIA_LANDING_WAIT;
    releaseAirfield();
    return false;
}
