#pragma once
// What the battle tests look up among the demo mission's units.
#include <cstdint>

class Unit;

// The living enemy rifleman nearest to cell (cellX, cellY): a target that one hit can kill. Null when
// none is left.
Unit* nearestEnemySoldier(int32_t cellX, int32_t cellY);
// The enemy's rifleman nearest to the cell, or when none is left (the computer player's soldiers fight
// where they meet the player), its nearest manned unit that is neither a house nor a plane. Null when
// none is left.
Unit* nearestEnemyTarget(int32_t cellX, int32_t cellY);
