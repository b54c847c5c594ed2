#pragma once
// Internal to the path search: the scratch grids and the search itself, as a template over the step rule
// so that a movement class can hand the search a rule that the compiler takes into its inner loops
// (a step test is asked several times for every cell a search reaches). runPathSearch is the same
// search with a StepTest.
#include "game/units/path_search.h"
#include "game/units/route.h"
#include "game/world/map/map_grid.h"

#include <algorithm>
#include <cstdint>

namespace path_search {

constexpr int16_t EXTENT_LEAST_START = 32767;
constexpr int16_t EXTENT_GREATEST_START = 0;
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
// One bit per cell, set while the cell has a cost. The back-trace's rays look for reached cells across
// many cells they pass by; here that is 32 KB that stay in the first-level cache, against 2 MB of the
// scratch cells where every step of a ray down a column misses it.
constexpr int32_t REACHED_WORD_BITS = 64;
extern uint64_t g_reachedBits[MAP_CELL_COUNT / REACHED_WORD_BITS];

// Extents of the cells walkers entered: least and greatest x per row, diagonal, anti-diagonal, and
// least and greatest y per column.
// 16 bits hold every value (start 32767) and halve what every search resets.
extern int16_t g_rowLeast[MAP_SIZE], g_rowGreatest[MAP_SIZE];
extern int16_t g_columnLeast[MAP_SIZE], g_columnGreatest[MAP_SIZE];
extern int16_t g_diagonalLeast[LINE_COUNT], g_diagonalGreatest[LINE_COUNT];
extern int16_t g_antiLeast[LINE_COUNT], g_antiGreatest[LINE_COUNT];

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

inline bool isReached(int32_t index) {
    const auto bit = static_cast<uint32_t>(index);
    return ((g_reachedBits[bit / REACHED_WORD_BITS] >> (bit % REACHED_WORD_BITS)) & 1) != 0;
}

// Gives a cell that has none its cost; false when the touched list is full.
inline bool setCost(int32_t index, uint16_t cost) {
    if (!setScratch(&ScratchCell::cost, g_costTouched, index, cost))
        return false;
    const auto bit = static_cast<uint32_t>(index);
    g_reachedBits[bit / REACHED_WORD_BITS] |= uint64_t{1} << (bit % REACHED_WORD_BITS);
    return true;
}

// The layers are a power of two wide, so one test of the bits above it refuses both coordinates and the
// negative ones.
static_assert((MAP_SIZE & (MAP_SIZE - 1)) == 0);
inline bool isOnArray(int32_t x, int32_t y) {
    return (static_cast<uint32_t>(x | y) & ~static_cast<uint32_t>(MAP_SIZE - 1)) == 0;
}

// Without branches: whether a cell widens an extent is a coin toss to the processor.
inline void lower(int16_t& least, int32_t v) {
    least = static_cast<int16_t>(std::min<int32_t>(least, v));
}
inline void raise(int16_t& greatest, int32_t v) {
    greatest = static_cast<int16_t>(std::max<int32_t>(greatest, v));
}

// Every least value back to its start and every greatest value back to 0.
void resetExtents();

inline void enterExtents(int32_t x, int32_t y) {
    lower(g_rowLeast[y], x);
    raise(g_rowGreatest[y], x);
    lower(g_columnLeast[x], y);
    raise(g_columnGreatest[x], y);
    lower(g_diagonalLeast[x - y + MAP_SIZE], x);
    raise(g_diagonalGreatest[x - y + MAP_SIZE], x);
    lower(g_antiLeast[x + y], x);
    raise(g_antiGreatest[x + y], x);
}

// The extent that bounds a ray from (x, y): the least or greatest value on the ray's line.
inline int32_t rayBound(int32_t x, int32_t y, int32_t ray) {
    switch (ray) {
    case 0:
        return g_diagonalLeast[x - y + MAP_SIZE];
    case 1:
        return g_rowLeast[y];
    case 2:
        return g_antiLeast[x + y];
    case 3:
        return g_antiGreatest[x + y];
    case 4:
        return g_rowGreatest[y];
    case 5:
        return g_diagonalGreatest[x - y + MAP_SIZE];
    case 6:
        return g_columnLeast[x];
    default:
        return g_columnGreatest[x];
    }
}

// The first reached cell that a ray from (x, y) meets before it leaves its bound; RAY_BLOCKED when it
// meets none. The step rule is not asked.
inline RayReach rayReach(int32_t x, int32_t y, int32_t ray) {
    // Every cell with a cost was entered in the extents, so a ray meets none beyond its line's bound:
    // it looks at most at the cells up to the bound, which lie between two cells of the array.
    const Ray& r = RAYS[ray];
    const bool alongX = r.dx != 0;
    const int32_t toward = alongX ? r.dx : r.dy;
    const int32_t distance = (rayBound(x, y, ray) - (alongX ? x : y)) * toward;
    const int32_t stride = r.dy * MAP_SIZE + r.dx;
    int32_t index = cellIndex(x, y);
    for (int32_t steps = 1; steps <= distance; ++steps) {
        index += stride;
        if (isReached(index))
            return {g_scratch[index].cost, steps};
    }
    return {RAY_BLOCKED, 0};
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
    // Enters the neighbour in the extents and gives it its first cost.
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
    enterExtents(x, y);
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
    resetExtents();
    enterExtents(x0_, y0_);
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
        for (int32_t ray = 0; ray < RAY_COUNT; ++ray)
            reach[ray] = ray == carriedRay ? carried : rayReach(x, y, ray);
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
