#pragma once
// What the battle tests look up among the demo mission's units.
#include <cstdint>

class Unit;

// The living enemy rifleman nearest to cell (cellX, cellY): a target that one hit can kill. Null when
// none is left.
Unit* nearestEnemySoldier(int32_t cellX, int32_t cellY);
