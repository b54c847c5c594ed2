#pragma once
// Random terrain for the path benchmark and the golden record's plans, drawn into the map grid from a
// seed by a generator of our own (its output is the same with every compiler and library): forests of
// trees that block single cell quarters, long walls with gaps, thin diagonal walls that block two
// quarters of each cell along the diagonal, and rivers of deep water across the map with shallow fords.
#include <cstdint>

// Draws the terrain of a seed into a map whose layers were cleared beforehand.
void drawTerrain(uint32_t seed);
