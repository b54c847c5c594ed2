#pragma once
// The goal of a unit that moves by itself (vehicles and one-cell units): none, a cell, or a unit whose
// approach cell is the goal, and the module-wide path status that the last movement step left.
#include "game/units/unit_handle.h"

#include <cstdint>

class SaveIn;
class SaveOut;
class Unit;

// Goal kinds. Every kind from GOAL_KIND_FOLLOW on names a unit and is handed to that unit's
// approachCell, which may answer another cell than its own for it.
constexpr uint8_t GOAL_KIND_NONE = 0;
constexpr uint8_t GOAL_KIND_POINT = 1;
constexpr uint8_t GOAL_KIND_FOLLOW = 2; // follow or attack
constexpr uint8_t GOAL_KIND_ENTRY = 3;  // the cell where a unit that goes in must stand
constexpr uint8_t GOAL_KIND_PICKUP = 4; // where a vehicle picks the unit up

// The last result of a movement step.
constexpr int32_t PATH_MOVING = 0;
constexpr int32_t PATH_TURNING = 1;
constexpr int32_t PATH_ARRIVED = 2;
constexpr int32_t PATH_FAILED = 3;  // failed, or the unit cannot move
constexpr int32_t PATH_WAITING = 4; // waiting for a route
extern int32_t g_pathStatus;

// goalPoint answers.
constexpr int32_t GOAL_IS_POINT = 0;
constexpr int32_t GOAL_IS_UNIT = 1;

struct MoveGoal {
    uint8_t kind = GOAL_KIND_NONE;
    uint32_t value = 0; // a point: the cell (x in the low 16 bits, y in the high); a unit: its handle

    bool isPoint(int32_t cellX, int32_t cellY) const;
    bool isUnit(const Unit* unit) const;
    int32_t cellX() const { return static_cast<int16_t>(value & 0xFFFF); }
    int32_t cellY() const { return static_cast<int16_t>(value >> 16); }
    // The goal unit; null without one or when it is gone.
    Unit* unit() const;
    void setPoint(int32_t x, int32_t y);
    void setUnit(uint8_t unitKind, const Unit* unit);
    void clear() { *this = MoveGoal{}; }
    // The savegame's 5 bytes: kind u8, then the point or the unit's key as the value holds them.
    void save(SaveOut& out) const;
    void load(SaveIn& in);
    // A goal unit's saved key becomes the handle of the unit loaded under it (none when no unit was).
    void relocate();
};

// The goal cell of a mover: GOAL_NONE without a goal, or when the goal unit is gone or unseen by the
// mover's side; GOAL_IS_POINT with the cell; GOAL_IS_UNIT with the goal unit's approach cell.
int32_t resolveGoalPoint(const MoveGoal& goal, Unit& mover, int32_t& x, int32_t& y);
// Whether the mover stands where its goal is reached: no goal, the goal cell, or the goal unit's
// approach cell.
bool isAtGoal(const MoveGoal& goal, Unit& mover);
