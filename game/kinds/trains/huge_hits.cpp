// A hit on a huge unit: the crew and passengers inside take their share, a wagon whose last crew falls
// is abandoned, the long hull is hit at the point of its sample grid nearest to where the shot came
// down, and a broken huge unit is captured by whoever hits it next instead of taking damage.
#include "game/kinds/trains/huge_unit.h"

#include "game/kinds/trains/train_consist.h"
#include "game/units/shot.h"
#include "game/units/unit_area.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/huge_desc.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {
constexpr int16_t MORALE_BROKEN = -32767;
constexpr int32_t MORALE_SPAN = 65535;
constexpr int32_t PERCENT = 100;
constexpr int32_t ADJUST_MORALE = 3; // the morale kind of adjustAllRecords

bool isHostile(uint32_t of, uint32_t other) {
    return of < static_cast<uint32_t>(PLAYER_COUNT) && other < 16u &&
           ((playerEnemyMask[of] >> other) & 1u) != 0;
}

void turretsTakeMorale(HugeUnit& unit) {
    for (Unit* turret : unit.turrets)
        if (turret != nullptr)
            turret->morale = unit.morale;
}
} // namespace

int32_t HugeUnit::takeHit(Shot& shot, bool noDamage) {
    if (shot.moraleShot && !isHostile(shot.owner, owner))
        return -1;
    if (!isAlive())
        return -1;
    container.hitOccupants(shot, noDamage ? 1 : 0);
    if (!canMove() && consist != nullptr)
        consist->recompute();
    if (isUnmanned() && container.noSoldierPassengers())
        abandon();
    if (morale == MORALE_BROKEN) {
        (void)changeMorale(-1, 0, shot.owner);
        return -1;
    }
    if (shot.moraleShot)
        turretsTakeMorale(*this);

    // The hull is hit at its sample point nearest to where the shot came down, or at its centre.
    int32_t hitX = centreX(), hitY = centreY();
    int32_t distance = octagonalDistance(shot.targetX - hitX, shot.targetY - hitY);
    int32_t px = 0, py = 0, sampled = HUGE_NO_AIM_DISTANCE;
    aimPoint(shot.targetX, shot.targetY, px, py, sampled);
    if (sampled < distance) {
        hitX = px;
        hitY = py;
        distance = sampled;
    }
    int32_t boomKind = -1;
    const int32_t damage = computeShotDamage(*this, hitX, hitY, distance - desc->radius, 0, effectiveSkill(),
                                             desc->armor, 0, shot, boomKind, noDamage);
    if (!shot.moraleShot && damage >= 0) {
        Unit* shooter = shotShooter(shot);
        if (shooter != nullptr && shooter->isSeenBy(owner) && isHostile(owner, shooter->owner)) {
            attacker = shooter;
            attackerAge = 0;
            attackerDamage = static_cast<uint16_t>(std::min(damage, 0xFFFF));
            alertUnitsAround(*this, shooter);
        }
    }
    // A miss (below 0) does nothing: negated it would heal the hull.
    if (damage > 0) {
        lastHitTick = g_unitTick;
        (void)damageUnit(*this, -damage, 0, shot.owner);
    }
    return boomKind;
}

bool HugeUnit::changeMorale(int32_t delta, uint32_t, uint32_t newOwner) {
    if (morale != MORALE_BROKEN || delta >= 0)
        return false;
    // The captured wagon leaves its train with every wagon behind it.
    if (behind != nullptr)
        (void)TrainConsist::splitAt(trainConsists, *behind);
    (void)TrainConsist::splitAt(trainConsists, *this);
    (void)setOwner(newOwner);
    morale = static_cast<int16_t>((desc->moraleNoAttack + desc->moraleRndMove) / 2);
    container.adjustAllRecords(ADJUST_MORALE, true,
                               (int32_t{morale} - MORALE_BROKEN) * PERCENT / MORALE_SPAN);
    turretsTakeMorale(*this);
    clearOrders();
    return true;
}
