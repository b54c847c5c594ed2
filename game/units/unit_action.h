#pragma once
// The actions a unit is asked about (canDoAction, actionCost) and that the interface offers: the
// numbers every unit kind and the interface share.
#include <cstdint>

constexpr int32_t ACTION_MOVE = 2;
constexpr int32_t ACTION_GO_INTO = 6;      // go into the target unit
constexpr int32_t ACTION_PICK_UP = 8;      // take the target unit in
constexpr int32_t ACTION_ATTACK_MOVE = 22; // move while attacking on the way
constexpr int32_t ACTION_UNLOAD = 24;      // let the passengers out
constexpr int32_t ACTION_LET_OUT = 25;     // let one occupant out
constexpr int32_t ACTION_MOVE_ALT = 44;    // move, offered in the other order mode
