#pragma once
// The unit core: units, their registry, shots and the units module start and end.
#include "game/units/march_group.h"
#include "game/units/movement_curves.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"

#include <cstdint>

[[nodiscard]] bool unitsStart(); // units module start: mission units; false on failure
void unitsDone();
[[nodiscard]] bool initShotPools(); // false on failure
void freeShotPools();
void updateShots();
// Every shot that names the unit's current id as shooter or target takes the new id.
void replaceShotUnitId(const Unit& unit, uint16_t newId);
// Every shot that names the unit's id as shooter or target takes 0 (a unit going away).
void clearShotUnitId(const Unit& unit);
// The movement pass, once per world tick after every unit's tick.
void moveUnits();
// The first corner (cell) of the entry point that names the player; false when none does.
[[nodiscard]] bool playerEntryCorner(uint32_t player, int32_t& cellX, int32_t& cellY);
