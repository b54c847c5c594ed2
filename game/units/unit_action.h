#pragma once
// The actions a unit is asked about (canDoAction, actionCost) and that the interface offers: the
// numbers every unit kind and the interface share.
#include <cstdint>

constexpr int32_t ACTION_MOVE = 2;
constexpr int32_t ACTION_GO_INTO = 6;       // go into the target unit
constexpr int32_t ACTION_HITCH = 7;         // hitch the target gun
constexpr int32_t ACTION_PICK_UP = 8;       // take the target unit in
constexpr int32_t ACTION_ATTACK_UNIT = 9;   // attack the target unit
constexpr int32_t ACTION_SALVO = 11;        // fire indirectly at a point
constexpr int32_t ACTION_ATTACK_MOVE = 22;  // move while attacking on the way
constexpr int32_t ACTION_ATTACK_POINT = 23; // fire at a point of the ground
constexpr int32_t ACTION_UNLOAD = 24;       // let the passengers out
constexpr int32_t ACTION_LET_OUT = 25;      // let one occupant out
constexpr int32_t ACTION_UNLOAD_TOWED = 28; // put the towed gun down
constexpr int32_t ACTION_ROTATE = 32;       // turn toward a point
constexpr int32_t ACTION_ALT_MODE = 42;     // the kind's switch (the armour's march state)
constexpr int32_t ACTION_MOVE_ALT = 44;     // move, offered in the other order mode

// The command codes a unit offers the interface's panel (its buttons).
constexpr int32_t COMMAND_CODE_HOLD_POSITION = 0;
constexpr int32_t COMMAND_CODE_HOLD_FIRE = 1;
constexpr int32_t COMMAND_CODE_STOP = 2;
constexpr int32_t COMMAND_CODE_MOVE = 3;
constexpr int32_t COMMAND_CODE_ATTACK = 4;
constexpr int32_t COMMAND_CODE_ATTACK_MOVE = 5;
constexpr int32_t COMMAND_CODE_UNLOAD = 8;
constexpr int32_t COMMAND_CODE_ROTATE = 12;
constexpr int32_t COMMAND_CODE_MARCH = 38;
