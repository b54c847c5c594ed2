#pragma once
// The building kinds that have their classes: the house.
#include "game/kinds/kinds.h"

// A new unit of a building class; null for any other class or without memory.
Unit* newHouseKindUnit(UnitClass unitClass);
