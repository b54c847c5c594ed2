// The fog of war: rays stopped by sight blockers, circles, sectors and discs of sight, the periodic
// decay, the side masks, line of sight between pixels, and the sight circles file with its writer.
#include "engine/file/file.h"
#include "engine/heap/tagged_heap.h"
#include "game/flow/flow.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "tests/game/world/map/map_fixture.h"
#include "tools/desc/circle_file_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// The cells the reveal routines tell, in order: this program stands in for the land.
struct Notified {
    int32_t x, y;
    uint8_t byte;
    bool operator==(const Notified&) const = default;
};
static std::vector<Notified> g_notified;

// The reveal routines call this function by name, so defining it here lets the tests record the
// calls. The order is kept because some tests compare the whole list.
void notifyCellVisibility(int32_t x, int32_t y, uint8_t newByte) {
    g_notified.push_back({x, y, newByte});
}

namespace {

using Cell = std::pair<int32_t, int32_t>;
using CellSet = std::set<Cell>;

// Starts each test on a cleared 32 by 32 map. The map, the players, the local player and the side
// bits are globals shared with other tests, so what a test changes has to be put back at its end.
class VisibilityTest : public MapTest {
  protected:
    VisibilityTest() {
        useMap(32, 32);
        g_notified.clear();
        savedLocalPlayer_ = Net::localPlayer;
        std::copy(std::begin(playerSideBit), std::end(playerSideBit), savedSideBits_);
    }
    ~VisibilityTest() override {
        // Frees the circles a test may have loaded, turns the decay on again, as revealWholeMap
        // turns it off, and unmounts the test's directory so that the next test doesn't find its
        // circ64.dat. Players go back to default values, not to saved ones.
        freeVisCircles();
        g_visibilityDecayOff = false;
        unmountAll();
        Net::localPlayer = savedLocalPlayer_;
        std::copy(std::begin(savedSideBits_), std::end(savedSideBits_), playerSideBit);
        for (Player& player : players)
            player = Player{};
        g_notified.clear();
    }

    // Starts a new map in the middle of a test: loops call it once per case so that flags and
    // visibility of the case before don't leak in. Tests that loop and compare g_notified clear
    // that list themselves.
    static void useMap(int32_t width, int32_t height) {
        mapInfo.width = width;
        mapInfo.height = height;
        clearMapLayers();
    }
    static void setFlags(int32_t x, int32_t y, uint32_t flags) {
        // Flags add up, so a cell can be given several in separate calls; useMap is the way to get
        // rid of them.
        mapGrid.cellFlags[cellIndex(x, y)] |= flags;
    }
    static uint8_t visibilityAt(int32_t x, int32_t y) { return mapGrid.cellVisibility[cellIndex(x, y)]; }
    static void setVisibility(int32_t x, int32_t y, uint8_t byte) {
        // Writes the layer directly, so nothing is added to g_notified.
        mapGrid.cellVisibility[cellIndex(x, y)] = byte;
    }
    // The cells of the map whose visibility byte has any of the bits.
    static CellSet cellsWith(uint8_t bits) {
        CellSet cells;
        // Scans the full MAP_SIZE square and not just the current width and height, so a mark
        // written outside a small map shows up as well. With 0xFF it finds each cell whose byte
        // isn't zero.
        for (int32_t y = 0; y < MAP_SIZE; ++y)
            for (int32_t x = 0; x < MAP_SIZE; ++x)
                if ((mapGrid.cellVisibility[cellIndex(x, y)] & bits) != 0)
                    cells.insert({x, y});
        return cells;
    }

    // Writes the circles as the data's circ64.dat (its first `keep` bytes when asked) and mounts it.
    void writeCircles(const VisCircleSet& circles, size_t keep = SIZE_MAX) {
        Bytes bytes = encodeCircleFile(circles);
        // The smaller of the two sizes is taken because resize would otherwise pad the file; the
        // default SIZE_MAX therefore keeps it whole.
        bytes.resize(std::min(keep, bytes.size()));
        writeFile(VIS_CIRCLE_FILE, bytes);
        mount();
    }
    void mount() const { ASSERT_NE(mountDirectory(path("").c_str(), ""), 0u); }
    // Writes and loads the circles; asserts success.
    void loadCircles(const VisCircleSet& circles) {
        writeCircles(circles);
        // A failed ASSERT returns from this helper alone; the test is marked as failed but its
        // body goes on.
        ASSERT_TRUE(loadVisCircles());
    }
    bool loggedText(const std::string& text) const {
        return std::any_of(log_.lines().begin(), log_.lines().end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

  private:
    uint32_t savedLocalPlayer_ = 0;
    uint8_t savedSideBits_[PLAYER_COUNT]{};
};

// Eight points of radius 3, one per eighth of a turn from +x toward +y.
std::vector<VisPoint> compass() {
    // Even indices are rays along an axis, three cells long, and odd ones diagonals of two cells.
    // The sector test counts cells by that parity, so the order matters.
    return {{3, 0, 0},    {2, 2, 32},    {0, 3, 64},   {-2, 2, 96},
            {-3, 0, 128}, {-2, -2, 160}, {0, -3, 192}, {2, -2, 224}};
}

// ---------------------------------------------------------------------------------------------------
// Rays

struct RayBlockCase {
    const char* name;
    uint32_t startFlags;
    std::vector<std::pair<int32_t, uint32_t>> cells; // step along the ray (1 = first cell), flags
    int32_t lastSeen;                                // the last step that is marked
};

TEST_F(VisibilityTest, RaysStopAtBlockersThatTheirHeightCannotSeeOver) {
    // The blocking cell is itself seen and the ray ends there. High ground under the start or
    // passed on the way lifts the view over later low blockers, but not over one on the same cell:
    // with both flags on step 2, a ray from below still ends at 2.
    const RayBlockCase cases[] = {
        {"a sight blocker on the second cell", 0, {{2, CELL_BLOCKS_SIGHT}}, 2},
        {"a low blocker seen from below", 0, {{2, CELL_BLOCKS_LOW_SIGHT}}, 2},
        {"a low blocker seen from high ground", CELL_HIGH_GROUND, {{2, CELL_BLOCKS_LOW_SIGHT}}, 6},
        {"a sight blocker seen from high ground", CELL_HIGH_GROUND, {{3, CELL_BLOCKS_SIGHT}}, 3},
        {"high ground reached on the way", 0, {{1, CELL_HIGH_GROUND}, {3, CELL_BLOCKS_LOW_SIGHT}}, 6},
        {"a low blocker on high ground, from below", 0, {{2, CELL_BLOCKS_LOW_SIGHT | CELL_HIGH_GROUND}}, 2},
        {"high ground alone blocks nothing", 0, {{2, CELL_HIGH_GROUND}}, 6},
        {"a sight blocker on the last cell", 0, {{6, CELL_BLOCKS_SIGHT}}, 6},
    };
    for (const RayBlockCase& c : cases) {
        useMap(32, 32);
        setFlags(10, 7, c.startFlags);
        for (const auto& [step, flags] : c.cells)
            setFlags(10 + step, 7, flags);
        // The byte has one bit per side in each half: the upper four for what was revealed lately,
        // the lower four for what is seen. 0x11 is side 0 in both.
        revealRay(10, 7, 6, 0, 0x11);
        // Step 7 lies one past the ray's end, so a ray that runs too far is caught too.
        for (int32_t step = 0; step <= 7; ++step)
            EXPECT_EQ(visibilityAt(10 + step, 7), step <= c.lastSeen ? 0x11 : 0x00)
                << c.name << ", step " << step;
    }
}

TEST_F(VisibilityTest, ARayWalksOneCellPerStepOfItsLongerAxisAlongTheLineToItsEnd) {
    const std::pair<int32_t, int32_t> rays[] = {{6, 0},  {0, -6},  {5, 5}, {-4, 4}, {4, 2},    {-7, 3},
                                                {2, -9}, {-1, -8}, {9, 8}, {1, 1},  {-12, -5}, {3, 11}};
    for (const auto& [dx, dy] : rays) {
        useMap(48, 48);
        const int32_t x = 24, y = 24;
        revealRay(x, y, dx, dy, 0x22);
        // The longer axis gives the number of steps, and the start cell comes on top: a ray of (4,
        // 2) marks five cells.
        const int32_t count = std::max(std::abs(dx), std::abs(dy));
        const int32_t shorter = std::min(std::abs(dx), std::abs(dy));
        const bool alongX = std::abs(dx) >= std::abs(dy);
        const CellSet marked = cellsWith(0x22);
        EXPECT_EQ(marked.size(), static_cast<size_t>(count + 1)) << dx << "," << dy;
        EXPECT_TRUE(marked.contains({x, y})) << dx << "," << dy;
        EXPECT_TRUE(marked.contains({x + dx, y + dy})) << dx << "," << dy;
        for (const auto& [cx, cy] : marked) {
            // One cell per step k along the longer axis, at most half a cell off the line.
            const int32_t k = alongX ? std::abs(cx - x) : std::abs(cy - y);
            const int32_t minor = alongX ? std::abs(cy - y) : std::abs(cx - x);
            EXPECT_LE(k, count) << dx << "," << dy;
            // The ideal offset at step k is k * shorter / count. Both sides are multiplied by 100
            // * count to stay in integers, and 51 instead of 50 leaves a little room for rounding.
            // For (4, 2) at k = 1 the ideal is 0.5, so offsets 0 and 1 both give 200 against a
            // limit of 204.
            EXPECT_LE(100 * std::abs(minor * count - k * shorter), 51 * count)
                << dx << "," << dy << " at " << k;
            // The offsets above are absolute values, so this is what catches a ray walking the
            // opposite way.
            EXPECT_TRUE((cx - x) * dx >= 0 && (cy - y) * dy >= 0) << dx << "," << dy;
        }
    }
}

TEST_F(VisibilityTest, AChangedCellIsToldItsNewByteButTheStartCellNeverIs) {
    // Side 1's bit is there beforehand, so the told byte has to be the merged one, 0x02 | 0x11 =
    // 0x13, and not just the bits of the new sight.
    setVisibility(5, 6, 0x02);
    revealRay(3, 6, 3, 0, 0x11);
    EXPECT_EQ(visibilityAt(3, 6), 0x11);
    const std::vector<Notified> first{{4, 6, 0x11}, {5, 6, 0x13}, {6, 6, 0x11}};
    EXPECT_EQ(g_notified, first);

    // The same sight again changes nothing, so nothing is told.
    g_notified.clear();
    revealRay(3, 6, 3, 0, 0x11);
    EXPECT_TRUE(g_notified.empty());

    // Another side's sight changes the bytes again, the start cell's too, still untold.
    revealRay(3, 6, 3, 0, 0x44);
    EXPECT_EQ(visibilityAt(3, 6), 0x55);
    const std::vector<Notified> second{{4, 6, 0x55}, {5, 6, 0x57}, {6, 6, 0x55}};
    EXPECT_EQ(g_notified, second);
}

TEST_F(VisibilityTest, ARayKeepsToTheMap) {
    useMap(16, 16);
    revealRay(2, 2, -6, -3, 0x11); // leaves the map after two cells
    // The row falls by half a cell per step: at column 1 it is 1.5, which counts as row 2, and at
    // column 0 it is 1. The next step would be column -1, so the ray ends.
    EXPECT_EQ(cellsWith(0xFF), (CellSet{{0, 1}, {1, 2}, {2, 2}}));
    revealRay(-1, 3, 4, 0, 0x11); // starts off the map
    revealRay(3, 16, 0, -4, 0x11);
    // Both rays would cross cells of the map further on, yet a start outside it marks nothing; row
    // 16 is the first one below a map 16 cells high.
    EXPECT_EQ(cellsWith(0xFF).size(), 3u);
    // A ray without a direction sees its own cell only.
    revealRay(8, 8, 0, 0, 0x11);
    EXPECT_EQ(visibilityAt(8, 8), 0x11);
    EXPECT_EQ(cellsWith(0xFF).size(), 4u);
}

// ---------------------------------------------------------------------------------------------------
// Line of sight

TEST_F(VisibilityTest, PixelsLessThanACellApartAlwaysSeeEachOther) {
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            setFlags(x, y, CELL_BLOCKS_SIGHT);
    // A cell is 32 pixels wide and no pair is more than 31 apart on either axis. Pixels 100 and
    // 131 lie in cells 3 and 4, so even neighbouring cells that both block sight don't hide them
    // from each other.
    const std::tuple<int32_t, int32_t, int32_t, int32_t> pairs[] = {
        {100, 100, 131, 100}, {100, 100, 69, 131}, {40, 90, 40, 59}, {64, 64, 95, 95}, {10, 10, 10, 10}};
    for (const auto& [x0, y0, x1, y1] : pairs)
        EXPECT_EQ(lineOfSight(x0, y0, x1, y1), 1) << x0 << "," << y0 << " to " << x1 << "," << y1;
}

TEST_F(VisibilityTest, ABlockerBetweenTwoPixelsHidesOneFromTheOther) {
    struct Case {
        const char* name;
        int32_t x0, y0, x1, y1;
        Cell blocker;
        int32_t seen;
    };
    // Divide by 32 to get cells: the row cases run from cell (0, 2) to (6, 2), so a blocker on (3,
    // 2) lies between them. The cells of the two ends themselves don't hide anything.
    const Case cases[] = {
        {"across a row", 16, 80, 208, 80, {3, 2}, 0},
        {"back across the row", 208, 80, 16, 80, {3, 2}, 0},
        {"down a column", 48, 16, 48, 300, {1, 4}, 0},
        {"on the diagonal", 16, 16, 240, 240, {4, 4}, 0},
        {"beside the row", 16, 80, 208, 80, {3, 3}, 1},
        {"past the far end", 16, 80, 208, 80, {8, 2}, 1},
        {"on the far end's cell", 16, 80, 208, 80, {6, 2}, 1},
        {"on the near end's cell", 16, 80, 208, 80, {0, 2}, 1},
        {"behind the near end", 100, 80, 300, 80, {2, 2}, 1},
    };
    for (const Case& c : cases) {
        useMap(16, 16);
        // Checked before the blocker is set, so that a 0 afterwards can come from the blocker
        // alone.
        EXPECT_EQ(lineOfSight(c.x0, c.y0, c.x1, c.y1), 1) << c.name << ", open ground";
        setFlags(c.blocker.first, c.blocker.second, CELL_BLOCKS_SIGHT);
        EXPECT_EQ(lineOfSight(c.x0, c.y0, c.x1, c.y1), c.seen) << c.name;
        // The same cell with only the low blocker or high ground bits hides nothing.
        useMap(16, 16);
        // Unlike revealRay, lineOfSight knows no heights: CELL_BLOCKS_SIGHT is the flag that
        // counts.
        setFlags(c.blocker.first, c.blocker.second, CELL_BLOCKS_LOW_SIGHT | CELL_HIGH_GROUND);
        EXPECT_EQ(lineOfSight(c.x0, c.y0, c.x1, c.y1), 1) << c.name;
    }
}

TEST_F(VisibilityTest, LineOfSightOffTheMapReadsNoCellOutsideIt) {
    useMap(16, 16);
    EXPECT_EQ(lineOfSight(-1000, -1000, -200, -900), 1);
    // The line runs along pixel row 0 and crosses the whole map, though both of its ends are far
    // outside.
    EXPECT_EQ(lineOfSight(200000, 0, -200000, 0), 1);
    // The part that does cross the map is still tested, so one blocker in its top row hides the
    // ends from each other.
    setFlags(5, 0, CELL_BLOCKS_SIGHT);
    EXPECT_EQ(lineOfSight(200000, 0, -200000, 0), 0);
}

// ---------------------------------------------------------------------------------------------------
// Circles, sectors, discs

TEST_F(VisibilityTest, ACircleIsRevealedForItsSideOnlyAndNotForSidesOutsideTheTable) {
    VisCircleSet circles;
    circles[3] = compass();
    loadCircles(circles);
    // Side 4 is the first without a bit: 0x11 << 4 cut to a byte would be 0x10, which belongs to
    // side 0, so such sides must be refused and not shifted.
    for (int32_t side : {4, 5, 255, -1}) {
        revealCircle(16, 16, 3, side);
        EXPECT_TRUE(cellsWith(0xFF).empty()) << side;
    }
    for (int32_t side = 0; side < SIDE_COUNT; ++side) {
        useMap(32, 32);
        revealCircle(16, 16, 3, side);
        const auto bits = static_cast<uint8_t>(0x11 << side);
        // The start and every cell of the eight rays, for that side and no other.
        EXPECT_EQ(cellsWith(0xFF), cellsWith(bits)) << side;
        EXPECT_EQ(visibilityAt(16, 16), bits) << side;
        for (const VisPoint& p : compass())
            EXPECT_EQ(visibilityAt(16 + p.dx, 16 + p.dy), bits) << side;
        EXPECT_EQ(cellsWith(0xFF).size(), 1u + 4u * 3u + 4u * 2u) << side; // diagonals are two cells long
    }
}

TEST_F(VisibilityTest, ACircleRadiusAboveTheTableIsTheLargestAndBelowItIsNone) {
    loadCircles(realCircles());
    // Room for 63 cells on each side of the centre, so the map's edge doesn't cut the largest
    // circle.
    useMap(200, 200);
    revealCircle(100, 100, 63, 0);
    const CellSet largest = cellsWith(0x11);
    useMap(200, 200);
    revealCircle(100, 100, 1000, 0);
    EXPECT_EQ(cellsWith(0x11), largest);
    EXPECT_FALSE(largest.empty());
    useMap(200, 200);
    revealCircle(100, 100, -3, 0);
    revealCircle(100, 100, 0, 0);
    EXPECT_TRUE(cellsWith(0xFF).empty());
}

TEST_F(VisibilityTest, AWallHidesWhatLiesBehindItFromTheWholeCircle) {
    loadCircles(realCircles());
    useMap(64, 64);
    // The wall stands six cells right of the centre, well inside the radius of 12, and spans the
    // full height so that no ray gets around it.
    for (int32_t y = 0; y < 64; ++y)
        setFlags(36, y, CELL_BLOCKS_SIGHT);
    revealCircle(30, 30, 12, 1);
    for (const auto& [x, y] : cellsWith(0x22))
        EXPECT_LE(x, 36) << x << "," << y;
    // The wall itself is seen where it is nearest.
    for (int32_t y = 28; y <= 32; ++y)
        EXPECT_EQ(visibilityAt(36, y), 0x22) << y;
    // The other way nothing stands in the way: the whole ring's ends are seen.
    const VisCircle& ring = visCircle(12);
    // Without this check an empty ring would let the loop below pass without testing anything.
    ASSERT_GT(ring.count, 0);
    for (uint16_t i = 0; i < ring.count; ++i) {
        const VisPoint& p = ring.points[i];
        if (p.dx < 0) {
            EXPECT_EQ(visibilityAt(30 + p.dx, 30 + p.dy), 0x22) << int{p.dx} << "," << int{p.dy};
        }
    }
}

// The circle's cells and the cells told, in order, against its rays revealed one by one, for centres
// deep inside the map, just far enough from an edge for every ray to stay on it, and one cell nearer.
TEST_F(VisibilityTest, ACircleRevealsExactlyWhatItsRaysRevealWhereverItStands) {
    loadCircles(realCircles());
    constexpr int32_t SIZE = 48;
    // Walls, low blockers and a rise, so that rays stop at different lengths.
    const auto shapeLand = [] {
        for (int32_t i = 6; i < SIZE - 6; ++i) {
            setFlags(i, 14, CELL_BLOCKS_SIGHT);
            setFlags(30, i, CELL_BLOCKS_LOW_SIGHT);
        }
        for (int32_t y = 32; y < 38; ++y)
            for (int32_t x = 8; x < 14; ++x)
                setFlags(x, y, CELL_HIGH_GROUND);
    };
    // From the middle of the map, radii 2 and 5 reach neither wall, 8 reaches the low blockers six
    // cells to the right, and 13 also the wall ten rows up.
    for (int32_t r : {2, 5, 8, 13}) {
        const int32_t extent = visCircle(r).extent;
        ASSERT_GT(extent, 0) << r;
        // The extent places the centres relative to the edges. At (1, 1) even the smallest radius
        // here has rays that leave the map.
        const Cell centres[] = {{SIZE / 2, SIZE / 2},    {extent + 1, SIZE / 2},
                                {extent, SIZE / 2},      {SIZE - extent - 2, SIZE - extent - 2},
                                {SIZE - extent - 1, 20}, {1, 1}};
        for (const auto& [cx, cy] : centres) {
            useMap(SIZE, SIZE);
            shapeLand();
            g_notified.clear();
            // The expected result is built by the plain method, one revealRay per point in the
            // circle's order. revealCircle has to match it in the cells and also in the order of
            // the cells told, so a quicker path for inner centres may not reorder its rays.
            const VisCircle& circle = visCircle(r);
            for (uint16_t i = 0; i < circle.count; ++i)
                revealRay(cx, cy, circle.points[i].dx, circle.points[i].dy, 0x11);
            const CellSet byRays = cellsWith(0xFF);
            const std::vector<Notified> toldByRays = g_notified;

            useMap(SIZE, SIZE);
            shapeLand();
            g_notified.clear();
            revealCircle(cx, cy, r, 0);
            EXPECT_EQ(cellsWith(0xFF), byRays) << r << " at " << cx << "," << cy;
            EXPECT_EQ(g_notified, toldByRays) << r << " at " << cx << "," << cy;
        }
    }
}

TEST_F(VisibilityTest, ASectorRevealsThePointsWithinHalfItsWidthOfItsDirection) {
    VisCircleSet circles;
    circles[3] = compass();
    loadCircles(circles);
    struct Case {
        int32_t direction, width;
        std::vector<int32_t> points; // indices into compass()
    };
    // A point counts when its angle from the direction, taken around the 256 steps, is at most
    // width / 2 in whole numbers. Width 64 reaches 32 and takes in both diagonals, 63 reaches just
    // 31 and loses them. Direction 250 is 6 from point 0 across the wrap, 544 is the same as 32
    // and -32 the same as 224. A negative width holds no point.
    const Case cases[] = {
        {0, 64, {7, 0, 1}},
        {0, 63, {0}},
        {64, 0, {2}},
        {70, 12, {2}},
        {250, 20, {0}},
        {240, 96, {6, 7, 0, 1}},
        {128, 256, {0, 1, 2, 3, 4, 5, 6, 7}},
        {100, 2, {}},
        {0, -10, {}},
        {512 + 32, 0, {1}},
        {-32, 0, {7}},
    };
    for (const Case& c : cases) {
        useMap(32, 32);
        revealSector(16, 16, 3, c.direction, c.width, 2);
        CellSet ends;
        for (int32_t i = 0; i < 8; ++i)
            if (visibilityAt(16 + compass()[i].dx, 16 + compass()[i].dy) == 0x44)
                ends.insert({compass()[i].dx, compass()[i].dy});
        CellSet expected;
        size_t rayCells = 0; // axis rays are three cells long, diagonals two
        for (int32_t i : c.points) {
            expected.insert({compass()[i].dx, compass()[i].dy});
            rayCells += i % 2 == 0 ? 3 : 2;
        }
        EXPECT_EQ(ends, expected) << c.direction << " width " << c.width;
        // The rays of the chosen points and their start, nothing else; no ray, not even the start.
        EXPECT_EQ(cellsWith(0xFF).size(), rayCells == 0 ? 0 : 1 + rayCells)
            << c.direction << " width " << c.width;
    }
    useMap(32, 32);
    // The full width takes in the whole circle, so it is side 4 alone that keeps the map dark
    // here.
    revealSector(16, 16, 3, 0, 256, 4);
    EXPECT_TRUE(cellsWith(0xFF).empty());
}

TEST_F(VisibilityTest, TheDirectionTowardATargetIsThePointOfItsQuadrantNearestTheLine) {
    VisCircleSet circles;
    circles[3] = compass();
    circles[2] = {{2, 0, 0}, {0, 2, 64}}; // equally near the diagonal: the first wins
    circles[4] = {{0, 4, 64}, {4, 0, 0}}; // the same in the other order
    circles[5] = {{5, 0, 0}};             // a single point
    loadCircles(circles);
    struct Case {
        int32_t x0, y0, x1, y1, r, direction;
    };
    // The distance of a point from the line grows with the cross product. Toward (10, 1) point (3,
    // 0) gives 3, (2, 2) gives 18 and (0, 3) gives 30, so direction 0 wins. The answer is -1 when
    // the circle is empty or has no point in the target's quadrant, as for (-1, 0) with the single
    // point (5, 0). A target on the start itself gets the first point.
    const Case cases[] = {
        {0, 0, 10, 1, 3, 0},    {0, 0, 1, 1, 3, 32},      {0, 0, 0, 5, 3, 64},  {0, 0, -7, 6, 3, 96},
        {0, 0, -9, -1, 3, 128}, {20, 20, 10, 10, 3, 160}, {5, 5, 5, 1, 3, 192}, {5, 5, 9, 2, 3, 224},
        {0, 0, 3, 3, 2, 0},     {0, 0, 3, 3, 4, 64},      {0, 0, -1, 0, 5, -1}, {0, 0, 8, 8, 1, -1},
        {0, 0, 8, 8, 0, -1},    {0, 0, 8, 8, -1, -1},     {0, 0, 0, 0, 3, 0},   {0, 0, 3, 1, 200, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(circleDirectionTowards(c.x0, c.y0, c.x1, c.y1, c.r), c.direction)
            << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1 << " r " << c.r;
    // Radii above the table ask the largest circle.
    circles[63] = {{0, 63, 64}};
    loadCircles(circles);
    EXPECT_EQ(circleDirectionTowards(0, 0, 3, 100, 200), 64);
}

// The upper half of a radius 3 ring by angle, then the lower half. Columns 3..-3 have the half heights
// 0 (the first point of column 3 wins), 2, 3, 3, 3, 2, 1.
std::vector<VisPoint> discRing() {
    // Column -3 is 1 high because (-3, 1) comes before (-3, 0), so the disc isn't the same on its
    // left and right. Unclipped it covers 1 + 5 + 7 + 7 + 7 + 5 + 3 = 35 cells.
    return {{3, 0, 0},    {3, 1, 12},   {2, 2, 32},   {1, 3, 51},    {0, 3, 64},    {-1, 3, 77},
            {-2, 2, 96},  {-3, 1, 116}, {-3, 0, 128}, {-3, -1, 140}, {-2, -2, 160}, {-1, -3, 179},
            {0, -3, 192}, {1, -3, 205}, {2, -2, 224}, {3, -1, 244}};
}

// The disc of discRing around (x, y), clipped to the map's playable cells.
CellSet discModel(int32_t x, int32_t y) {
    const std::pair<int32_t, int32_t> columns[] = {{3, 0}, {2, 2}, {1, 3}, {0, 3}, {-1, 3}, {-2, 2}, {-3, 1}};
    CellSet cells;
    for (const auto& [dx, half] : columns)
        for (int32_t dy = -half; dy <= half; ++dy)
            if (isInsideMargin(x + dx, y + dy))
                cells.insert({x + dx, y + dy});
    return cells;
}

TEST_F(VisibilityTest, ADiscFillsEachColumnOfTheCircleWithinTheMapsMargin) {
    VisCircleSet circles;
    circles[3] = discRing();
    loadCircles(circles);
    const Cell centres[] = {{8, 8}, {5, 5}, {6, 10}, {12, 12}, {10, 4}, {3, 8}, {14, 8}, {8, 13}};
    for (const auto& [x, y] : centres) {
        useMap(16, 16);
        g_notified.clear();
        setFlags(x < 15 ? x + 1 : x, y, CELL_BLOCKS_SIGHT); // a disc sees through everything
        revealDisc(x, y, 3, 3);
        EXPECT_EQ(cellsWith(0xFF), discModel(x, y)) << x << "," << y;
        EXPECT_EQ(cellsWith(0x88), discModel(x, y)) << x << "," << y;
        // One call per cell: a cell isn't told twice, and the centre is told like the others,
        // whereas a ray keeps quiet about its start.
        EXPECT_EQ(g_notified.size(), discModel(x, y).size()) << x << "," << y;
    }
    useMap(16, 16);
    revealDisc(8, 8, 3, 4);
    // Radius 2 has no points in this set, so there is no disc, not even its centre.
    revealDisc(8, 8, 2, 0);
    EXPECT_TRUE(cellsWith(0xFF).empty());
}

TEST_F(VisibilityTest, ADiscOfARealCircleCoversItsInsideAndNothingBeyondItsRing) {
    loadCircles(realCircles());
    for (int32_t r : {1, 2, 3, 5, 8, 13, 21, 34, 63, 90}) {
        useMap(160, 160);
        revealDisc(80, 80, r, 1);
        const int32_t ring = std::min(r, 63);
        const CellSet seen = cellsWith(0x22);
        for (const auto& [x, y] : seen) {
            const int32_t dx = x - 80, dy = y - 80;
            // The rounded ring may wander by less than a cell. Nothing may lie beyond ring + 1 and
            // everything up to ring - 1 must be seen, while the band between is left open. Radius
            // 90 is measured as 63, the largest circle.
            EXPECT_LE(dx * dx + dy * dy, (ring + 1) * (ring + 1)) << r << ": " << dx << "," << dy;
            EXPECT_TRUE(seen.contains({x, 160 - y})) << r << ": " << dx << "," << dy; // symmetric rows
        }
        for (int32_t dy = -ring; dy <= ring; ++dy)
            for (int32_t dx = -ring; dx <= ring; ++dx)
                if (dx * dx + dy * dy <= (ring - 1) * (ring - 1)) {
                    EXPECT_TRUE(seen.contains({80 + dx, 80 + dy})) << r << ": " << dx << "," << dy;
                }
    }
}

TEST_F(VisibilityTest, AnOwnersCircleIsItsSidesAndOwnersWithoutASideRevealNothing) {
    VisCircleSet circles;
    circles[3] = compass();
    loadCircles(circles);
    players[2].side = 1;
    // This seat lies within the table but its side has no bit; the other two owners in the loop
    // below are no valid index into players at all.
    players[UNIT_OWNER_NOBODY].side = SIDE_NOBODY;
    revealCircleForOwner(16, 16, 3, 2);
    EXPECT_EQ(cellsWith(0xFF), cellsWith(0x22));
    EXPECT_EQ(cellsWith(0x22).size(), 21u);
    useMap(32, 32);
    for (uint32_t owner : {UNIT_OWNER_NOBODY, uint32_t{PLAYER_COUNT}, uint32_t{0xFFFFFFFF}})
        revealCircleForOwner(16, 16, 3, owner);
    EXPECT_TRUE(cellsWith(0xFF).empty());
}

// ---------------------------------------------------------------------------------------------------
// The period, the whole map and the side masks

TEST_F(VisibilityTest, TheDecayTurnsWhatWasRevealedIntoWhatIsSeenOnlyOnThePeriodsTick) {
    // The decay acts on ticks that leave 60 when divided by 64: 124 = 64 + 60, and 0xFFFFFFFC ends
    // in 252 = 3 * 64 + 60, near the top of the 32-bit range.
    const std::pair<uint32_t, bool> ticks[] = {{60, true},  {124, true}, {0, false},        {59, false},
                                               {61, false}, {64, false}, {0xFFFFFFFC, true}};
    for (const auto& [tick, acts] : ticks) {
        useMap(16, 16);
        setVisibility(3, 3, 0x31);
        setVisibility(4, 3, 0x0F);
        setVisibility(15, 15, 0xF0);
        decayVisibility(tick);
        // The upper half of the byte moves down and leaves zeros behind. 0x31 becomes 0x03: sides
        // 0 and 1 were revealed since the last period and are now what is seen. 0x0F had nothing
        // renewed, so it becomes 0.
        EXPECT_EQ(visibilityAt(3, 3), acts ? 0x03 : 0x31) << tick;
        EXPECT_EQ(visibilityAt(4, 3), acts ? 0x00 : 0x0F) << tick;
        EXPECT_EQ(visibilityAt(15, 15), acts ? 0x0F : 0xF0) << tick;
    }
    useMap(16, 16);
    setVisibility(3, 3, 0x31);
    g_visibilityDecayOff = true;
    decayVisibility(60);
    EXPECT_EQ(visibilityAt(3, 3), 0x31);
    g_visibilityDecayOff = false;
    decayVisibility(60);
    EXPECT_EQ(visibilityAt(3, 3), 0x03);
    // Neither the decay nor setVisibility tells any cell.
    EXPECT_TRUE(g_notified.empty());
}

TEST_F(VisibilityTest, RevealingTheWholeMapShowsEveryCellToTheLocalSideAndStopsTheDecay) {
    useMap(20, 12);
    Net::localPlayer = 1;
    // Bit 0x04 goes into both halves as 0x44, and bits of other sides stay: cell (0, 0) ends as
    // 0x01 | 0x44 = 0x45.
    playerSideBit[1] = 0x04;
    setVisibility(0, 0, 0x01);
    revealWholeMap();
    EXPECT_TRUE(g_visibilityDecayOff);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 20; ++x)
            EXPECT_EQ(visibilityAt(x, y), (x == 0 && y == 0) ? 0x45 : 0x44) << x << "," << y;
    EXPECT_EQ(cellsWith(0xFF).size(), 20u * 12u);
    EXPECT_EQ(g_notified.size(), 20u * 12u);
    decayVisibility(60);
    // Tick 60 would have turned 0x44 into 0x04 had the decay still been running.
    EXPECT_EQ(visibilityAt(5, 5), 0x44);
}

TEST_F(VisibilityTest, TheLocalSideMaskIsTheLocalPlayersSideBit) {
    playerSideBit[3] = 0x08;
    playerSideBit[UNIT_OWNER_NOBODY] = 0;
    const std::pair<uint32_t, uint8_t> cases[] = {
        {3, 0x08}, {UNIT_OWNER_NOBODY, 0}, {PLAYER_COUNT, 0}, {0xFFFFFFFF, 0}};
    for (const auto& [local, mask] : cases) {
        Net::localPlayer = local;
        EXPECT_EQ(localSideMask(), mask) << local;
    }
    // A local player outside the table has mask 0, so revealing the whole map sets no bit.
    Net::localPlayer = 99;
    useMap(8, 8);
    revealWholeMap();
    EXPECT_TRUE(cellsWith(0xFF).empty());
}

TEST_F(VisibilityTest, TheSideMasksCountPlayersInTheGameAndHumansAmongThem) {
    struct Seat {
        int owner;
        uint8_t kind, side;
    };
    const Seat seats[] = {{0, PLAYER_HUMAN, 0},           {1, PLAYER_COMPUTER, 2}, {2, PLAYER_LEFT, 3},
                          {3, PLAYER_REMOVED, 1},         {4, PLAYER_NONE, 1},     {11, PLAYER_COMPUTER, 0},
                          {5, PLAYER_HUMAN, SIDE_NOBODY}, {12, PLAYER_HUMAN, 1}};
    // Keeps the seats not listed above from adding a side through their default value.
    for (Player& player : players)
        player.side = SIDE_NOBODY;
    for (const Seat& seat : seats) {
        players[seat.owner].kind = seat.kind;
        players[seat.owner].side = seat.side;
    }
    computeSideMasks();
    // 0x0D is sides 0, 2 and 3. A player who left still counts, and counts as human too, which
    // gives 0x09 for sides 0 and 3. Removed and empty seats don't count, nor does a human without
    // a side. Owner 12 is left out as well, or side 1's bit 0x02 would be set.
    EXPECT_EQ(g_participatingSides, 0x0D);
    EXPECT_EQ(g_humanSides, 0x09);
    for (Player& player : players)
        player = Player{};
    computeSideMasks();
    EXPECT_EQ(g_participatingSides, 0x00); // no seat is taken
    EXPECT_EQ(g_humanSides, 0x00);
}

// ---------------------------------------------------------------------------------------------------
// The circles file

TEST_F(VisibilityTest, TheCirclesFileIsReadRadiusByRadiusIntoTaggedBlocks) {
    const VisCircleSet written = realCircles();
    loadCircles(written);
    for (int32_t r = 1; r < VIS_CIRCLE_RADII; ++r) {
        const VisCircle& circle = visCircle(r);
        ASSERT_EQ(size_t{circle.count}, written[r].size()) << r;
        for (size_t i = 0; i < written[r].size(); ++i) {
            EXPECT_EQ(circle.points[i].dx, written[r][i].dx) << r << ":" << i;
            EXPECT_EQ(circle.points[i].dy, written[r][i].dy) << r << ":" << i;
            EXPECT_EQ(circle.points[i].direction, written[r][i].direction) << r << ":" << i;
        }
    }
    // The length is given so that just the tag's first 9 characters are compared.
    EXPECT_EQ(std::string(KZ_mem_tag(visCircle(5).points), 9), "viscirc 5");
    EXPECT_EQ(std::string(KZ_mem_tag(visCircle(63).points), 10), "viscirc 63");
    // Radii outside 1 to 63 get an empty circle, so callers can ask for any number without
    // checking it first.
    for (int32_t r : {0, -1, 64, 1000}) {
        EXPECT_EQ(visCircle(r).count, 0) << r;
        EXPECT_EQ(visCircle(r).points, nullptr) << r;
    }
    // Loading again replaces the circles.
    VisCircleSet other;
    other[5] = {{1, 4, 60}};
    loadCircles(other);
    EXPECT_EQ(visCircle(5).count, 1);
    // The first load had filled this radius, so an empty circle here shows that old points don't
    // survive a second load.
    EXPECT_EQ(visCircle(6).count, 0);
    EXPECT_EQ(visCircle(6).points, nullptr);
}

TEST_F(VisibilityTest, APointOnTheCentreIsDroppedWhenTheCirclesAreRead) {
    VisCircleSet circles;
    circles[3] = {{1, 0, 0}, {0, 0, 7}, {0, 1, 64}, {0, 0, 9}};
    circles[4] = {{0, 0, 0}};
    loadCircles(circles);
    // The remaining points close up: of four, the first and third stay and become indices 0 and 1.
    ASSERT_EQ(visCircle(3).count, 2);
    EXPECT_EQ(visCircle(3).points[0].dx, 1);
    EXPECT_EQ(visCircle(3).points[1].dy, 1);
    EXPECT_EQ(visCircle(3).points[1].direction, 64);
    EXPECT_EQ(visCircle(4).count, 0);
    EXPECT_EQ(visCircle(4).points, nullptr);
    // A ray without a direction marks its own cell, so a kept (0, 0) point would light the centre
    // here.
    revealCircle(16, 16, 4, 0);
    EXPECT_EQ(cellsWith(0xFF), (CellSet{}));
}

TEST_F(VisibilityTest, AMissingCirclesFileFailsQuietly) {
    mount();
    EXPECT_FALSE(loadVisCircles());
    // The mounted directory holds no circles file. That gives a plain false, while a damaged file
    // is also reported in the log.
    EXPECT_FALSE(loggedText(VIS_CIRCLE_FILE));
}

TEST_F(VisibilityTest, ACirclesFileCutInsideItsRecordsFailsAndKeepsNoCircle) {
    const size_t whole = encodeCircleFile(realCircles()).size();
    // The cuts leave nothing, half of the first count, an odd 27 bytes (a count, eight points of
    // three bytes and one byte more), half of the file, and the file without its last byte.
    for (size_t keep : {size_t{0}, size_t{1}, size_t{2 + 3 * 8 + 1}, whole / 2, whole - 1}) {
        writeCircles(realCircles(), keep);
        EXPECT_FALSE(loadVisCircles()) << keep;
        EXPECT_TRUE(loggedText("Damaged file circ64.dat")) << keep;
        // Radii read whole before the cut have to be empty too: a failed load doesn't leave half a
        // table behind.
        for (int32_t r : {1, 2, 62}) {
            EXPECT_EQ(visCircle(r).count, 0) << keep << " r " << r;
            EXPECT_EQ(visCircle(r).points, nullptr) << keep << " r " << r;
        }
        // Otherwise the next round would find this round's message, or read through this round's
        // mount.
        log_.clear();
        unmountAll();
    }
}

TEST_F(VisibilityTest, TheWrittenCirclesRunAroundTheirRadiusByAngle) {
    const VisCircleSet circles = realCircles();
    EXPECT_TRUE(circles[0].empty());
    for (int32_t r = 1; r < VIS_CIRCLE_RADII; ++r) {
        const std::vector<VisPoint>& points = circles[r];
        ASSERT_GE(points.size(), 4u) << r;
        std::set<Cell> cells;
        for (size_t i = 0; i < points.size(); ++i) {
            const VisPoint& p = points[i];
            EXPECT_FALSE(p.dx == 0 && p.dy == 0) << r;
            EXPECT_TRUE(cells.insert({p.dx, p.dy}).second)
                << r << ": twice " << int{p.dx} << "," << int{p.dy};
            // On the ring: each coordinate the rounding of a point of the circle.
            const double distance = std::hypot(p.dx, p.dy);
            // Rounding moves each coordinate by at most 0.5, so the distance from the centre by at
            // most the square root of 0.5, about 0.71.
            EXPECT_LE(std::abs(distance - r), std::sqrt(0.5) + 1e-9)
                << r << ": " << int{p.dx} << "," << int{p.dy};
            // The direction is the angle in 1/256 turn, within a half step.
            double angle = std::atan2(p.dy, p.dx) * 128 / std::numbers::pi;
            // atan2 gives -128 to 128 in these units, so the lower half is moved up by a full
            // turn: (0, -3) gives -64 and becomes 192.
            if (angle < 0)
                angle += 256;
            EXPECT_LE(std::abs(angle - p.direction), 0.5 + 1e-9)
                << r << ": " << int{p.dx} << "," << int{p.dy};
            if (i > 0) {
                // Equal directions are allowed, since a large ring has more points than the 256
                // directions can tell apart.
                EXPECT_LE(points[i - 1].direction, p.direction) << r << " at " << i;
                // Neighbours on the ring touch, so no ray is missing between them.
                EXPECT_LE(std::abs(p.dx - points[i - 1].dx), 1) << r << " at " << i;
                EXPECT_LE(std::abs(p.dy - points[i - 1].dy), 1) << r << " at " << i;
            }
        }
        EXPECT_EQ(points.front().dx, r);
        EXPECT_EQ(points.front().dy, 0);
        EXPECT_EQ(points.front().direction, 0);
        // The first half runs across every column from +r to -r without turning back.
        const size_t half = points.size() / 2;
        // The point halfway through the list is on the opposite side, as (-3, 0) at index 8 of the
        // 16 points in discRing.
        EXPECT_EQ(points[half].dx, -r) << r;
        std::set<int32_t> columns;
        for (size_t i = 0; i <= half; ++i) {
            columns.insert(points[i].dx);
            if (i > 0) {
                EXPECT_LE(points[i].dx, points[i - 1].dx) << r << " at " << i;
            }
        }
        // Columns -r to r make 2r + 1, seven for radius 3, so none is skipped.
        EXPECT_EQ(columns.size(), static_cast<size_t>(2 * r + 1)) << r;
    }
}

TEST_F(VisibilityTest, TheCirclesFileHoldsACountAndThreeBytesPerPoint) {
    VisCircleSet circles;
    circles[1] = {{1, 0, 0}, {-1, -1, 160}};
    circles[63] = {{-63, 5, 125}};
    const Bytes bytes = encodeCircleFile(circles);
    // Radii 1 to 63 each have a two-byte count, even when it is zero, and radius 0 isn't written:
    // 126 bytes, plus 9 for the three points.
    ASSERT_EQ(bytes.size(), 63u * 2 + 3 * 3);
    // The count is stored low byte first and offsets as signed bytes, so -1 is 0xFF here and -63
    // is 0xC1 below.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{2, 0, 1, 0, 0, 0xFF, 0xFF, 160}));
    EXPECT_EQ(Bytes(bytes.end() - 5, bytes.end()), (Bytes{1, 0, 0xC1, 5, 125}));
}

} // namespace
