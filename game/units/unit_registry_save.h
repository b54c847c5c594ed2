#pragma once
// The unit registry's state beyond its units, which a savegame keeps: the id table with every handle
// slot's generation, and the registration of loaded units under their saved ids and handles.
#include "game/units/unit_registry.h"

#include <cstdint>
#include <span>

// Every handle slot's generation, by slot: how often the slot was given up. A unit made later takes a
// free slot with that slot's generation in its handle.
std::span<const uint16_t, UNIT_ID_TABLE_SIZE> unitSlotGenerations();
// The id table as a savegame keeps it, one entry per id: the handle of the unit registered under the
// id; for an id without a unit, a slot's generation in the high half with the low half 0. That slot is
// the id's own, unless a unit under another id holds it while the slot of an occupied id lies free
// (an owner change moved a unit from one to the other): those free slots' generations go, in
// ascending order, into the entries of those ids, in ascending order. Their numbers always match, so
// every slot's generation is kept.
void saveUnitIdTable(std::span<uint32_t, UNIT_ID_TABLE_SIZE> entries);
// Registers the units of a load, made and read but not yet registered, under the ids their records
// carry and the slots and generations of their saved handles (keys), links them into the list in the
// order given, and gives every free slot its generation from the saved id table. An entry that names
// no loaded unit leaves its id free. The registry must be empty. Null when done; otherwise what was
// wrong, with nothing registered.
const char* restoreUnitRegistry(std::span<Unit* const> units, std::span<const uint32_t> keys,
                                std::span<const uint32_t, UNIT_ID_TABLE_SIZE> entries);
