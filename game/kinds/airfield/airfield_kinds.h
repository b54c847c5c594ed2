#pragma once
// The airfield's ground kinds that have their classes: the plane unit.
#include "game/kinds/kinds.h"

// A new unit of an airfield class; null for any other class or without memory.
Unit* newAirfieldKindUnit(UnitClass unitClass);
