// The common path search, run with the wheeled class's rules (and with test rules where the search's
// own limits are the point) on text maps.
#include "game/units/path_search.h"

#include "game/units/movement_classes.h"
#include "game/units/route.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "tests/game/units/text_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr double DIAGONAL = 1.4142135623;

struct Planned {
    SearchResult result;
    Route route;
};

void setContext(MapCell s, Route* route) {
    g_searchContext = {};
    g_searchContext.startX = s.x;
    g_searchContext.startY = s.y;
    g_searchContext.walkMask = WALK_MASK_DEFAULT;
    g_searchContext.route = route;
}

// The wheeled class's search without regard to units.
Planned searchWheeled(MapCell s, MapCell g) {
    Planned planned{};
    setContext(s, &planned.route);
    releasePathScratch();
    planned.result = movementClass(MovementClass::FURG).search(s.x, s.y, g.x, g.y);
    g_searchContext.route = nullptr;
    return planned;
}

Planned searchWith(PathSearchClass& rules, MapCell s, MapCell g) {
    Planned planned{};
    setContext(s, &planned.route);
    releasePathScratch();
    planned.result = runPathSearch(rules, s.x, s.y, g.x, g.y);
    g_searchContext.route = nullptr;
    return planned;
}

// Every stored step passes the wheeled class's strict test, taken from the start.
void expectDrivable(const Route& route, MapCell s) {
    setContext(s, nullptr);
    MapCell c = s;
    for (const int32_t d : routeSteps(route)) {
        const MapCell n{c.x + DIRECTION_DX[d], c.y + DIRECTION_DY[d]};
        EXPECT_TRUE(movementClass(MovementClass::FURG).strictTest(c.x, c.y, n.x, n.y, d))
            << "step " << d << " from " << c.x << "," << c.y;
        c = n;
    }
}

std::vector<std::string> openRows(int32_t width, int32_t height) {
    return std::vector<std::string>(static_cast<size_t>(height),
                                    std::string(static_cast<size_t>(width), '.'));
}

} // namespace

TEST(PathSearch, StartOnTheGoalFindsNothingToDo) {
    const TextMap map({"...", ".S.", "..."});
    const Planned planned = searchWheeled(map.find('S'), map.find('S'));
    EXPECT_EQ(planned.result.length, 0);
    EXPECT_EQ(planned.result.endDistanceSq, 0);
    EXPECT_EQ(planned.result.endX, map.find('S').x);
    EXPECT_TRUE(planned.route.isEmpty());
}

TEST(PathSearch, OpenGroundTakesTheLineDiagonalStepsFirst) {
    struct Case {
        int32_t dx, dy;
    };
    const Case cases[] = {{10, 4}, {-3, -7}, {0, 5}, {6, -6}, {-9, 2}};
    for (const Case& c : cases) {
        const TextMap map(openRows(30, 30));
        const MapCell s = TextMap::at(12, 12);
        const MapCell g{s.x + c.dx, s.y + c.dy};
        const Planned planned = searchWheeled(s, g);
        const int32_t ax = c.dx < 0 ? -c.dx : c.dx;
        const int32_t ay = c.dy < 0 ? -c.dy : c.dy;
        const int32_t diagonals = ax < ay ? ax : ay;
        const int32_t straights = (ax > ay ? ax : ay) - diagonals;
        std::vector<int32_t> expected(static_cast<size_t>(diagonals), directionToward(0, 0, c.dx, c.dy));
        expected.insert(expected.end(), static_cast<size_t>(straights),
                        directionToward(0, 0, ax > ay ? c.dx : 0, ax > ay ? 0 : c.dy));
        EXPECT_EQ(routeSteps(planned.route), expected) << c.dx << "," << c.dy;
        EXPECT_NEAR(planned.result.length, diagonals * DIAGONAL + straights, 1e-9);
        EXPECT_EQ(planned.result.endDistanceSq, 0);
        EXPECT_EQ(planned.result.endX, g.x);
        EXPECT_EQ(planned.result.endY, g.y);
    }
}

TEST(PathSearch, LongLineIsCutAt61StepsButMeasuredWhole) {
    const TextMap map(openRows(100, 40));
    const MapCell s = TextMap::at(2, 2);
    const MapCell g{s.x + 80, s.y + 30};
    const Planned planned = searchWheeled(s, g);
    EXPECT_EQ(planned.route.writeIndex, ROUTE_SEARCH_STEPS);
    EXPECT_EQ(followRoute(planned.route, s), (MapCell{s.x + 30 + 31, s.y + 30}));
    EXPECT_NEAR(planned.result.length, 30 * DIAGONAL + 50, 1e-9);
    EXPECT_EQ(planned.result.endX, g.x);
}

TEST(PathSearch, BlockedGoalLeadsToTheReachableCellOfLowestScore) {
    const TextMap map({
        "...........",
        "......###..",
        "S.....#G#..",
        "......###..",
        "...........",
    });
    const MapCell s = map.find('S');
    const MapCell g = map.find('G');
    const Planned planned = searchWheeled(s, g);
    // Cells two away on the goal's row and column have the least squared distance (4); the one on the
    // line is reached with the fewest steps.
    EXPECT_EQ(planned.result.endDistanceSq, 4);
    EXPECT_EQ((MapCell{planned.result.endX, planned.result.endY}), (MapCell{g.x - 2, g.y}));
    EXPECT_EQ(followRoute(planned.route, s), (MapCell{g.x - 2, g.y}));
    expectDrivable(planned.route, s);
}

TEST(PathSearch, UShapedObstacleAcrossTheLineIsPassed) {
    const TextMap map({
        "......................",
        "......................",
        "........#######.......",
        "..............#.......",
        "S.............#.....G.",
        "..............#.......",
        "........#######.......",
        "......................",
        "......................",
    });
    const MapCell s = map.find('S');
    const MapCell g = map.find('G');
    const Planned planned = searchWheeled(s, g);
    EXPECT_EQ(planned.result.endDistanceSq, 0);
    EXPECT_EQ(followRoute(planned.route, s), g);
    EXPECT_GT(planned.result.length, 20.0); // longer than the blocked line
    expectDrivable(planned.route, s);
}

TEST(PathSearch, FollowerThatWouldFollowTheBorderIsDropped) {
    // Walls hanging from the top or standing on the bottom border: the follower that reaches the
    // border turns along it once and is dropped; the other one goes around the free end.
    struct Case {
        const char* name;
        int32_t wallFrom, wallTo; // rows
        int32_t borderRow;        // the row along the border on the wall's start side
    };
    const Case cases[] = {{"hanging", 0, 6, 0}, {"standing", 3, 9, 9}};
    for (const Case& c : cases) {
        std::vector<std::string> rows = openRows(11, 10);
        for (int32_t row = c.wallFrom; row <= c.wallTo; ++row)
            rows[static_cast<size_t>(row)][5] = '#';
        const TextMap map(rows);
        const MapCell s = TextMap::at(1, 4);
        const MapCell g = TextMap::at(9, 4);
        const Planned planned = searchWheeled(s, g);
        EXPECT_EQ(planned.result.endDistanceSq, 0) << c.name;
        EXPECT_EQ(followRoute(planned.route, s), g) << c.name;
        expectDrivable(planned.route, s);
        // Along the border, only the cell where the follower turned was reached.
        EXPECT_NE(pathCellCost(TextMap::at(4, c.borderRow).x, TextMap::at(4, c.borderRow).y), 0) << c.name;
        EXPECT_NE(pathCellCost(TextMap::at(3, c.borderRow).x, TextMap::at(3, c.borderRow).y), 0) << c.name;
        for (int32_t col = 0; col < 3; ++col)
            EXPECT_EQ(pathCellCost(TextMap::at(col, c.borderRow).x, TextMap::at(col, c.borderRow).y), 0)
                << c.name << " column " << col;
    }
}

TEST(PathSearch, ASearchAfterAnotherMapMatchesTheSameSearchBefore) {
    const std::vector<std::string> first = {
        "..........#.........", "..........#.........", "S.........#.......G.",
        "..........#.........", "....................",
    };
    std::vector<std::string> second = openRows(60, 40);
    for (int32_t row = 2; row < 38; ++row)
        second[static_cast<size_t>(row)][30] = '#';

    TextMap firstMap(first);
    const Planned before = searchWheeled(firstMap.find('S'), firstMap.find('G'));
    std::vector<uint16_t> costsBefore;
    for (int32_t y = 0; y < MAP_SIZE; ++y)
        for (int32_t x = 0; x < MAP_SIZE; ++x)
            costsBefore.push_back(pathCellCost(x, y));

    const TextMap secondMap(second);
    const Planned other = searchWheeled(TextMap::at(2, 20), TextMap::at(57, 20));
    ASSERT_EQ(other.result.endDistanceSq, 0);

    firstMap = TextMap(first);
    const Planned after = searchWheeled(firstMap.find('S'), firstMap.find('G'));
    EXPECT_EQ(routeSteps(after.route), routeSteps(before.route));
    EXPECT_EQ(after.result.length, before.result.length);
    EXPECT_EQ(after.result.endX, before.result.endX);
    EXPECT_EQ(after.result.endY, before.result.endY);
    size_t i = 0;
    for (int32_t y = 0; y < MAP_SIZE; ++y)
        for (int32_t x = 0; x < MAP_SIZE; ++x, ++i)
            ASSERT_EQ(pathCellCost(x, y), costsBefore[i]) << x << "," << y;
}

namespace {

// Test rules under which no step toward -x or -y passes: a back-trace from the goal has no ray.
bool onlyForward(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t) {
    return x1 >= x0 && y1 >= y0 && isInsideMargin(x1, y1);
}
PathSearchClass g_forwardOnly{.step = onlyForward, .scoreTerm = nullptr, .walkers = {}, .trace = {}};

} // namespace

TEST(PathSearch, BackTraceWithoutAnyRayStoresNothingAndEndsAtTheStart) {
    const TextMap map(openRows(12, 12));
    const MapCell s = TextMap::at(1, 3);
    const MapCell g = TextMap::at(8, 3);
    const Planned planned = searchWith(g_forwardOnly, s, g);
    EXPECT_TRUE(planned.route.isEmpty());
    EXPECT_EQ(planned.result.length, 0);
    EXPECT_EQ((MapCell{planned.result.endX, planned.result.endY}), s);
    EXPECT_EQ(planned.result.endDistanceSq, 49);
}

TEST(PathSearch, BackTraceLongerThanItsListStoresNothing) {
    // A serpentine of walls across the whole map: the only way is far longer than 2048 steps.
    const int32_t size = MAP_SIZE - 2 * MAP_BORDER;
    std::vector<std::string> rows = openRows(size, size);
    for (int32_t k = 0; k < 6; ++k) {
        std::string& wall = rows[static_cast<size_t>(5 + 5 * k)];
        wall.assign(static_cast<size_t>(size), '#');
        wall[static_cast<size_t>(k % 2 == 0 ? size - 4 : 2)] = '.';
    }
    const TextMap map(rows);
    const MapCell s = TextMap::at(250, 2);
    const MapCell g = TextMap::at(250, 33);
    const Planned planned = searchWith(g_forwardOnly, s, g); // a warm-up on other rules
    (void)planned;
    const Planned longWay = searchWheeled(s, g);
    EXPECT_FALSE(pathScratchOverflowed());
    EXPECT_TRUE(longWay.route.isEmpty());
    EXPECT_EQ((MapCell{longWay.result.endX, longWay.result.endY}), s);
    EXPECT_EQ(longWay.result.length, 0);
    // The goal was reached: its cost lies beyond what the list can trace.
    EXPECT_GT(pathCellCost(g.x, g.y), PATH_TRACE_STEPS);
}

TEST(PathSearch, FullTouchedListsEndTheSearchWithTheBestCellSoFar) {
    // A comb of walls across the line, each reaching far to one side: the followers on the far side
    // run long ways, until the touched lists are full.
    const int32_t size = MAP_SIZE - 2 * MAP_BORDER;
    std::vector<std::string> rows = openRows(size, size);
    for (int32_t x = 10; x < size - 10; x += 3)
        for (int32_t y = 10; y < 400; ++y)
            rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
    const TextMap map(rows);
    const MapCell s = TextMap::at(2, 20);
    const MapCell g = TextMap::at(size - 3, 20);
    const Planned planned = searchWheeled(s, g);
    EXPECT_TRUE(pathScratchOverflowed());
    EXPECT_NE(planned.result.endDistanceSq, 0);
    EXPECT_FALSE(planned.route.isEmpty());
    expectDrivable(planned.route, s);
    const MapCell end = followRoute(planned.route, s);
    if (planned.route.writeIndex < ROUTE_SEARCH_STEPS) {
        EXPECT_EQ(end, (MapCell{planned.result.endX, planned.result.endY}));
    }

    // The next search starts clean.
    const TextMap small({"S...#...G", "....#....", "........."});
    const Planned next = searchWheeled(small.find('S'), small.find('G'));
    EXPECT_FALSE(pathScratchOverflowed());
    EXPECT_EQ(next.result.endDistanceSq, 0);
    for (int32_t y = 0; y < MAP_SIZE; ++y)
        for (int32_t x = 0; x < MAP_SIZE; ++x)
            if (pathCellCost(x, y) != 0) {
                ASSERT_TRUE(isInsideMargin(x, y) && y < small.find('S').y + 3) << x << "," << y;
            }
}

namespace {

// The back-trace by its plain definition, from the costs the search left: every ray is walked cell by
// cell with the class's step test until it meets a reached cell or leaves the extent of the reached
// cells on its line, and the lowest value wins (the earlier ray among equals). The extents of the cells
// walkers entered are those of the reached cells while the touched lists did not run full.
struct ModelTrace {
    bool reachesStart = false;
    std::vector<int32_t> steps; // directions as seen from the start, first step first
    double length = 0;
};

ModelTrace modelBackTrace(MapCell start, MapCell best, StepTest step) {
    constexpr int32_t BLOCKED = 32767;
    constexpr int32_t RAY_DX[8] = {-1, -1, -1, 1, 1, 1, 0, 0};
    constexpr int32_t RAY_DY[8] = {-1, 0, 1, -1, 0, 1, -1, 1};
    auto cost = [](int32_t x, int32_t y) { return pathCellCost(x, y); };
    // The line of a ray through a cell, as a key and the coordinate that runs along it.
    auto lineKey = [](int32_t ray, int32_t x, int32_t y) {
        switch (ray) {
        case 0:
        case 5:
            return x - y + MAP_SIZE;
        case 2:
        case 3:
            return x + y;
        case 1:
        case 4:
            return y;
        default:
            return x;
        }
    };
    auto along = [](int32_t ray, int32_t x, int32_t y) { return ray >= 6 ? y : x; };
    // The least and greatest coordinate along each line of reached cells, by ray and line key.
    std::vector<int32_t> least(8 * 2 * MAP_SIZE, MAP_SIZE);
    std::vector<int32_t> greatest(8 * 2 * MAP_SIZE, -1);
    for (int32_t cy = 0; cy < MAP_SIZE; ++cy)
        for (int32_t cx = 0; cx < MAP_SIZE; ++cx)
            if (cost(cx, cy) != 0)
                for (int32_t ray = 0; ray < 8; ++ray) {
                    const size_t slot = static_cast<size_t>(ray * 2 * MAP_SIZE + lineKey(ray, cx, cy));
                    least[slot] = std::min(least[slot], along(ray, cx, cy));
                    greatest[slot] = std::max(greatest[slot], along(ray, cx, cy));
                }
    auto reachedOnLineBeyond = [&](int32_t ray, int32_t x, int32_t y) {
        // Whether some reached cell of the line lies at or past (x, y) in the ray's sense.
        const size_t slot = static_cast<size_t>(ray * 2 * MAP_SIZE + lineKey(ray, x, y));
        const int32_t sense = ray >= 6 ? RAY_DY[ray] : RAY_DX[ray];
        return sense < 0 ? least[slot] <= along(ray, x, y) : greatest[slot] >= along(ray, x, y);
    };
    auto rayValue = [&](int32_t ray, int32_t x, int32_t y) {
        if (!reachedOnLineBeyond(ray, x, y))
            return BLOCKED;
        int32_t d = 0;
        while (DIRECTION_DX[d] != RAY_DX[ray] || DIRECTION_DY[d] != RAY_DY[ray])
            ++d;
        while (true) {
            const int32_t nx = x + RAY_DX[ray];
            const int32_t ny = y + RAY_DY[ray];
            if (nx < 0 || ny < 0 || nx >= MAP_SIZE || ny >= MAP_SIZE || !step(x, y, nx, ny, d))
                return BLOCKED;
            x = nx;
            y = ny;
            if (cost(x, y) != 0)
                return static_cast<int32_t>(cost(x, y));
            if (!reachedOnLineBeyond(ray, x, y))
                return BLOCKED;
        }
    };
    ModelTrace trace;
    std::vector<int32_t> backward;
    MapCell c = best;
    while (!(c == start)) {
        int32_t bestRay = -1;
        int32_t bestValue = BLOCKED;
        for (int32_t ray = 0; ray < 8; ++ray) {
            const int32_t value = rayValue(ray, c.x, c.y);
            if (value < bestValue) {
                bestValue = value;
                bestRay = ray;
            }
        }
        if (bestRay < 0 || backward.size() >= static_cast<size_t>(PATH_TRACE_STEPS))
            return trace;
        int32_t d = 0;
        while (DIRECTION_DX[d] != -RAY_DX[bestRay] || DIRECTION_DY[d] != -RAY_DY[bestRay])
            ++d;
        backward.push_back(d);
        c = {c.x + RAY_DX[bestRay], c.y + RAY_DY[bestRay]};
        trace.length += RAY_DX[bestRay] != 0 && RAY_DY[bestRay] != 0 ? DIAGONAL : 1;
    }
    trace.reachesStart = true;
    trace.steps.assign(backward.rbegin(), backward.rend());
    return trace;
}

// A small generator of the test's own, so that the maps do not depend on the game's generator.
struct TestDraws {
    uint32_t state;
    int32_t below(int32_t n) {
        state = state * 1103515245u + 12345u;
        return static_cast<int32_t>((state >> 16) % static_cast<uint32_t>(n));
    }
};

} // namespace

TEST(PathSearch, BackTraceFollowsTheRayOfLowestValueOnScatteredWalls) {
    // Maps of scattered wall pieces, which send followers around and give the back-trace corners to
    // cut: the stored route, its length and its end are those of the plain back-trace.
    constexpr int32_t WIDTH = 34;
    constexpr int32_t HEIGHT = 22;
    TestDraws draws{20261215u};
    int32_t traced = 0;
    for (int32_t round = 0; round < 24; ++round) {
        std::vector<std::string> rows = openRows(WIDTH, HEIGHT);
        for (int32_t piece = 0; piece < 26; ++piece) {
            const int32_t x = draws.below(WIDTH);
            const int32_t y = draws.below(HEIGHT);
            const bool across = draws.below(2) == 0;
            const int32_t length = 2 + draws.below(8);
            for (int32_t i = 0; i < length; ++i) {
                const int32_t cx = across ? x + i : x;
                const int32_t cy = across ? y : y + i;
                if (cx < WIDTH && cy < HEIGHT)
                    rows[static_cast<size_t>(cy)][static_cast<size_t>(cx)] = '#';
            }
        }
        const MapCell s{draws.below(6), draws.below(HEIGHT)};
        const MapCell g{WIDTH - 1 - draws.below(6), draws.below(HEIGHT)};
        rows[static_cast<size_t>(s.y)][static_cast<size_t>(s.x)] = 'S';
        rows[static_cast<size_t>(g.y)][static_cast<size_t>(g.x)] = 'G';
        const TextMap map(rows);
        const Planned planned = searchWheeled(map.find('S'), map.find('G'));
        ASSERT_FALSE(pathScratchOverflowed()) << "round " << round;
        setContext(map.find('S'), nullptr);
        const MapCell end{planned.result.endX, planned.result.endY};
        const ModelTrace model =
            modelBackTrace(map.find('S'), end, movementClass(MovementClass::FURG).reservationTest);
        ASSERT_TRUE(model.reachesStart) << "round " << round;
        const std::vector<int32_t> stored = routeSteps(planned.route);
        const std::vector<int32_t> expected(
            model.steps.begin(),
            model.steps.begin() + std::min<ptrdiff_t>(ROUTE_SEARCH_STEPS, std::ssize(model.steps)));
        EXPECT_EQ(stored, expected) << "round " << round;
        EXPECT_EQ(planned.result.length, model.length) << "round " << round;
        if (!model.steps.empty())
            ++traced;
    }
    EXPECT_GT(traced, 12);
}

namespace {

std::vector<uint16_t> allCosts() {
    std::vector<uint16_t> costs;
    costs.reserve(MAP_CELL_COUNT);
    for (int32_t y = 0; y < MAP_SIZE; ++y)
        for (int32_t x = 0; x < MAP_SIZE; ++x)
            costs.push_back(pathCellCost(x, y));
    return costs;
}

PathSearchClass g_throughTest{.step = nullptr, .scoreTerm = nullptr, .walkers = {}, .trace = {}};

} // namespace

TEST(PathSearch, ClassSearchesTakeTheStepsOfTheirReservationTests) {
    // A class's search takes its step rule into its loops. The common search run with the class's
    // reservation test, as the driver calls that test, must find the same route, end, length and costs,
    // also from a start off the map (the layers go on beyond it) and toward a goal off it.
    const TextMap map({
        "S....~~~......#.......",
        "..o..~~~..|...#...M...",
        "..x..~~~..|...#...m...",
        "..........|...#.......",
        "......#######.#...3...",
        ".......a......#.......",
        "...........c.........G",
    });
    // Beyond the right border ring the layers go on, open and empty.
    const MapCell offMap = TextMap::at(22 + MAP_BORDER + 2, 3);
    const MapCell fartherOff = TextMap::at(22 + MAP_BORDER + 12, 5);
    struct Case {
        const char* name;
        MapCell start, goal;
    };
    const Case cases[] = {
        {"across the walls", map.find('S'), map.find('G')},
        {"back again", map.find('G'), map.find('S')},
        {"toward a goal off the map", map.find('S'), offMap},
        {"from a start off the map", offMap, map.find('S')},
        {"off the map all the way", offMap, fartherOff},
    };
    for (const MovementClass kind : {MovementClass::FURG, MovementClass::TANK, MovementClass::PLANE}) {
        const MovementClassInfo& info = movementClass(kind);
        g_throughTest.step = info.reservationTest;
        for (const bool useUnits : {false, true}) {
            for (const Case& c : cases) {
                Planned own{};
                setContext(c.start, &own.route);
                g_searchContext.useUnits = useUnits;
                releasePathScratch();
                own.result = info.search(c.start.x, c.start.y, c.goal.x, c.goal.y);
                const std::vector<uint16_t> ownCosts = allCosts();

                Planned through{};
                setContext(c.start, &through.route);
                g_searchContext.useUnits = useUnits;
                through.result = runPathSearch(g_throughTest, c.start.x, c.start.y, c.goal.x, c.goal.y);
                g_searchContext.route = nullptr;

                const std::string what =
                    std::string(info.name) + " " + c.name + (useUnits ? " with units" : "");
                EXPECT_EQ(routeSteps(own.route), routeSteps(through.route)) << what;
                EXPECT_EQ(own.result.length, through.result.length) << what;
                EXPECT_EQ(own.result.endX, through.result.endX) << what;
                EXPECT_EQ(own.result.endY, through.result.endY) << what;
                EXPECT_EQ(own.result.endDistanceSq, through.result.endDistanceSq) << what;
                EXPECT_TRUE(ownCosts == allCosts()) << what;
            }
        }
    }
}
