#pragma once
// The map grid: the battlefield's cell layers, each a fixed array of 512 by 512 cells whatever the size
// of the loaded map, so that a cell is one shift and one add away (index y * 512 + x). The loader fills
// it; units, the path search, the fog of war, mines, zones, craters and land objects read and write it
// directly. The header of the loaded map is `mapInfo` (map.h); the width and height there bound every
// query, which checks its cell itself and never allocates.
#include "game/world/land/land_object_list.h"
#include "game/world/map/map.h"
#include "platform/win32/win32.h"

#include <cstdint>

constexpr int32_t MAP_SIZE = 512; // cells per row and per column of every layer
constexpr int32_t MAP_CELL_COUNT = MAP_SIZE * MAP_SIZE;
constexpr int32_t MAP_CELL_PIXELS = 32; // a cell in map pixels; quarters are 16 by 16
constexpr int32_t MAP_BORDER = 4;       // rings of never playable cells around the map
// Maps the loader accepts: the border rings on both sides must fit, and every layer must hold the map.
constexpr int32_t MAP_MIN_SIZE = 2 * MAP_BORDER;
constexpr int32_t MAP_MAX_SIZE = MAP_SIZE;

// cellFlags bits.
constexpr uint32_t CELL_BLOCKED_QUARTERS = 0x0000000Fu; // bit q: quarter q impassable
constexpr uint32_t CELL_NO_CRATER_QUARTERS = 0x000000F0u;
constexpr uint32_t CELL_GROUND_KIND_SHIFT = 8; // index into the ground type list of the misc tables
constexpr uint32_t CELL_GROUND_KIND_MASK = 0x00000700u;
constexpr uint32_t CELL_BLOCKS_SIGHT = 1u << 11;
constexpr uint32_t CELL_BLOCKS_LOW_SIGHT = 1u << 12; // stops rays that have not crossed high ground
constexpr uint32_t CELL_HIGH_GROUND = 1u << 13;
constexpr uint32_t CELL_BARRIER = 1u << 14; // a fence post stands on the cell
constexpr uint32_t CELL_WAVES = 1u << 15;   // water surface that shows waves
constexpr uint32_t CELL_PONTON_SITE_SHIFT = 16;
constexpr uint32_t CELL_PONTON_SITE_MASK = 0x00070000u; // pontoon site kind 1..6, 0 none
constexpr uint32_t CELL_MINE = 1u << 19;
constexpr uint32_t CELL_MINE_KNOWN_SHIFT = 20; // bit 20 + side: the mine is known to side 0..3
constexpr uint32_t CELL_MINE_KNOWN_MASK = 0x00F00000u;
constexpr uint32_t CELL_MINE_BITS = CELL_MINE | CELL_MINE_KNOWN_MASK;
constexpr uint32_t CELL_ZONE_SHIFT = 24;
constexpr uint32_t CELL_ZONE_MASK = 0x3F000000u; // map zone number 0..63
constexpr uint32_t CELL_BORDER = 1u << 30;
constexpr uint32_t CELL_PONTON_BUILT = 1u << 31;
// What a border cell loses of its loaded bits: high ground up to the zone (bits 13-29).
constexpr uint32_t CELL_BORDER_CLEARED = 0x3FFFE000u;

// cellMarks bits.
constexpr uint8_t MARK_CRATER_QUARTERS = 0x0F; // bit q: a crater in quarter q
constexpr uint8_t MARK_MINE_KIND_SHIFT = 4;
constexpr uint8_t MARK_MINE_KIND_MASK = 0x30;
constexpr uint8_t MARK_NO_LANDING = 0x40; // aircraft may not land here; hides craters

// cellRhombs halves.
constexpr uint32_t RHOMB_TILE_MASK = 0x0000FFFFu;
constexpr uint32_t RHOMB_BRIGHTNESS_SHIFT = 16;
constexpr uint32_t RHOMB_FULL_BRIGHTNESS = 31; // corner brightness 0..31

constexpr uint16_t CELL_NO_ANIMAT = 0xFFFF;

// The alert block timers: one per 8 by 8 cells.
constexpr int32_t ALERT_BLOCK_CELLS = 8;
constexpr int32_t ALERT_BLOCKS = MAP_SIZE / ALERT_BLOCK_CELLS; // per row and per column
constexpr uint32_t ALERT_SEED_SHIFT = 17;                      // bits 17..30 of the random value
constexpr uint32_t ALERT_SEED_MASK = 0x3FFF;                   // a head start of 0..16383 ms

// The minimap picture: 128 rows of 256 bytes (16-bit pixels).
constexpr int32_t MINIMAP_ROWS = 128;
constexpr int32_t MINIMAP_ROW_PIXELS = 128;

struct MapGrid {
    uint32_t cellRhombs[MAP_CELL_COUNT];      // tile number (low half), corner brightness (high half)
    LandObject* cellLand[MAP_CELL_COUNT];     // head of the cell's land objects, null when none
    uint32_t cellFlags[MAP_CELL_COUNT];       // CELL_* bits
    uint32_t cellOccupancy[MAP_CELL_COUNT];   // vehicle and soldier counts of the quarters
    uint16_t cellUnits[MAP_CELL_COUNT];       // id of the first unit registered on the cell, 0 none
    uint16_t cellAnimats[MAP_CELL_COUNT];     // first animation instance, CELL_NO_ANIMAT none
    uint8_t cellVisibility[MAP_CELL_COUNT];   // sides that see it now (low nibble), saw it (high)
    uint16_t cellBuildings[MAP_CELL_COUNT];   // 0 none, 1..250 bridge + 1, 251..1270 house + 251
    uint8_t cellReservations[MAP_CELL_COUNT]; // footprints and the unit core's path search
    uint8_t cellMarks[MAP_CELL_COUNT];        // MARK_* bits
    uint16_t cellHugeCover[MAP_CELL_COUNT];   // non-zero where a train or ship stands
    uint32_t alertBlockTimers[ALERT_BLOCKS * ALERT_BLOCKS]; // ms time stamps, index by * 64 + bx
    uint16_t cellObstacles[MAP_CELL_COUNT];                 // obstacle code for the path search
    uint16_t miniMapPixels[MINIMAP_ROWS * MINIMAP_ROW_PIXELS];
    MapObjectList objects; // the pool of every land object on the map
};

extern MapGrid mapGrid;

constexpr int32_t cellIndex(int32_t x, int32_t y) {
    return y * MAP_SIZE + x;
}

// Inside columns 0..width-1 and rows 0..height-1 of the loaded map.
inline bool isInsideMap(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < mapInfo.width && y < mapInfo.height;
}

// Inside the map and off its border rings: the playable cells.
inline bool isInsideMargin(int32_t x, int32_t y) {
    return x >= MAP_BORDER && y >= MAP_BORDER && x < mapInfo.width - MAP_BORDER &&
           y < mapInfo.height - MAP_BORDER;
}

// Zeroes every layer, then on every cell of the map sets full corner brightness and the no-landing
// mark, empties the animation heads and seeds the alert timers of the map's blocks with the clock
// minus a random head start from localRandom. The map's size must already be in mapInfo.
void clearMapLayers();

// The millisecond clock of the alert timers; null restores timeGetTime.
using AlertClock = DWORD (*)();
void setAlertClock(AlertClock clock);
// The alert timers' clock now.
DWORD alertClockNow();
