// The computer player's think step of a garrisoned house, which the portal shares: the garrison acts for
// the mission group of the soldier in its first occupied place. It reports its places' targets, holds
// or lifts its fire by the group's policy, counts how long the house stays under fire it cannot answer,
// and leaves the house (toward the threat, or next to the house) when that danger grows, when the group
// no longer holds the house's zone, or when the leader it escorts has moved away.
#include "game/ai/ai_blocks.h"
#include "game/ai/ai_random.h"
#include "game/flow/mission_group.h"
#include "game/kinds/houses/house_local.h"
#include "game/kinds/houses/house_unit.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/players.h"

#include <algorithm>

namespace {

// The group flags a garrison reads.
constexpr uint32_t FLAG_FIRE_ON_ALARM = 1u << 20;
constexpr uint32_t FLAG_FIRE_WHEN_HIT = 1u << 21;

constexpr uint8_t ALARM_HOUSE_UNDER_FIRE = 1u << 0;

constexpr int32_t LEAVE_RADIUS = 3;           // cells drawn around the house for a plain exit
constexpr int32_t THREAT_RADIUS = 7;          // cells drawn around the threat the garrison goes out to
constexpr int32_t LEADER_LEAVE_BEYOND = 9;    // a leader farther than this takes the garrison along
constexpr uint8_t UNDER_FIRE_AGE = 64;        // ticks: an attacker confirmed since still fires on the house
constexpr uint8_t DANGER_AGE = 128;           // ticks: the attacker still counts toward the danger
constexpr int32_t DANGER_RISE = 3;            // per phase-1 think under unanswered fire
constexpr int32_t DANGER_PER_UNLOAD_WAIT = 3; // the garrison leaves above this times "ai_domwaitunload"
constexpr uint8_t DANGER_MAX = 255;           // the count's byte saturates rather than wrapping to safe
constexpr uint32_t ANY_KIND = 0xFFFFFFFFu;    // every unit kind may lead a garrison

uint16_t cellPixel(int32_t cell) {
    return static_cast<uint16_t>(cell * CELL_PIXELS);
}

// The first place with a soldier in it, or none.
int32_t firstOccupiedPlace(const HouseUnit& unit) {
    for (int32_t p = 0; p < house::placeCount(unit); ++p)
        if (unit.occupants[p].desc != nullptr)
            return p;
    return HOUSE_NO_PLACE;
}

// The house was hit by an attacker it remembers, recently enough.
bool hitWithin(const HouseUnit& unit, uint8_t ticks) {
    return unit.attacker != nullptr && unit.attackerDamage != 0 && unit.attackerAge < ticks;
}

bool underFire(const HouseUnit& unit) {
    return hitWithin(unit, UNDER_FIRE_AGE);
}

void lowerDanger(HouseUnit& unit) {
    if (unit.dangerCount != 0)
        --unit.dangerCount;
}

// The garrison goes out toward a cell drawn around (x, y).
void unloadNear(HouseUnit& unit, int32_t x, int32_t y, int32_t radius) {
    int32_t cellX = 0, cellY = 0;
    (void)randomCellNear(x, y, radius, cellX, cellY);
    unit.queueOrderAt(ORDER_UNLOAD, cellPixel(cellX), cellPixel(cellY), nullptr);
}

void leave(HouseUnit& unit) {
    unloadNear(unit, unit.cellX, unit.cellY, LEAVE_RADIUS);
}

// Phase 1: the places' targets go to the group; a garrison that answers no fire while an attacker
// nobody shoots at keeps hitting the house grows its danger, any other think lowers it.
void updateDanger(HouseUnit& unit, MissionGroup& group, bool raiseAlarm) {
    bool reported = false;
    for (int32_t p = 0; p < house::placeCount(unit); ++p) {
        if (unit.occupants[p].desc == nullptr || unit.targets[p] == nullptr)
            continue;
        aiReportTarget(group, unit.targets[p]);
        reported = true;
    }
    if (!reported && hitWithin(unit, DANGER_AGE) && unit.attacker->attacker == nullptr)
        unit.dangerCount =
            static_cast<uint8_t>(std::min<int32_t>(unit.dangerCount + DANGER_RISE, DANGER_MAX));
    else
        lowerDanger(unit);
    if (raiseAlarm && underFire(unit))
        group.alarm |= ALARM_HOUSE_UNDER_FIRE;
}

// Phase 3: once the danger passes its bound the garrison goes out toward the group's targets, else
// toward its attacker, else just out.
void leaveTowardThreat(HouseUnit& unit, const MissionGroup& group) {
    const int32_t bound = DANGER_PER_UNLOAD_WAIT * miscTables.settings.aiWaitValues[AI_DOM_WAIT_UNLOAD];
    if (unit.dangerCount <= bound)
        return;
    if (group.targetCount != 0)
        unloadNear(unit, group.targetX, group.targetY, THREAT_RADIUS);
    else if (unit.attacker != nullptr)
        unloadNear(unit, unit.attacker->cellX, unit.attacker->cellY, THREAT_RADIUS);
    else
        leave(unit);
}

// Bit 21 keeps the windows silent until the house itself is hit, bit 20 until the group is alarmed.
void applyFirePolicy(HouseUnit& unit, const MissionGroup& group) {
    if ((group.flags & FLAG_FIRE_WHEN_HIT) != 0)
        (void)unit.setHoldFire(!underFire(unit));
    else if ((group.flags & FLAG_FIRE_ON_ALARM) != 0)
        (void)unit.setHoldFire((group.alarm & ALARM_HOUSE_UNDER_FIRE) == 0);
}

// Holding the house inside the group's zones.
void holdZones(HouseUnit& unit, MissionGroup& group, ZonePair zones, int32_t phase, bool firePolicy) {
    if (!aiUnitInZones(unit, zones)) {
        leave(unit);
        return;
    }
    if (phase == AI_PHASE_REPORT) {
        updateDanger(unit, group, true);
    } else if (phase == AI_PHASE_ATTACK) {
        if (underFire(unit))
            group.alarm |= ALARM_HOUSE_UNDER_FIRE;
        if (firePolicy)
            applyFirePolicy(unit, group);
        leaveTowardThreat(unit, group);
    }
}

// Escorting a leader of the group's leader groups; without one the group's zones are held instead.
void escort(HouseUnit& unit, MissionGroup& group, int32_t phase) {
    const Unit* leader = aiKeepLeader(unit, group.leaderGroups);
    if (leader == nullptr) {
        if (phase == AI_PHASE_ATTACK && aiCountdown(unit.waitLeader, AI_SOLD_WAIT_START_ATTACK))
            chooseLeader(unit, group.leaderGroups, ANY_KIND, ANY_KIND);
        leader = unit.aiUnit;
        if (leader == nullptr) {
            holdZones(unit, group, aiZonesOf(group), phase, false);
            return;
        }
    }
    if (aiLeaderDistance(unit, *leader) > LEADER_LEAVE_BEYOND) {
        leave(unit);
        return;
    }
    if (phase == AI_PHASE_REPORT)
        updateDanger(unit, group, false);
    else if (phase == AI_PHASE_ATTACK)
        leaveTowardThreat(unit, group);
}

} // namespace

void HouseUnit::aiTick(int32_t phase) {
    if (order != ORDER_STOP)
        return;
    const int32_t place = firstOccupiedPlace(*this);
    if (owner == UNIT_OWNER_NOBODY || place == HOUSE_NO_PLACE) {
        if (phase == AI_PHASE_REPORT)
            lowerDanger(*this);
        return;
    }
    MissionGroup* group = missionGroup(occupants[place].squad);
    // A soldier of no group's table follows no mode the garrison answers.
    if (group == nullptr || (group->flags & GROUP_FLAG_NO_HOUSES) != 0) {
        leave(*this);
        return;
    }
    const ZonePair zones = aiZonesOf(*group);
    switch (group->mode) {
    case GROUP_MODE_HOLD_ZONES:
        holdZones(*this, *group, zones, phase, true);
        break;
    case GROUP_MODE_HOLD_ZONE:
        holdZones(*this, *group, ZonePair{zones.first, zones.first}, phase, true);
        break;
    case GROUP_MODE_ESCORT:
        escort(*this, *group, phase);
        break;
    default:
        leave(*this);
        break;
    }
}
