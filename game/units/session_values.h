#pragma once
// The values of the game session that the unit core's rules read. The unit core cannot see the
// session itself (the session sits above every subsystem): the session sets the experience cap at a
// new game's start and a savegame restores it; the difficulty comes from the menu's setup.
#include <cstdint>

constexpr uint32_t UNIT_EXPERIENCE_CAP = 32768; // experience 1.0: the cap of a new game
constexpr uint32_t DIFFICULTY_EASY = 0;         // favours the local player
constexpr uint32_t DIFFICULTY_NORMAL = 1;
constexpr uint32_t DIFFICULTY_HARD = 2; // favours the local player's enemies

// The upper bound of every experience value.
extern uint32_t g_experienceCap;

// The menu's difficulty; DIFFICULTY_NORMAL without a host record (tools and tests without one).
uint32_t sessionDifficulty();
// True when the session was started as a network game; false without a host record.
bool isNetworkGame();
