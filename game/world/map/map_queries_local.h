#pragma once
// The unit queries of the grid with the registry lookup passed in: the public queries pass unitById,
// tests pass their own units.
#include "game/world/map/map_queries.h"

#include <cstdint>

// The unit registered under an id, or null.
using UnitLookup = Unit* (*)(uint16_t id);

Unit* unitsInRectVia(UnitLookup lookup, const CellRect& rect, bool skipTurrets);
Unit* unitsInScreenRectVia(UnitLookup lookup, int32_t sx0, int32_t sy0, int32_t sx1, int32_t sy1);
bool cellHasUncrushableUnitVia(UnitLookup lookup, int32_t x, int32_t y);
