#pragma once
// Map zones: a mission divides its map into numbered zones (cellFlags bits 24-29 of every cell).
// Mission scripts, reinforcements, the statistics census and the computer player name places by zone
// number or by a pair of zone numbers; one MapZone record per zone number keeps the zone's bounding
// box and size. Every cell drawn here comes from syncRandom, and every draw loop has a bound that is
// the same on every peer.
#include <cstdint>

class UnitDesc;

constexpr int32_t MAP_ZONE_COUNT = 65; // zone numbers 0..64; cells carry 0..63, so 64 stays empty
constexpr int32_t MAP_ZONE_LAST = MAP_ZONE_COUNT - 1; // mission bytes above it name no zone
constexpr int32_t MAP_ZONE_STAT_COUNTERS = 13;

// The most candidates a draw over a zone pair makes before it answers that it found no cell. A zone
// whose box holds few of its own cells (two far corners of the map) would otherwise keep the draw
// going for as long as chance wants; 4096 candidates miss a zone that fills 1% of its box fewer than
// once in 10^17 searches. Every candidate costs two draws of syncRandom, so the bound is the same on
// every peer.
constexpr int32_t ZONE_PAIR_CANDIDATES = 4096;

// The most draws randomCellNear makes before it takes the nearest playable cell to its last draw.
constexpr int32_t RANDOM_CELL_DRAWS = 64;

// A zone pair: two zone numbers in two bytes, the form in which mission records and scripts name an
// area. A number above 64 names no zone.
struct ZonePair {
    uint8_t first = 0;
    uint8_t second = 0;
};

struct MapZone {
    int32_t present = 0;                    // 1 when the zone has cells (zone 0 always)
    uint16_t centreX = 0, centreY = 0;      // mean column and row of its cells, or the map centre
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0; // inclusive bounding box
    int32_t cellCount = 0;
    int32_t stats[MAP_ZONE_STAT_COUNTERS] = {}; // filled by the mission statistics census

    // Recomputes this record as the record of zone n from the map's cells (statistics cleared).
    void computeBounds(int32_t n);
    // Every unit on the zone's cells whose mission group is squadA gets its orders cleared and
    // squadB as its group. The two walks over the zone's cells work on the records of g_mapZones,
    // whose index is the zone number.
    void reassignSquad(uint8_t squadA, uint8_t squadB);
    // Every unit on the zone's cells that can move there and is not already leaving is sent toward a
    // cell of the entry point (order 40); nothing for an entry number outside 0..15.
    void orderUnitsToEntryPoint(int32_t entry);
};

extern MapZone g_mapZones[MAP_ZONE_COUNT];

// computeBounds of every record (the mission scripts' start).
void computeZoneBounds();
// The record of a zone number; null for a number above 64.
MapZone* mapZone(int32_t number);

// A random cell of one of the pair's zones that carries that zone; false when neither is present or
// when ZONE_PAIR_CANDIDATES candidates missed.
[[nodiscard]] bool randomCellInZonePair(ZonePair pair, int32_t& x, int32_t& y);
// As randomCellInZonePair, the cell also on terrain that takes the description for the owner
// (canStandOnTerrain); at most 2 x (the two zones' cell counts) zone-accepted candidates, all of one
// draw: the zone to start with is drawn once for the whole search, not once per candidate. False also
// when a draw for one of them misses ZONE_PAIR_CANDIDATES times.
[[nodiscard]] bool randomCellInZones(ZonePair pair, int32_t& x, int32_t& y, uint32_t owner,
                                     const UnitDesc* desc);
// The same with at most (the two counts) / 8 + 1 zone-accepted candidates.
[[nodiscard]] bool randomPlaceableCellInZones(ZonePair pair, int32_t& x, int32_t& y, uint32_t owner,
                                              const UnitDesc* desc);
// A random cell within radius of (x, y) on both axes that lies inside the margin, drawn from
// syncRandom. A point whose square holds no playable cell would never be met by drawing: after
// RANDOM_CELL_DRAWS draws the last draw is moved to the nearest playable cell. False, with (x, y)
// itself, only when the map has no playable cell at all.
bool randomCellNear(int32_t x, int32_t y, int32_t radius, int32_t& outX, int32_t& outY);
// Whether the player's allies hold (mode & allyBits) or its enemies do not hold (mode & enemyBits)
// units in either zone of the pair, by the census; 1 for any other mode. A zone number above 64 holds
// no units; a player outside the table has neither allies nor enemies.
int32_t zoneSideTest(ZonePair pair, int32_t mode, uint32_t player, int32_t allyBits, int32_t enemyBits);
// The first cell with a crater of the pair's second zone, then its first; false when none.
[[nodiscard]] bool firstCraterInZonePair(ZonePair pair, int32_t& x, int32_t& y);
