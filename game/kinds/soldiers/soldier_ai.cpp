// The think step of a soldier of the computer player: it holds its group's zones or escorts a leader,
// joins the group's attacks, reports its target, takes supplies when idle, goes into houses, guns and
// armour as its group allows, and moves off after being hit.
#include "game/ai/ai_blocks.h"
#include "game/ai/ai_random.h"
#include "game/flow/mission_group.h"
#include "game/kinds/soldiers/soldier_ai.h"
#include "game/units/ai_marks.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"

namespace {

// The phase of the boarding searches.
constexpr int32_t AI_PHASE_BOARD = 5;

// With the armour, random moves are allowed and houses are not entered.
constexpr uint32_t ARMOUR_MODE_FLAGS = GROUP_FLAG_RANDOM_IN_ZONES | GROUP_FLAG_NO_HOUSES;

constexpr int32_t ATTACK_RADIUS = 6;
constexpr int32_t KEEP_DISTANCE = 8;
constexpr int32_t BOARDING_KEPT_WITHIN = 6; // cells to the unit walked to
constexpr int32_t HOME_NEAR_LEADER = 9;     // at home: at most this far from the leader
constexpr int32_t ANY_LEADER_DISTANCE = 9999;
constexpr int32_t ATTACKING_LEADER_DISTANCE = 15;

// Search radii of the boarding: while attacking, at home, outside.
constexpr int32_t BOARD_RADIUS_ATTACKING = 3;
constexpr int32_t BOARD_RADIUS_HOME = 5;
constexpr int32_t BOARD_RADIUS_OUTSIDE = 7;

constexpr uint32_t ALL_KINDS = 0xFFFFFFFFu;

// The soldiers' countdowns in aiWaits.
constexpr int32_t WAIT_START_ATTACK = 0;
constexpr int32_t WAIT_BOARD_ATTACKING = 1;
constexpr int32_t WAIT_BOARD = 2;
constexpr int32_t WAIT_BOARD_OUTSIDE = 3;
constexpr int32_t WAIT_TO_ZONE = 4;

const AiKind SOLDIER_AI{.attackRadius = ATTACK_RADIUS,
                        .keepDistance = KEEP_DISTANCE,
                        .leaderMaskLow = ALL_KINDS,
                        .leaderMaskHigh = ALL_KINDS,
                        .moveOrder = aiOrderAttackMoveOrFormation,
                        .reactionOrder = aiOrderAttackMove,
                        .moveOrders = {ORDER_ATTACK_MOVE, ORDER_MOVE_FORMATION},
                        .zoneHeadingOrders = {ORDER_ATTACK_MOVE, ORDER_ATTACK_MOVE},
                        .sideFriendsMask = static_cast<int32_t>(GROUP_FLAG_SIDE_FRIENDS),
                        .sideEnemiesMask = static_cast<int32_t>(GROUP_FLAG_SIDE_ENEMIES),
                        .waitStartAttack = AI_SOLD_WAIT_START_ATTACK,
                        .waitToZone = AI_SOLD_WAIT_TO_ZONE_MOVE,
                        .waitRandomMove = AI_SOLD_WAIT_RND_MOVE};

// One think of a soldier in a mode.
struct Think {
    SoldierUnit& soldier;
    MissionGroup& group;
    int32_t phase;
    int32_t mode;
    uint32_t flags;

    AiWaits waits() const {
        return {soldier.aiFlags, soldier.aiWaits[WAIT_START_ATTACK], soldier.aiWaits[WAIT_TO_ZONE],
                soldier.aiMoveWait};
    }
    bool attackMoving() const { return (soldier.aiFlags & AI_ATTACK_MOVING) != 0; }
    uint32_t mask(BoardSituation situation) const { return soldierBoardMask(mode, situation); }
    uint8_t& wait(int32_t which) const { return soldier.aiWaits[which]; }
};

// A soldier walking into a unit marks it while it is near; a walk that went too far is given up.
// True when the walk goes on.
bool keepBoardingWalk(SoldierUnit& soldier) {
    if (soldier.order != ORDER_GOIN)
        return false;
    Unit* entered = unitByHandle(soldier.orderTarget);
    if (entered != nullptr &&
        octagonalDistance(entered->cellX - soldier.cellX, entered->cellY - soldier.cellY) <= BOARDING_KEPT_WITHIN) {
        entered->aiFlags |= AIMARK_BOARDING;
        return true;
    }
    soldier.clearOrders();
    return false;
}

// Medics and officers keep out of the group's attacks.
bool mayStartAttack(const SoldierUnit& soldier) {
    return !soldier.desc->hasFlag(UDF_MEDIC) && soldier.desc->officerRadius.base == 0;
}

// Phase 3: the group attack, else now and then a look for supplies when idle.
void startAttackOrSupply(const Think& t) {
    const bool issued = aiStartGroupAttack(t.soldier, t.group, SOLDIER_AI, t.waits(), mayStartAttack(t.soldier));
    if (!issued && t.soldier.order == ORDER_STOP && aiOneIn4())
        (void)takeSuppliesNearby(t.soldier);
}

void zoneBehaviour(const Think& t, ZonePair zones) {
    SoldierUnit& s = t.soldier;
    if (keepBoardingWalk(s))
        return;
    const bool atHome = aiUnitInZones(s, zones);
    if (t.phase == AI_PHASE_ATTACK)
        startAttackOrSupply(t);
    if (t.phase == AI_PHASE_CANCEL)
        aiCancelGroupAttack(s, t.group, SOLDIER_AI, t.waits(), atHome);
    if (atHome) {
        if (t.phase == AI_PHASE_REPORT)
            aiReportTarget(t.group, s.target);
        if (t.phase == AI_PHASE_RANDOM_MOVE)
            aiRandomMoveInZones(s, zones, t.flags, SOLDIER_AI, t.waits());
        if (t.phase != AI_PHASE_BOARD)
            return;
        if (t.attackMoving()) {
            const BoardSearch around{BOARD_RADIUS_ATTACKING, nullptr, nullptr, 0};
            (void)boardNearby(s, t.wait(WAIT_BOARD_ATTACKING), AI_SOLD_WAIT_AGOIN, around,
                              t.mask(BoardSituation::ATTACKING), t.flags);
        } else {
            const BoardSearch inZones{BOARD_RADIUS_HOME, &zones, nullptr, 0};
            (void)boardNearby(s, t.wait(WAIT_BOARD), AI_SOLD_WAIT_GOIN, inZones, t.mask(BoardSituation::AT_HOME),
                              t.flags);
        }
        return;
    }
    if (t.phase == AI_PHASE_RETURN)
        aiReturnToZones(s, zones, t.flags, SOLDIER_AI, t.waits());
    if (t.phase == AI_PHASE_BOARD && !t.attackMoving()) {
        const BoardSearch around{BOARD_RADIUS_OUTSIDE, nullptr, nullptr, 0};
        if (s.order == ORDER_STOP)
            (void)boardNearby(s, t.wait(WAIT_BOARD), AI_SOLD_WAIT_GOIN, around, t.mask(BoardSituation::OUTSIDE),
                              t.flags);
        else
            (void)boardNearby(s, t.wait(WAIT_BOARD_OUTSIDE), AI_SOLD_WAIT_NZ_GOIN, around,
                              t.mask(BoardSituation::OUTSIDE), t.flags);
    }
}

void nearLeaderBehaviour(const Think& t, const Unit& leader) {
    SoldierUnit& s = t.soldier;
    if (t.phase == AI_PHASE_ATTACK)
        startAttackOrSupply(t);
    const int32_t distance = aiLeaderDistance(s, leader);
    const bool atHome = distance <= HOME_NEAR_LEADER;
    if (t.phase == AI_PHASE_CANCEL)
        aiCancelGroupAttack(s, t.group, SOLDIER_AI, t.waits(), atHome);
    if (!atHome) {
        if (t.phase == AI_PHASE_RETURN)
            aiReturnToLeader(s, SOLDIER_AI, t.waits());
        if (t.phase == AI_PHASE_BOARD && !t.attackMoving()) {
            const bool stopped = s.order == ORDER_STOP;
            (void)boardNearLeader(s, t.wait(stopped ? WAIT_BOARD : WAIT_BOARD_OUTSIDE),
                                  stopped ? AI_SOLD_WAIT_GOIN : AI_SOLD_WAIT_NZ_GOIN, ANY_LEADER_DISTANCE,
                                  BOARD_RADIUS_OUTSIDE, t.mask(BoardSituation::OUTSIDE), t.flags);
        }
        return;
    }
    if (t.phase == AI_PHASE_REPORT)
        aiReportTarget(t.group, s.target);
    if (t.phase == AI_PHASE_RANDOM_MOVE)
        aiRandomMoveNearLeader(s, t.group.leaderGroups, t.flags, SOLDIER_AI, t.waits());
    if (t.phase != AI_PHASE_BOARD)
        return;
    if (t.attackMoving())
        (void)boardNearLeader(s, t.wait(WAIT_BOARD_ATTACKING), AI_SOLD_WAIT_AGOIN, ATTACKING_LEADER_DISTANCE,
                              BOARD_RADIUS_ATTACKING, t.mask(BoardSituation::ATTACKING), t.flags);
    else
        (void)boardNearLeader(s, t.wait(WAIT_BOARD), AI_SOLD_WAIT_GOIN, HOME_NEAR_LEADER, BOARD_RADIUS_HOME,
                              t.mask(BoardSituation::AT_HOME), t.flags);
}

void escortBehaviour(const Think& t) {
    SoldierUnit& s = t.soldier;
    const Unit* leader = aiKeepLeader(s, t.group.leaderGroups);
    if (leader != nullptr) {
        nearLeaderBehaviour(t, *leader);
        return;
    }
    // Without a leader the soldier holds both zones, and looks for a leader once a start-attack cycle.
    zoneBehaviour(t, aiZonesOf(t.group));
    if (t.phase == AI_PHASE_ATTACK && s.aiWaits[WAIT_START_ATTACK] == 1)
        chooseLeader(s, t.group.leaderGroups, ALL_KINDS, ALL_KINDS);
}

void modeBehaviour(SoldierUnit& soldier, MissionGroup& group, int32_t phase) {
    const int32_t mode = group.mode;
    const bool withArmour = mode == GROUP_MODE_ARMOUR_ZONES || mode == GROUP_MODE_ARMOUR_ESCORT;
    const Think t{soldier, group, phase, mode, withArmour ? group.flags | ARMOUR_MODE_FLAGS : group.flags};
    switch (mode) {
    case GROUP_MODE_HOLD_ZONES:
    case GROUP_MODE_ARMOUR_ZONES:
        zoneBehaviour(t, aiZonesOf(group));
        break;
    case GROUP_MODE_HOLD_ZONE:
        zoneBehaviour(t, ZonePair{group.zones[0], group.zones[0]});
        break;
    case GROUP_MODE_ESCORT:
    case GROUP_MODE_ARMOUR_ESCORT:
        escortBehaviour(t);
        break;
    default:
        break;
    }
}

} // namespace

void SoldierUnit::aiTick(int32_t phase) {
    // Taking supplies is left to finish undisturbed.
    if (order == ORDER_TAKE_SUPPLY)
        return;
    MissionGroup* group = aiGroupOf(*this);
    if (group != nullptr)
        modeBehaviour(*this, *group, phase);
    (void)aiHitReaction(*this, SOLDIER_AI);
}
