/*
 * Draws one of four test maps into the shared mapGrid and picks start and goal cells on it.
 * buildBenchMap resets the map and blocks the border, then the chosen shape adds its blocked
 * cells; benchPairs reads the same grid, so it has to run after the map is built. Each uses its
 * own fixed seed and takes the raw mt19937 output with %, which the standard fixes, while the
 * results of its distributions may differ between libraries.
 */
#include "tests/game/scale/bench_maps.h"

#include "game/world/map/map_grid.h"

#include <random>

namespace {

constexpr uint32_t MAP_SEED = 20261214;
constexpr uint32_t PAIR_SEED = 77;
constexpr int32_t RANDOM_BLOCK_PERCENT = 20;
constexpr int32_t MAZE_SPACING = 16;
constexpr int32_t MAZE_GAP_PERCENT = 70; // of the wall pieces between two crossings
constexpr int32_t MAZE_GAP_WIDTH = 3;
constexpr int32_t U_COUNT = 160;
constexpr int32_t U_SIZE = 20;

void block(int32_t x, int32_t y) {
    if (isInsideMargin(x, y))
        mapGrid.cellFlags[cellIndex(x, y)] |= CELL_BLOCKED_QUARTERS;
}

void open(int32_t x, int32_t y) {
    // The margin test keeps a maze gap from opening a piece of the border ring.
    if (isInsideMargin(x, y))
        mapGrid.cellFlags[cellIndex(x, y)] &= ~CELL_BLOCKED_QUARTERS;
}

bool isFree(int32_t x, int32_t y) {
    return isInsideMargin(x, y) && (mapGrid.cellFlags[cellIndex(x, y)] & CELL_BLOCKED_QUARTERS) == 0;
}

// Long walls along every 16th row and column; most wall pieces between two crossings get one narrow gap,
// so that ways exist but run long.
void drawMaze(std::mt19937& random) {
    for (int32_t line = MAZE_SPACING; line < MAP_SIZE - MAP_BORDER; line += MAZE_SPACING)
        for (int32_t i = 0; i < MAP_SIZE; ++i) {
            block(i, line);
            block(line, i);
        }
    for (int32_t line = MAZE_SPACING; line < MAP_SIZE - MAP_BORDER; line += MAZE_SPACING)
        for (int32_t piece = 0; piece < MAP_SIZE; piece += MAZE_SPACING) {
            // With spacing 16 and width 3 the offset is 1 to 12, so a gap lies within cells 1 to
            // 14 of its piece and leaves the crossings at 0 and 16 closed. The row piece and the
            // column piece share this offset.
            const int32_t offset = 1 + static_cast<int32_t>(random() % (MAZE_SPACING - MAZE_GAP_WIDTH - 1));
            if (static_cast<int32_t>(random() % 100) < MAZE_GAP_PERCENT)
                for (int32_t w = 0; w < MAZE_GAP_WIDTH; ++w)
                    open(piece + offset + w, line);
            if (static_cast<int32_t>(random() % 100) < MAZE_GAP_PERCENT)
                for (int32_t w = 0; w < MAZE_GAP_WIDTH; ++w)
                    open(line, piece + offset + w);
        }
}

// U shapes of every orientation, open side away from or toward the map centre at random.
void drawUShapes(std::mt19937& random) {
    for (int32_t n = 0; n < U_COUNT; ++n) {
        const int32_t x0 = static_cast<int32_t>(random() % (MAP_SIZE - U_SIZE));
        const int32_t y0 = static_cast<int32_t>(random() % (MAP_SIZE - U_SIZE));
        // The number picks the wall left out: 0 the row at y0, 1 the row at y0 + 19, 2 the column
        // at x0, 3 the column at x0 + 19.
        const uint32_t side = random() % 4;
        for (int32_t i = 0; i < U_SIZE; ++i) {
            if (side != 0)
                block(x0 + i, y0);
            if (side != 1)
                block(x0 + i, y0 + U_SIZE - 1);
            if (side != 2)
                block(x0, y0 + i);
            if (side != 3)
                block(x0 + U_SIZE - 1, y0 + i);
        }
    }
}

} // namespace

const char* benchMapName(BenchMap map) {
    switch (map) {
    case BenchMap::OPEN:
        return "open ground";
    case BenchMap::RANDOM_BLOCKS:
        // The text repeats RANDOM_BLOCK_PERCENT by hand; change both together.
        return "20% blocked";
    case BenchMap::MAZE:
        return "maze";
    case BenchMap::U_SHAPES:
        return "U shapes";
    }
    return "?";
}

void buildBenchMap(BenchMap map) {
    mapInfo = {};
    mapInfo.width = MAP_SIZE;
    mapInfo.height = MAP_SIZE;
    clearMapLayers();
    for (int32_t y = 0; y < MAP_SIZE; ++y)
        for (int32_t x = 0; x < MAP_SIZE; ++x) {
            const int32_t index = cellIndex(x, y);
            mapGrid.cellMarks[index] = 0;
            if (!isInsideMargin(x, y))
                mapGrid.cellFlags[index] = CELL_BLOCKED_QUARTERS | CELL_BORDER;
        }
    std::mt19937 random(MAP_SEED);
    switch (map) {
    case BenchMap::OPEN:
        break;
    case BenchMap::RANDOM_BLOCKS:
        // Border cells use up a random number too, though block ignores them; skipping them would
        // shift the sequence and change the map.
        for (int32_t y = 0; y < MAP_SIZE; ++y)
            for (int32_t x = 0; x < MAP_SIZE; ++x)
                if (static_cast<int32_t>(random() % 100) < RANDOM_BLOCK_PERCENT)
                    block(x, y);
        break;
    case BenchMap::MAZE:
        drawMaze(random);
        break;
    case BenchMap::U_SHAPES:
        drawUShapes(random);
        break;
    }
}

// The map needs at least two free cells, or the loops do not end. A smaller count gives the first
// pairs of a larger one; nothing here checks that a way joins start and goal.
std::vector<BenchPair> benchPairs(int32_t count) {
    std::mt19937 random(PAIR_SEED);
    std::vector<BenchPair> pairs;
    auto freeCell = [&](int32_t& x, int32_t& y) {
        do {
            x = static_cast<int32_t>(random() % MAP_SIZE);
            y = static_cast<int32_t>(random() % MAP_SIZE);
        } while (!isFree(x, y));
    };
    while (static_cast<int32_t>(pairs.size()) < count) {
        BenchPair pair{};
        freeCell(pair.startX, pair.startY);
        freeCell(pair.goalX, pair.goalY);
        if (pair.startX != pair.goalX || pair.startY != pair.goalY)
            pairs.push_back(pair);
    }
    return pairs;
}
