#pragma once
// Small queries over map cells that many callers share: the units standing in an area, sight
// blocking, pontoon sites, craters. Each checks its cells against the loaded map itself.
#include <cstdint>

class Unit;

// A rectangle of cells, corners inclusive.
struct CellRect {
    int32_t x0, y0, x1, y1;
    bool operator==(const CellRect&) const = default;
};

// The cells of a size by size square around (x, y): x - size / 2 .. x + size / 2 (size / 2
// truncated), likewise y; so sizes 3 and 4 give 3 and 5 cells a side.
CellRect squareRect(int32_t x, int32_t y, int32_t size);

// The units registered on the cells x0..x1, y0..y1 (clipped to the map), turrets left out when asked:
// a list through Unit::nextInList, each unit found pushed at its head (cells row by row, a cell's units
// in chain order). Null when there are none.
Unit* unitsInRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool skipTurrets);
// unitsInRect over squareRect(x, y, size).
Unit* unitsInSquare(int32_t x, int32_t y, int32_t size, bool skipTurrets);
// The units on the playable cells under a screen rectangle (box selection), cells visited backward,
// listed like unitsInRect.
Unit* unitsInScreenRect(int32_t sx0, int32_t sy0, int32_t sx1, int32_t sy1);

// Sets or clears the sight blocking bit of a playable cell; nothing elsewhere.
void setSightBlocking(int32_t x, int32_t y, bool on);
// A playable cell where a pontoon may be built.
bool isPontonSite(int32_t x, int32_t y);
// A unit registered on the cell whose description says it cannot be crushed (it stops a train).
bool cellHasUncrushableUnit(int32_t x, int32_t y);
// A crater in any quarter of a map cell that is not marked as no landing ground.
bool hasCrater(int32_t x, int32_t y);
// Turns cell coordinates into the map pixel of the cell's first crater quarter (the quarter's centre);
// without a crater, or outside the map, into the cell's corner pixel.
void craterPixel(int32_t& x, int32_t& y);
