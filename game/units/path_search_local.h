#pragma once
// Internal to the path search: the scratch grids and the search itself, as a template over the step rule
// so that a movement class can hand the search a rule that the compiler takes into its inner loops
// (a step test is asked several times for every cell a search reaches). runPathSearch is the same
// search with a StepTest.
#include "game/units/path_search.h"
#include "game/units/route.h"
#include "game/world/map/map_grid.h"

#include <bit>
#include <cstdint>
#include <utility>

namespace path_search {

constexpr int32_t LINE_COUNT = 2 * MAP_SIZE; // diagonals and anti-diagonals
constexpr int32_t SCORE_NONE = 0x7FFFFFFF;
constexpr int32_t RAY_BLOCKED = 32767;
constexpr int32_t START_COST = 2;
constexpr double DIAGONAL_LENGTH = 1.4142135623;
constexpr int32_t RAY_COUNT = 8;
constexpr uint16_t FOLLOW_DOWN_MARK_SHIFT = 8;

// The grids and their touched lists.
struct TouchedList {
    int32_t cells[PATH_TOUCHED_CELLS];
    int32_t count;
};

// The four scratch values of a cell lie together: a search visits a cell's values one after the other,
// so each cell it reaches costs one cache line instead of four.
struct ScratchCell {
    uint16_t line;          // index along the straight line from the start (1); 0 off the line
    uint16_t cost;          // steps of the first walker that reached the cell (start 2); 0 unreached
    uint16_t followerMarks; // the followers' (direction, turn) marks
    uint8_t directMark;     // 1 when a direct walker has processed the cell
};
extern ScratchCell g_scratch[MAP_CELL_COUNT];
extern TouchedList g_lineTouched, g_costTouched, g_directTouched, g_followerTouched;
extern bool g_scratchOverflow;
// The reached cells (those with a cost), one bit per cell along each family of lines that the
// back-trace's rays run on: rows by y (place x), columns by x (place y), diagonals by x - y + MAP_SIZE
// (place x) and anti-diagonals by x + y (place x). A ray asks for the nearest reached cell on its line
// 64 cells at a time, in 192 KB that stay in the cache, instead of stepping through the 2 MB of the
// scratch cells. Word w of line l lies at [w][l]: the words of neighbouring lines lie together, so that
// a walker, which crosses a column, a diagonal and an anti-diagonal with every step along a row (and
// likewise along the other lines), marks its cells in the same cache lines for eight steps.
constexpr int32_t LINE_WORD_BITS = 64;
constexpr int32_t LINE_WORDS = MAP_SIZE / LINE_WORD_BITS;
template <int32_t LINES> struct LineFamily {
    uint64_t words[LINE_WORDS][LINES];

    // Places are 0..MAP_SIZE - 1.
    uint64_t& word(int32_t line, int32_t place) {
        return words[static_cast<uint32_t>(place) / LINE_WORD_BITS][line];
    }
    void mark(int32_t line, int32_t place) {
        word(line, place) |= uint64_t{1} << (static_cast<uint32_t>(place) % LINE_WORD_BITS);
    }
    // The nearest marked place above or below a place of a line; -1 when none.
    int32_t nearestAbove(int32_t line, int32_t place) const {
        const int32_t from = place + 1;
        if (from >= MAP_SIZE)
            return -1;
        int32_t w = from / LINE_WORD_BITS;
        uint64_t bits = words[w][line] & (~uint64_t{0} << (from % LINE_WORD_BITS));
        while (bits == 0) {
            if (++w == LINE_WORDS)
                return -1;
            bits = words[w][line];
        }
        return w * LINE_WORD_BITS + std::countr_zero(bits);
    }
    int32_t nearestBelow(int32_t line, int32_t place) const {
        const int32_t from = place - 1;
        if (from < 0)
            return -1;
        int32_t w = from / LINE_WORD_BITS;
        uint64_t bits = words[w][line] & (~uint64_t{0} >> (LINE_WORD_BITS - 1 - from % LINE_WORD_BITS));
        while (bits == 0) {
            if (--w < 0)
                return -1;
            bits = words[w][line];
        }
        return w * LINE_WORD_BITS + LINE_WORD_BITS - 1 - std::countl_zero(bits);
    }
};
extern LineFamily<MAP_SIZE> g_rowBits, g_columnBits;
extern LineFamily<LINE_COUNT> g_diagonalBits, g_antiBits;

// The back-trace rays, in probing order.
struct Ray {
    int8_t dx, dy;
};
constexpr Ray RAYS[RAY_COUNT] = {{-1, -1}, {-1, 0}, {-1, 1}, {1, -1}, {1, 0}, {1, 1}, {0, -1}, {0, 1}};
// The step direction of each ray.
constexpr int32_t RAY_DIRECTIONS[RAY_COUNT] = {5, 4, 3, 7, 0, 1, 6, 2};
constexpr bool raysMatchDirections() {
    for (int32_t ray = 0; ray < RAY_COUNT; ++ray)
        if (DIRECTION_DX[RAY_DIRECTIONS[ray]] != RAYS[ray].dx ||
            DIRECTION_DY[RAY_DIRECTIONS[ray]] != RAYS[ray].dy)
            return false;
    return true;
}
static_assert(raysMatchDirections());

// What a back-trace ray meets: the cost of the first reached cell on it (RAY_BLOCKED: none) and the
// steps to that cell.
struct RayReach {
    int32_t value;
    int32_t steps;
};

// Sets a scratch cell to a non-zero value, recording it when it was 0; false (and nothing written)
// when the list is full, so that the next clear still finds every written cell.
template <class T> inline bool setScratch(T ScratchCell::*field, TouchedList& list, int32_t index, T value) {
    T& cell = g_scratch[index].*field;
    if (cell == 0) {
        if (list.count >= PATH_TOUCHED_CELLS) {
            g_scratchOverflow = true;
            return false;
        }
        list.cells[list.count++] = index;
    }
    cell = value;
    return true;
}

// A cell's coordinates from its index, which is never negative.
inline int32_t cellX(int32_t index) {
    return static_cast<int32_t>(static_cast<uint32_t>(index) % MAP_SIZE);
}
inline int32_t cellY(int32_t index) {
    return static_cast<int32_t>(static_cast<uint32_t>(index) / MAP_SIZE);
}

// Gives a cell that has none its cost; false when the touched list is full.
inline bool setCost(int32_t index, uint16_t cost) {
    if (!setScratch(&ScratchCell::cost, g_costTouched, index, cost))
        return false;
    const int32_t x = cellX(index);
    const int32_t y = cellY(index);
    g_rowBits.mark(y, x);
    g_columnBits.mark(x, y);
    g_diagonalBits.mark(x - y + MAP_SIZE, x);
    g_antiBits.mark(x + y, x);
    return true;
}

// The layers are a power of two wide, so one test of the bits above it refuses both coordinates and the
// negative ones.
static_assert((MAP_SIZE & (MAP_SIZE - 1)) == 0);
inline bool isOnArray(int32_t x, int32_t y) {
    return (static_cast<uint32_t>(x | y) & ~static_cast<uint32_t>(MAP_SIZE - 1)) == 0;
}

// The first reached cell that a ray from (x, y) meets; RAY_BLOCKED when it meets none. The step rule
// is not asked. A ray is bounded by the outermost cell that walkers entered on its line; every reached
// cell was entered, so the nearest reached cell on the line is the one the ray meets before its bound,
// and the cells up to it lie between two cells of the array. The ray is a constant, so that its line
// and sense are known to the compiler.
template <int32_t RAY> RayReach rayReach(int32_t x, int32_t y) {
    constexpr int32_t dx = RAYS[RAY].dx;
    constexpr int32_t dy = RAYS[RAY].dy;
    constexpr bool up = dx != 0 ? dx > 0 : dy > 0;
    // Columns are ordered by y, every other line by x.
    const int32_t place = dx == 0 ? y : x;
    int32_t found = 0;
    if constexpr (dx == 0)
        found = up ? g_columnBits.nearestAbove(x, place) : g_columnBits.nearestBelow(x, place);
    else if constexpr (dy == 0)
        found = up ? g_rowBits.nearestAbove(y, place) : g_rowBits.nearestBelow(y, place);
    else if constexpr (dx == dy)
        found = up ? g_diagonalBits.nearestAbove(x - y + MAP_SIZE, place)
                   : g_diagonalBits.nearestBelow(x - y + MAP_SIZE, place);
    else
        found = up ? g_antiBits.nearestAbove(x + y, place) : g_antiBits.nearestBelow(x + y, place);
    if (found < 0)
        return {RAY_BLOCKED, 0};
    const int32_t steps = up ? found - place : place - found;
    return {g_scratch[cellIndex(x + dx * steps, y + dy * steps)].cost, steps};
}

// Every ray's reach from (x, y), but the carried ray's, which is known.
template <size_t... RAY>
void reachRays(int32_t x, int32_t y, int32_t carriedRay, const RayReach& carried, RayReach* reach,
               std::index_sequence<RAY...>) {
    ((reach[RAY] = static_cast<int32_t>(RAY) == carriedRay ? carried : rayReach<RAY>(x, y)), ...);
}

// One search's state around a class's step rule: anything that can be called as
// rule(x0, y0, x1, y1, direction) -> bool, a StepTest or a rule the compiler can take into the loops.
template <class Rule> class Search {
  public:
    Search(PathSearchClass& searchClass, const Rule& rule, int32_t x0, int32_t y0, int32_t goalX,
           int32_t goalY)
        : class_(searchClass), rule_(rule), x0_(x0), y0_(y0), goalX_(goalX), goalY_(goalY) {}

    SearchResult run();

  private:
    void drawLine();
    void walk();
    void process(const PathWalker& walker);
    // The class's step rule, and a diagonal may not pass between two cells of the line.
    bool passes(int32_t x, int32_t y, int32_t direction) const;
    // The class's step rule for the step from (x, y) in a direction, off the array never.
    bool stepPasses(int32_t x, int32_t y, int32_t direction) const;
    // Gives the neighbour its first cost.
    bool moveTo(int32_t x, int32_t y, int32_t steps);
    void putTail(const PathWalker& walker);
    void putFront(const PathWalker& walker);
    void follow(const PathWalker& walker);
    // Whether the step rule lets a ray from (x, y) take that many steps.
    bool rayPasses(int32_t x, int32_t y, int32_t ray, int32_t steps) const;
    bool backTrace(int32_t& count, double& length);

    PathSearchClass& class_;
    Rule rule_;
    int32_t x0_, y0_, goalX_, goalY_;
    int32_t head_ = 0, tail_ = 0;
    bool full_ = false;  // a put filled the ring
    bool ended_ = false; // the goal was reached or the scratch ran full
    int32_t bestScore_ = SCORE_NONE;
    int32_t bestX_ = 0, bestY_ = 0;
};

template <class Rule> void Search<Rule>::drawLine() {
    int32_t x = x0_;
    int32_t y = y0_;
    uint16_t index = 1;
    if (!setScratch(&ScratchCell::line, g_lineTouched, cellIndex(x, y), index))
        return;
    while (x != goalX_ || y != goalY_) {
        const int32_t d = directionToward(x, y, goalX_, goalY_);
        x += DIRECTION_DX[d];
        y += DIRECTION_DY[d];
        ++index;
        if (!setScratch(&ScratchCell::line, g_lineTouched, cellIndex(x, y), index))
            return;
    }
}

template <class Rule>
[[gnu::always_inline]] inline bool Search<Rule>::stepPasses(int32_t x, int32_t y, int32_t direction) const {
    const int32_t nx = x + DIRECTION_DX[direction];
    const int32_t ny = y + DIRECTION_DY[direction];
    return isOnArray(nx, ny) && rule_(x, y, nx, ny, direction);
}

template <class Rule>
[[gnu::always_inline]] inline bool Search<Rule>::passes(int32_t x, int32_t y, int32_t direction) const {
    const int32_t nx = x + DIRECTION_DX[direction];
    const int32_t ny = y + DIRECTION_DY[direction];
    if (!stepPasses(x, y, direction))
        return false;
    return !isDiagonal(direction) || g_scratch[cellIndex(nx, y)].line == 0 ||
           g_scratch[cellIndex(x, ny)].line == 0;
}

template <class Rule> bool Search<Rule>::moveTo(int32_t x, int32_t y, int32_t steps) {
    const int32_t index = cellIndex(x, y);
    if (g_scratch[index].cost == 0)
        return setCost(index, static_cast<uint16_t>(steps));
    return true;
}

template <class Rule> void Search<Rule>::putTail(const PathWalker& walker) {
    if (full_)
        return;
    class_.walkers[tail_] = walker;
    tail_ = (tail_ + 1) & (PATH_WALKER_RING - 1);
    full_ = tail_ == head_;
}

template <class Rule> void Search<Rule>::putFront(const PathWalker& walker) {
    if (full_)
        return;
    head_ = (head_ - 1) & (PATH_WALKER_RING - 1);
    class_.walkers[head_] = walker;
    full_ = tail_ == head_;
}

template <class Rule> void Search<Rule>::follow(const PathWalker& walker) {
    const bool up = walker.mode == WalkerMode::FOLLOW_UP;
    const int32_t p = up ? (walker.heading + 5) & 7 : (walker.heading + 3) & 7;
    const int32_t px = walker.x + DIRECTION_DX[p];
    const int32_t py = walker.y + DIRECTION_DY[p];
    // A follower never follows the map border.
    if (!isOnArray(px, py) || (mapGrid.cellFlags[cellIndex(px, py)] & CELL_BORDER) != 0)
        return;
    const int32_t index = cellIndex(walker.x, walker.y);
    const uint16_t mark = static_cast<uint16_t>(1u << (up ? p : FOLLOW_DOWN_MARK_SHIFT + p));
    if ((g_scratch[index].followerMarks & mark) != 0)
        return;
    if (!setScratch(&ScratchCell::followerMarks, g_followerTouched, index,
                    static_cast<uint16_t>(g_scratch[index].followerMarks | mark))) {
        ended_ = true;
        return;
    }
    const int32_t turn = up ? 1 : -1;
    for (int32_t i = 0, d = p; i < DIRECTION_COUNT; ++i, d = (d + turn) & 7) {
        if (!passes(walker.x, walker.y, d))
            continue;
        const int32_t nx = walker.x + DIRECTION_DX[d];
        const int32_t ny = walker.y + DIRECTION_DY[d];
        if (!moveTo(nx, ny, walker.steps + 1)) {
            ended_ = true;
            return;
        }
        const bool backOnLine = g_scratch[cellIndex(nx, ny)].line > walker.lineIndex;
        putTail({static_cast<int16_t>(nx), static_cast<int16_t>(ny), static_cast<uint8_t>(d),
                 backOnLine ? WalkerMode::DIRECT : walker.mode, walker.steps + 1, walker.lineIndex});
        return;
    }
}

template <class Rule> void Search<Rule>::process(const PathWalker& walker) {
    if (walker.steps >= PATH_STEP_LIMIT)
        return;
    if (walker.x == goalX_ && walker.y == goalY_) {
        bestX_ = goalX_;
        bestY_ = goalY_;
        ended_ = true;
        return;
    }
    const int32_t dx = walker.x - goalX_;
    const int32_t dy = walker.y - goalY_;
    const int32_t term =
        class_.scoreTerm != nullptr ? class_.scoreTerm(walker.x, walker.y, goalX_, goalY_) : PATH_SCORE_TERM;
    const int32_t score = dx * dx + dy * dy + walker.steps / 4 + term;
    if (score < bestScore_) {
        bestScore_ = score;
        bestX_ = walker.x;
        bestY_ = walker.y;
    }
    if (walker.mode != WalkerMode::DIRECT) {
        follow(walker);
        return;
    }
    const int32_t index = cellIndex(walker.x, walker.y);
    if (g_scratch[index].directMark != 0)
        return;
    if (!setScratch(&ScratchCell::directMark, g_directTouched, index, uint8_t{1})) {
        ended_ = true;
        return;
    }
    const int32_t d = directionToward(walker.x, walker.y, goalX_, goalY_);
    if (passes(walker.x, walker.y, d)) {
        const int32_t nx = walker.x + DIRECTION_DX[d];
        const int32_t ny = walker.y + DIRECTION_DY[d];
        if (!moveTo(nx, ny, walker.steps + 1)) {
            ended_ = true;
            return;
        }
        putTail({static_cast<int16_t>(nx), static_cast<int16_t>(ny), static_cast<uint8_t>(d),
                 WalkerMode::DIRECT, walker.steps + 1, walker.lineIndex});
        return;
    }
    // Two followers taken next, the one turning down first.
    const uint16_t line = g_scratch[index].line;
    putFront(
        {walker.x, walker.y, static_cast<uint8_t>((d + 3) & 7), WalkerMode::FOLLOW_UP, walker.steps, line});
    putFront(
        {walker.x, walker.y, static_cast<uint8_t>((d + 5) & 7), WalkerMode::FOLLOW_DOWN, walker.steps, line});
}

template <class Rule> void Search<Rule>::walk() {
    if (!setCost(cellIndex(x0_, y0_), static_cast<uint16_t>(START_COST)))
        return;
    head_ = 0;
    tail_ = 0;
    putTail({static_cast<int16_t>(x0_), static_cast<int16_t>(y0_),
             static_cast<uint8_t>(directionToward(x0_, y0_, goalX_, goalY_) & 7), WalkerMode::DIRECT,
             START_COST, 1});
    while (true) {
        const PathWalker walker = class_.walkers[head_];
        head_ = (head_ + 1) & (PATH_WALKER_RING - 1);
        process(walker);
        if (ended_ || full_ || head_ == tail_)
            return;
    }
}

template <class Rule> bool Search<Rule>::rayPasses(int32_t x, int32_t y, int32_t ray, int32_t steps) const {
    const int32_t direction = RAY_DIRECTIONS[ray];
    for (int32_t i = 0; i < steps; ++i) {
        if (!stepPasses(x, y, direction))
            return false;
        x += RAYS[ray].dx;
        y += RAYS[ray].dy;
    }
    return true;
}

template <class Rule> bool Search<Rule>::backTrace(int32_t& count, double& length) {
    int32_t x = bestX_;
    int32_t y = bestY_;
    count = 0;
    length = 0;
    // The ray taken last, which the next cell lies on: from there it meets the same reached cell one
    // step sooner, along steps already known to pass, so it is neither walked nor tested again.
    int32_t carriedRay = -1;
    RayReach carried{RAY_BLOCKED, 0};
    while (x != x0_ || y != y0_) {
        // A ray's value is the cost of the first reached cell it meets when the step rule lets it get
        // there, else RAY_BLOCKED; the lowest value wins and equal values keep the earlier ray. So the
        // rays are tried by the cost they meet (the earlier ray first among equals): the first one whose
        // steps pass is the one of lowest value, and the step rule is asked only along the rays tried.
        RayReach reach[RAY_COUNT];
        reachRays(x, y, carriedRay, carried, reach, std::make_index_sequence<RAY_COUNT>());
        int32_t best = -1;
        while (true) {
            int32_t next = -1;
            for (int32_t ray = 0; ray < RAY_COUNT; ++ray)
                if (reach[ray].value < RAY_BLOCKED && (next < 0 || reach[ray].value < reach[next].value))
                    next = ray;
            if (next < 0 || next == carriedRay || rayPasses(x, y, next, reach[next].steps)) {
                best = next;
                break;
            }
            reach[next].value = RAY_BLOCKED;
        }
        // No ray leads on, or the list is full: the traced steps would not begin at the start.
        if (best < 0 || count >= PATH_TRACE_STEPS)
            return false;
        class_.trace[count++] = {RAYS[best].dx, RAYS[best].dy};
        x += RAYS[best].dx;
        y += RAYS[best].dy;
        length += RAYS[best].dx != 0 && RAYS[best].dy != 0 ? DIAGONAL_LENGTH : 1;
        carriedRay = reach[best].steps > 1 ? best : -1;
        carried = {reach[best].value, reach[best].steps - 1};
    }
    return true;
}

template <class Rule> SearchResult Search<Rule>::run() {
    clearPathScratch();
    bestX_ = x0_;
    bestY_ = y0_;
    drawLine();
    if (!g_scratchOverflow)
        walk();
    int32_t count = 0;
    double length = 0;
    if (!backTrace(count, length)) {
        const int32_t dx = x0_ - goalX_;
        const int32_t dy = y0_ - goalY_;
        return {0, dx * dx + dy * dy, x0_, y0_};
    }
    Route* route = g_searchContext.route;
    if (route != nullptr) {
        for (int32_t i = count - 1; i >= 0 && route->writeIndex < ROUTE_SEARCH_STEPS; --i) {
            const int32_t d = directionToward(0, 0, -class_.trace[i].dx, -class_.trace[i].dy);
            if (!route->append(static_cast<uint8_t>(d)))
                break;
        }
    }
    const int32_t dx = bestX_ - goalX_;
    const int32_t dy = bestY_ - goalY_;
    return {length, dx * dx + dy * dy, bestX_, bestY_};
}

// Runs the search from (x0, y0) to (goalX, goalY) with a class's rule; see runPathSearch.
template <class Rule>
SearchResult runSearch(PathSearchClass& searchClass, const Rule& rule, int32_t x0, int32_t y0, int32_t goalX,
                       int32_t goalY) {
    // Cells off the layers cannot be searched: nothing is found.
    if (!isOnArray(x0, y0) || !isOnArray(goalX, goalY)) {
        const int32_t dx = x0 - goalX;
        const int32_t dy = y0 - goalY;
        return {0, dx * dx + dy * dy, x0, y0};
    }
    Search<Rule> search(searchClass, rule, x0, y0, goalX, goalY);
    return search.run();
}

} // namespace path_search
