#pragma once
// Routes: the short ring of cell steps that every moving unit follows toward its goal, the eight step
// directions and the cell quarters shared by every step test, the search context that a movement
// class entry fills, and the route driver `findPath` that decides whether a unit waits, keeps its
// route or takes a new plan.
#include <cstdint>

// Step directions 0..7: 0 = (+1, 0), then in steps of 45 degrees toward +y; odd ones are diagonal.
constexpr int32_t DIRECTION_COUNT = 8;
constexpr uint8_t DIRECTION_NONE = 8; // "no move": the direction from a cell to itself
constexpr int32_t DIRECTION_DX[DIRECTION_COUNT] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int32_t DIRECTION_DY[DIRECTION_COUNT] = {0, 1, 1, 1, 0, -1, -1, -1};

constexpr bool isDiagonal(int32_t direction) {
    return (direction & 1) != 0;
}
constexpr int32_t reverseDirection(int32_t direction) {
    return (direction + 4) & 7;
}
// Indexed by 3 * sign(dx) + sign(dy) + 4.
constexpr uint8_t DIRECTION_BY_SIGNS[9] = {5, 4, 3, 6, DIRECTION_NONE, 2, 7, 0, 1};
// The direction whose (dx, dy) are the signs of (x1 - x0, y1 - y0); DIRECTION_NONE for the same cell.
// Inline: the path search asks for it at every step of a walker that heads for the goal.
constexpr int32_t directionToward(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int32_t dx = x1 - x0;
    const int32_t dy = y1 - y0;
    return DIRECTION_BY_SIGNS[3 * ((dx > 0) - (dx < 0)) + (dy > 0) - (dy < 0) + 4];
}

// Cell quarters, by bit: 0 at the (-x, -y) corner, 1 (+x, -y), 2 (-x, +y), 3 (+x, +y).
constexpr uint8_t QUARTERS_ALL = 0xF;
// The quarters of the side cells A = (x1, y0) and B = (x0, y1) that a diagonal step passes over.
struct DiagonalQuarters {
    int32_t quarterA;
    int32_t quarterB;
};
// Side cell quarters of the diagonals 1, 3, 5, 7.
constexpr DiagonalQuarters DIAGONAL_QUARTERS[DIRECTION_COUNT / 2] = {{2, 1}, {3, 0}, {1, 2}, {0, 3}};
// Only for diagonal directions. Inline: the step tests ask for it in the path search's inner loop.
constexpr DiagonalQuarters diagonalQuarters(int32_t direction) {
    return DIAGONAL_QUARTERS[(direction >> 1) & 3];
}
// The quarter bit repeated in each four-bit group of a cellObstacles word.
constexpr uint16_t obstacleQuarterMask(int32_t quarter) {
    return static_cast<uint16_t>(0x1111u << quarter);
}
// The counter nibble of a quarter in an occupancy word.
constexpr uint32_t occupancyQuarterMask(int32_t quarter) {
    return 0xFu << (4 * quarter);
}

// Route states.
constexpr uint8_t ROUTE_RESET = 0;   // goal set, nothing planned yet
constexpr uint8_t ROUTE_WANTED = 1;  // a plan is wanted
constexpr uint8_t ROUTE_NONE = 2;    // no route
constexpr uint8_t ROUTE_PLANNED = 3; // route planned

constexpr int32_t ROUTE_RING_SIZE = 64;
constexpr int32_t ROUTE_SEARCH_STEPS = 61;      // a search stores at most this many steps
constexpr int32_t ROUTE_PLAN_AFRESH = 0x7FFFFF; // `remaining` that asks for a fresh plan
constexpr int8_t ROUTE_NO_DIRECTION = -1;       // lastDirection of an emptied ring
constexpr uint8_t ROUTE_FAIL_SCORE_LIMIT = 150; // above it planning gives up
constexpr uint32_t ROUTE_NO_LINK = 0;

class SaveIn;
class SaveOut;

// A unit's planned steps toward its goal, with the driver's bookkeeping.
struct Route {
    uint8_t state = ROUTE_RESET;
    uint32_t planLink = ROUTE_NO_LINK;     // UnitHandle of the next unit in the movement pass's list
    uint16_t blocked = 0;                  // ticks waited behind occupied cells
    int32_t remaining = ROUTE_PLAN_AFRESH; // length of the last plan made without other units
    double progress = 0;                   // progress ratio of that plan
    uint8_t readIndex = 0;
    uint8_t writeIndex = 0;
    int8_t lastDirection = ROUTE_NO_DIRECTION;
    uint8_t steps[ROUTE_RING_SIZE / 2] = {}; // step i: byte i / 2, even i high nibble, odd i low
    uint8_t failScore = 0;
    uint8_t waitTicks = 0;
    uint32_t replanCount = 0;

    bool isEmpty() const { return readIndex == writeIndex; }
    // Steps stored between readIndex and writeIndex.
    int32_t stepCount() const { return (writeIndex - readIndex) & (ROUTE_RING_SIZE - 1); }
    // The direction stored at ring index i (0..63).
    uint8_t stepAt(int32_t i) const;
    // Appends at writeIndex; false (and nothing stored) when the ring is full.
    bool append(uint8_t direction);
    // Drops every step: both indexes 0, lastDirection none.
    void clear();
    // Keeps at most the next n steps; the number kept.
    int32_t truncate(int32_t n);
    // A new, changed or cleared goal: nothing planned, the next plan a fresh one.
    void reset();
    // The savegame record. The plan link is the movement pass's, rebuilt every tick: not written, and
    // none after load.
    void save(SaveOut& out) const;
    void load(SaveIn& in);
};

// What a search found: the length of the whole back-traced way (1 per straight, 1.4142135623 per
// diagonal step, also for steps that did not fit the ring), the squared distance from its end cell to
// the goal, and the end cell (the best cell found).
struct SearchResult {
    double length;
    int32_t endDistanceSq;
    int32_t endX;
    int32_t endY;
};

// A step test: may the step from (x0, y0) to its neighbour (x1, y1) in direction d be taken.
using StepTest = bool (*)(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t direction);
// A movement class's search: appends the found steps to the context's route.
using RouteSearch = SearchResult (*)(int32_t x0, int32_t y0, int32_t goalX, int32_t goalY);

// What the step tests and the search read about the planning unit; set by the class entry and the
// driver before each plan.
struct SearchContext {
    int32_t startX = 0, startY = 0;
    bool useUnits = false; // the step tests consult the occupancy or reservation grid
    uint16_t walkMask = 0; // cellObstacles bits the unit may not enter
    bool ignoreMines = false;
    uint32_t owner = 0;
    uint8_t ownQuarter = 0;       // soldiers: the bit of the quarter the unit holds in its cell
    bool soldierLastStep = false; // soldiers: the driver may add the step into the goal cell
    Route* route = nullptr;
};
extern SearchContext g_searchContext;

// Euclidean distances in cells through the module's maths: 0 when the length truncates to 0, else
// (|S - G| - |E - G| + 6) / (L + 6).
double progressRatio(int32_t startX, int32_t startY, int32_t goalX, int32_t goalY,
                     const SearchResult& result);

// Plans the route of a unit standing at (x, y) toward (goalX, goalY) with a class's search and step
// tests: 1 when the unit keeps or got a route or must wait, 0 when it has none (state ROUTE_NONE).
int32_t findPath(Route& route, RouteSearch search, StepTest reservationTest, StepTest strictTest, int32_t x,
                 int32_t y, int32_t goalX, int32_t goalY);
