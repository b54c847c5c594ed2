// The fighting vehicles' zone and escort behaviours, on the computer player's blocks.
#include "game/kinds/fighting_vehicle_ai.h"

#include "game/flow/mission_group.h"
#include "game/units/unit.h"

namespace {

// Runs one phase of a fighting vehicle's think by passing the unit, its group and the waits to the
// computer player's block functions. The escort first asks aiKeepLeader for a leader: with one,
// followLeader handles the think; without one, the zone behaviour does, over the zones of the
// group. Both paths start or cancel group attacks wherever the vehicle stands, but need it near
// the leader or inside the zones to report or move at random, and away from there to return.
constexpr uint32_t ANY_KIND = 0xFFFFFFFFu;

// The escort's group attack, cancel, reports and moves while it has a leader.
void followLeader(const FightingThink& think, const uint8_t (&leaderGroups)[2], const Unit& leader) {
    Unit& unit = think.unit;
    // Starting the attack does not depend on the distance to the leader; the cancel does, through
    // its last argument.
    if (think.phase == AI_PHASE_ATTACK)
        (void)aiStartGroupAttack(unit, think.group, FIGHTING_VEHICLE_AI, think.waits, true);
    // Strictly less: a vehicle exactly AI_LEADER_NEAR away counts as away, so it neither reports
    // nor moves at random and is sent back in the return phase.
    const bool near = aiLeaderDistance(unit, leader) < AI_LEADER_NEAR;
    if (think.phase == AI_PHASE_CANCEL)
        aiCancelGroupAttack(unit, think.group, FIGHTING_VEHICLE_AI, think.waits, near);
    // Bound to its leader, even a vehicle that cannot move is told to follow.
    if (near) {
        if (think.phase == AI_PHASE_REPORT)
            think.report(unit, think.group);
        else if (think.phase == AI_PHASE_RANDOM_MOVE)
            aiRandomMoveNearLeader(unit, leaderGroups, think.group.flags, FIGHTING_VEHICLE_AI, think.waits);
    } else if (think.phase == AI_PHASE_RETURN) {
        aiReturnToLeader(unit, FIGHTING_VEHICLE_AI, think.waits);
    }
}

} // namespace

// Both leader masks equal the pair that fightingEscortBehaviour hands to chooseLeader; change them
// together to keep one rule for who may lead.
const AiKind FIGHTING_VEHICLE_AI{.attackRadius = FIGHTING_ATTACK_RADIUS,
                                 .keepDistance = FIGHTING_KEEP_DISTANCE,
                                 .leaderMaskLow = ANY_KIND,
                                 .leaderMaskHigh = ANY_KIND,
                                 .moveOrder = aiOrderAttackMoveOrMove,
                                 .reactionOrder = aiOrderAttackMove,
                                 .moveOrders = {ORDER_ATTACK_MOVE, ORDER_MOVE},
                                 .zoneHeadingOrders = {ORDER_ATTACK_MOVE, ORDER_MOVE},
                                 .sideFriendsMask = static_cast<int32_t>(GROUP_FLAG_SIDE_FRIENDS),
                                 .sideEnemiesMask = static_cast<int32_t>(GROUP_FLAG_SIDE_ENEMIES),
                                 .waitStartAttack = AI_TANK_WAIT_START_ATTACK,
                                 .waitToZone = AI_TANK_WAIT_TO_ZONE_MOVE,
                                 .waitRandomMove = AI_TANK_WAIT_RND_MOVE};

void fightingZoneBehaviour(const FightingThink& think, ZonePair zones) {
    Unit& unit = think.unit;
    // Tested once, before any order is given, so the cancel and the branches below judge the same
    // position.
    const bool inZones = aiUnitInZones(unit, zones);
    if (think.phase == AI_PHASE_ATTACK)
        (void)aiStartGroupAttack(unit, think.group, FIGHTING_VEHICLE_AI, think.waits, true);
    else if (think.phase == AI_PHASE_CANCEL)
        aiCancelGroupAttack(unit, think.group, FIGHTING_VEHICLE_AI, think.waits, inZones);
    if (inZones) {
        if (think.phase == AI_PHASE_REPORT)
            think.report(unit, think.group);
        else if (think.phase == AI_PHASE_RANDOM_MOVE && !think.disabled)
            aiRandomMoveInZones(unit, zones, think.group.flags, FIGHTING_VEHICLE_AI, think.waits);
    } else if (think.phase == AI_PHASE_RETURN && !think.disabled) {
        aiReturnToZones(unit, zones, think.group.flags, FIGHTING_VEHICLE_AI, think.waits);
    }
}

void fightingEscortBehaviour(const FightingThink& think) {
    const uint8_t(&leaderGroups)[2] = think.group.leaderGroups;
    const Unit* leader = aiKeepLeader(think.unit, leaderGroups);
    if (leader != nullptr) {
        // The return after this keeps the zone behaviour from calling an escort back to the zones
        // while it has a leader.
        followLeader(think, leaderGroups, *leader);
        return;
    }
    // A leader chosen after this call is followed in a later think at the earliest, since this one
    // has already acted on the zones.
    fightingZoneBehaviour(think, aiZonesOf(think.group));
    // Once the attack countdown is about to run out, a leader may have come into sight.
    if (think.phase == AI_PHASE_ATTACK && think.waits.startAttack == 1)
        chooseLeader(think.unit, leaderGroups, ANY_KIND, ANY_KIND);
}
