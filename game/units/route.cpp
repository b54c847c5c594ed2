/*
 * Keeps a moving unit's route as a ring of packed step directions and decides, on each findPath
 * call, whether the unit waits, takes a new plan or gives up. The search appends its steps to the
 * route that findPath puts in g_searchContext, so the ring is cleared before each search. A fresh
 * goal is first searched without other units, and that plan's length and progress become the
 * yardstick for plans made with units counted. Plans that fall short raise a fail score; an
 * accepted plan sets it back to zero.
 */
#include "game/units/route.h"

#include "engine/math/maths.h"
#include "engine/random/random.h"
#include "game/world/map/map_grid.h"

// Shared state of the driver, searches and step tests: findPath sets route, start and useUnits,
// but the other fields must be filled before it is called.
SearchContext g_searchContext;

namespace {

// Soldiers: the quarters of a cell that face each direction.
constexpr uint8_t FACING_QUARTERS[DIRECTION_COUNT] = {0xA, 0x8, 0xC, 0x4, 0x5, 0x1, 0x3, 0x2};

constexpr uint8_t RANDOM_BYTE_SHIFT = 16;
constexpr int32_t PROGRESS_BIAS = 6;
constexpr int32_t RATIO_BIAS = 32;
constexpr double RATIO_LIMIT = 0.5;
constexpr int32_t NEAR_GOAL_DISTANCE_SQ = 256;
constexpr double NEAR_GOAL_LENGTH = 16;
constexpr int32_t HELD_LINE_PENALTY = 40;
constexpr int32_t LONG_REPLAN_PENALTY = 10;
constexpr uint8_t FAIL_SCORE_LONG_WAIT = 20;
constexpr uint8_t LONG_WAIT_TICKS = 25;
constexpr uint8_t SCORE_MAX = 255;
constexpr uint16_t BLOCKED_MAX = 0xFFFF;

int32_t squaredDistance(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
}

// Raises a counter without wrapping: a wrapped fail score would start planning over.
uint8_t raisedScore(uint8_t score, int32_t by) {
    const int32_t raised = score + by;
    return static_cast<uint8_t>(raised > SCORE_MAX ? SCORE_MAX : raised);
}

// The straight way from the start toward the goal is held when not every step of it passes.
bool isStraightWayHeld(StepTest strictTest, int32_t x, int32_t y, int32_t goalX, int32_t goalY) {
    int32_t passed = 0;
    int32_t count = 0;
    while (x != goalX || y != goalY) {
        const int32_t d = directionToward(x, y, goalX, goalY);
        const int32_t nx = x + DIRECTION_DX[d];
        const int32_t ny = y + DIRECTION_DY[d];
        if (strictTest(x, y, nx, ny, d))
            ++passed;
        ++count;
        x = nx;
        y = ny;
    }
    // Whole-number division makes one failed step enough: 9 of 10 gives 45 / 10 = 4, while 10 of
    // 10 gives 5. An empty way is not held.
    return count > 0 && 5 * passed / count < 5;
}

} // namespace

uint8_t Route::stepAt(int32_t i) const {
    const uint8_t byte = steps[(i & (ROUTE_RING_SIZE - 1)) >> 1];
    return (i & 1) == 0 ? static_cast<uint8_t>(byte >> 4) : static_cast<uint8_t>(byte & 0xF);
}

bool Route::append(uint8_t direction) {
    // Equal indexes mean an empty ring, so one slot stays free and at most 63 steps fit.
    const int32_t next = (writeIndex + 1) & (ROUTE_RING_SIZE - 1);
    if (next == readIndex)
        return false;
    uint8_t& byte = steps[writeIndex >> 1];
    if ((writeIndex & 1) == 0)
        byte = static_cast<uint8_t>((byte & 0x0F) | ((direction & 0xF) << 4));
    else
        byte = static_cast<uint8_t>((byte & 0xF0) | (direction & 0xF));
    writeIndex = static_cast<uint8_t>(next);
    return true;
}

void Route::clear() {
    readIndex = 0;
    writeIndex = 0;
    lastDirection = ROUTE_NO_DIRECTION;
}

int32_t Route::truncate(int32_t n) {
    // The count works across the ring's end: read 60, write 4 gives 8 steps, and keeping 5 moves
    // writeIndex to 1.
    const int32_t stored = stepCount();
    const int32_t kept = n < stored ? (n < 0 ? 0 : n) : stored;
    writeIndex = static_cast<uint8_t>((readIndex + kept) & (ROUTE_RING_SIZE - 1));
    return kept;
}

void Route::reset() {
    clear();
    remaining = ROUTE_PLAN_AFRESH;
    progress = 0;
    failScore = 0;
    waitTicks = 0;
    blocked = 0;
    state = ROUTE_RESET;
    replanCount = 0;
}

double progressRatio(int32_t startX, int32_t startY, int32_t goalX, int32_t goalY,
                     const SearchResult& result) {
    if (static_cast<int64_t>(result.length) == 0)
        return 0;
    const double fromStart = mathSqrt(static_cast<double>(squaredDistance(startX, startY, goalX, goalY)));
    const double fromEnd =
        mathSqrt(static_cast<double>(squaredDistance(result.endX, result.endY, goalX, goalY)));
    // Starting 10 cells from the goal and ending 2 away after a length of 12 gives (10 - 2 + 6) /
    // (12 + 6), about 0.78; a straight way that arrives gives 1.
    return (fromStart - fromEnd + PROGRESS_BIAS) / (result.length + PROGRESS_BIAS);
}

int32_t findPath(Route& route, RouteSearch search, StepTest reservationTest, StepTest strictTest, int32_t x,
                 int32_t y, int32_t goalX, int32_t goalY) {
    SearchContext& context = g_searchContext;
    // Drawn before any branch, so every call takes this number from the synchronised generator
    // whichever way it ends.
    const uint32_t r = (nextRandom(syncRandom) >> RANDOM_BYTE_SHIFT) & 0xFF;
    context.route = &route;
    context.startX = x;
    context.startY = y;
    context.useUnits = true;

    const bool hasNext = !route.isEmpty();
    const int32_t next = hasNext ? route.stepAt(route.readIndex) : DIRECTION_NONE;

    if (route.remaining == ROUTE_PLAN_AFRESH) {
        route.clear();
        context.useUnits = false;
        const SearchResult fresh = search(x, y, goalX, goalY);
        if (route.isEmpty()) {
            route.progress = 0;
            route.failScore = 0;
            route.waitTicks = 0;
            route.replanCount = 0;
            route.remaining = ROUTE_PLAN_AFRESH;
            route.blocked = 0;
            route.state = ROUTE_NONE;
            return 0;
        }
        // Only the measures of this plan are kept; its steps are dropped below and searched again
        // with units counted.
        route.remaining = static_cast<int32_t>(fresh.length);
        route.progress = progressRatio(x, y, goalX, goalY, fresh);
    } else if (hasNext && next < DIRECTION_COUNT) {
        // Held by a unit standing in the way, not by terrain or a reservation: wait with the route kept.
        const int32_t nx = x + DIRECTION_DX[next];
        const int32_t ny = y + DIRECTION_DY[next];
        // The return comes before the ring is cleared, which is what keeps the old steps while
        // waiting.
        if (!strictTest(x, y, nx, ny, next) && reservationTest(x, y, nx, ny, next)) {
            const int32_t raised = route.blocked + static_cast<int32_t>(r % 4);
            route.blocked = static_cast<uint16_t>(raised > BLOCKED_MAX ? BLOCKED_MAX : raised);
            route.state = ROUTE_WANTED;
            return 1;
        }
    }

    route.blocked = 0;
    ++route.replanCount;
    route.clear();
    context.useUnits = true;
    SearchResult result = search(x, y, goalX, goalY);
    // The strict test of the added last step must run without units, because the quarter check
    // below judges occupancy itself.
    context.useUnits = false;

    if (context.soldierLastStep && (result.endX != goalX || result.endY != goalY) &&
        squaredDistance(result.endX, result.endY, goalX, goalY) <= 2) {
        const int32_t d = directionToward(result.endX, result.endY, goalX, goalY);
        const uint8_t facing = FACING_QUARTERS[d];
        const uint32_t occupancy = mapGrid.cellOccupancy[cellIndex(result.endX, result.endY)];
        bool allHeld = true;
        // Direction 0 faces quarters 1 and 3, so the step is refused when both their counters in
        // the end cell are nonzero; one free quarter passes this check.
        for (int32_t q = 0; q < 4; ++q)
            if ((facing >> q) & 1)
                allHeld = allHeld && (occupancy & occupancyQuarterMask(q)) != 0;
        if (strictTest(result.endX, result.endY, goalX, goalY, d) && !allHeld &&
            (facing & context.ownQuarter) == 0) {
            // There is room: a search stores at most 61 steps and the ring holds 63.
            route.append(static_cast<uint8_t>(d));
            result.length += 1;
            result.endX = goalX;
            result.endY = goalY;
            result.endDistanceSq = 0;
        }
    }

    // The bias tolerates long detours on short routes: with 20 remaining, a new length of 72 gives
    // 52 / 104 = 0.5 and still passes, while 73 fails.
    const double ratio = (route.remaining + RATIO_BIAS) / (result.length + RATIO_BIAS);
    const double p = progressRatio(x, y, goalX, goalY, result);
    if (!route.isEmpty() && ratio >= RATIO_LIMIT && p >= route.progress / 2) {
        route.state = ROUTE_PLANNED;
        route.failScore = 0;
        route.waitTicks = 0;
        return 1;
    }

    context.useUnits = true;
    if (squaredDistance(x, y, goalX, goalY) < NEAR_GOAL_DISTANCE_SQ && result.length < NEAR_GOAL_LENGTH &&
        (x != goalX || y != goalY) && isStraightWayHeld(strictTest, x, y, goalX, goalY))
        route.failScore = raisedScore(route.failScore, HELD_LINE_PENALTY);
    // The wait uses the score before this failure's own points but after the held-line penalty: 0
    // to 3 below a score of 20, otherwise 25 to 32.
    route.waitTicks = route.failScore < FAIL_SCORE_LONG_WAIT ? static_cast<uint8_t>(r % 4)
                                                             : static_cast<uint8_t>(LONG_WAIT_TICKS + r % 8);
    route.failScore = raisedScore(route.failScore, 1);
    if (ratio < RATIO_LIMIT)
        route.failScore = raisedScore(route.failScore, LONG_REPLAN_PENALTY);

    route.clear();
    // A failure adds between 1 and 51 points, so from zero the third of the costliest kind (153)
    // already gives up.
    if (route.failScore <= ROUTE_FAIL_SCORE_LIMIT) {
        route.state = ROUTE_WANTED;
        return 1;
    }
    route.state = ROUTE_NONE;
    return 0;
}
