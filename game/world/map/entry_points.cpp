#include "game/world/map/entry_points.h"

#include "engine/bytes/byte_reader.h"
#include "engine/file/file_stream.h"
#include "engine/log/error_box.h"
#include "engine/math/maths.h"
#include "engine/random/random.h"
#include "game/units/occupancy.h"
#include "game/units/session_values.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"
#include "game/world/map/togame_file.h"

#include <algorithm>
#include <utility>

EntryPoint g_entryPoints[ENTRY_POINT_COUNT];

namespace {
constexpr char RESERV_TAG[] = "RESERV";
constexpr char MIS_FLAGS_MISSING[] = "no togame.mis_flags";
constexpr char MIS_FLAGS_SHORT[] = "togame.mis_flags too short (%d of %u bytes)";

// The innermost border ring: an entry point starting on it lies along that map edge.
constexpr int32_t EDGE_RING = MAP_BORDER - 1;
constexpr int32_t DIRECTIONS = 32;         // 0..31, 8 per quarter turn, 0 = +x
constexpr int32_t DIRECTIONS_PER_STEP = 4; // a 32-way direction / 4 is the 8-way direction
constexpr int32_t ENTRY_LEFT = 0, ENTRY_TOP = 8, ENTRY_RIGHT = 16, ENTRY_BOTTOM = 24;
// borderPixel's headings 0..3 and how far inside the map an aircraft appears.
constexpr int32_t HEADING_EAST = 0, HEADING_SOUTH = 1, HEADING_WEST = 2, HEADING_NORTH = 3;
constexpr int32_t AIRCRAFT_ENTRY_PIXELS = MAP_BORDER * MAP_CELL_PIXELS;
// randomCell's offset: bits 16..20 of the drawn value.
constexpr uint32_t RANDOM_OFFSET_SHIFT = 16;
constexpr uint32_t RANDOM_OFFSET_MASK = 31;

// The 8-way steps.
constexpr int32_t STEP8_X[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int32_t STEP8_Y[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// The quarters a one-cell unit may take when it enters in an 8-way direction: the back of the cell
// as seen in that direction (bit q = quarter q).
constexpr uint8_t ENTRY_QUARTERS[8] = {5, 1, 3, 2, 10, 8, 12, 4};

constexpr uint32_t ENTRY_POINTS_FILE_SIZE = ENTRY_POINT_COUNT * ENTRY_POINT_FILE_RECORD_SIZE;

// No entry point usable: the state before a read, and after a failed one.
void resetEntryPoints() {
    for (EntryPoint& entry : g_entryPoints)
        entry = EntryPoint{};
}

int32_t zoneOfCell(int32_t x, int32_t y) {
    return static_cast<int32_t>((mapGrid.cellFlags[cellIndex(x, y)] & CELL_ZONE_MASK) >> CELL_ZONE_SHIFT);
}

// Where an entry point's cells start, the step between them and the direction of entry.
struct Segment {
    int32_t startX = 0, startY = 0, stepX = 0, stepY = 0, direction = 0;
};

Segment segmentOf(const EntryPoint& entry) {
    Segment segment;
    entry.segmentStart(segment.startX, segment.startY, segment.stepX, segment.stepY, segment.direction);
    return segment;
}

// Calls test(x, y) on the segment's width cells in order until it answers true; the cell it took.
template <typename Test>
bool firstSegmentCell(const EntryPoint& entry, const Segment& segment, int32_t& x, int32_t& y, Test test) {
    for (int32_t i = 0; i < entry.width; ++i) {
        const int32_t cx = segment.startX + i * segment.stepX;
        const int32_t cy = segment.startY + i * segment.stepY;
        if (test(cx, cy)) {
            x = cx;
            y = cy;
            return true;
        }
    }
    return false;
}

// The pixel of a cell's corner, or its centre; a disabled entry point may hold any cell, so the
// product wraps as a 32-bit word instead of overflowing.
int32_t cellPixel(int32_t cell, int32_t within) {
    return static_cast<int32_t>(static_cast<uint32_t>(int64_t{cell} * MAP_CELL_PIXELS + within));
}

struct ZoneBox {
    int32_t x0, y0, x1, y1;
};

ZoneBox zoneBox(int32_t zone) {
    const MapZone& record = g_mapZones[zone];
    return {record.x0, record.y0, record.x1, record.y1};
}
} // namespace

void EntryPoint::segmentStart(int32_t& x, int32_t& y, int32_t& stepX, int32_t& stepY,
                              int32_t& direction) const {
    if (x0 == EDGE_RING) {
        x = MAP_BORDER, y = y0, stepX = 0, stepY = 1, direction = ENTRY_LEFT;
    } else if (x0 == mapInfo.width - MAP_BORDER) {
        x = mapInfo.width - MAP_BORDER - 1, y = y0, stepX = 0, stepY = 1, direction = ENTRY_RIGHT;
    } else if (y0 == EDGE_RING) {
        x = x0, y = MAP_BORDER, stepX = 1, stepY = 0, direction = ENTRY_TOP;
    } else if (y0 == mapInfo.height - MAP_BORDER) {
        x = x0, y = mapInfo.height - MAP_BORDER - 1, stepX = 1, stepY = 0, direction = ENTRY_BOTTOM;
    } else {
        x = x0, y = y0, stepX = 0, stepY = 0;
        // The end cell is any number from the file: the difference is taken without overflow.
        const double angle = mathAtan2(static_cast<double>(y1) - y0, static_cast<double>(x1) - x0);
        const double turns = (angle + 2 * MATH_PI) / (2 * MATH_PI);
        direction = static_cast<int32_t>(turns * DIRECTIONS + 0.5) & (DIRECTIONS - 1);
    }
}

bool EntryPoint::findPlace(int32_t& x, int32_t& y, int32_t& direction, int32_t& quarter, uint32_t owner,
                           const UnitDesc* desc) const {
    if (isBigVehicle(desc))
        return findPlace3x3(x, y, direction, owner, desc);
    const Segment segment = segmentOf(*this);
    direction = segment.direction;
    if (desc == nullptr || !desc->hasFlag(UDF_STATIC))
        return firstSegmentCell(*this, segment, x, y,
                                [&](int32_t cx, int32_t cy) { return canPlaceUnitAt(cx, cy, owner, desc); });
    const uint8_t allowed = ENTRY_QUARTERS[segment.direction / DIRECTIONS_PER_STEP];
    return firstSegmentCell(*this, segment, x, y, [&](int32_t cx, int32_t cy) {
        for (int32_t q = 0; q < QUARTER_COUNT; ++q) {
            const auto bit = static_cast<uint8_t>(1u << q);
            if ((allowed & bit) != 0 && isCellFreeFor(cx, cy, bit, desc)) {
                quarter = q;
                return true;
            }
        }
        return false;
    });
}

bool EntryPoint::findPlace3x3(int32_t& x, int32_t& y, int32_t& direction, uint32_t owner,
                              const UnitDesc* desc) const {
    const Segment segment = segmentOf(*this);
    direction = segment.direction;
    return firstSegmentCell(*this, segment, x, y, [&](int32_t cx, int32_t cy) {
        // Cells of the border rings are not tested; a cell with none of its nine inside the margin
        // (a segment running past the map) has nothing that could take the unit.
        int32_t tested = 0;
        for (int32_t ny = cy - 1; ny <= cy + 1; ++ny) {
            for (int32_t nx = cx - 1; nx <= cx + 1; ++nx) {
                if (!isInsideMargin(nx, ny))
                    continue;
                if (!canPlaceUnitAt(nx, ny, owner, desc))
                    return false;
                ++tested;
            }
        }
        return tested > 0;
    });
}

bool EntryPoint::findPlacePair(int32_t& x, int32_t& y, int32_t& direction, uint32_t owner,
                               const UnitDesc* descA, const UnitDesc* descB) const {
    const Segment segment = segmentOf(*this);
    direction = segment.direction;
    const int32_t way = segment.direction / DIRECTIONS_PER_STEP;
    return firstSegmentCell(*this, segment, x, y, [&](int32_t cx, int32_t cy) {
        return canPlaceUnitAt(cx, cy, owner, descA) &&
               canPlaceUnitAt(cx + STEP8_X[way], cy + STEP8_Y[way], owner, descB);
    });
}

void EntryPoint::borderPixel(int32_t& px, int32_t& py, int32_t& heading) const {
    const int32_t halfCell = MAP_CELL_PIXELS / 2;
    if (x0 == EDGE_RING) {
        px = AIRCRAFT_ENTRY_PIXELS, py = cellPixel(y0, halfCell), heading = HEADING_EAST;
    } else if (y0 == EDGE_RING) {
        px = cellPixel(x0, halfCell), py = AIRCRAFT_ENTRY_PIXELS, heading = HEADING_SOUTH;
    } else if (x0 == mapInfo.width - MAP_BORDER) {
        px = cellPixel(x0, 0), py = cellPixel(y0, halfCell), heading = HEADING_WEST;
    } else if (y0 == mapInfo.height - MAP_BORDER) {
        px = cellPixel(x0, halfCell), py = cellPixel(y0, 0), heading = HEADING_NORTH;
    } else {
        heading = ENTRY_HEADING_NONE;
    }
}

void EntryPoint::randomCell(int32_t& x, int32_t& y, int32_t spread) const {
    int32_t stepX = 0, stepY = 0, direction = 0;
    segmentStart(x, y, stepX, stepY, direction);
    if (spread == 0 || width <= 0)
        return;
    const int32_t offset =
        static_cast<int32_t>((nextRandom(syncRandom) >> RANDOM_OFFSET_SHIFT) & RANDOM_OFFSET_MASK) % width;
    x += offset * stepX;
    y += offset * stepY;
}

void EntryPoint::collectZones() {
    cleared = 0;
    zoneCount = 1;
    zones[0] = isInsideMargin(x1, y1) ? zoneOfCell(x1, y1) : 0;
    if (zones[0] != 0 && isNetworkGame()) {
        // Grow a box from the end cell's zone, taking in the first new zone met each time around.
        ZoneBox box = zoneBox(zones[0]);
        const int32_t lowest = MAP_BORDER;
        const int32_t highestX = mapInfo.width - MAP_BORDER - 1;
        const int32_t highestY = mapInfo.height - MAP_BORDER - 1;
        while (zoneCount < ENTRY_POINT_MAX_ZONES) {
            box = {std::max(box.x0 - 1, lowest), std::max(box.y0 - 1, lowest), std::min(box.x1 + 1, highestX),
                   std::min(box.y1 + 1, highestY)};
            int32_t found = 0;
            for (int32_t y = box.y0; y <= box.y1 && found == 0; ++y) {
                for (int32_t x = box.x0; x <= box.x1; ++x) {
                    const int32_t zone = zoneOfCell(x, y);
                    if (zone != 0 && std::find(zones, zones + zoneCount, zone) == zones + zoneCount) {
                        found = zone;
                        break;
                    }
                }
            }
            if (found == 0)
                break;
            zones[zoneCount++] = found;
            const ZoneBox grown = zoneBox(found);
            box = {std::min(box.x0, grown.x0), std::min(box.y0, grown.y0), std::max(box.x1, grown.x1),
                   std::max(box.y1, grown.y1)};
        }
    }
    // Bubble sort: the list is at most seven long, and peers must order it the same way.
    for (int32_t pass = 0; pass + 1 < zoneCount; ++pass)
        for (int32_t i = 0; i + 1 < zoneCount - pass; ++i)
            if (zones[i] > zones[i + 1])
                std::swap(zones[i], zones[i + 1]);
    side = ENTRY_POINT_SIDE_NONE;
    player = ENTRY_POINT_PLAYER_NONE;
    if (zones[0] == 0)
        width = 0;
}

bool readEntryPoints(Stream& stream) {
    resetEntryPoints();
    uint8_t bytes[ENTRY_POINTS_FILE_SIZE] = {};
    if (readUpTo(stream, bytes, ENTRY_POINTS_FILE_SIZE) < ENTRY_POINTS_FILE_SIZE)
        return false;
    ByteReader in(bytes, sizeof bytes);
    for (EntryPoint& entry : g_entryPoints) {
        entry.x0 = in.readI32();
        entry.y0 = in.readI32();
        entry.x1 = in.readI32();
        entry.y1 = in.readI32();
        entry.width = in.readI32();
        if (entry.width < 0 || entry.width > ENTRY_POINT_MAX_WIDTH || !isInsideMap(entry.x0, entry.y0))
            entry.width = 0;
    }
    return true;
}

bool loadEntryPoints() {
    resetEntryPoints();
    FileStream file;
    if (!file.open(TOGAME_MIS_FLAGS, OPEN_READ)) {
        showError(RESERV_TAG, "%s", MIS_FLAGS_MISSING);
        return false;
    }
    if (!readEntryPoints(file)) {
        showError(RESERV_TAG, MIS_FLAGS_SHORT, static_cast<int>(file.size()), ENTRY_POINTS_FILE_SIZE);
        return false;
    }
    return true;
}

bool playerEntryCorner(uint32_t player, int32_t& cellX, int32_t& cellY) {
    // The player byte of an entry point without a player names nobody: no player asks for it.
    if (player >= ENTRY_POINT_PLAYER_NONE)
        return false;
    for (const EntryPoint& entry : g_entryPoints) {
        if (entry.player == player) {
            cellX = entry.x0;
            cellY = entry.y0;
            return true;
        }
    }
    return false;
}
