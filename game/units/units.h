#pragma once
// The unit core: units, their registry, shots and the units module start and end.
#include "game/units/march_group.h"
#include "game/units/movement_curves.h"
#include "game/units/unit.h"
#include "game/units/unit_registry.h"

#include <cstdint>

// Units module start (after the map): an empty registry, soldier record ids from 0, the order pool
// and the mission's units; false on failure.
[[nodiscard]] bool unitsStart();
// Units module end: the order pool, the curves, every unit with its stored records, the march groups,
// the support entries and the train consists.
void unitsDone();
// The mission's units from the exchange folder; false on failure.
[[nodiscard]] bool loadMissionUnits();
// The log line of how many units, crew members and passengers the battle starts with, from its
// mission or its savegame.
void logLoadedUnits();
[[nodiscard]] bool initShotPools(); // false on failure
void freeShotPools();
void updateShots();
// Every shot that names the unit's current id as shooter or target takes the new id.
void replaceShotUnitId(const Unit& unit, uint16_t newId);
// Every shot that names the unit's id as shooter or target takes 0 (a unit going away).
void clearShotUnitId(const Unit& unit);
// The id of the next huge unit (train or ship) standing on cell (x, y) after this one, from its own
// list of cells; 0 ends the cell's chain, whose first unit the map's huge cover layer names.
uint16_t hugeUnitNextOnCell(Unit& huge, int32_t x, int32_t y);
// Every animation instance of the cell whose description is trampled by passing units goes.
void removeTrampledAnimats(int32_t x, int32_t y);
// Whether the unit is a portal: its description carries the portal flag.
bool isPortal(const Unit* unit);
// The movement pass, once per world tick after every unit's tick.
void moveUnits();
