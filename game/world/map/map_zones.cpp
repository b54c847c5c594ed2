#include "game/world/map/map_zones.h"

#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/occupancy.h"
#include "game/units/unit_action.h"
#include "game/units/units.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/entry_points.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_queries.h"
#include "game/world/map/map_zones_local.h"
#include "game/world/mission/players.h"

#include <algorithm>

MapZone g_mapZones[MAP_ZONE_COUNT];

namespace {
// Box extents before the first cell of a zone is met.
constexpr int32_t BOX_START_LOW = 10000;
constexpr int32_t BOX_START_HIGH = -10000;
// The players whose census counts the side test reads.
constexpr uint32_t CENSUS_PLAYERS = 12;

// What a number that names no zone reads as: absent, with an all-zero box.
const MapZone NO_ZONE{};

int32_t drawOffset(int32_t radius) {
    const int32_t r = static_cast<int32_t>((nextRandom(syncRandom) >> 16) & 0x7FFF);
    return static_cast<int32_t>((int64_t{r} * (2 * radius + 1)) >> 15) - radius;
}

// A cell of low..high, uniform over the next 15-bit value.
int32_t drawBetween(int32_t low, int32_t high) {
    const int32_t r = static_cast<int32_t>((nextRandom(syncRandom) >> 16) & 0x7FFF);
    return low + static_cast<int32_t>((int64_t{high - low + 1} * r) >> 15);
}

// The record of a zone number, the all-zero absent one for a number that names no zone.
const MapZone& zoneRecord(int32_t number) {
    const MapZone* zone = mapZone(number);
    return zone != nullptr ? *zone : NO_ZONE;
}

bool isPresent(int32_t number) {
    return zoneRecord(number).present != 0;
}

// The zone number of a map cell; cells off the layers carry none.
int32_t cellZone(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= MAP_SIZE || y >= MAP_SIZE)
        return -1;
    return static_cast<int32_t>((mapGrid.cellFlags[cellIndex(x, y)] & CELL_ZONE_MASK) >> CELL_ZONE_SHIFT);
}

// The index of a record of g_mapZones, which is its zone number.
int32_t numberOf(const MapZone& zone) {
    return static_cast<int32_t>(&zone - g_mapZones);
}

// The draw of cells over a zone pair. The zone to start with is drawn once, when the draw begins; a
// candidate that misses its zone switches to the other zone, one that hits keeps it for the next.
class ZonePairDraw {
  public:
    // Bit 16 of the new state picks the zone to start with: clear the first, set the second.
    explicit ZonePairDraw(ZonePair pair) : pair_(pair), second_(((nextRandom(syncRandom) >> 16) & 1) != 0) {}

    // Draws candidates until one carries the zone it was drawn for; false after ZONE_PAIR_CANDIDATES
    // misses. A zone that is absent (or no zone at all) is drawn from its all-zero box and always
    // misses, so the number of draws depends only on the map and the generator.
    bool nextCell(int32_t& x, int32_t& y) {
        for (int32_t candidate = 0; candidate < ZONE_PAIR_CANDIDATES; ++candidate) {
            const int32_t number = second_ ? pair_.second : pair_.first;
            const MapZone& zone = zoneRecord(number);
            x = drawBetween(zone.x0, zone.x1);
            y = drawBetween(zone.y0, zone.y1);
            if (zone.present != 0 && cellZone(x, y) == number)
                return true;
            second_ = !second_;
        }
        return false;
    }

  private:
    ZonePair pair_;
    bool second_;
};

// Up to `tries` zone-accepted candidates of one draw over the pair, the first that the terrain takes
// for the owner and description.
bool drawStandingCell(ZonePair pair, int32_t tries, int32_t& x, int32_t& y, uint32_t owner,
                      const UnitDesc* desc) {
    ZonePairDraw draw(pair);
    for (int32_t attempt = 0; attempt < tries; ++attempt) {
        if (!draw.nextCell(x, y))
            return false;
        if (canStandOnTerrain(x, y, owner, desc))
            return true;
    }
    return false;
}

int32_t pairCellCount(ZonePair pair) {
    return zoneRecord(pair.first).cellCount + zoneRecord(pair.second).cellCount;
}

// Whether any player of the mask has units counted in either zone of the pair.
bool holdsPair(ZoneCensus census, uint32_t mask, ZonePair pair) {
    for (uint32_t player = 0; player < CENSUS_PLAYERS; ++player) {
        if ((mask & (1u << player)) == 0)
            continue;
        for (const int32_t number : {int32_t{pair.first}, int32_t{pair.second}})
            if (number <= MAP_ZONE_LAST && census(player, number) > 0)
                return true;
    }
    return false;
}

// The first cell of a present zone's box, column by column, that carries the zone and a crater.
bool firstCraterInZone(int32_t number, int32_t& x, int32_t& y) {
    const MapZone& zone = zoneRecord(number);
    if (zone.present == 0)
        return false;
    for (int32_t cx = zone.x0; cx <= zone.x1; ++cx)
        for (int32_t cy = zone.y0; cy <= zone.y1; ++cy)
            if (cellZone(cx, cy) == number && hasCrater(cx, cy)) {
                x = cx;
                y = cy;
                return true;
            }
    return false;
}

// Calls visit for every unit registered on the zone's cells: cells of its box that carry the zone,
// column by column, a cell's units in chain order. The next unit is taken before the visit, so a visit
// may change the unit's orders without losing the walk.
template <class Visit> void forEachUnitInZone(const MapZone& zone, Visit visit) {
    const int32_t number = numberOf(zone);
    for (int32_t x = zone.x0; x <= zone.x1; ++x)
        for (int32_t y = zone.y0; y <= zone.y1; ++y) {
            if (cellZone(x, y) != number)
                continue;
            Unit* next = nullptr;
            for (Unit* unit = unitById(mapGrid.cellUnits[cellIndex(x, y)]); unit != nullptr; unit = next) {
                next = unit->nextInCell;
                visit(*unit);
            }
        }
}
} // namespace

void MapZone::computeBounds(int32_t n) {
    *this = MapZone{};
    centreX = static_cast<uint16_t>(mapInfo.width / 2);
    centreY = static_cast<uint16_t>(mapInfo.height / 2);
    if (n == 0) {
        // The whole playable map; its cells are not counted.
        present = 1;
        x0 = MAP_BORDER;
        y0 = MAP_BORDER;
        x1 = mapInfo.width - MAP_BORDER - 1;
        y1 = mapInfo.height - MAP_BORDER - 1;
        return;
    }
    if (n < 0 || n > MAP_ZONE_LAST)
        return;
    int32_t lowX = BOX_START_LOW, lowY = BOX_START_LOW;
    int32_t highX = BOX_START_HIGH, highY = BOX_START_HIGH;
    int64_t sumX = 0, sumY = 0;
    int32_t count = 0;
    for (int32_t y = MAP_BORDER; y < mapInfo.height - MAP_BORDER; ++y)
        for (int32_t x = MAP_BORDER; x < mapInfo.width - MAP_BORDER; ++x) {
            if (cellZone(x, y) != n)
                continue;
            lowX = std::min(lowX, x);
            lowY = std::min(lowY, y);
            highX = std::max(highX, x);
            highY = std::max(highY, y);
            sumX += x;
            sumY += y;
            ++count;
        }
    if (count == 0)
        return;
    present = 1;
    x0 = lowX;
    y0 = lowY;
    x1 = highX;
    y1 = highY;
    cellCount = count;
    centreX = static_cast<uint16_t>(sumX / count);
    centreY = static_cast<uint16_t>(sumY / count);
}

void computeZoneBounds() {
    for (int32_t n = 0; n < MAP_ZONE_COUNT; ++n)
        g_mapZones[n].computeBounds(n);
}

MapZone* mapZone(int32_t number) {
    if (number < 0 || number > MAP_ZONE_LAST)
        return nullptr;
    return &g_mapZones[number];
}

bool randomCellInZonePair(ZonePair pair, int32_t& x, int32_t& y) {
    if (!isPresent(pair.first) && !isPresent(pair.second))
        return false;
    return ZonePairDraw(pair).nextCell(x, y);
}

bool randomCellInZones(ZonePair pair, int32_t& x, int32_t& y, uint32_t owner, const UnitDesc* desc) {
    if (!isPresent(pair.first) && !isPresent(pair.second))
        return false;
    const int32_t tries = 2 * pairCellCount(pair);
    if (tries < 1)
        return false;
    return drawStandingCell(pair, tries, x, y, owner, desc);
}

bool randomPlaceableCellInZones(ZonePair pair, int32_t& x, int32_t& y, uint32_t owner, const UnitDesc* desc) {
    if (!isPresent(pair.first) && !isPresent(pair.second))
        return false;
    return drawStandingCell(pair, pairCellCount(pair) / 8 + 1, x, y, owner, desc);
}

bool randomCellNear(int32_t x, int32_t y, int32_t radius, int32_t& outX, int32_t& outY) {
    const int32_t low = MAP_BORDER;
    const int32_t highX = mapInfo.width - MAP_BORDER - 1;
    const int32_t highY = mapInfo.height - MAP_BORDER - 1;
    if (highX < low || highY < low) {
        outX = x;
        outY = y;
        return false;
    }
    radius = std::max(radius, 0);
    for (int32_t draw = 0; draw < RANDOM_CELL_DRAWS; ++draw) {
        outX = x + drawOffset(radius);
        outY = y + drawOffset(radius);
        if (isInsideMargin(outX, outY))
            return true;
    }
    outX = std::clamp(outX, low, highX);
    outY = std::clamp(outY, low, highY);
    return true;
}

int32_t zoneSideTestVia(ZoneCensus census, ZonePair pair, int32_t mode, uint32_t player, int32_t allyBits,
                        int32_t enemyBits) {
    const bool known = player < static_cast<uint32_t>(PLAYER_COUNT);
    if ((mode & allyBits) != 0)
        return known && holdsPair(census, playerFriendMask[player], pair) ? 1 : 0;
    if ((mode & enemyBits) != 0)
        return known && holdsPair(census, playerEnemyMask[player], pair) ? 0 : 1;
    return 1;
}

int32_t zoneSideTest(ZonePair pair, int32_t mode, uint32_t player, int32_t allyBits, int32_t enemyBits) {
    return zoneSideTestVia(MissionStats::unitsInZone, pair, mode, player, allyBits, enemyBits);
}

bool firstCraterInZonePair(ZonePair pair, int32_t& x, int32_t& y) {
    return firstCraterInZone(pair.second, x, y) || firstCraterInZone(pair.first, x, y);
}

void MapZone::reassignSquad(uint8_t squadA, uint8_t squadB) {
    if (present == 0)
        return;
    forEachUnitInZone(*this, [&](Unit& unit) {
        if (unit.squad != squadA)
            return;
        unit.clearOrders();
        unit.setSquad(squadB);
    });
}

void MapZone::orderUnitsToEntryPoint(int32_t entry) {
    if (present == 0 || entry < 0 || entry >= ENTRY_POINT_COUNT)
        return;
    const EntryPoint& point = g_entryPoints[entry];
    if (!isInsideMap(point.x0, point.y0))
        return;
    forEachUnitInZone(*this, [&](Unit& unit) {
        // A huge unit heads for the entry point's start cell itself, without the spread along it.
        const bool huge = unit.desc != nullptr && unit.desc->hasFlag(UDF_HUGE);
        int32_t cellX = 0;
        int32_t cellY = 0;
        point.randomCell(cellX, cellY, huge ? 0 : 1);
        const int32_t px = cellX * MAP_CELL_PIXELS;
        const int32_t py = cellY * MAP_CELL_PIXELS;
        if (unit.canDoAction(ACTION_MOVE, px, py, nullptr) == ACTION_IMPOSSIBLE ||
            unit.order == ORDER_EXIT_MAP)
            return;
        unit.clearOrders();
        unit.queueOrderAt(ORDER_EXIT_MAP, static_cast<uint16_t>(px), static_cast<uint16_t>(py), &unit);
    });
}
