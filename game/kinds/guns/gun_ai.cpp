// The towed guns' computer-player think: the crew's group and the flags it lends the gun, the zone
// behaviour with the tow request and the self-move, the escort of the anti-tank and anti-aircraft
// guns, and the release of the gun by its crew.
#include "game/kinds/guns/gun_ai.h"

#include "game/ai/ai_blocks.h"
#include "game/ai/ai_random.h"
#include "game/flow/mission_group.h"
#include "game/kinds/guns/gun_kinds.h"
#include "game/units/ai_marks.h"
#include "game/units/unit_action.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/gun_desc.h"
#include "game/world/map/map_zones.h"

#include <algorithm>

namespace {

constexpr uint32_t bit(int n) {
    return 1u << n;
}

constexpr uint32_t ANY_KIND = 0xFFFFFFFFu;    // any unit may lead an escorting gun
constexpr int32_t RELEASE_RADIUS = 3;         // the crew get out to a cell drawn this far around
constexpr uint8_t HIT_RECENTLY = 64;          // ticks: an attacker remembered younger than this
constexpr uint8_t TOW_WAIT_THINKS = 25;       // phase-6 thinks a gun waits for a tow
constexpr uint8_t TOW_WAIT_MAX = 255;         // the count stops here rather than wrapping to "just began"
constexpr int32_t LEADER_LEAVE_BEYOND = 9;    // an escorted leader farther than this is given up
constexpr ValuePair FIRE_DECISION_WAIT{1, 3}; // [1, 4) periods between artillery decisions
constexpr uint32_t ESCORT_FALLBACK_SET = bit(10) | bit(11);
constexpr uint32_t ESCORT_FALLBACK_CLEARED = bit(12);

enum class Outcome { STAY, RELEASE };

// What one think works with.
struct GunThink {
    GunUnit& gun;
    const GunAiClass& gunClass;
    MissionGroup& crewGroup;
    uint32_t flags; // the crew group's flags as this gun follows them
    Unit* fireTarget;
    const UnitDescShot* pointWeapon;
    int32_t phase;
};

uint16_t cellPixel(int32_t cell) {
    return static_cast<uint16_t>(cell * CELL_PIXELS);
}

bool isPlain(const GunThink& t) {
    return !t.gunClass.artillery;
}

bool hitRecently(const Unit& unit) {
    return unit.attacker != nullptr && unit.attackerAge < HIT_RECENTLY;
}

bool sideTestPasses(const GunThink& t, ZonePair zones) {
    return zoneSideTest(zones, static_cast<int32_t>(t.flags), t.gun.owner, t.gunClass.sideFriendsMask,
                        t.gunClass.sideEnemiesMask) != 0;
}

// Whether the unit's running order is `order` and its point (read back in cells) lies in the zones.
bool runsOrderInto(const Unit& unit, UnitOrder order, ZonePair zones) {
    return unit.order == order &&
           aiCellInZones(orderPointX(unit.orderPoint), orderPointY(unit.orderPoint), zones);
}

void stopWaitingForTow(GunUnit& gun) {
    gun.towWait = 0;
    gun.Unit::aiFlags &= ~AIMARK_TOW_WANTED;
}

// The crew leave the gun (unless kept): the marks and the wait go, and the crew get out nearby.
void releaseGun(GunUnit& gun, uint32_t flags, uint32_t keepBit) {
    if ((flags & keepBit) != 0)
        return;
    gun.Unit::aiFlags &= ~(AIMARK_TOW_WANTED | AIMARK_TOW_CLAIMED);
    gun.towWait = 0;
    if (gun.order == ORDER_UNLOAD)
        return;
    gun.clearOrders();
    int32_t x = 0, y = 0;
    (void)randomCellNear(gun.cellX, gun.cellY, RELEASE_RADIUS, x, y);
    gun.queueOrderAt(ORDER_UNLOAD, cellPixel(x), cellPixel(y), nullptr);
}

// The towing vehicle puts the gun down in the zones, or stops when the zones are no place for it.
void towedBlock(GunThink& t, ZonePair zones) {
    GunUnit& gun = t.gun;
    Unit& tower = *gun.tower;
    if (!sideTestPasses(t, zones)) {
        if (tower.order != ORDER_STOP)
            tower.clearOrders();
    } else {
        if (runsOrderInto(tower, ORDER_UNLOAD, zones))
            return;
        int32_t x = gun.cellX, y = gun.cellY;
        if (!randomCellInZones(zones, x, y, gun.owner, gun.desc)) {
            x = gun.cellX;
            y = gun.cellY;
        }
        tower.clearOrders();
        tower.queueOrderAt(ORDER_UNLOAD, cellPixel(x), cellPixel(y), nullptr);
    }
    stopWaitingForTow(gun);
    gun.Unit::aiFlags |= AIMARK_TOW_CLAIMED;
}

// A gun that nobody came to tow pushes itself into the zones when the group lets it and its crew can.
Outcome moveItself(GunThink& t, ZonePair zones) {
    GunUnit& gun = t.gun;
    if ((t.flags & t.gunClass.noSelfMoveBit) != 0 || gun.crewCount() < gun.gunDesc().soldToMove)
        return Outcome::RELEASE;
    int32_t x = 0, y = 0;
    if (!randomCellInZones(zones, x, y, gun.owner, gun.desc))
        return Outcome::RELEASE;
    if (gun.canDoAction(ACTION_MOVE, cellPixel(x), cellPixel(y), nullptr) == ACTION_IMPOSSIBLE)
        return Outcome::RELEASE;
    gun.queueOrderAt(ORDER_MOVE, cellPixel(x), cellPixel(y), nullptr);
    return Outcome::STAY;
}

// Outside the zones (phase 6): a fighting plain gun stays; otherwise the gun asks for a tow and, after
// waiting long enough, moves itself or is abandoned.
Outcome outsideBlock(GunThink& t, ZonePair zones) {
    GunUnit& gun = t.gun;
    if (isPlain(t) && t.fireTarget != nullptr) {
        stopWaitingForTow(gun);
        return Outcome::STAY;
    }
    if ((t.flags & t.gunClass.abandonOutsideBit) != 0)
        return Outcome::RELEASE;
    if (gun.order == ORDER_MOVE) {
        if (!hitRecently(gun) && sideTestPasses(t, zones) && runsOrderInto(gun, ORDER_MOVE, zones))
            return Outcome::STAY;
        gun.clearOrders();
        return Outcome::STAY;
    }
    if (gun.order != ORDER_STOP)
        gun.clearOrders();
    if (!sideTestPasses(t, zones))
        return Outcome::STAY;
    gun.Unit::aiFlags |= AIMARK_TOW_WANTED;
    if ((gun.Unit::aiFlags & AIMARK_TOW_CLAIMED) != 0) {
        // A transport is on its way: the wait starts over, and the claim must be renewed.
        gun.Unit::aiFlags &= ~AIMARK_TOW_CLAIMED;
        gun.towWait = 0;
        return Outcome::STAY;
    }
    gun.towWait = static_cast<uint8_t>(std::min<int32_t>(gun.towWait + 1, TOW_WAIT_MAX));
    if (gun.towWait < TOW_WAIT_THINKS)
        return Outcome::STAY;
    return moveItself(t, zones);
}

// Phase 7 in the zones: a move is given up under fire (an artillery piece that can fire back is
// released), now and then at random, or for a soldier walking up to the gun.
Outcome movementCheck(GunThink& t) {
    GunUnit& gun = t.gun;
    if (!isPlain(t) && hitRecently(gun) && gun.fireTimer.timer == 0) {
        gun.clearOrders();
        return Outcome::RELEASE;
    }
    if (gun.order != ORDER_MOVE)
        return Outcome::STAY;
    if (isPlain(t) && hitRecently(gun))
        gun.clearOrders();
    else if (aiOneIn256())
        gun.clearOrders();
    else if ((gun.Unit::aiFlags & AIMARK_BOARDING) != 0)
        gun.clearOrders();
    return Outcome::STAY;
}

// Phase 3 in the zones: a gun without any ammunition is abandoned; a standing, loaded artillery piece
// chooses a target behind its countdown.
Outcome fireDecision(GunThink& t, uint8_t preferredZone) {
    GunUnit& gun = t.gun;
    if (gun.ammo1 == 0 && gun.ammo2 == 0)
        return Outcome::RELEASE;
    if (isPlain(t) || t.pointWeapon == nullptr)
        return Outcome::STAY;
    if (gun.order != ORDER_STOP || gun.isMovingNow() || gun.fireTimer.timer > 0)
        return Outcome::STAY;
    if (gun.waitFire != 0) {
        --gun.waitFire;
        return Outcome::STAY;
    }
    gun.waitFire = static_cast<uint8_t>(aiDrawWait(FIRE_DECISION_WAIT));
    (void)chooseArtilleryTarget(gun, *t.pointWeapon, preferredZone);
    return Outcome::STAY;
}

Outcome zoneBehaviour(GunThink& t, ZonePair zones, uint8_t preferredZone) {
    GunUnit& gun = t.gun;
    if (gun.isTowed()) {
        towedBlock(t, zones);
        return Outcome::STAY;
    }
    if (t.gunClass.holdsWhileFighting) {
        const MissionGroup* own = missionGroup(gun.squad);
        if (t.fireTarget != nullptr || (own != nullptr && own->targetCount != 0))
            return Outcome::STAY;
    }
    if (gun.order == ORDER_GOIN || gun.order == ORDER_UNLOAD)
        return Outcome::STAY;
    if (!aiUnitInZones(gun, zones))
        return t.phase == AI_PHASE_RETURN ? outsideBlock(t, zones) : Outcome::STAY;
    stopWaitingForTow(gun);
    switch (t.phase) {
    case AI_PHASE_REPORT:
        if (isPlain(t))
            aiReportTarget(t.crewGroup, t.fireTarget);
        return Outcome::STAY;
    case AI_PHASE_RANDOM_MOVE:
        return movementCheck(t);
    case AI_PHASE_ATTACK:
        return fireDecision(t, preferredZone);
    default:
        return Outcome::STAY;
    }
}

// The escort of the anti-tank and anti-aircraft guns: the tow is stopped where it is, the gun keeps to
// a leader of the leader groups, or, without one, holds both zones as a plain gun that is abandoned
// outside them.
Outcome escortBehaviour(GunThink& t) {
    GunUnit& gun = t.gun;
    if (gun.isTowed()) {
        Unit& tower = *gun.tower;
        if (tower.order != ORDER_UNLOAD) {
            tower.clearOrders();
            tower.queueOrderAt(ORDER_UNLOAD, cellPixel(tower.cellX), cellPixel(tower.cellY), nullptr);
        }
        return Outcome::STAY;
    }
    const Unit* leader = aiKeepLeader(gun, t.crewGroup.leaderGroups);
    if (leader == nullptr) {
        if (t.phase == AI_PHASE_ATTACK && aiCountdown(gun.waitFire, AI_SOLD_WAIT_START_ATTACK))
            chooseLeader(gun, t.crewGroup.leaderGroups, ANY_KIND, ANY_KIND);
        leader = gun.aiUnit;
    }
    if (leader == nullptr) {
        GunThink plain{.gun = gun,
                       .gunClass = GUN_AI_PLAIN,
                       .crewGroup = t.crewGroup,
                       .flags = (t.flags | ESCORT_FALLBACK_SET) & ~ESCORT_FALLBACK_CLEARED,
                       .fireTarget = t.fireTarget,
                       .pointWeapon = nullptr,
                       .phase = t.phase};
        return zoneBehaviour(plain, aiZonesOf(t.crewGroup), GUN_AI_NO_ZONE);
    }
    if (aiLeaderDistance(gun, *leader) > LEADER_LEAVE_BEYOND)
        return t.phase == AI_PHASE_RETURN ? Outcome::RELEASE : Outcome::STAY;
    if (t.phase == AI_PHASE_REPORT)
        aiReportTarget(t.crewGroup, t.fireTarget);
    return Outcome::STAY;
}

// The mission group of the soldier in the first crew place, else of the second; none without crew.
const GunCrewRecord* crewGroupSoldier(const GunUnit& gun) {
    for (const GunCrewRecord& place : gun.crew)
        if (place.desc != nullptr)
            return &place;
    return nullptr;
}

} // namespace

const GunAiClass GUN_AI_PLAIN{.releaseBit = bit(7),
                              .ownGroupCleared = bit(7) | bit(10) | bit(11),
                              .keepBit = bit(12),
                              .sideFriendsMask = static_cast<int32_t>(bit(8)),
                              .sideEnemiesMask = static_cast<int32_t>(bit(9)),
                              .abandonOutsideBit = bit(10),
                              .noSelfMoveBit = bit(11),
                              .escorts = true,
                              .artillery = false,
                              .holdsWhileFighting = false};
const GunAiClass GUN_AI_ARTILLERY{.releaseBit = bit(7),
                                  .ownGroupCleared = bit(7) | bit(10) | bit(11),
                                  .keepBit = bit(12),
                                  .sideFriendsMask = static_cast<int32_t>(bit(14)),
                                  .sideEnemiesMask = static_cast<int32_t>(bit(15)),
                                  .abandonOutsideBit = bit(16),
                                  .noSelfMoveBit = bit(17),
                                  .escorts = true,
                                  .artillery = true,
                                  .holdsWhileFighting = true};
const GunAiClass GUN_AI_HOWITZER{.releaseBit = bit(13),
                                 .ownGroupCleared = bit(13) | bit(16) | bit(17),
                                 .keepBit = bit(18),
                                 .sideFriendsMask = static_cast<int32_t>(bit(14)),
                                 .sideEnemiesMask = static_cast<int32_t>(bit(15)),
                                 .abandonOutsideBit = bit(16),
                                 .noSelfMoveBit = bit(17),
                                 .escorts = false,
                                 .artillery = true,
                                 .holdsWhileFighting = false};

void gunThink(GunUnit& gun, const GunAiClass& gunClass, Unit* fireTarget, const UnitDescShot* pointWeapon,
              int32_t phase) {
    const GunCrewRecord* soldier = crewGroupSoldier(gun);
    if (soldier == nullptr)
        return;
    MissionGroup* group = missionGroup(soldier->squad);
    uint32_t flags = group != nullptr ? group->flags : 0;
    if (soldier->squad == gun.squad) {
        // The gun is the crew's own: they keep it whatever the group's flags say.
        flags = (flags & ~gunClass.ownGroupCleared) | gunClass.keepBit;
    } else if ((flags & gunClass.releaseBit) != 0) {
        releaseGun(gun, flags, gunClass.keepBit);
        return;
    }
    if (group == nullptr) {
        // A soldier of no group's table follows no mode the gun answers.
        releaseGun(gun, flags, gunClass.keepBit);
        return;
    }
    GunThink think{.gun = gun,
                   .gunClass = gunClass,
                   .crewGroup = *group,
                   .flags = flags,
                   .fireTarget = fireTarget,
                   .pointWeapon = pointWeapon,
                   .phase = phase};
    const ZonePair zones = aiZonesOf(*group);
    if (group->mode == GROUP_MODE_HOLD_ZONES) {
        if (zoneBehaviour(think, zones, GUN_AI_NO_ZONE) == Outcome::RELEASE)
            releaseGun(gun, flags, gunClass.keepBit);
    } else if (group->mode == GROUP_MODE_HOLD_ZONE) {
        if (zoneBehaviour(think, ZonePair{zones.first, zones.first}, zones.second) == Outcome::RELEASE)
            releaseGun(gun, flags, gunClass.keepBit);
    } else if (group->mode == GROUP_MODE_ESCORT && gunClass.escorts) {
        // The escort's release is not held back by the keep bit.
        if (escortBehaviour(think) == Outcome::RELEASE)
            releaseGun(gun, 0, gunClass.keepBit);
    } else {
        releaseGun(gun, flags, gunClass.keepBit);
    }
}

void AtgUnit::aiTick(int32_t phase) {
    const UnitDescShot* second = secondWeapon();
    gunThink(*this, second != nullptr ? GUN_AI_ARTILLERY : GUN_AI_PLAIN, target, second, phase);
}

void GaubUnit::aiTick(int32_t phase) {
    gunThink(*this, GUN_AI_HOWITZER, nullptr, &gunDesc().weapon, phase);
}
