// The interceptor's set-up, flight and orders: its fields at construction and at launch, the fire
// timers and flashes it counts down in flight, its patrol of a point and its attack on one unit, and
// what it forgets when a unit or a plane goes away.
#include "game/kinds/planes/avia_interceptor.h"

#include "engine/heap/tagged_heap.h"
#include "engine/random/random.h"
#include "game/kinds/planes/avia_flight.h"
#include "game/units/digest_sink.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/map/map.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"

#include <algorithm>

using namespace AviaMath;

namespace {
constexpr char FLASH_TAG[] = "plane.animshot";
constexpr int32_t CELL_PX = 32;
// A sortie's interceptors enter as a fan this far behind the leader's point.
constexpr float FORMATION_DISTANCE = 280.0f;
constexpr float FORMATION_FAN = PI / 3.0f;
// The scan countdown restarts at "scandelay" plus five random bits.
constexpr uint32_t SCAN_JITTER_MASK = 31;
constexpr int32_t SCAN_RESTART = -1;
// Transit ends within this share of the map size, squared.
constexpr float TRANSIT_END_SHARE = 0.4f;
// The air target is dropped when the interceptor strays farther than this many air scan radii from
// its patrol point (squared: 25 x 25).
constexpr float LEASH_RADII_SQ = 625.0f;
// After an air attack the straight run is jittered by two random bits.
constexpr uint32_t STRAIGHT_JITTER_MASK = 3;

int32_t pointX(const OrderQueueNode& node) {
    return static_cast<int16_t>(orderPointX(node.argument1));
}
int32_t pointY(const OrderQueueNode& node) {
    return static_cast<int16_t>(orderPointY(node.argument1));
}
} // namespace

AviaInterceptor::AviaInterceptor(const AviaDesc& planeDesc) : Avia(planeDesc) {
    if (planeDesc.gunCount > 0)
        flash =
            static_cast<uint8_t*>(KZ_mem_alloc(static_cast<uint32_t>(planeDesc.gunCount), "%s", FLASH_TAG));
    resetFighting();
}

AviaInterceptor::~AviaInterceptor() {
    KZ_mem_free(flash);
    flash = nullptr;
}

const AviaInterceptorDesc& AviaInterceptor::interceptorDesc() const {
    return static_cast<const AviaInterceptorDesc&>(*desc);
}

const AviaWeapon& AviaInterceptor::weapon(int32_t w) const {
    return w == INTERCEPTOR_GROUND_WEAPON ? interceptorDesc().ground : interceptorDesc().air;
}

// The description's link holds "useammo" to 0 or 1.
int32_t& AviaInterceptor::ammoOf(int32_t w) {
    return ammo[weapon(w).useAmmo == 0 ? 0 : 1];
}
int32_t AviaInterceptor::ammoOf(int32_t w) const {
    return ammo[weapon(w).useAmmo == 0 ? 0 : 1];
}

// A count below zero (a negative capacity in the description) holds no ammunition either: spending
// from it would never reach zero.
bool AviaInterceptor::canUse(int32_t w) const {
    return weapon(w).shot != nullptr && ammoOf(w) > 0;
}

int32_t AviaInterceptor::gunCount() const {
    return flash != nullptr ? desc->gunCount : 0;
}

void AviaInterceptor::resetFighting() {
    const AviaInterceptorDesc& d = interceptorDesc();
    targetUnit = nullptr;
    targetPlane = nullptr;
    fireTimer[0] = fireTimer[1] = FireTimer{};
    ammo[INTERCEPTOR_GROUND_WEAPON] = d.ground.ammo;
    ammo[INTERCEPTOR_AIR_WEAPON] = d.air.ammo;
    if (flash != nullptr)
        std::fill(flash, flash + d.gunCount, uint8_t{0});
    scanCountdown = d.scanDelay;
    arrived = 0;
    transit = 0;
    actionTime = d.actionTime;
}

void AviaInterceptor::init(Vehicle* unit, uint32_t id, uint32_t planeOwner, int32_t formation) {
    Avia::init(unit, id, planeOwner, formation);
    if (unit == nullptr) {
        const float away = heading + PI + static_cast<float>(formation) * FORMATION_FAN;
        x += AviaMath::cos(away) * FORMATION_DISTANCE;
        y += AviaMath::sin(away) * FORMATION_DISTANCE;
    }
    resetFighting();
}

void AviaInterceptor::countDownTimers() {
    for (int32_t w = 0; w < INTERCEPTOR_WEAPONS; ++w) {
        FireTimer& timer = fireTimer[w];
        const int32_t reload = weapon(w).reload;
        if (timer.burst > 0) {
            // Between the shots of a burst the timer runs on below zero; a pause as long as the reload
            // there takes a shot off the burst.
            if (timer.timer > -reload)
                --timer.timer;
            else {
                timer.timer = 0;
                --timer.burst;
            }
        } else if (timer.timer > 0) {
            --timer.timer;
        }
    }
}

void AviaInterceptor::countDownFlashes() {
    for (int32_t g = 0; g < gunCount(); ++g)
        if (flash[g] != 0)
            --flash[g];
}

int32_t AviaInterceptor::fly() {
    countDownTimers();
    countDownFlashes();
    return Avia::fly();
}

int32_t AviaInterceptor::fall() {
    countDownFlashes();
    return Avia::fall();
}

void AviaInterceptor::startNextOrder() {
    const OrderQueueNode* head = g_orderPool.node(orderHead);
    if (head != nullptr && head->order == AVIA_ORDER_ACT) {
        aimNearHeadPoint();
        wantedSpeed = desc->flySpeed;
        arrived = 0;
        transit = 0;
    } else if (head != nullptr && head->order == AVIA_ORDER_ATTACK) {
        targetUnit = unitByHandle(UnitHandle{head->argument2});
        targetPlane = nullptr;
    }
    // The base gives up a held airfield place and starts the kinds it knows.
    Avia::startNextOrder();
}

int32_t AviaInterceptor::orderStep() {
    switch (headKind()) {
    case AVIA_ORDER_ACT:
        return patrolStep();
    case AVIA_ORDER_ATTACK:
        return attackUnitStep();
    default:
        return Avia::orderStep();
    }
}

void AviaInterceptor::revealSight() const {
    if (owner >= static_cast<uint32_t>(PLAYER_COUNT))
        return;
    revealDisc(static_cast<int32_t>(x) / CELL_PX, static_cast<int32_t>(y) / CELL_PX,
               desc->sightRadius(cargo.bestCrewSkill()), players[owner].side);
}

int32_t AviaInterceptor::attackUnitStep() {
    revealSight();
    if (targetUnit != nullptr && canUse(INTERCEPTOR_GROUND_WEAPON) && targetUnit->isVisibleTargetFor(owner)) {
        attack(INTERCEPTOR_GROUND_WEAPON, static_cast<float>(targetUnit->pixelX()),
               static_cast<float>(targetUnit->pixelY()), 0);
        return AVIA_KEEP;
    }
    return finishOrder() ? AVIA_KEEP : AVIA_TO_GROUP;
}

bool AviaInterceptor::patrolAir(float distanceSq) {
    chooseAirTarget();
    if (targetPlane == nullptr || targetPlane->health <= 0)
        return false;
    // The leash: an interceptor drawn far from the point it guards gives up its air target and turns
    // back, but fights planes near the point.
    const auto scan = static_cast<float>(weapon(INTERCEPTOR_AIR_WEAPON).scanRadius);
    if (distanceSq > LEASH_RADII_SQ * scan * scan) {
        targetPlane = nullptr;
        return true;
    }
    const Avia& target = *targetPlane;
    const int32_t distance =
        octagonal(static_cast<int32_t>(target.x - x), static_cast<int32_t>(target.y - y));
    // The link refuses an air weapon without a speed.
    const float time =
        static_cast<float>(distance) / static_cast<float>(weapon(INTERCEPTOR_AIR_WEAPON).speed);
    const float leadX = target.x + AviaMath::cos(target.heading) * target.speed * time;
    const float leadY = target.y + AviaMath::sin(target.heading) * target.speed * time;
    attack(INTERCEPTOR_AIR_WEAPON, leadX, leadY, static_cast<int32_t>(target.height));
    actionTime = interceptorDesc().actionTime;
    if (straightTicks != 0) {
        switch ((nextRandom(syncRandom) >> 16) & STRAIGHT_JITTER_MASK) {
        case 0:
        case 1:
            straightTicks = 0;
            break;
        case 2:
            straightTicks /= 2;
            break;
        default:
            straightTicks += 1;
            break;
        }
    }
    return true;
}

bool AviaInterceptor::patrolGround() {
    if (arrived != 0)
        revealSight();
    chooseGroundTarget();
    if (targetUnit == nullptr || !targetUnit->isVisibleTargetFor(owner))
        return false;
    attack(INTERCEPTOR_GROUND_WEAPON, static_cast<float>(targetUnit->pixelX()),
           static_cast<float>(targetUnit->pixelY()), 0);
    actionTime = interceptorDesc().actionTime;
    return true;
}

int32_t AviaInterceptor::patrolStep() {
    const OrderQueueNode* head = g_orderPool.node(orderHead);
    const auto px = static_cast<float>(pointX(*head));
    const auto py = static_cast<float>(pointY(*head));
    const auto mapSize = static_cast<float>(std::max(mapInfo.width, mapInfo.height) * CELL_PX);
    const float mapSizeSq = mapSize * mapSize;
    const float dx = x - px;
    const float dy = y - py;
    const float distanceSq = dx * dx + dy * dy;
    if (distanceSq > mapSizeSq) {
        transit = 1;
    } else {
        const auto groundScan = static_cast<float>(weapon(INTERCEPTOR_GROUND_WEAPON).scanRadius);
        if (arrived == 0 && distanceSq < groundScan * groundScan)
            arrived = 1;
        if (distanceSq < TRANSIT_END_SHARE * mapSizeSq)
            transit = 0;
    }
    if (height < desc->altitude)
        height += 1.0f;
    if (transit != 0) {
        targetX = px;
        targetY = py;
        return AVIA_KEEP;
    }
    if (--scanCountdown == SCAN_RESTART)
        scanCountdown = interceptorDesc().scanDelay +
                        static_cast<int32_t>((nextRandom(syncRandom) >> 16) & SCAN_JITTER_MASK);
    bool usable = false;
    if (canUse(INTERCEPTOR_AIR_WEAPON)) {
        usable = true;
        if (patrolAir(distanceSq))
            return AVIA_KEEP;
    }
    if (canUse(INTERCEPTOR_GROUND_WEAPON)) {
        usable = true;
        if (patrolGround())
            return AVIA_KEEP;
    }
    --actionTime;
    if (!usable || actionTime <= 0) {
        // The order that follows was started by the finish and aims for itself.
        return finishOrder() ? AVIA_KEEP : AVIA_TO_GROUP;
    }
    if (targetX != px || targetY != py)
        setTarget(px, py, 0.0f);
    return AVIA_KEEP;
}

void AviaInterceptor::forgetTarget(const Unit* unit) {
    Avia::forgetTarget(unit);
    if (unit != nullptr && targetUnit == unit)
        targetUnit = nullptr;
}

void AviaInterceptor::forgetPlane(const Avia* plane) {
    if (plane != nullptr && targetPlane == plane)
        targetPlane = nullptr;
}

void AviaInterceptor::digestFields(DigestSink& sink) const {
    Avia::digestFields(sink);
    sink.addUnit(targetUnit);
    // A plane by its id: its address differs from peer to peer.
    sink.add(targetPlane != nullptr ? targetPlane->planeId : UINT32_MAX, 4);
    for (const FireTimer& timer : fireTimer)
        digestFireTimer(timer, sink);
    for (const int32_t count : ammo)
        sink.add(static_cast<uint32_t>(count), 4);
    for (int32_t g = 0; g < gunCount(); ++g)
        sink.add(flash[g], 1);
    sink.add(static_cast<uint32_t>(scanCountdown), 4);
    sink.add(arrived, 1);
    sink.add(transit, 1);
    sink.add(static_cast<uint32_t>(actionTime), 4);
}
