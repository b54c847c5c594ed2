// The interceptor's fight: which enemy plane and which ground unit it goes for, the pursuit that
// brings a target before its guns, and the shots, bursts and muzzle flashes of its two weapons.
#include "game/kinds/planes/avia_interceptor.h"

#include "engine/random/random.h"
#include "game/kinds/planes/avia_flight.h"
#include "game/units/avia_list.h"
#include "game/units/order_pool.h"
#include "game/units/shot.h"
#include "game/units/unit_registry.h"
#include "game/view/view.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/desc/shot_desc.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cmath>

using namespace AviaMath;

namespace {
// Scores of the target choices: a share of 65536 of the scan radius left, and the penalties.
constexpr int64_t SCORE_SCALE = 65536;
constexpr int64_t AIR_SCORE_FLOOR = -1000000;
constexpr int64_t GROUND_SCORE_FLOOR = -10000000;
constexpr int64_t PENALTY_HEAVY = 10000;
constexpr int64_t PENALTY_LIGHT = 2000;
// A ground unit is worth a pass when a hit does it at least this much.
constexpr int32_t GROUND_WORTH_DAMAGE = 5;
// The turning circle's extra radius around a target: the weapon's least distance and this.
constexpr int32_t TURN_MARGIN = 50;
// A ground target this far off the nose (radians) and this near makes the plane turn at once.
constexpr float TURN_AT_ONCE_ANGLE = 3.0f;
constexpr int32_t TURN_AT_ONCE_MARGIN = 300;
// Out of pursuit the turning circle is recomputed on one tick in 128.
constexpr uint32_t RECOMPUTE_MASK = 127;
constexpr uint32_t RECOMPUTE_TICK = 77;
// An air pursuit sinks towards a lower target no lower than this.
constexpr float LOWEST_PURSUIT = 50.0f;
constexpr int32_t GUN_DRAW_MASK = 0x7FFF;
constexpr int32_t SHOT_LAUNCH_RANGE = 0;
constexpr int32_t SHOT_FIRST_STEP = 1;

bool isEnemy(uint32_t owner, uint32_t other) {
    return owner < static_cast<uint32_t>(PLAYER_COUNT) && other < static_cast<uint32_t>(PLAYER_COUNT) &&
           ((playerEnemyMask[owner] >> other) & 1u) != 0;
}

// |angle| from the heading to the point, in [0, pi].
float offNose(const Avia& plane, float tx, float ty) {
    return std::fabs(wrapTurn(AviaMath::atan2(ty - plane.y, tx - plane.x) - plane.heading));
}

// The share of the scan radius S left at distance D: ((S - D) x 65536) / S.
int64_t reachScore(int32_t scan, int32_t distance) {
    return (int64_t{scan} - distance) * SCORE_SCALE / scan;
}

// A shot's map coordinate: a point off the 16-bit range is held at its edge rather than wrapped to
// the map's other side.
int16_t shotCoordinate(float v) {
    return static_cast<int16_t>(std::clamp<int32_t>(static_cast<int32_t>(v), INT16_MIN, INT16_MAX));
}

void playAtPlane(const SoundRef& sound, int32_t x, int32_t y) {
    if (sound.scheme != nullptr)
        (void)SoundSystem::playAt(sound.scheme, x, y, sound.volume, sound.delay);
}
} // namespace

void AviaInterceptor::chooseAirTarget() {
    if (targetPlane != nullptr && targetPlane->health <= 0)
        targetPlane = nullptr;
    if (scanCountdown != 0)
        return;
    const AviaWeapon& air = weapon(INTERCEPTOR_AIR_WEAPON);
    const int32_t scan = air.scanRadius;
    // A weapon that scans nothing finds nothing (and the score would divide by zero).
    if (scan <= 0)
        return;
    int64_t best = AIR_SCORE_FLOOR;
    Avia* chosen = targetPlane;
    for (Avia* plane = AviaList::first(); plane != nullptr; plane = AviaList::next(*plane)) {
        if (plane->health <= 0 || !isEnemy(owner, plane->owner))
            continue;
        const int32_t distance =
            octagonal(static_cast<int32_t>(plane->x - x), static_cast<int32_t>(plane->y - y));
        if (distance > scan)
            continue;
        int64_t score = reachScore(scan, distance);
        if (plane == targetPlane)
            score += score / 2;
        if (distance < air.minDistance)
            score -= PENALTY_HEAVY;
        if (straightFlightTicks(plane->x, plane->y, static_cast<float>(air.minDistance + TURN_MARGIN)) != 0)
            score -= PENALTY_HEAVY;
        if (score > best) {
            best = score;
            chosen = plane;
        }
    }
    targetPlane = chosen;
}

void AviaInterceptor::chooseGroundTarget() {
    if (scanCountdown != 1)
        return;
    const AviaWeapon& ground = weapon(INTERCEPTOR_GROUND_WEAPON);
    const int32_t scan = ground.scanRadius;
    if (scan <= 0)
        return;
    const ShotDesc* shot = asShotDesc(ground.shot);
    const int32_t hitType = shot != nullptr ? shot->hitId : SHOT_HIT_TYPE_NONE;
    int64_t best = GROUND_SCORE_FLOOR;
    Unit* chosen = targetUnit;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (!unit->isVisibleEnemyOf(owner))
            continue;
        const int32_t expected = unit->expectedDamage(hitType, ground.damage);
        if (expected < GROUND_WORTH_DAMAGE)
            continue;
        int32_t aimX = 0;
        int32_t aimY = 0;
        int32_t distance = 0;
        unit->aimPoint(static_cast<int32_t>(x), static_cast<int32_t>(y), aimX, aimY, distance);
        const float angle = offNose(*this, static_cast<float>(aimX), static_cast<float>(aimY));
        // No range limit: far units score below 0.
        int64_t score = reachScore(scan, distance);
        if (unit == targetUnit)
            score += score / 2;
        if (angle > ground.maxDDir)
            score -= PENALTY_LIGHT;
        if (angle >= PI / 2.0f)
            score -= PENALTY_HEAVY;
        if (distance < ground.minDistance)
            score -= PENALTY_HEAVY;
        if (unit->desc != nullptr && expected > unit->desc->health)
            score -= PENALTY_LIGHT;
        if (straightFlightTicks(static_cast<float>(aimX), static_cast<float>(aimY),
                                static_cast<float>(ground.minDistance + TURN_MARGIN)) != 0)
            score -= PENALTY_HEAVY;
        if (score > best) {
            best = score;
            chosen = unit;
        }
    }
    targetUnit = chosen;
}

void AviaInterceptor::attack(int32_t w, float tx, float ty, int32_t th) {
    const AviaWeapon& gun = weapon(w);
    const float dx = tx - x;
    const float dy = ty - y;
    const float distanceSq = dx * dx + dy * dy;
    const float angle = offNose(*this, tx, ty);
    const auto minDistance = static_cast<float>(gun.minDistance);
    const auto maxDistance = static_cast<float>(gun.maxDistance);
    const float minSq = minDistance * minDistance;
    const float maxSq = maxDistance * maxDistance;
    if (fireTimer[w].timer <= 0 && minSq <= distanceSq && distanceSq <= maxSq && angle <= gun.maxDDir)
        fire(w, tx, ty, th);
    if (w == INTERCEPTOR_GROUND_WEAPON && angle > TURN_AT_ONCE_ANGLE) {
        const auto near = static_cast<float>(gun.maxDistance + TURN_AT_ONCE_MARGIN);
        if (distanceSq < near * near)
            straightTicks = 1;
    }
    if (distanceSq >= maxSq || angle > gun.maxDDir) {
        // Out of pursuit: climb back and come round for the target.
        if (height < desc->altitude)
            height += 1.0f;
        wantedSpeed = desc->flySpeed;
        if ((g_unitTick & RECOMPUTE_MASK) == RECOMPUTE_TICK)
            setTarget(tx, ty, static_cast<float>(gun.minDistance + TURN_MARGIN));
        else {
            targetX = tx;
            targetY = ty;
        }
        return;
    }
    targetX = tx;
    targetY = ty;
    if (w == INTERCEPTOR_GROUND_WEAPON) {
        if (height > static_cast<float>(gun.altitude))
            height -= 1.0f;
        wantedSpeed = gun.flySpeed;
        return;
    }
    const float targetSpeed = targetPlane != nullptr ? targetPlane->speed : 0.0f;
    if (distanceSq < minSq) {
        // Too close: slow down, and break off towards the patrol point unless the target outruns it.
        wantedSpeed = gun.flySpeed;
        if (!(targetSpeed > gun.flySpeed)) {
            if (const OrderQueueNode* head = g_orderPool.node(orderHead)) {
                targetX = static_cast<float>(static_cast<int16_t>(orderPointX(head->argument1)));
                targetY = static_cast<float>(static_cast<int16_t>(orderPointY(head->argument1)));
            }
        }
        return;
    }
    const auto targetHeight = static_cast<float>(th);
    if (height < targetHeight)
        height += 1.0f;
    else if (height > targetHeight && height > LOWEST_PURSUIT)
        height -= 1.0f;
    wantedSpeed = std::max(gun.flySpeed, std::min(targetSpeed, desc->flySpeed));
}

void AviaInterceptor::fire(int32_t w, float tx, float ty, int32_t th) {
    const AviaWeapon& gun = weapon(w);
    const ShotDesc* shotDesc = asShotDesc(gun.shot);
    if (shotDesc == nullptr)
        return;
    Shot* shot = shotDesc->create(0);
    if (shot == nullptr)
        return;
    shot->startX = shotCoordinate(x);
    shot->startY = shotCoordinate(y);
    shot->startZ = shotCoordinate(height);
    shot->shooterId = SHOT_SHOOTER_NONE;
    shot->targetId =
        w == INTERCEPTOR_GROUND_WEAPON && targetUnit != nullptr ? targetUnit->id : SHOT_UNIT_NONE;
    shot->owner = static_cast<uint8_t>(owner);
    shot->targetX = shotCoordinate(tx);
    shot->targetY = shotCoordinate(ty);
    shot->targetZ = static_cast<int16_t>(std::clamp<int32_t>(th, INT16_MIN, INT16_MAX));
    shot->damage = static_cast<uint16_t>(gun.damage);
    shotDesc->launch(*shot, gun.speed, gun.accuracy, SHOT_LAUNCH_RANGE, SHOT_FIRST_STEP);

    --ammoOf(w);
    const auto soundX = static_cast<int32_t>(x);
    const auto soundY = static_cast<int32_t>(y - height);
    FireTimer& timer = fireTimer[w];
    playAtPlane(gun.sound, soundX, soundY);
    if (timer.burst == 0)
        playAtPlane(gun.startBurstSound, soundX, soundY);
    if (timer.burst < UINT8_MAX)
        ++timer.burst;
    if (timer.burst < gun.burstShots) {
        timer.timer = static_cast<int16_t>(std::clamp<int32_t>(gun.reload, INT16_MIN, INT16_MAX));
    } else {
        timer.burst = 0;
        playAtPlane(gun.endBurstSound, soundX, soundY);
        timer.timer = static_cast<int16_t>(std::clamp<int32_t>(gun.burstReload, INT16_MIN, INT16_MAX));
    }
    startFlash();
}

void AviaInterceptor::startFlash() {
    const int32_t guns = gunCount();
    if (guns <= 0)
        return;
    int32_t chosen = static_cast<int32_t>((nextRandom(syncRandom) >> 16) & GUN_DRAW_MASK) % guns;
    uint8_t lowest = INTERCEPTOR_FLASH_TICKS;
    for (int32_t g = 0; g < guns; ++g) {
        if (flash[g] < lowest) {
            lowest = flash[g];
            chosen = g;
        } else if (flash[g] == lowest && ((nextRandom(syncRandom) >> 16) & 1u) != 0) {
            chosen = g;
        }
    }
    flash[chosen] = INTERCEPTOR_FLASH_TICKS;
}
