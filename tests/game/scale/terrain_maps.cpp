#include "tests/game/scale/terrain_maps.h"

#include "game/world/map/map_grid.h"

#include <algorithm>

namespace {

constexpr int32_t FOREST_COUNT = 60;
constexpr int32_t FOREST_RADIUS_MIN = 6;
constexpr int32_t FOREST_RADIUS_SPREAD = 15;
constexpr uint32_t TREE_PERCENT = 45; // of a forest's cells
constexpr int32_t WALL_COUNT = 40;
constexpr int32_t WALL_LENGTH_MIN = 30;
constexpr int32_t WALL_LENGTH_SPREAD = 131;
constexpr int32_t WALL_GAP_EVERY_MIN = 20; // cells of wall between two gaps
constexpr int32_t WALL_GAP_EVERY_SPREAD = 31;
constexpr int32_t WALL_GAP_MIN = 2;
constexpr int32_t WALL_GAP_SPREAD = 3;
constexpr int32_t DIAGONAL_COUNT = 40;
constexpr int32_t DIAGONAL_LENGTH_MIN = 20;
constexpr int32_t DIAGONAL_LENGTH_SPREAD = 81;
constexpr int32_t RIVER_COUNT = 3;
constexpr int32_t RIVER_WIDTH_MIN = 3;
constexpr int32_t RIVER_WIDTH_SPREAD = 3;
constexpr int32_t FORD_EVERY_MIN = 50; // river steps between two fords
constexpr int32_t FORD_EVERY_SPREAD = 41;
constexpr int32_t FORD_LENGTH_MIN = 3;
constexpr int32_t FORD_LENGTH_SPREAD = 3;
constexpr int32_t RIVER_DRIFT_LIMIT = 2; // cells the river's course may move per step, either way

constexpr uint32_t QUARTERS_ALL = 0xF;
// The diagonal's two quarters: (-x, -y) and (+x, +y) for a wall running down and right, (+x, -y) and
// (-x, +y) for one running up and right.
constexpr uint32_t DIAGONAL_DOWN_QUARTERS = 0x9;
constexpr uint32_t DIAGONAL_UP_QUARTERS = 0x6;
// cellObstacles words: each four-bit group is one ground kind, bit q its quarter q.
constexpr uint16_t OBSTACLE_DEEP_WATER = 0x00F0;
constexpr uint16_t OBSTACLE_SHALLOWS = 0x0F00;

// SplitMix64: a fixed sequence for each seed, whatever the standard library.
class TerrainRandom {
  public:
    explicit TerrainRandom(uint32_t seed) : state_(0x9E3779B97F4A7C15ull * (seed + 1)) {}
    uint32_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }
    // 0 .. n - 1.
    int32_t below(int32_t n) { return static_cast<int32_t>(next() % static_cast<uint32_t>(n)); }
    int32_t between(int32_t least, int32_t spread) { return least + below(spread); }

  private:
    uint64_t state_;
};

void blockQuarters(int32_t x, int32_t y, uint32_t quarters) {
    if (isInsideMargin(x, y))
        mapGrid.cellFlags[cellIndex(x, y)] |= quarters;
}

void openCell(int32_t x, int32_t y) {
    if (isInsideMargin(x, y))
        mapGrid.cellFlags[cellIndex(x, y)] &= ~CELL_BLOCKED_QUARTERS;
}

// Water over the whole cell; the trees and walls it covers are gone.
void flood(int32_t x, int32_t y, uint16_t water) {
    if (!isInsideMargin(x, y))
        return;
    openCell(x, y);
    mapGrid.cellObstacles[cellIndex(x, y)] = water;
}

// A round wood: about TREE_PERCENT of its cells hold one or two trees, each blocking a quarter.
void drawForest(TerrainRandom& random) {
    const int32_t cx = random.below(MAP_SIZE);
    const int32_t cy = random.below(MAP_SIZE);
    const int32_t radius = random.between(FOREST_RADIUS_MIN, FOREST_RADIUS_SPREAD);
    for (int32_t y = cy - radius; y <= cy + radius; ++y)
        for (int32_t x = cx - radius; x <= cx + radius; ++x) {
            const bool inside = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
            if (!inside || random.next() % 100 >= TREE_PERCENT)
                continue;
            blockQuarters(x, y, 1u << random.below(4));
            if (random.below(2) == 0)
                blockQuarters(x, y, 1u << random.below(4));
        }
}

// A straight wall along a row or a column, with a gap every so many cells.
void drawWall(TerrainRandom& random) {
    const bool alongRow = random.below(2) == 0;
    const int32_t x0 = random.below(MAP_SIZE);
    const int32_t y0 = random.below(MAP_SIZE);
    const int32_t length = random.between(WALL_LENGTH_MIN, WALL_LENGTH_SPREAD);
    int32_t untilGap = random.between(WALL_GAP_EVERY_MIN, WALL_GAP_EVERY_SPREAD);
    for (int32_t i = 0; i < length; ++i) {
        const int32_t x = alongRow ? x0 + i : x0;
        const int32_t y = alongRow ? y0 : y0 + i;
        if (--untilGap > 0) {
            blockQuarters(x, y, QUARTERS_ALL);
            continue;
        }
        i += random.between(WALL_GAP_MIN, WALL_GAP_SPREAD) - 1; // the gap's cells stay as they are
        untilGap = random.between(WALL_GAP_EVERY_MIN, WALL_GAP_EVERY_SPREAD);
    }
}

// A wall one quarter thick along a diagonal: no diagonal step crosses it, as the quarters it passes
// over are blocked.
void drawDiagonalWall(TerrainRandom& random) {
    const bool down = random.below(2) == 0;
    const int32_t x0 = random.below(MAP_SIZE);
    const int32_t y0 = random.below(MAP_SIZE);
    const int32_t length = random.between(DIAGONAL_LENGTH_MIN, DIAGONAL_LENGTH_SPREAD);
    for (int32_t i = 0; i < length; ++i)
        blockQuarters(x0 + i, down ? y0 + i : y0 - i, down ? DIAGONAL_DOWN_QUARTERS : DIAGONAL_UP_QUARTERS);
}

// A river of deep water from one side of the map to the other (west to east or north to south), its
// course drifting, with a ford of shallow water every so many steps.
void drawRiver(TerrainRandom& random) {
    const bool westToEast = random.below(2) == 0;
    const int32_t width = random.between(RIVER_WIDTH_MIN, RIVER_WIDTH_SPREAD);
    int32_t course = random.between(MAP_BORDER + width, MAP_SIZE - 2 * (MAP_BORDER + width));
    int32_t untilFord = random.between(FORD_EVERY_MIN, FORD_EVERY_SPREAD);
    int32_t fordLeft = 0;
    for (int32_t step = 0; step < MAP_SIZE; ++step) {
        if (fordLeft == 0 && --untilFord == 0) {
            fordLeft = random.between(FORD_LENGTH_MIN, FORD_LENGTH_SPREAD);
            untilFord = random.between(FORD_EVERY_MIN, FORD_EVERY_SPREAD);
        }
        const uint16_t water = fordLeft > 0 ? OBSTACLE_SHALLOWS : OBSTACLE_DEEP_WATER;
        fordLeft = std::max(fordLeft - 1, 0);
        for (int32_t across = course; across < course + width; ++across)
            flood(westToEast ? step : across, westToEast ? across : step, water);
        course += random.below(2 * RIVER_DRIFT_LIMIT + 1) - RIVER_DRIFT_LIMIT;
        course = std::clamp(course, MAP_BORDER, MAP_SIZE - MAP_BORDER - width);
    }
}

} // namespace

void drawTerrain(uint32_t seed) {
    TerrainRandom random(seed);
    for (int32_t n = 0; n < FOREST_COUNT; ++n)
        drawForest(random);
    for (int32_t n = 0; n < WALL_COUNT; ++n)
        drawWall(random);
    for (int32_t n = 0; n < DIAGONAL_COUNT; ++n)
        drawDiagonalWall(random);
    for (int32_t n = 0; n < RIVER_COUNT; ++n)
        drawRiver(random);
}
