#pragma once
// Cells chosen near a point of the map.
#include <cstdint>

// The most draws randomCellNear makes before it takes the nearest playable cell to its last draw.
constexpr int32_t RANDOM_CELL_DRAWS = 64;

// A random cell within radius of (x, y) on both axes that lies inside the margin, drawn from
// syncRandom. A point whose square holds no playable cell would never be met by drawing: after
// RANDOM_CELL_DRAWS draws the last draw is moved to the nearest playable cell. False, with (x, y)
// itself, only when the map has no playable cell at all.
bool randomCellNear(int32_t x, int32_t y, int32_t radius, int32_t& outX, int32_t& outY);
