#pragma once
// Start positions of a capture-the-flags game: the map's 16 entry points are dealt out to the sides so
// that each side's positions lie far from its enemies' and close to each other. The random element
// comes from the synchronised generator, so every peer deals alike. The dealing works on the side
// bytes of g_entryPoints, which collectZones has set to "no side" before; only entry points with a
// non-zero width take part, and their start cells (x1, y1) lie inside the map then.
#include "game/world/mission/players.h"

#include <cstdint>

// The worst value of a position, and the start of every search for the best one.
constexpr int32_t START_POSITION_WORST = -10000000;

namespace StartPosition {
// Deals the sides to the free entry points for the number of players of each side 0..3. Advances the
// synchronised generator once per side draw and once per bestFreeStartPosition.
void assignStartSides(const uint8_t (&playersOfSide)[SIDE_COUNT]);
// The value of entry point k under the current dealing: the octagonal distances to the dealt entry
// points of other sides, less those to the dealt entry points of its own side.
int32_t scoreStartPosition(int32_t k);
// The free entry point that would be worth most to the side, looked for from a drawn start; its
// value goes into `value`. -1 (value untouched) when none is free.
int32_t bestFreeStartPosition(uint8_t side, int32_t& value);
// The sector 0..7 (0 toward +x, 2 toward +y) of the direction (dx, dy), to the nearest eighth of a
// turn; (0, 0) is sector 0. Computed with integers, never with a floating arctangent, so that every
// peer agrees.
uint8_t headingSector(int32_t dx, int32_t dy);
} // namespace StartPosition
