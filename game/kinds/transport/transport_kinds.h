#pragma once
// The transport kinds that have their classes: the van, the lorry and the jeep.
#include "game/kinds/kinds.h"

// A new unit of a transport class; null for any other class or without memory.
Unit* newTransportUnit(UnitClass unitClass);
