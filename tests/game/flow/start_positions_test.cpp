// The dealing of start positions over the 16 entry points, and the heading sector of a position.
#include "game/flow/start_positions.h"

#include "engine/random/random.h"
#include "game/world/map/entry_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

constexpr uint8_t NO_SIDE = ENTRY_POINT_SIDE_NONE;

// A usable start position at the start cell, or an entry point of width 0 there.
struct Point {
    int32_t x, y;
    int32_t width = 4;
};

class StartPositionTest : public ::testing::Test {
  protected:
    StartPositionTest() : savedSeed_(syncRandom) { clearEntries(); }
    ~StartPositionTest() override {
        syncRandom = savedSeed_;
        clearEntries();
    }

    static void clearEntries() {
        for (EntryPoint& entry : g_entryPoints)
            entry = EntryPoint{};
    }
    // The points become entry points 0.. with no side and no player; the others are unusable.
    static void setPoints(const std::vector<Point>& points) {
        clearEntries();
        for (size_t i = 0; i < points.size(); ++i) {
            EntryPoint& entry = g_entryPoints[i];
            entry.x0 = entry.x1 = points[i].x;
            entry.y0 = entry.y1 = points[i].y;
            entry.width = points[i].width;
        }
        for (EntryPoint& entry : g_entryPoints)
            entry.side = NO_SIDE;
    }
    // Sixteen usable points around the edge of a 64 by 64 field, four on each edge, in ring order.
    static std::vector<Point> ring() {
        std::vector<Point> points;
        for (int32_t i = 0; i < 4; ++i)
            points.push_back({8 + 14 * i, 4});
        for (int32_t i = 0; i < 4; ++i)
            points.push_back({59, 8 + 14 * i});
        for (int32_t i = 0; i < 4; ++i)
            points.push_back({55 - 14 * i, 59});
        for (int32_t i = 0; i < 4; ++i)
            points.push_back({4, 55 - 14 * i});
        return points;
    }
    static std::array<uint8_t, ENTRY_POINT_COUNT> dealtSides() {
        std::array<uint8_t, ENTRY_POINT_COUNT> dealt{};
        for (int32_t e = 0; e < ENTRY_POINT_COUNT; ++e)
            dealt[e] = g_entryPoints[e].side;
        return dealt;
    }
    static int32_t positionsOf(uint8_t side) {
        const auto dealt = dealtSides();
        return static_cast<int32_t>(std::count(dealt.begin(), dealt.end(), side));
    }

    uint32_t savedSeed_;
};

uint32_t lcgStep(uint32_t state) {
    return state * 1103515245u + 12345u;
}

// How many draws the side order takes from a generator state: until the four values of bits 16-17
// have all come up.
int32_t sideOrderDraws(uint32_t state) {
    std::set<uint32_t> seen;
    int32_t draws = 0;
    while (seen.size() < 4) {
        state = lcgStep(state);
        seen.insert((state >> 16) & 3);
        ++draws;
    }
    return draws;
}

const uint32_t SEEDS[] = {START_SEED, 1, 0xDEADBEEF, 12345, 0x80000000u};

TEST_F(StartPositionTest, TwoSidesOfTwoPlayersOnSixteenPointsGetTwoEach) {
    for (const uint32_t seed : SEEDS) {
        SCOPED_TRACE(seed);
        setPoints(ring());
        syncRandom = seed;
        StartPosition::assignStartSides({2, 2, 0, 0});
        EXPECT_EQ(positionsOf(0), 2);
        EXPECT_EQ(positionsOf(1), 2);
        EXPECT_EQ(positionsOf(NO_SIDE), 12);
    }
}

TEST_F(StartPositionTest, ASideWithoutPlayersGetsNoPosition) {
    for (const uint32_t seed : SEEDS) {
        SCOPED_TRACE(seed);
        setPoints(ring());
        syncRandom = seed;
        StartPosition::assignStartSides({1, 0, 3, 0});
        EXPECT_EQ(positionsOf(0), 1);
        EXPECT_EQ(positionsOf(1), 0);
        EXPECT_EQ(positionsOf(2), 3);
        EXPECT_EQ(positionsOf(3), 0);
    }
}

// The side dealt second cannot have all its three positions out of the two left: it gets none, and
// the dealing ends there, so the side of one player after it gets none either, free points or not.
TEST_F(StartPositionTest, ASideThatFindsTooFewFreePointsEndsTheDealing) {
    for (const uint32_t seed : SEEDS) {
        SCOPED_TRACE(seed);
        std::vector<Point> points = ring();
        points.resize(5);
        setPoints(points);
        syncRandom = seed;
        StartPosition::assignStartSides({3, 1, 3, 0});
        const int32_t first = positionsOf(0), second = positionsOf(2);
        EXPECT_EQ(std::max(first, second), 3);
        EXPECT_EQ(std::min(first, second), 0);
        EXPECT_EQ(positionsOf(1), 0);
        EXPECT_EQ(positionsOf(NO_SIDE), ENTRY_POINT_COUNT - 3);
    }
}

TEST_F(StartPositionTest, EntryPointsOfWidthZeroAreNeverChosen) {
    for (const uint32_t seed : SEEDS) {
        SCOPED_TRACE(seed);
        std::vector<Point> points = ring();
        for (size_t i = 0; i < points.size(); i += 2)
            points[i].width = 0;
        setPoints(points);
        syncRandom = seed;
        StartPosition::assignStartSides({5, 5, 0, 0}); // more players than the 8 usable points
        for (size_t i = 0; i < points.size(); i += 2)
            EXPECT_EQ(g_entryPoints[i].side, NO_SIDE) << i;
        EXPECT_EQ(positionsOf(0) + positionsOf(1), 5) << "the second side finds too few points";
    }
}

// Every peer must leave the generator in the same state: the side draws, then one step per search
// for the best free point. A side of n players tries each free point with n - 1 searches, then
// takes its n - 1 further points with one search each.
TEST_F(StartPositionTest, TheDealingDrawsTheSideOrderAndOncePerSearch) {
    const struct {
        std::array<uint8_t, 4> players;
        int32_t searches;
    } cases[] = {
        {{2, 2, 0, 0}, (16 * 1 + 1) + (14 * 1 + 1)},
        {{3, 1, 0, 0}, (16 * 2 + 2) + (13 * 0 + 0)},
        {{0, 0, 0, 0}, 0},
        {{1, 1, 1, 1}, 0},
        {{0, 0, 4, 0}, 16 * 3 + 3},
    };
    for (const uint32_t seed : SEEDS) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << seed << " " << int{c.players[0]} << int{c.players[1]}
                                            << int{c.players[2]} << int{c.players[3]});
            setPoints(ring());
            syncRandom = seed;
            const uint8_t players[4] = {c.players[0], c.players[1], c.players[2], c.players[3]};
            StartPosition::assignStartSides(players);
            uint32_t expected = seed;
            for (int32_t i = 0; i < sideOrderDraws(seed) + c.searches; ++i)
                expected = lcgStep(expected);
            EXPECT_EQ(syncRandom, expected);
        }
    }
}

// A golden dealing: four sides of 2, 1, 2 and 1 players on the ring from the session's start seed.
TEST_F(StartPositionTest, AFixedSeedGivesTheRecordedDealing) {
    setPoints(ring());
    syncRandom = START_SEED;
    StartPosition::assignStartSides({2, 1, 2, 1});
    // Side 2 holds the top-left corner (0, 15), side 0 the bottom-right (7, 8), sides 1 and 3 the two
    // other corners.
    const std::array<uint8_t, ENTRY_POINT_COUNT> golden = {
        2, NO_SIDE, NO_SIDE, NO_SIDE, 1, NO_SIDE, NO_SIDE, 0,
        0, NO_SIDE, NO_SIDE, NO_SIDE, 3, NO_SIDE, NO_SIDE, 2};
    EXPECT_EQ(dealtSides(), golden);
}

TEST_F(StartPositionTest, APositionIsWorthItsDistancesToEnemiesLessThoseToFriends) {
    setPoints({{10, 10}, {20, 10}, {10, 14}, {13, 18, 0}, {30, 30}, {0, 0}, {40, 12}});
    const uint8_t sides[] = {0, 1, 0, 2, NO_SIDE, 1, 0};
    for (size_t i = 0; i < std::size(sides); ++i)
        g_entryPoints[i].side = sides[i];
    // +10 to the enemy at (20, 10), -4 to the friend at (10, 14), +15 to the enemy at (0, 0), -31 to
    // the friend at (40, 12); the point of width 0 and the one without a side do not count.
    EXPECT_EQ(StartPosition::scoreStartPosition(0), 10 - 4 + 15 - 31);
    // Seen from (20, 10) of side 1: +10 and +12 to side 0 at (10, 10) and (10, 14), -25 to its own side
    // at (0, 0), +21 to side 0 at (40, 12).
    EXPECT_EQ(StartPosition::scoreStartPosition(1), 10 + 12 - 25 + 21);
}

// All points stand on one cell, so every free one is worth the same: the first one visited from the
// drawn start wins; taken points and points of width 0 are passed over.
TEST_F(StartPositionTest, TheBestFreePointIsSearchedFromADrawnStartAndTheFirstWinsTies) {
    std::vector<Point> points(ENTRY_POINT_COUNT, Point{20, 20});
    points[0] = {40, 20}; // an enemy, 20 cells away from all of them
    points[6].width = 0;
    setPoints(points);
    g_entryPoints[0].side = 1;
    g_entryPoints[7].side = 0; // a friend on the same cell: costs nothing
    for (uint32_t seed = 0; seed < 64; ++seed) {
        SCOPED_TRACE(seed);
        syncRandom = seed * 0x9E3779B9u;
        const uint32_t drawn = (lcgStep(syncRandom) >> 16) & 15;
        int32_t expected = static_cast<int32_t>(drawn);
        while (expected == 0 || expected == 6 || expected == 7)
            expected = (expected + 1) & 15;
        int32_t value = -1;
        EXPECT_EQ(StartPosition::bestFreeStartPosition(0, value), expected);
        EXPECT_EQ(value, 20);
        EXPECT_EQ(g_entryPoints[expected].side, NO_SIDE) << "the tried side is taken back";
    }
}

TEST_F(StartPositionTest, WithoutAFreePointTheSearchFindsNoneButStillDraws) {
    setPoints({{10, 10}, {20, 10, 0}});
    g_entryPoints[0].side = 2;
    syncRandom = 77;
    int32_t value = 12345;
    EXPECT_EQ(StartPosition::bestFreeStartPosition(2, value), -1);
    EXPECT_EQ(value, 12345);
    EXPECT_EQ(syncRandom, lcgStep(77));
}

// Directions pinned to the rounding of (atan2(dy, dx) + 2 pi) / 2 pi * 8 + 0.5, modulo 8: the
// boundaries at 22.5 degrees from each axis, passed by a hair on both sides.
TEST(StartPositionHeading, ADirectionFallsInTheSectorOfTheNearestEighthTurn) {
    const struct {
        int32_t dx, dy;
        uint8_t sector;
    } cases[] = {
        {0, 0, 0},
        {1, 0, 0},
        {1, 1, 1},
        {0, 1, 2},
        {-1, 1, 3},
        {-1, 0, 4},
        {-1, -1, 5},
        {0, -1, 6},
        {1, -1, 7},
        {29, 12, 0},   // 22.479 degrees
        {70, 29, 1},   // 22.504
        {169, 70, 0},  // 22.4994
        {408, 169, 1}, // 22.5001
        {12, 29, 2},   // 67.521
        {29, 70, 1},   // 67.496
        {-29, 12, 4},  // 157.521
        {-70, 29, 3},  // 157.496
        {-12, -29, 6}, // -112.479
        {29, -70, 7},  // -67.496
        {-1024, -1023, 5},
        {2147483647, -2147483647 - 1, 7},
        {-2147483647 - 1, 0, 4},
        {0, -2147483647, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartPosition::headingSector(c.dx, c.dy), c.sector) << c.dx << "," << c.dy;
}

// Every direction between cells of the largest map, seen from its centre in doubled coordinates,
// against the floating-point formula (which only a test may use).
TEST(StartPositionHeading, EveryDirectionAcrossTheLargestMapMatchesTheFormula) {
    constexpr double PI = 3.14159265358979323846;
    for (int32_t dy = -1024; dy <= 1024; dy += 3) {
        for (int32_t dx = -1024; dx <= 1024; ++dx) {
            if (dx == 0 && dy == 0)
                continue;
            const double turns = (std::atan2(double(dy), double(dx)) + 2 * PI) / (2 * PI) * 8 + 0.5;
            const auto expected = static_cast<uint8_t>(static_cast<int32_t>(std::floor(turns)) % 8);
            ASSERT_EQ(StartPosition::headingSector(dx, dy), expected) << dx << "," << dy;
        }
    }
}

} // namespace
