// A towed gun's side of towing: getting hitched to a van or carrier that waits for it, following the
// tower's hitch, and being let go with or without its crew.
#include "engine/math/maths.h"
#include "game/kinds/guns/gun_core.h"
#include "game/kinds/kinds.h"
#include "game/units/order_pool.h"
#include "game/units/unit_action.h"
#include "game/units/unit_order.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/desc/gun_desc.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int32_t HITCH_REACH = 2;         // cells (Chebyshev): ready to be hitched below this
constexpr int32_t APPROACH_REACH = 2;      // cells: the crew line the gun up within this
constexpr uint8_t HITCH_DEPLOY_READY = 3;  // the crew have limbered the gun up
constexpr int32_t FOLLOW_CENTRE_REACH = 7; // pixels: the gun stands in the cell behind the tower
constexpr int32_t SECTORS = 8;
constexpr int32_t CENTRE_PIXEL = CELL_CENTRE_SUB >> SUB_PIXEL_SHIFT;

// Where a tower's hitch is now, in map pixels.
void hitchPosition(Unit& tower, float& x, float& y) {
    float dx = 0.0f;
    float dy = 0.0f;
    tower.hitchPoint(dx, dy);
    x = static_cast<float>(tower.pixelX()) + dx;
    y = static_cast<float>(tower.pixelY()) + dy;
}

// The 32-step direction from the gun's cell to the unit's cell.
int32_t cellDirectionTo(const GunUnit& gun, const Unit& unit) {
    return direction32(unit.cellX - gun.cellX, unit.cellY - gun.cellY);
}

int32_t cellDistanceTo(const GunUnit& gun, const Unit& unit) {
    return std::max(std::abs(unit.cellX - gun.cellX), std::abs(unit.cellY - gun.cellY));
}

// Whether a tower waits for this gun with its own order.
bool waitsFor(const Unit& tower, const GunUnit& gun) {
    return orderTargetsUnit(tower.order) && unitByHandle(tower.orderTarget) == &gun;
}

} // namespace

// Hitching.

bool GunUnit::canBeHitchedTo(Unit* target) {
    if (!isAlive() || tower != nullptr || gunDesc().towingTypeMask == 0 || gunPresentCrew(*this) == 0)
        return false;
    if (target == nullptr)
        return true;
    const UnitDesc& d = *target->desc;
    return d.hasFlag(UDF_APC) || d.hasFlag(UDF_FURG) || d.hasFlag(UDF_PORTAL);
}

bool GunUnit::isAtEntryCell(Unit* unit) {
    if (unit == nullptr)
        return false;
    const int32_t facing = cellDirectionTo(*this, *unit);
    return cellDistanceTo(*this, *unit) < HITCH_REACH && body == facing && barrelDir == facing &&
           deployCounter >= HITCH_DEPLOY_READY;
}

void GunUnit::approachEntryCell(Unit* unit) {
    if (unit == nullptr || cellDistanceTo(*this, *unit) > APPROACH_REACH)
        return;
    const int32_t facing = cellDirectionTo(*this, *unit);
    if (body != facing) {
        wanted = static_cast<uint8_t>(facing);
        wantedBarrelDir = BARREL_FOLLOWS_CARRIAGE;
    } else {
        deployCounter = GUN_DEPLOY_MAX;
    }
}

bool GunUnit::runHitchOrder() {
    Unit* target = unitByHandle(orderTarget);
    // A portal is gone into the way vehicles go into units.
    if (isPortal(target))
        return Vehicle::runOrder(ORDER_GOIN);
    if (target == nullptr || !canBeHitchedTo(target) ||
        target->canDoAction(ACTION_HITCH, 0, 0, this) == ACTION_IMPOSSIBLE || !waitsFor(*target, *this)) {
        wantedBarrelDir = BARREL_FOLLOWS_CARRIAGE;
        wanted = body;
        return true;
    }
    const bool ready = isAtEntryCell(target);
    if (!ready)
        approachEntryCell(target);
    if (!target->isReadyToHitch(this)) {
        target->prepareToHitch(this);
        return false;
    }
    if (!ready)
        return false;
    target->hitch(this);
    tower = target;
    g_orderPool.clear(orderQueue);
    order = ORDER_STOP;
    orderPoint = 0;
    orderTarget = UNIT_HANDLE_NONE;
    towX = static_cast<float>(pixelX());
    towY = static_cast<float>(pixelY());
    flashCountdown = 0;
    return true;
}

// Being towed.

// The float position behind the tower's hitch and the heading toward it; a gun standing on the hitch
// itself keeps its last position and heading.
static void followPosition(GunUnit& gun, float& x, float& y, int32_t& heading) {
    x = gun.towX;
    y = gun.towY;
    heading = gun.body;
    if (gun.tower == nullptr)
        return;
    float hx = 0.0f;
    float hy = 0.0f;
    hitchPosition(*gun.tower, hx, hy);
    const float vx = gun.towX - hx;
    const float vy = gun.towY - hy;
    if (vx == 0.0f && vy == 0.0f)
        return;
    const auto length = static_cast<float>(mathSqrt(static_cast<double>(vx * vx + vy * vy)));
    const float distance = gun.gunDesc().towDistance;
    x = hx + vx * distance / length;
    y = hy + vy * distance / length;
    heading = gunHeadingIn(BODY_DIRECTIONS, vx, vy);
}

void GunUnit::followTowingVehicle(int32_t& x, int32_t& y, int32_t& heading) {
    float fx = 0.0f;
    float fy = 0.0f;
    followPosition(*this, fx, fy, heading);
    x = static_cast<int32_t>(fx);
    y = static_cast<int32_t>(fy);
}

// The cell behind the tower that the gun's footprint takes, and its footprint direction.
static void footprintBehind(GunUnit& gun, Vehicle& tower) {
    const bool standing = tower.footprint.direction == FOOTPRINT_STANDING;
    const int32_t back = standing ? tower.body / (BODY_DIRECTIONS / SECTORS) : tower.footprint.direction;
    const int32_t x = tower.footprint.x - DIRECTION_DX[back];
    const int32_t y = tower.footprint.y - DIRECTION_DY[back];
    const int32_t dx = x * CELL_PIXELS + CENTRE_PIXEL - gun.pixelX();
    const int32_t dy = y * CELL_PIXELS + CENTRE_PIXEL - gun.pixelY();
    int32_t direction = gunHeadingIn(SECTORS, dx, dy);
    if (standing) {
        if (gun.footprint.mode == FOOTPRINT_WHOLE_FRONT)
            return;
        if (octagonalDistance(dx, dy) <= FOLLOW_CENTRE_REACH)
            direction = FOOTPRINT_STANDING;
    }
    gun.relocate(x, y, direction, gun.footprint.mode);
}

void GunUnit::towStep() {
    if (tower == nullptr)
        return;
    float fx = 0.0f;
    float fy = 0.0f;
    int32_t heading = 0;
    followPosition(*this, fx, fy, heading);
    towX = fx;
    towY = fy;
    // A heading one step off is taken up a tick later; a bigger change swings the gun round at once.
    if (directionDifference(heading, body) <= 1 && wanted != heading) {
        wanted = static_cast<uint8_t>(heading);
    } else {
        body = static_cast<uint8_t>(heading);
        wanted = body;
        barrelDir = body;
    }
    const auto x = static_cast<int32_t>(fx);
    const auto y = static_cast<int32_t>(fy);
    const int32_t cx = x >> 5;
    const int32_t cy = y >> 5;
    setCell(cx, cy);
    subX = static_cast<int16_t>((x - cx * CELL_PIXELS) << SUB_PIXEL_SHIFT);
    subY = static_cast<int16_t>((y - cy * CELL_PIXELS) << SUB_PIXEL_SHIFT);
    waypointX = subX;
    waypointY = subY;
    if (auto* vehicle = dynamic_cast<Vehicle*>(tower))
        footprintBehind(*this, *vehicle);
    g_orderPool.clear(orderQueue);
}

void GunUnit::release() {
    tower = nullptr;
    if (gunPresentCrew(*this) < gunDesc().soldToMove)
        settleOnCell();
    else
        halt();
    clearOrders();
    revealFog();
}

void GunUnit::releaseUnmanned() {
    tower = nullptr;
    for (GunCrewRecord& place : crew)
        place.clear();
    state &= static_cast<uint16_t>(~(UNIT_MOVING | UNIT_TURNING));
    halt();
    // Without a free id of nobody's the gun keeps its owner and id.
    static_cast<void>(changeUnitOwner(*this, UNIT_OWNER_NOBODY));
    clearOrders();
}

void GunUnit::forgetUnit(Unit* unit) {
    Vehicle::forgetUnit(unit);
    if (unit == tower)
        tower = nullptr;
}

// The towers' hooks.

bool isGunHitched(const Unit& gun) {
    const auto* towed = dynamic_cast<const GunUnit*>(&gun);
    return towed != nullptr && towed->tower != nullptr;
}

void towedGunFollowPoint(Unit& gun, int32_t& x, int32_t& y, int32_t& heading) {
    auto* towed = dynamic_cast<GunUnit*>(&gun);
    if (towed != nullptr && towed->tower != nullptr) {
        towed->followTowingVehicle(x, y, heading);
        return;
    }
    x = gun.pixelX();
    y = gun.pixelY();
    heading = towed != nullptr ? towed->body : 0;
}
