#pragma once
// The computer player's think of the fighting vehicles, the armour and the jeep: they hold their
// group's zones or escort units of its leader groups, join the group's attacks and never board
// anything. The two differ only in which modes they answer, which targets they report and what they
// check before and after; those parts stay with each kind.
#include "game/ai/ai_blocks.h"

#include <cstdint>

class Unit;
struct MissionGroup;

constexpr int32_t FIGHTING_ATTACK_RADIUS = 8;
constexpr int32_t FIGHTING_KEEP_DISTANCE = 11;

// The family's constants for the blocks: attack-moves where possible, else plain moves; an attack-move
// away from a hit.
extern const AiKind FIGHTING_VEHICLE_AI;

// Puts the vehicle's current targets into its group's sums (phase 1).
using AiTargetReport = void (*)(Unit& unit, MissionGroup& group);

// What one think of a fighting vehicle works with.
struct FightingThink {
    Unit& unit;
    MissionGroup& group;
    AiWaits waits;
    AiTargetReport report;
    bool disabled; // the vehicle cannot move: no random moves in the zones, no return to them
    int32_t phase;
};

// Holds the zones: the group attack and its cancel, the reports and random moves inside, the return
// from outside.
void fightingZoneBehaviour(const FightingThink& think, ZonePair zones);
// Escorts a unit of the group's leader groups; without one, holds both zones and looks for a leader.
void fightingEscortBehaviour(const FightingThink& think);
