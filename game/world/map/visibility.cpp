#include "game/world/map/visibility.h"

#include "engine/bytes/byte_reader.h"
#include "engine/data/data.h"
#include "engine/file/resource_stream.h"
#include "engine/heap/tagged_heap.h"
#include "game/flow/flow.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

uint8_t g_participatingSides = 0;
uint8_t g_humanSides = 0;
bool g_visibilityDecayOff = false;

namespace {
VisCircle g_circles[VIS_CIRCLE_RADII];
const VisCircle EMPTY_CIRCLE{};

constexpr int32_t LARGEST_RADIUS = VIS_CIRCLE_RADII - 1;
constexpr uint32_t CIRCLE_POINT_BYTES = 3;
// The largest file of 63 circles: a 16-bit count and up to 65535 points each.
constexpr uint32_t CIRCLE_FILE_LIMIT = LARGEST_RADIUS * (2 + 65535 * CIRCLE_POINT_BYTES);

// The ray walk's fixed point: 16 fraction bits, an accumulator that starts half a cell in.
constexpr int32_t RAY_ONE = 65536;
constexpr int32_t RAY_SLOPE_SCALE = 65535;
constexpr int32_t RAY_HALF = 32768;
// lineOfSight's fixed point: 11 fraction bits on map pixels, so a cell (32 pixels) is 1 << 16.
constexpr int32_t SIGHT_FRACTION_BITS = 11;
constexpr int32_t SIGHT_CELL_SHIFT = 16;

constexpr uint8_t SEEN_NOW_MASK = 0x0F;

uint8_t sideBits(int32_t side) {
    return static_cast<uint8_t>(0x11 << side);
}

bool isSide(int32_t side) {
    return side >= 0 && side < SIDE_COUNT;
}

// The reveal routines read no circle beyond the table's largest.
int32_t clampRadius(int32_t r) {
    return std::min(r, LARGEST_RADIUS);
}

// Adds the bits to the cell; the cell is told when its byte changed.
void markCell(int32_t x, int32_t y, uint8_t bits) {
    uint8_t& byte = mapGrid.cellVisibility[cellIndex(x, y)];
    const auto changed = static_cast<uint8_t>(byte | bits);
    if (changed == byte)
        return;
    byte = changed;
    notifyCellVisibility(x, y, changed);
}

// The file's bytes, at most the largest well-formed file; false when it cannot be opened or read.
bool readCircleFile(std::vector<uint8_t>& bytes) {
    ResourceStream stream;
    if (KZ_file_open(VIS_CIRCLE_FILE, stream, FILE_OPEN_QUIET) == 0)
        return false;
    const int32_t size = stream.size();
    if (size < 0)
        return false;
    bytes.resize(std::min<uint32_t>(static_cast<uint32_t>(size), CIRCLE_FILE_LIMIT));
    return bytes.empty() || (stream.read(bytes.data(), static_cast<uint32_t>(bytes.size())) ==
                                 static_cast<int32_t>(bytes.size()) &&
                             !stream.failed());
}

// One radius' record into its circle; false when the bytes end inside it or the points cannot be had.
// A point on the centre is dropped: a ray toward it has no direction to walk.
bool readCircle(ByteReader& in, int32_t radius) {
    const uint16_t count = in.readU16();
    if (!in.ok() || in.remaining() < size_t{count} * CIRCLE_POINT_BYTES)
        return false;
    std::vector<VisPoint> points;
    points.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        const auto dx = static_cast<int8_t>(in.readU8());
        const auto dy = static_cast<int8_t>(in.readU8());
        const uint8_t direction = in.readU8();
        if (dx != 0 || dy != 0)
            points.push_back({dx, dy, direction});
    }
    if (points.empty())
        return true;
    auto* block = static_cast<VisPoint*>(
        KZ_mem_alloc(static_cast<uint32_t>(points.size() * sizeof(VisPoint)), "viscirc %i", radius));
    if (block == nullptr)
        return false;
    std::copy(points.begin(), points.end(), block);
    int32_t extent = 0;
    for (const VisPoint& point : points)
        extent = std::max({extent, std::abs(int32_t{point.dx}), std::abs(int32_t{point.dy})});
    g_circles[radius] = {.count = static_cast<uint16_t>(points.size()), .points = block, .extent = extent};
    return true;
}

// A ray's walk from cell to cell: one major step each, and a minor step whenever the accumulated
// slope passes a whole cell.
struct RayWalk {
    int32_t x = 0, y = 0; // the current cell
    int32_t majorX = 0, majorY = 0;
    int32_t minorX = 0, minorY = 0;
    int32_t slope = 0;
    int32_t accumulator = 0;

    void step() {
        x += majorX;
        y += majorY;
        if (accumulator > RAY_ONE) {
            x += minorX;
            y += minorY;
            accumulator -= RAY_ONE;
        }
        accumulator += slope;
    }
};
} // namespace

const VisCircle& visCircle(int32_t radius) {
    if (radius < 0 || radius >= VIS_CIRCLE_RADII)
        return EMPTY_CIRCLE;
    return g_circles[radius];
}

bool loadVisCircles() {
    freeVisCircles();
    std::vector<uint8_t> bytes;
    if (!readCircleFile(bytes))
        return false;
    ByteReader in(bytes.data(), bytes.size());
    for (int32_t radius = 1; radius <= LARGEST_RADIUS; ++radius) {
        if (!readCircle(in, radius)) {
            // Units would see nothing around themselves: the start fails.
            reportDamagedFile(VIS_CIRCLE_FILE);
            freeVisCircles();
            return false;
        }
    }
    return true;
}

void freeVisCircles() {
    for (VisCircle& circle : g_circles) {
        if (circle.points != nullptr)
            KZ_mem_free(circle.points);
        circle = {};
    }
    // The next session starts with the fog in place.
    g_visibilityDecayOff = false;
}

void computeSideMasks() {
    g_participatingSides = 0;
    g_humanSides = 0;
    for (int32_t owner = 0; owner < PLAYING_OWNER_COUNT; ++owner) {
        const Player& player = players[owner];
        if (player.side >= SIDE_COUNT)
            continue;
        const auto bit = static_cast<uint8_t>(1u << player.side);
        if (player.kind == PLAYER_HUMAN || player.kind == PLAYER_COMPUTER || player.kind == PLAYER_LEFT)
            g_participatingSides |= bit;
        if (player.kind == PLAYER_HUMAN || player.kind == PLAYER_LEFT)
            g_humanSides |= bit;
    }
}

uint8_t localSideMask() {
    if (Net::localPlayer >= static_cast<uint32_t>(PLAYER_COUNT))
        return 0;
    return static_cast<uint8_t>(playerSideBit[Net::localPlayer] & SEEN_NOW_MASK);
}

int32_t lineOfSight(int32_t px0, int32_t py0, int32_t px1, int32_t py1) {
    // 64-bit so that no pixel pair overflows; the points between two map pixels stay on the map.
    const int64_t dx = (int64_t{px1} - px0) * (int64_t{1} << SIGHT_FRACTION_BITS);
    const int64_t dy = (int64_t{py1} - py0) * (int64_t{1} << SIGHT_FRACTION_BITS);
    const int64_t n = std::max(std::llabs(dx), std::llabs(dy)) >> SIGHT_CELL_SHIFT;
    if (n == 0)
        return 1;
    const int64_t sx = dx / n;
    const int64_t sy = dy / n;
    int64_t x = int64_t{px0} * (int64_t{1} << SIGHT_FRACTION_BITS) + sx;
    int64_t y = int64_t{py0} * (int64_t{1} << SIGHT_FRACTION_BITS) + sy;
    for (int64_t i = 1; i < n; ++i, x += sx, y += sy) {
        const auto column = static_cast<int32_t>(x >> SIGHT_CELL_SHIFT);
        const auto row = static_cast<int32_t>(y >> SIGHT_CELL_SHIFT);
        if (isInsideMap(column, row) && (mapGrid.cellFlags[cellIndex(column, row)] & CELL_BLOCKS_SIGHT) != 0)
            return 0;
    }
    return 1;
}

namespace {
// The walk of revealRay. Unchecked, the caller has made sure that the start and every cell within
// the ray's length of it lie on the map.
template <bool CHECKED> void walkRay(int32_t x, int32_t y, int32_t dx, int32_t dy, uint8_t bits) {
    if (CHECKED && !isInsideMap(x, y))
        return;
    // The start cell is the viewer's own: marked, but never told.
    mapGrid.cellVisibility[cellIndex(x, y)] |= bits;
    const int32_t lengthX = std::abs(dx);
    const int32_t lengthY = std::abs(dy);
    const int32_t count = std::max(lengthX, lengthY);
    if (count == 0)
        return;
    const int32_t signX = dx < 0 ? -1 : 1;
    const int32_t signY = dy < 0 ? -1 : 1;
    RayWalk ray{.x = x, .y = y};
    if (lengthX == lengthY) {
        // A diagonal: every step moves along both axes, never a minor step.
        ray.majorX = signX;
        ray.majorY = signY;
    } else if (lengthX > lengthY) {
        ray.majorX = signX;
        ray.minorY = signY;
        ray.slope = lengthY * RAY_SLOPE_SCALE / count;
    } else {
        ray.majorY = signY;
        ray.minorX = signX;
        ray.slope = lengthX * RAY_SLOPE_SCALE / count;
    }
    ray.accumulator = ray.slope + RAY_HALF;

    int32_t left = count;
    bool high = (mapGrid.cellFlags[cellIndex(x, y)] & CELL_HIGH_GROUND) != 0;
    while (left-- > 0) {
        ray.step();
        // A straight ray that has left the map never comes back onto it.
        if (CHECKED && !isInsideMap(ray.x, ray.y))
            return;
        markCell(ray.x, ray.y, bits);
        const uint32_t flags = mapGrid.cellFlags[cellIndex(ray.x, ray.y)];
        if ((flags & CELL_BLOCKS_SIGHT) != 0)
            return;
        if (!high) {
            // Below, low blockers stop the ray too; reaching high ground lets it look over them.
            if ((flags & CELL_BLOCKS_LOW_SIGHT) != 0)
                return;
            high = (flags & CELL_HIGH_GROUND) != 0;
        }
    }
}

// Whether every cell within `extent` cells of (x, y) lies on the map, with a cell to spare for the
// ray walk's rounding.
bool squareOnMap(int32_t x, int32_t y, int32_t extent) {
    const int32_t reach = extent + 1;
    return isInsideMap(x - reach, y - reach) && isInsideMap(x + reach, y + reach);
}
} // namespace

void revealRay(int32_t x, int32_t y, int32_t dx, int32_t dy, uint8_t bits) {
    walkRay<true>(x, y, dx, dy, bits);
}

void revealCircle(int32_t x, int32_t y, int32_t r, int32_t side) {
    if (!isSide(side))
        return;
    const VisCircle& circle = visCircle(clampRadius(r));
    const uint8_t bits = sideBits(side);
    // Away from the map's edges no ray can leave the map: the walks skip the test on every cell.
    if (squareOnMap(x, y, circle.extent)) {
        for (uint16_t i = 0; i < circle.count; ++i)
            walkRay<false>(x, y, circle.points[i].dx, circle.points[i].dy, bits);
        return;
    }
    for (uint16_t i = 0; i < circle.count; ++i)
        revealRay(x, y, circle.points[i].dx, circle.points[i].dy, bits);
}

void revealSector(int32_t x, int32_t y, int32_t r, int32_t direction, int32_t width, int32_t side) {
    if (!isSide(side))
        return;
    const VisCircle& circle = visCircle(clampRadius(r));
    const uint8_t bits = sideBits(side);
    const int32_t half = width / 2;
    for (uint16_t i = 0; i < circle.count; ++i) {
        const VisPoint& point = circle.points[i];
        const int32_t d = point.direction;
        // Both ways round, so that a sector across direction 0 is one sector.
        if (((d - direction) & 255) <= half || ((direction - d) & 255) <= half)
            revealRay(x, y, point.dx, point.dy, bits);
    }
}

int32_t circleDirectionTowards(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t r) {
    const VisCircle& circle = visCircle(clampRadius(r));
    const int64_t tx = int64_t{x1} - x0;
    const int64_t ty = int64_t{y1} - y0;
    int32_t best = -1;
    int64_t bestDistance = 0;
    for (uint16_t i = 0; i < circle.count; ++i) {
        const VisPoint& point = circle.points[i];
        if (point.dx * tx < 0 || point.dy * ty < 0)
            continue;
        // How far the point lies off the line toward the target, times the line's length.
        const int64_t distance = std::llabs(point.dy * tx - point.dx * ty);
        if (best < 0 || distance < bestDistance) {
            best = point.direction;
            bestDistance = distance;
        }
    }
    return best;
}

void revealDisc(int32_t x, int32_t y, int32_t r, int32_t side) {
    if (!isSide(side))
        return;
    const VisCircle& circle = visCircle(clampRadius(r));
    if (circle.count == 0)
        return;
    const uint8_t bits = sideBits(side);
    const int32_t top = MAP_BORDER;
    const int32_t bottom = mapInfo.height - MAP_BORDER - 1;
    // The first half of a circle runs across its columns from one side to the other, so one point per
    // column gives the column's half height.
    const int32_t last = circle.count / 2;
    bool hasPrevious = false;
    int32_t previous = 0;
    for (int32_t i = 0; i <= last; ++i) {
        const VisPoint& point = circle.points[i];
        const int32_t column = x + point.dx;
        const bool repeated = hasPrevious && column == previous;
        hasPrevious = true;
        previous = column;
        if (repeated || column >= mapInfo.width - MAP_BORDER)
            continue;
        if (column < MAP_BORDER)
            break;
        const int32_t half = std::abs(int32_t{point.dy});
        const int32_t from = std::max(y - half, top);
        const int32_t to = std::min(y + half, bottom);
        for (int32_t row = from; row <= to; ++row)
            markCell(column, row, bits);
    }
}

void revealWholeMap() {
    const uint8_t mask = localSideMask();
    const auto bits = static_cast<uint8_t>(mask | mask << 4);
    // Seeing everything would last one period only if the decay went on.
    g_visibilityDecayOff = true;
    for (int32_t y = 0; y < mapInfo.height; ++y)
        for (int32_t x = 0; x < mapInfo.width; ++x)
            markCell(x, y, bits);
}

void revealCircleForOwner(int32_t x, int32_t y, int32_t r, uint32_t owner) {
    if (owner >= static_cast<uint32_t>(PLAYER_COUNT))
        return;
    revealCircle(x, y, r, players[owner].side);
}

void decayVisibility(uint32_t tick) {
    if (g_visibilityDecayOff || (tick + 4) % VISIBILITY_PERIOD != 0)
        return;
    // What was revealed during the period is what is seen now; the new period starts empty.
    for (int32_t y = 0; y < mapInfo.height; ++y) {
        uint8_t* row = &mapGrid.cellVisibility[cellIndex(0, y)];
        for (int32_t x = 0; x < mapInfo.width; ++x)
            row[x] = static_cast<uint8_t>((row[x] & 0xF0) >> 4);
    }
}
