#pragma once
// The unit registry: the id table, the global unit list and its per-tick walk, unit creation,
// owner changes, killing and deleting, selection masks and the broadcasts to every unit.
//
// A unit that is deleted is unlinked and forgotten by everyone at once, but its record is freed only
// after the current tick step has returned (at the end of the walk, or when the registry is reset),
// so that a unit may delete itself or another from inside its own order or tick.
#include "game/units/unit.h"

#include <cstdint>

class Avia;
class UnitDesc;

constexpr uint32_t UNIT_OWNER_COUNT = 13;     // owners 0..11 and nobody
constexpr uint16_t UNIT_IDS_PER_OWNER = 1024; // block of ids of one owner
constexpr uint16_t UNIT_NUMBER_FIRST = 1;
constexpr uint16_t UNIT_NUMBER_LAST = 1022;
constexpr uint32_t UNIT_ID_TABLE_SIZE = UNIT_OWNER_COUNT * UNIT_IDS_PER_OWNER + 1;
constexpr uint16_t UNIT_ID_NONE = 0;
constexpr uint32_t SELECTION_MASK_BYTES = 128; // bit n: unit number n of one owner

constexpr const char* UNITS_TAG = "UNITS";
constexpr const char* UNITS_LIMIT_TEXT = "Units limit reached Unit=%s Owner=%i.\n";

// The head of the global unit list (newest first).
extern Unit* unitList;

// The unit of an id; null for a free id and for ids outside the table.
Unit* unitById(uint16_t id);
// The handle of a registered unit (its handle slot with the slot's generation); none for null or an
// unregistered unit. A unit keeps its handle while it is registered, across owner changes too.
UnitHandle unitHandle(const Unit* unit);
// The unit a handle names, under whatever id it has now; null when the unit was deleted since.
Unit* unitByHandle(UnitHandle handle);

// Frees every unit (also those deleted and not yet freed), clears the table, the list, the cursors
// and the damage guard. Session start and end.
void resetUnitRegistry();

// The lowest free id of an owner; UNIT_ID_NONE when all are used or the owner is out of range.
uint16_t findFreeUnitId(uint32_t owner);
// Creates a unit of a description for an owner and registers it at the head of the list; null for a
// null description, a full owner (reported) or a description that makes no unit.
Unit* createUnit(const UnitDesc* desc, uint32_t owner);
// createUnit for a unit description found by name; null, silently, for an unknown name and "none".
Unit* createUnitByName(const char* name, uint32_t owner);

// Sets bit n of the 128-byte mask for every selected unit n of the local player; how many.
uint32_t collectSelectedUnits(uint8_t (&mask)[SELECTION_MASK_BYTES]);
// Sets or clears the command-selected bit of every unit of the owner by the mask.
void applySelection(uint32_t owner, const uint8_t (&mask)[SELECTION_MASK_BYTES]);
// Counts down every unit's highlight once (every frame with a due tick, paused or not).
void tickUnitHighlights();
// One world tick of every unit: fog phases, officer influence and morale drift, visibility, the walk
// that ticks every unit, then the movement pass and the arrivals.
void updateUnits(uint32_t tick);
// The world tick the units live in: the tick updateUnits runs (kept after it), 0 after a reset.
extern uint32_t g_unitTick;
// The first appearance on the map of every registered unit, in list order (session start).
void putUnitsOnMap();

void removePlayerUnits(uint32_t player);
// Hands fromOwner's command-selected living units to a human or computer player.
void giveSelectedUnits(uint32_t fromOwner, uint32_t toPlayer);
// Hands a leaving player's units to the nearest team mate of the side, then destroys what is left.
void shareOutPlayerUnits(uint32_t player, uint32_t side);

// Moves a unit to another owner under a new id; true when done or already that owner's, false
// (nothing changed) when the new owner has no free id.
[[nodiscard]] bool changeUnitOwner(Unit& unit, uint32_t newOwner);
// Kills a unit: everyone forgets it, it dies and stays registered as a wreck or corpse.
void killUnit(Unit& unit, uint32_t flags, uint32_t killerOwner);
// Removes a unit: everyone forgets it, it leaves the map, the list and the table; its record is freed
// after the current tick step. A unit that is no longer registered is left alone.
void deleteUnit(Unit& unit, bool quiet);
// Every change of health from outside the unit: changeHealth under the damage guard.
int32_t damageUnit(Unit& unit, int32_t delta, uint32_t flags, uint32_t killerOwner);
// Every unit drops a plane that is going away.
void broadcastPlaneRemoved(Avia* plane);

// The unit being ticked by the walk and the one after it; null outside the walk.
Unit* walkCurrentUnit();
Unit* walkNextUnit();
// The unit whose health damageUnit is changing; null otherwise.
Unit* damageGuardUnit();
