#pragma once
// The building blocks of the computer player's think steps, shared by every unit kind that thinks:
// the group attack and its cancel, the target report, the moves inside the group's zones and back
// into them, the escort leader (its choice, keeping, the return to it and the moves around it) and
// the reaction to a hit. Each kind calls them on their phases with one AiKind record of its constants
// and an AiWaits view of its own fields; the blocks act only by queuing orders through the unit's
// order slots and never read past the group's tables (zone and group numbers are compared, not used
// as indexes, and a unit's group number outside the table has no group).
#include "game/units/unit_order.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/map/map_zones.h"

#include <cstdint>

class Unit;
struct MissionGroup;

// The kinds' AI state byte: the current attack-move was issued by the group attack.
constexpr uint8_t AI_ATTACK_MOVING = 1u << 0;

// Phases of the 16-tick think cycle the blocks run on.
constexpr int32_t AI_PHASE_AGE = 0;
constexpr int32_t AI_PHASE_REPORT = 1;
constexpr int32_t AI_PHASE_ATTACK = 3;
constexpr int32_t AI_PHASE_CANCEL = 4;
constexpr int32_t AI_PHASE_SALVO = 5;
constexpr int32_t AI_PHASE_RETURN = 6;
constexpr int32_t AI_PHASE_RANDOM_MOVE = 7;

// The group modes the kinds' think steps react to.
constexpr uint8_t GROUP_MODE_HOLD_ZONES = 2;    // keep to both zones
constexpr uint8_t GROUP_MODE_ESCORT = 3;        // follow a leader of the leader groups
constexpr uint8_t GROUP_MODE_HOLD_ZONE = 4;     // keep to the first zone
constexpr uint8_t GROUP_MODE_ARMOUR_ZONES = 5;  // armour keeps to both zones
constexpr uint8_t GROUP_MODE_ARMOUR_ESCORT = 6; // armour follows a leader
constexpr uint8_t GROUP_MODE_TRANSPORT = 7;     // transports tow guns and follow leaders
constexpr uint8_t GROUP_MODE_DELIVER = 8;       // transports carry troops into the zones
constexpr uint8_t GROUP_MODE_SUPPLY = 9;        // supply lorries serve, repair and build
constexpr uint8_t GROUP_MODE_ROCKETS = 10;      // rocket lorries fire salvoes from their zones
constexpr uint8_t GROUP_MODE_AIR = 11;          // plane units fly sorties against their zones
constexpr uint8_t GROUP_MODE_TRAIN = 12;        // trains and ships repair craters in their zones
constexpr uint8_t GROUP_MODE_FERRY = 13;        // vans shuttle troops from z0 to z1

// Group flag bits the blocks read.
constexpr uint32_t GROUP_FLAG_RANDOM_IN_ZONES = 1u << 0;
constexpr uint32_t GROUP_FLAG_SIDE_FRIENDS = 1u << 1;
constexpr uint32_t GROUP_FLAG_SIDE_ENEMIES = 1u << 2;
constexpr uint32_t GROUP_FLAG_REPAIR = 1u << 3; // lorries mend bridges and craters, trains craters
constexpr uint32_t GROUP_FLAG_RANDOM_NEAR_LEADER = 1u << 4;
constexpr uint32_t GROUP_FLAG_TOW_ESCORT_GUNS = 1u << 5; // transports tow guns of the leader groups only
// Bits 6 and 22 mean one thing to transports and rocket lorries and another to supply lorries; each
// kind reads them only in its own modes (7, 8 and 13; 10; 9), so the two readings never meet.
constexpr uint32_t GROUP_FLAG_FOLLOW_LEADERS = 1u << 6;       // transports follow leaders
constexpr uint32_t GROUP_FLAG_SERVE_IN_ZONES = 1u << 6;       // supply lorries serve only units in the zones
constexpr uint32_t GROUP_FLAG_NO_FOREIGN_GUNS = 1u << 7;      // only the group's own guns are manned
constexpr uint32_t GROUP_FLAG_NO_FOREIGN_HOWITZERS = 1u << 13; // only the group's own howitzers
constexpr uint32_t GROUP_FLAG_NO_HOUSES = 1u << 19;           // soldiers keep out of houses (and leave them)
constexpr uint32_t GROUP_FLAG_NO_SALVO = 1u << 22;            // rocket lorries hold fire
constexpr uint32_t GROUP_FLAG_BUILDS = 1u << 22;              // supply lorries build pontoon bridges
constexpr uint32_t GROUP_FLAG_NO_RIDING = 1u << 23;           // soldiers ride on no armour

// Distances around a leader, in cells (octagonal).
constexpr int32_t AI_LEADER_NEAR = 10;         // nearer than this is near the leader
constexpr int32_t AI_LEADER_RETURN_BEYOND = 7; // a unit farther than this goes back
constexpr int32_t AI_LEADER_SCATTER = 6;       // radius of the cells drawn around the leader
constexpr int32_t AI_HIT_REACTION_RADIUS = 5;  // radius of the cell drawn around a unit just hit
constexpr uint32_t AI_HIT_REACTION_FROM = 16;  // ticks since the hit: the reaction's window
constexpr uint32_t AI_HIT_REACTION_UNTIL = 30;

// Sends a unit to a cell with the kind's own order (the caller clears first when it must); true when
// an order was queued.
using AiOrderToCell = bool (*)(Unit& unit, int32_t cellX, int32_t cellY);

// The constants of one kind's use of the blocks.
struct AiKind {
    int32_t attackRadius;           // the group attack's cells around the mean target
    int32_t keepDistance;           // the attack goes on while its point is nearer the mean target
    uint32_t leaderMaskLow;         // kinds (description class flags 0-31) that may lead
    uint32_t leaderMaskHigh;        // kinds of class flags 32-63 that may lead
    AiOrderToCell moveOrder;        // random moves, the return to the zones and to the leader
    AiOrderToCell reactionOrder;    // the hit reaction
    UnitOrder moveOrders[2];        // orders that count as going somewhere (a single one twice)
    UnitOrder zoneHeadingOrders[2]; // orders that count as already heading into the zones
    int32_t sideFriendsMask;        // group flag bits of the kind's zone side test
    int32_t sideEnemiesMask;
    AiWaitPair waitStartAttack; // the waits its countdowns draw from
    AiWaitPair waitToZone;
    AiWaitPair waitRandomMove;
};

// The kind's own AI fields of one unit.
struct AiWaits {
    uint8_t& state; // AI_ATTACK_MOVING
    uint8_t& startAttack;
    uint8_t& toZone; // the return to the zones or to the leader
    uint16_t& randomMove;
};

// The group record of a unit's mission group; null for a number outside the table.
MissionGroup* aiGroupOf(const Unit& unit);
// The group's zone pair.
ZonePair aiZonesOf(const MissionGroup& group);
// Whether a cell's zone is either zone of the pair.
bool aiCellInZones(int32_t x, int32_t y, ZonePair zones);
// Whether the unit stands in the pair's zones.
bool aiUnitInZones(const Unit& unit, ZonePair zones);
// Whether an order code is one of a pair of the kind's orders.
bool aiIsOneOf(UnitOrder order, const UnitOrder (&orders)[2]);

// The group attack (phase 3): the countdown, then, when the group has targets and the unit is not
// already on its attack-move, an attack-move to a cell near the mean target. mayAttack false lets the
// countdown run without the attack. True when the attack was issued.
bool aiStartGroupAttack(Unit& unit, const MissionGroup& group, const AiKind& kind, const AiWaits& waits,
                        bool mayAttack);
// The cancel of a stale group attack (phase 4), only in the think after the attack's countdown was
// drawn down to 1; atHome: the unit is in its zones or near its leader.
void aiCancelGroupAttack(Unit& unit, const MissionGroup& group, const AiKind& kind, const AiWaits& waits,
                         bool atHome);
// One current target into the group's sums (phase 1); nothing for none.
void aiReportTarget(MissionGroup& group, const Unit* target);

// A random move inside the zones (phase 7), for a stopped unit of a group that allows them.
void aiRandomMoveInZones(Unit& unit, ZonePair zones, uint32_t flags, const AiKind& kind,
                         const AiWaits& waits);
// The return into the zones (phase 6) of a unit standing outside them, as the side test allows.
void aiReturnToZones(Unit& unit, ZonePair zones, uint32_t flags, const AiKind& kind, const AiWaits& waits);

// Picks the unit's leader among the units its owner sees in either group of a kind of the masks; none
// without a candidate (and then no draw is taken).
void chooseLeader(Unit& unit, const uint8_t (&groups)[2], uint32_t kindMaskLow, uint32_t kindMaskHigh);
// Drops a leader that the owner no longer sees or that left both groups; the leader kept, or null.
Unit* aiKeepLeader(Unit& unit, const uint8_t (&groups)[2]);
// The octagonal distance in cells between a unit and its leader.
int32_t aiLeaderDistance(const Unit& unit, const Unit& leader);
// The return to the leader (phase 6) of a unit that is not near it.
void aiReturnToLeader(Unit& unit, const AiKind& kind, const AiWaits& waits);
// A random move around a new leader (phase 7) of a stopped unit near its leader.
void aiRandomMoveNearLeader(Unit& unit, const uint8_t (&groups)[2], uint32_t flags, const AiKind& kind,
                            const AiWaits& waits);

// The reaction to a hit 16 to 29 ticks ago of a stopped unit without a move goal; true when the kind's
// reaction order was queued.
bool aiHitReaction(Unit& unit, const AiKind& kind);

// The kinds' orders to a cell: an attack-move without asking; an attack-move where action 22 is
// possible, else a formation move; an attack-move where action 22 is possible, else a move where
// action 2 is.
bool aiOrderAttackMove(Unit& unit, int32_t cellX, int32_t cellY);
bool aiOrderAttackMoveOrFormation(Unit& unit, int32_t cellX, int32_t cellY);
bool aiOrderAttackMoveOrMove(Unit& unit, int32_t cellX, int32_t cellY);
