// Routes and the route driver, planned with the wheeled class on text maps.
#include "game/units/route.h"

#include "engine/random/random.h"
#include "game/units/movement_classes.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map_grid.h"
#include "tests/game/units/text_map.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t SEED = 12345;

// Bits 16..23 of the synchronised generator's next state from a starting state: the driver's wait draw.
uint32_t drawAfter(uint32_t seed) {
    // Unsigned arithmetic wraps modulo 2^32, as the generator needs. From 12345 the next state is
    // 3554416254; shifted right by 16 that is 54236, and its low byte is 220. The waits checked
    // below are therefore 220 % 4 = 0 and 220 % 8 = 4.
    const uint32_t next = seed * 1103515245u + 12345u;
    return (next >> 16) & 0xFF;
}

class RouteDriverTest : public ::testing::Test {
  protected:
    // The registry outlives a single test, so it is emptied on both sides; the tests place their
    // unit at index 0 and count on finding it unused.
    RouteDriverTest() { resetUnitRegistry(); }
    ~RouteDriverTest() override { resetUnitRegistry(); }

    RouteTestDesc desc_{"jeep"};
};

} // namespace

TEST(Route, DirectionTowardTakesTheSignsOfTheOffset) {
    struct Case {
        int32_t dx, dy, direction;
    };
    // The sizes of the offsets are mixed on purpose: (3, 9) must answer 1 just as (1, 1) would.
    // Directions start at +x and turn toward +y, even numbers being straight and odd ones
    // diagonal, and a zero offset has no direction at all.
    const Case cases[] = {{5, 0, 0},  {3, 9, 1},  {0, 2, 2},
                          {-1, 7, 3}, {-4, 0, 4}, {-2, -2, 5},
                          {0, -6, 6}, {8, -1, 7}, {0, 0, DIRECTION_NONE}};
    for (const Case& c : cases) {
        EXPECT_EQ(directionToward(10, 10, 10 + c.dx, 10 + c.dy), c.direction) << c.dx << "," << c.dy;
        // DIRECTION_NONE is not an index into the step tables, so the zero offset skips this part.
        // For the others the table entry must equal the sign of the offset, which ties
        // directionToward to the tables that walkers step with.
        if (c.direction != DIRECTION_NONE) {
            EXPECT_EQ(DIRECTION_DX[c.direction], (c.dx > 0) - (c.dx < 0));
            EXPECT_EQ(DIRECTION_DY[c.direction], (c.dy > 0) - (c.dy < 0));
        }
    }
}

TEST(Route, DiagonalTouchesTheCornerQuartersOfBothSideCells) {
    // Side cell A = (x1, y0), B = (x0, y1); the touched quarter is the one nearest the shared corner.
    for (int32_t d = 1; d < DIRECTION_COUNT; d += 2) {
        const int32_t dx = DIRECTION_DX[d];
        const int32_t dy = DIRECTION_DY[d];
        // In A the corner lies toward -dx (back toward x0) and +dy; in B toward +dx and -dy.
        const int32_t expectedA = (dx < 0 ? 1 : 0) + (dy > 0 ? 2 : 0);
        // A quarter number adds 1 for the +x half of the cell and 2 for the +y half. For direction
        // 1 (dx 1, dy 1) this gives quarter 2 in A and quarter 1 in B.
        const int32_t expectedB = (dx > 0 ? 1 : 0) + (dy < 0 ? 2 : 0);
        EXPECT_EQ(diagonalQuarters(d).quarterA, expectedA) << d;
        EXPECT_EQ(diagonalQuarters(d).quarterB, expectedB) << d;
    }
}

TEST(Route, StepsArePackedTwoToAByteEvenIndexHigh) {
    Route route;
    ASSERT_TRUE(route.append(3));
    ASSERT_TRUE(route.append(5));
    ASSERT_TRUE(route.append(7));
    EXPECT_EQ(route.steps[0], 0x35);
    // The third step has only the high half of its byte filled, so the low half is left out of the
    // comparison.
    EXPECT_EQ(route.steps[1] >> 4, 7);
    EXPECT_EQ(route.stepCount(), 3);
    EXPECT_EQ(routeSteps(route), (std::vector<int32_t>{3, 5, 7}));
}

TEST(Route, TheSixtyFourthAppendIsRefused) {
    Route route;
    for (int32_t i = 0; i < ROUTE_RING_SIZE - 1; ++i)
        ASSERT_TRUE(route.append(static_cast<uint8_t>(i % 8))) << i;
    // One slot of the ring has to stay unused: equal read and write indexes stand for an empty
    // route, so a 64th stored step would make a full ring look empty.
    EXPECT_FALSE(route.append(2));
    EXPECT_EQ(route.stepCount(), ROUTE_RING_SIZE - 1);
    EXPECT_EQ(route.writeIndex, ROUTE_RING_SIZE - 1);
    // The last accepted step sits at index 62 and is 62 % 8 = 6. A refused append that still wrote
    // or moved the write index would show here or in the check above.
    EXPECT_EQ(route.stepAt(ROUTE_RING_SIZE - 2), (ROUTE_RING_SIZE - 2) % 8);
}

TEST(Route, TruncateKeepsAtMostTheNextSteps) {
    struct Case {
        int32_t readIndex, stored, n, kept;
    };
    // The third case crosses the end of the ring: 25 steps from index 58 end at (58 + 25) % 64 =
    // 19, and keeping 10 must move the end back to 68 % 64 = 4. The fourth asks for more steps
    // than are stored and keeps all 12; the last keeps none.
    const Case cases[] = {{0, 25, 10, 10}, {0, 4, 10, 4}, {58, 25, 10, 10}, {60, 12, 20, 12}, {5, 6, 0, 0}};
    for (const Case& c : cases) {
        Route route;
        // Setting both indexes to the same number gives an empty route that starts at that place
        // in the ring.
        route.readIndex = static_cast<uint8_t>(c.readIndex);
        route.writeIndex = static_cast<uint8_t>(c.readIndex);
        for (int32_t i = 0; i < c.stored; ++i)
            ASSERT_TRUE(route.append(static_cast<uint8_t>(i % 8)));
        EXPECT_EQ(route.truncate(c.n), c.kept);
        ASSERT_EQ(route.stepCount(), c.kept);
        // The index passed to stepAt runs past 63 in the cases near the ring's end, 67 for the
        // last kept step from 58, so stepAt has to wrap it by itself.
        for (int32_t i = 0; i < c.kept; ++i)
            EXPECT_EQ(route.stepAt(c.readIndex + i), i % 8);
    }
}

TEST(Route, ResetForgetsThePlanAndAsksForAFreshOne) {
    Route route;
    // The fields set here get values other than those reset leaves behind, so a field that reset
    // forgets fails its check below.
    route.append(1);
    route.lastDirection = 1;
    route.remaining = 9;
    route.progress = 0.7;
    route.failScore = 33;
    route.waitTicks = 4;
    route.blocked = 8;
    route.state = ROUTE_PLANNED;
    route.replanCount = 5;
    route.reset();
    EXPECT_TRUE(route.isEmpty());
    EXPECT_EQ(route.readIndex, 0);
    EXPECT_EQ(route.lastDirection, ROUTE_NO_DIRECTION);
    EXPECT_EQ(route.remaining, ROUTE_PLAN_AFRESH);
    EXPECT_EQ(route.progress, 0);
    EXPECT_EQ(route.failScore, 0);
    EXPECT_EQ(route.waitTicks, 0);
    EXPECT_EQ(route.blocked, 0);
    EXPECT_EQ(route.state, ROUTE_RESET);
    EXPECT_EQ(route.replanCount, 0u);
}

TEST_F(RouteDriverTest, StartOnTheGoalFindsNoRoute) {
    const TextMap map({"....", "..S.", "...."});
    const MapCell s = map.find('S');
    RouteTestUnit& unit = placeRouteUnit(desc_, 0, s);
    // An answer of 0 goes with ROUTE_NONE. The remaining length stays at ROUTE_PLAN_AFRESH, so no
    // length of an earlier plan is left to measure a later one against.
    EXPECT_EQ(findPathFurg(unit, s.x, s.y, s.x, s.y), 0);
    EXPECT_EQ(unit.path.state, ROUTE_NONE);
    EXPECT_TRUE(unit.path.isEmpty());
    EXPECT_EQ(unit.path.remaining, ROUTE_PLAN_AFRESH);
}

TEST_F(RouteDriverTest, FreshPlanOnOpenGroundIsAccepted) {
    const TextMap map({"S.........", "..........", ".......G.."});
    const MapCell s = map.find('S');
    const MapCell g = map.find('G');
    RouteTestUnit& unit = placeRouteUnit(desc_, 0, s);
    EXPECT_EQ(findPathFurg(unit, s.x, s.y, g.x, g.y), 1);
    EXPECT_EQ(unit.path.state, ROUTE_PLANNED);
    // Comparing the cell the stored steps lead to, rather than the steps themselves, leaves the
    // planner free to order the diagonal and straight steps as it likes.
    EXPECT_EQ(followRoute(unit.path, s), g);
    EXPECT_EQ(unit.path.remaining, 7); // 2 diagonal and 5 straight steps: 7.83 truncated
    EXPECT_GT(unit.path.progress, 0.9);
    EXPECT_EQ(unit.path.replanCount, 1u);
    EXPECT_EQ(unit.path.failScore, 0);
}

TEST_F(RouteDriverTest, ASearchStoresAtMostSixtyOneSteps) {
    std::string row(100, '.');
    row[0] = 'S';
    row[99] = 'G';
    const TextMap map(std::vector<std::string>{row});
    const MapCell s = map.find('S');
    const MapCell g = map.find('G');
    RouteTestUnit& unit = placeRouteUnit(desc_, 0, s);
    EXPECT_EQ(findPathFurg(unit, s.x, s.y, g.x, g.y), 1);
    // The search stops at 61 steps, below the 63 the ring could hold. The way is 99 steps long, so
    // the stored part ends 38 cells short of the goal.
    EXPECT_EQ(unit.path.writeIndex, ROUTE_SEARCH_STEPS);
    EXPECT_EQ(unit.path.remaining, 99); // the whole way, not what was stored
    EXPECT_EQ(followRoute(unit.path, s), (MapCell{s.x + ROUTE_SEARCH_STEPS, s.y}));
}

TEST_F(RouteDriverTest, NextStepHeldByAStandingUnitWaitsWithTheRouteKept) {
    const TextMap map({"S.....G"});
    const MapCell s = map.find('S');
    const MapCell g = map.find('G');
    RouteTestUnit& unit = placeRouteUnit(desc_, 0, s);
    ASSERT_EQ(findPathFurg(unit, s.x, s.y, g.x, g.y), 1);
    // Copied before the second call, because that call works on the same route and could replace
    // its steps.
    const std::vector<int32_t> planned = routeSteps(unit.path);
    unit.path.state = ROUTE_WANTED;
    // Starting from 2 instead of 0 shows that the draw is added to blocked and does not overwrite
    // it.
    unit.path.blocked = 2;
    // Occupied but not reserved is what tells the driver that a unit is standing there. The next
    // test sets the reservation as well and gets a new plan instead of a wait.
    mapGrid.cellOccupancy[cellIndex(s.x + 1, s.y)] = 0x11111111; // a vehicle stands there
    // Seeded right before the call, since the expected wait is the first draw that the driver
    // makes.
    syncRandom = SEED;
    EXPECT_EQ(findPathFurg(unit, s.x, s.y, g.x, g.y), 1);
    EXPECT_EQ(unit.path.state, ROUTE_WANTED);
    EXPECT_EQ(routeSteps(unit.path), planned);
    EXPECT_EQ(unit.path.blocked, 2 + drawAfter(SEED) % 4);
    // Still 1 from the first plan: waiting for the cell does not count as planning again.
    EXPECT_EQ(unit.path.replanCount, 1u);
}

TEST_F(RouteDriverTest, ReservedNextStepIsPlannedAround) {
    const TextMap map({".......", "S.....G", "......."});
    const MapCell s = map.find('S');
    const MapCell g = map.find('G');
    RouteTestUnit& unit = placeRouteUnit(desc_, 0, s);
    ASSERT_EQ(findPathFurg(unit, s.x, s.y, g.x, g.y), 1);
    // Held by a reservation, not by a standing unit: no wait, a new plan around it.
    mapGrid.cellOccupancy[cellIndex(s.x + 1, s.y)] = 0x11111111;
    mapGrid.cellReservations[cellIndex(s.x + 1, s.y)] = 0xFF;
    EXPECT_EQ(findPathFurg(unit, s.x, s.y, g.x, g.y), 1);
    EXPECT_EQ(unit.path.state, ROUTE_PLANNED);
    EXPECT_EQ(unit.path.replanCount, 2u);
    EXPECT_EQ(followRoute(unit.path, s), g);
    // Direction 0 leads straight into the reserved cell, so a new plan that still began with it
    // would not have gone around.
    EXPECT_NE(routeSteps(unit.path).front(), 0);
}

TEST_F(RouteDriverTest, MuchLongerReplanIsRejectedAndWaitsUpToThreeTicks) {
    // The gap straight ahead is held and reserved by a vehicle; the other gap is far away.
    std::string open(60, '.');
    // The wall has gaps in columns 1 and 30. The straight way through column 30 is 4 steps; going
    // by column 1 means 29 columns over and 29 back, at least 58 steps.
    std::string wall(60, '#');
    wall[1] = '.';
    wall[30] = '.';
    std::string start = open;
    start[30] = 'S';
    std::string goal = open;
    goal[30] = 'G';
    const TextMap map(std::vector<std::string>{open, start, open, wall, open, goal, open});
    const MapCell s = map.find('S');
    const MapCell g = map.find('G');
    mapGrid.cellOccupancy[cellIndex(s.x, s.y + 2)] = 0x11111111;
    mapGrid.cellReservations[cellIndex(s.x, s.y + 2)] = 0xFF;
    RouteTestUnit& unit = placeRouteUnit(desc_, 0, s);
    syncRandom = SEED;
    EXPECT_EQ(findPathFurg(unit, s.x, s.y, g.x, g.y), 1);
    EXPECT_EQ(unit.path.state, ROUTE_WANTED);
    // A rejected plan is thrown away whole, so the unit does not set out on the long way while it
    // waits to ask again.
    EXPECT_TRUE(unit.path.isEmpty());
    EXPECT_EQ(unit.path.remaining, 4); // the fresh plan through the held gap
    EXPECT_EQ(unit.path.waitTicks, drawAfter(SEED) % 4);
    EXPECT_EQ(unit.path.failScore, 11); // 1 for the rejection, 10 for the much longer way
}

TEST_F(RouteDriverTest, HeldStraightWayNearTheGoalRaisesTheFailScoreBy40) {
    // A column of vehicles (standing and reserving their cells) between the unit and its goal, with no
    // way around.
    const TextMap map({".....", ".....", "S...G", ".....", "....."});
    const MapCell s = map.find('S');
    const MapCell g = map.find('G');
    for (int32_t row = 0; row < 5; ++row) {
        // The text map does not have to start at the map's origin, so text rows are turned into
        // map rows through TextMap::at. The blocked column is taken relative to the unit's own
        // cell.
        mapGrid.cellOccupancy[cellIndex(s.x + 1, TextMap::at(0, row).y)] = 0x11111111;
        mapGrid.cellReservations[cellIndex(s.x + 1, TextMap::at(0, row).y)] = 0xFF;
    }
    RouteTestUnit& unit = placeRouteUnit(desc_, 0, s);
    syncRandom = SEED;
    EXPECT_EQ(findPathFurg(unit, s.x, s.y, g.x, g.y), 1);
    EXPECT_EQ(unit.path.state, ROUTE_WANTED);
    // 1 for the rejected plan and 40 for the held straight way.
    EXPECT_EQ(unit.path.failScore, 41);
    // From a fail score of 20 the wait becomes 25 to 32 ticks instead of 0 to 3; with this seed it
    // is 25 + 4 = 29.
    EXPECT_EQ(unit.path.waitTicks, 25 + drawAfter(SEED) % 8); // the fail score had reached 20
}

TEST_F(RouteDriverTest, FailScoreAbove150GivesUp) {
    struct Case {
        uint8_t failScore;
        int32_t answer;
        uint8_t state;
    };
    // A rejected plan adds 1 here: the walled-in unit finds no step, nothing is much longer, and the
    // goal is too far for the held straight way to count.
    const Case cases[] = {{149, 1, ROUTE_WANTED}, {150, 0, ROUTE_NONE}, {255, 0, ROUTE_NONE}};
    for (const Case& c : cases) {
        const TextMap map({"###.................", "#S#................G", "###................."});
        const MapCell s = map.find('S');
        const MapCell g = map.find('G');
        RouteTestUnit& unit = placeRouteUnit(desc_, 0, s);
        // A plain number in place of ROUTE_PLAN_AFRESH, so the call is not taken for a request for
        // a fresh plan.
        unit.path.remaining = 6;
        unit.path.progress = 1;
        unit.path.failScore = c.failScore;
        EXPECT_EQ(findPathFurg(unit, s.x, s.y, g.x, g.y), c.answer) << int(c.failScore);
        EXPECT_EQ(unit.path.state, c.state) << int(c.failScore);
        EXPECT_GE(unit.path.failScore, c.failScore) << "the score never wraps around";
        EXPECT_TRUE(unit.path.isEmpty());
        // Each pass places its unit at index 0 on a new map, so the previous one has to go first.
        resetUnitRegistry();
    }
}
