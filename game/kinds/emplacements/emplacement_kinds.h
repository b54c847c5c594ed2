#pragma once
// The emplacement and the crate: their factory, and the handshake by which either is loaded into a
// vehicle that accepts it (ORDER_GOIN).
#include <cstdint>

class Unit;
enum class UnitClass : uint8_t;

// A new emplacement or crate object of the class; null for any other class or without memory.
Unit* newEmplacementKindUnit(UnitClass unitClass);

// Whether the unit may be loaded into the target now: a target that is not the unit itself, into which
// the unit can go (its action 6) and which takes it (the target's action 8).
bool canBeLoadedInto(Unit& unit, Unit* target);
// One step of ORDER_GOIN toward the order's target: while both sides still agree, the target takes the
// unit in when it is ready (and the unit is deleted, quietly when asked) or prepares for it. True when
// the order is over.
bool runLoadIntoTarget(Unit& unit, bool quiet);
