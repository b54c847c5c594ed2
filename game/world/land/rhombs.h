#pragma once
// Terrain tiles ("rhombs"): the 64 by 32 diamonds that pave the map. Only the tiles the map uses are
// loaded, into one block in the order of their first use on the map, and the map's tile numbers are
// rewritten into indexes of that block; the view hands a cell's tile (rhombTile of the cell's index)
// to the draw back-end's terrain drawers, which light it through the terrain shade table that
// "rhombs.pl" fills.
//
// "rhombs.res" is a flat array of tiles, tile number t at offset t * RHOMB_TILE_BYTES; a tile is the
// back-end's: palette indexes row by row down the diamond, no header. "rhombs.pl" holds the shade
// table: RHOMB_SHADE_LEVELS rows of 256 5-6-5 colours, row L the palette at light level L.
#include <cstddef>
#include <cstdint>

constexpr const char* RHOMBS_TILE_FILE = "rhombs.res";
constexpr const char* RHOMBS_PALETTE_FILE = "rhombs.pl";
constexpr const char* RHOMBS_TAG = "rhombes";
constexpr size_t RHOMB_TILE_BYTES = 1024;
// Tile numbers of the map must be below this: the size of the table from tile numbers to indexes.
constexpr uint32_t RHOMB_TILE_NUMBERS = 2048;
constexpr int32_t RHOMB_SHADE_LEVELS = 64;
constexpr char RHOMBS_BAD_TILE[] = "togame.map_rhombs: tile %u of cell (%d, %d) is not below %u";

// Numbers the map's tiles in order of first use and rewrites every cell's tile number (the low half
// of cellRhombs) with its index, registers "rhombs.pl" as the terrain shade table of the draw
// back-end and reads the used tiles from "rhombs.res". False, reported, for a tile number of
// RHOMB_TILE_NUMBERS or more ("MAP_LOAD"), a missing "rhombs.pl" or "rhombs.res" ("File not found")
// and a "rhombs.res" that ends before the largest used tile ("Damaged file").
[[nodiscard]] bool loadRhombs();
// Releases the tile block (session teardown).
void freeRhombs();

// The number of tiles loaded.
int32_t rhombCount();
// The RHOMB_TILE_BYTES bytes of the tile of an index; null for an index that no tile has.
const uint8_t* rhombTile(int32_t index);
// The tile number of "rhombs.res" that an index stands for; 0 for an index that no tile has.
uint32_t rhombTileNumber(int32_t index);
