// Map zones: the zone records, the draws over zone pairs (never a draw without end), random cells near
// a point, the zone side test and the two zone-wide orders.
#include "engine/random/random.h"
#include "game/units/unit_action.h"
#include "game/units/units.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/entry_points.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"
#include "game/world/map/map_zones_local.h"
#include "game/world/mission/players.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

class RandomCellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = syncRandom;
        syncRandom = 12345;
    }
    void TearDown() override {
        syncRandom = saved_;
        mapInfo = MapInfo{};
    }
    static void mapOf(int32_t width, int32_t height) {
        mapInfo = MapInfo{
            .mapNumber = 0, .originX = 0, .originY = 0, .width = width, .height = height, .weather = 0};
    }
    uint32_t saved_ = 0;
};

TEST_F(RandomCellTest, CellsLieWithinTheRadiusAndInsideTheMargin) {
    mapOf(40, 40);
    std::set<std::pair<int32_t, int32_t>> seen;
    for (int i = 0; i < 400; ++i) {
        int32_t x = 0;
        int32_t y = 0;
        ASSERT_TRUE(randomCellNear(5, 20, 3, x, y));
        EXPECT_LE(std::abs(x - 5), 3);
        EXPECT_LE(std::abs(y - 20), 3);
        EXPECT_TRUE(isInsideMargin(x, y)) << x << "," << y;
        seen.insert({x, y});
    }
    // x 4..8 (the margin cuts off 2 and 3) by y 17..23.
    EXPECT_EQ(seen.size(), 35u);
}

TEST_F(RandomCellTest, APointFarFromThePlayableCellsEndsOnTheNearestOne) {
    mapOf(20, 20);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(randomCellNear(100, -50, 2, x, y));
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 4);
}

TEST_F(RandomCellTest, AMapWithoutPlayableCellsAnswersNo) {
    mapOf(8, 8);
    int32_t x = 0;
    int32_t y = 0;
    EXPECT_FALSE(randomCellNear(3, 3, 2, x, y));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 3);
}

// The generator's state n steps after a state, stepped as the engine defines a step.
uint32_t advance(uint32_t state, int32_t steps) {
    for (int32_t i = 0; i < steps; ++i)
        nextRandom(state);
    return state;
}

// A unit whose answer to the move test the test decides.
class ZoneUnit : public Unit {
  public:
    int32_t canDoAction(int32_t action, int32_t x, int32_t y, ActionTarget target) override {
        asked.push_back({action, x, y, target});
        return canMoveThere ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    }
    struct Ask {
        int32_t action, x, y;
        ActionTarget target;
    };
    bool canMoveThere = true;
    std::vector<Ask> asked;
};

class ZoneUnitDesc : public UnitDesc {
  public:
    explicit ZoneUnitDesc(const char* descName) : UnitDesc(descName) {}
    Unit* createUnit() const override { return new ZoneUnit(); }
};

class ZoneTest : public ::testing::Test {
  protected:
    ZoneTest() {
        savedRandom_ = syncRandom;
        syncRandom = START_SEED;
        mapOf(40, 30);
        resetUnitRegistry();
        EXPECT_TRUE(g_orderPool.init());
        std::copy(std::begin(g_entryPoints), std::end(g_entryPoints), savedEntries_.begin());
        hugeDesc_.classFlags |= uint64_t{1} << UDF_HUGE;
    }
    ~ZoneTest() override {
        resetUnitRegistry();
        g_orderPool.free();
        std::copy(savedEntries_.begin(), savedEntries_.end(), std::begin(g_entryPoints));
        std::fill(std::begin(g_mapZones), std::end(g_mapZones), MapZone{});
        std::fill(std::begin(playerFriendMask), std::end(playerFriendMask), uint16_t{0});
        std::fill(std::begin(playerEnemyMask), std::end(playerEnemyMask), uint16_t{0});
        mapInfo = MapInfo{};
        clearMapLayers();
        syncRandom = savedRandom_;
    }

    static void mapOf(int32_t width, int32_t height) {
        mapInfo = MapInfo{
            .mapNumber = 0, .originX = 0, .originY = 0, .width = width, .height = height, .weather = 0};
        clearMapLayers();
    }
    // Gives the cells x0..x1, y0..y1 a zone number.
    static void paintZone(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t zone) {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                uint32_t& flags = mapGrid.cellFlags[cellIndex(x, y)];
                flags = (flags & ~CELL_ZONE_MASK) | (zone << CELL_ZONE_SHIFT);
            }
    }
    static int32_t zoneAt(int32_t x, int32_t y) {
        return static_cast<int32_t>((mapGrid.cellFlags[cellIndex(x, y)] & CELL_ZONE_MASK) >> CELL_ZONE_SHIFT);
    }
    static void blockCells(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                mapGrid.cellFlags[cellIndex(x, y)] |= CELL_BLOCKED_QUARTERS;
    }
    // A crater in quarter 0 of a cell of landing ground.
    static void craterAt(int32_t x, int32_t y) { mapGrid.cellMarks[cellIndex(x, y)] = 1u << 0; }

    // A registered unit standing on a cell, at the head of the cell's chain.
    ZoneUnit& unitAt(int32_t x, int32_t y, uint8_t squad, const UnitDesc& desc) {
        Unit* unit = createUnit(&desc, 0);
        EXPECT_NE(unit, nullptr);
        unit->cellX = static_cast<int16_t>(x);
        unit->cellY = static_cast<int16_t>(y);
        unit->enterCell(x, y);
        unit->squad = squad;
        return *static_cast<ZoneUnit*>(unit);
    }
    // Gives a unit a current order and one queued order.
    static void busy(Unit& unit) {
        unit.order = ORDER_MOVE;
        EXPECT_NE(unit.queueOrder(ORDER_ATTACK_GROUND, packOrderPoint(100, 100), 0), ORDER_NODE_NONE);
    }
    static std::vector<OrderQueueNode> queued(const Unit& unit) {
        std::vector<OrderQueueNode> nodes;
        for (uint16_t i = unit.orderQueue; i != ORDER_NODE_NONE; i = g_orderPool.node(i)->next)
            nodes.push_back(*g_orderPool.node(i));
        return nodes;
    }

    ZoneUnitDesc plainDesc_{"tank"};
    ZoneUnitDesc hugeDesc_{"train"};
    uint32_t savedRandom_ = 0;
    std::array<EntryPoint, ENTRY_POINT_COUNT> savedEntries_{};
};

TEST_F(ZoneTest, BoundsAreTheExtentCountAndMeanCellOfTheZonesPlayableCells) {
    paintZone(6, 5, 9, 6, 7);     // 8 cells
    paintZone(20, 12, 20, 12, 7); // 1 more, far off
    paintZone(0, 0, 3, 29, 7);    // border columns: never counted
    paintZone(36, 0, 39, 29, 7);
    computeZoneBounds();
    const MapZone& zone = g_mapZones[7];
    EXPECT_EQ(zone.present, 1);
    EXPECT_EQ(zone.x0, 6);
    EXPECT_EQ(zone.y0, 5);
    EXPECT_EQ(zone.x1, 20);
    EXPECT_EQ(zone.y1, 12);
    EXPECT_EQ(zone.cellCount, 9);
    // Columns (6+7+8+9) * 2 + 20 = 80, rows 5 * 4 + 6 * 4 + 12 = 56, over 9 cells.
    EXPECT_EQ(zone.centreX, 80 / 9);
    EXPECT_EQ(zone.centreY, 56 / 9);
}

TEST_F(ZoneTest, AnAbsentZoneHasAnAllZeroBoxAndTheMapCentreAndZoneZeroIsTheMargin) {
    paintZone(10, 10, 12, 12, 3);
    g_mapZones[5].present = 1; // stale values of a previous mission go
    g_mapZones[5].x1 = 30;
    g_mapZones[5].cellCount = 4;
    g_mapZones[5].stats[2] = 9;
    computeZoneBounds();
    for (const int32_t number : {5, 63, 64}) {
        const MapZone& zone = g_mapZones[number];
        SCOPED_TRACE(number);
        EXPECT_EQ(zone.present, 0);
        EXPECT_EQ(zone.x0, 0);
        EXPECT_EQ(zone.y0, 0);
        EXPECT_EQ(zone.x1, 0);
        EXPECT_EQ(zone.y1, 0);
        EXPECT_EQ(zone.cellCount, 0);
        EXPECT_EQ(zone.stats[2], 0);
        EXPECT_EQ(zone.centreX, 20);
        EXPECT_EQ(zone.centreY, 15);
    }
    const MapZone& whole = g_mapZones[0];
    EXPECT_EQ(whole.present, 1);
    EXPECT_EQ(whole.x0, 4);
    EXPECT_EQ(whole.y0, 4);
    EXPECT_EQ(whole.x1, 35);
    EXPECT_EQ(whole.y1, 25);
    EXPECT_EQ(whole.centreX, 20);
    EXPECT_EQ(whole.centreY, 15);
    EXPECT_EQ(whole.cellCount, 0); // zone 0's cells are not counted
}

TEST_F(ZoneTest, NumbersAbove64NameNoZoneInAnyQuery) {
    paintZone(10, 10, 12, 12, 3);
    craterAt(11, 11);
    computeZoneBounds();
    EXPECT_NE(mapZone(64), nullptr);
    EXPECT_EQ(mapZone(-1), nullptr);
    for (int32_t number = 65; number <= 255; ++number)
        EXPECT_EQ(mapZone(number), nullptr) << number;

    int32_t x = -1;
    int32_t y = -1;
    const uint32_t before = syncRandom;
    for (const ZonePair pair : {ZonePair{65, 200}, ZonePair{255, 64}}) {
        EXPECT_FALSE(randomCellInZonePair(pair, x, y));
        EXPECT_FALSE(randomCellInZones(pair, x, y, 0, &plainDesc_));
        EXPECT_FALSE(randomPlaceableCellInZones(pair, x, y, 0, &plainDesc_));
        EXPECT_FALSE(firstCraterInZonePair(pair, x, y));
    }
    EXPECT_EQ(syncRandom, before); // nothing drawn for a pair of no zones

    // Paired with a real zone, the number only ever misses.
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(randomCellInZonePair({3, 131}, x, y));
        EXPECT_EQ(zoneAt(x, y), 3);
    }
    ASSERT_TRUE(firstCraterInZonePair({3, 195}, x, y));
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 11);
}

TEST_F(ZoneTest, APairOfAPresentAndAnAbsentZoneYieldsOnlyCellsOfThePresentOne) {
    paintZone(8, 6, 12, 9, 4);
    paintZone(10, 7, 11, 8, 6); // a hole of another zone inside zone 4's box
    computeZoneBounds();
    for (const ZonePair pair : {ZonePair{4, 9}, ZonePair{9, 4}}) {
        std::set<std::pair<int32_t, int32_t>> seen;
        for (int i = 0; i < 600; ++i) {
            int32_t x = 0;
            int32_t y = 0;
            ASSERT_TRUE(randomCellInZonePair(pair, x, y));
            ASSERT_EQ(zoneAt(x, y), 4) << x << "," << y;
            seen.insert({x, y});
        }
        EXPECT_EQ(seen.size(), 16u); // every cell of zone 4 comes up
    }
}

TEST_F(ZoneTest, APairOfTwoAbsentZonesFindsNothingAndDrawsNothing) {
    paintZone(8, 6, 12, 9, 4);
    computeZoneBounds();
    const uint32_t before = syncRandom;
    int32_t x = 0;
    int32_t y = 0;
    EXPECT_FALSE(randomCellInZonePair({9, 12}, x, y));
    EXPECT_FALSE(randomCellInZones({9, 12}, x, y, 0, &plainDesc_));
    EXPECT_FALSE(randomPlaceableCellInZones({9, 12}, x, y, 0, &plainDesc_));
    EXPECT_EQ(syncRandom, before);
}

TEST_F(ZoneTest, TheDrawBoundEndsAPairWhoseBoxesHoldAlmostNoZoneCells) {
    mapOf(512, 512);
    paintZone(4, 4, 4, 4, 5); // two cells at far corners: 2 in 254016 cells of the box
    paintZone(507, 507, 507, 507, 5);
    computeZoneBounds();
    ASSERT_EQ(g_mapZones[5].cellCount, 2);
    const uint32_t before = syncRandom;
    int32_t x = 0;
    int32_t y = 0;
    EXPECT_FALSE(randomCellInZonePair({5, 5}, x, y));
    // The zone bit, then two draws for every candidate up to the bound.
    EXPECT_EQ(syncRandom, advance(before, 1 + 2 * ZONE_PAIR_CANDIDATES));
    // The same bound ends the inner draw of the placement searches, which then answer no.
    EXPECT_FALSE(randomCellInZones({5, 5}, x, y, 0, &plainDesc_));
}

TEST_F(ZoneTest, PlacementSearchesStopAfterTheirNumberOfZoneAcceptedCandidates) {
    struct Case {
        int32_t firstCells, secondCells;
        bool placeable; // randomPlaceableCellInZones, else randomCellInZones
        int32_t tries;
    };
    const Case cases[] = {
        {10, 5, true, 2},   // 15 / 8 + 1
        {16, 8, true, 4},   // 24 / 8 + 1
        {3, 4, true, 1},    // 7 / 8 + 1
        {10, 5, false, 30}, // 2 * 15
        {1, 1, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.firstCells << " + " << c.secondCells << (c.placeable ? " /8" : " x2"));
        mapOf(40, 30);
        // Each zone fills its one-row box, so every candidate is accepted by zone at the first draw;
        // every cell is blocked, so no candidate stands.
        paintZone(5, 5, 5 + c.firstCells - 1, 5, 1);
        paintZone(5, 7, 5 + c.secondCells - 1, 7, 2);
        blockCells(4, 4, 35, 25);
        computeZoneBounds();
        const uint32_t before = syncRandom;
        int32_t x = 0;
        int32_t y = 0;
        const bool found = c.placeable ? randomPlaceableCellInZones({1, 2}, x, y, 0, &plainDesc_)
                                       : randomCellInZones({1, 2}, x, y, 0, &plainDesc_);
        EXPECT_FALSE(found);
        // One zone bit for the whole search, then one x, y pair per try.
        EXPECT_EQ(syncRandom, advance(before, 1 + 2 * c.tries));
    }
}

// The zone to start with is drawn once: a candidate that the zone accepts and the terrain refuses is
// followed by one of the same zone. With the first zone all blocked and the second all open, the
// search finds a cell exactly when the first draw picks the second zone.
TEST_F(ZoneTest, APlacementSearchKeepsTheZoneItDrewFirst) {
    mapOf(40, 30);
    paintZone(5, 5, 14, 5, 1);
    paintZone(5, 7, 14, 7, 2);
    blockCells(5, 5, 14, 5);
    computeZoneBounds();
    const int32_t tries = 2 * (10 + 10);
    int32_t searchesOfEachZone[2] = {};
    for (uint32_t seed = 1; seed <= 64; ++seed) {
        SCOPED_TRACE(seed);
        syncRandom = seed;
        const bool secondFirst = ((advance(seed, 1) >> 16) & 1) != 0;
        ++searchesOfEachZone[secondFirst ? 1 : 0];
        int32_t x = 0;
        int32_t y = 0;
        const bool found = randomCellInZones({1, 2}, x, y, 0, &plainDesc_);
        EXPECT_EQ(found, secondFirst);
        if (secondFirst) {
            EXPECT_EQ(y, 7);
            EXPECT_EQ(syncRandom, advance(seed, 3));
        } else {
            EXPECT_EQ(syncRandom, advance(seed, 1 + 2 * tries));
        }
    }
    EXPECT_GT(searchesOfEachZone[0], 0);
    EXPECT_GT(searchesOfEachZone[1], 0);
}

TEST_F(ZoneTest, PlacementSearchesAnswerOnlyCellsTheTerrainTakes) {
    paintZone(10, 10, 11, 11, 2);
    blockCells(10, 10, 11, 11);
    mapGrid.cellFlags[cellIndex(11, 10)] &= ~CELL_BLOCKED_QUARTERS;
    computeZoneBounds();
    int found = 0;
    for (int i = 0; i < 50; ++i) {
        int32_t x = 0;
        int32_t y = 0;
        if (randomCellInZones({2, 2}, x, y, 0, &plainDesc_)) {
            ++found;
            EXPECT_EQ(x, 11);
            EXPECT_EQ(y, 10);
        }
        if (randomPlaceableCellInZones({2, 2}, x, y, 0, &plainDesc_)) {
            ++found;
            EXPECT_EQ(x, 11);
            EXPECT_EQ(y, 10);
        }
    }
    EXPECT_GT(found, 0);
    int32_t x = 0;
    int32_t y = 0;
    EXPECT_FALSE(randomCellInZones({2, 2}, x, y, 0, nullptr)); // no description stands anywhere
}

TEST_F(ZoneTest, ZoneZeroCountsNoCellsSoTheSearchWithoutAPlacementLimitGivesUpAtOnce) {
    computeZoneBounds();
    const uint32_t before = syncRandom;
    int32_t x = 0;
    int32_t y = 0;
    EXPECT_FALSE(randomCellInZones({0, 0}, x, y, 0, &plainDesc_));
    EXPECT_EQ(syncRandom, before);
    // The pair search itself draws over the whole playable map.
    ASSERT_TRUE(randomCellInZonePair({0, 0}, x, y));
    EXPECT_TRUE(isInsideMargin(x, y));
    ASSERT_TRUE(randomPlaceableCellInZones({0, 0}, x, y, 0, &plainDesc_));
    EXPECT_TRUE(isInsideMargin(x, y));
}

TEST_F(ZoneTest, FirstCraterLooksAtThePairsSecondZoneFirstColumnByColumn) {
    paintZone(5, 5, 9, 9, 1);
    paintZone(12, 5, 16, 12, 2);
    paintZone(13, 6, 13, 6, 3); // inside zone 2's box, another zone
    craterAt(6, 6);
    craterAt(13, 6);
    craterAt(14, 11);
    craterAt(15, 5);
    computeZoneBounds();
    struct Case {
        ZonePair pair;
        bool found;
        int32_t x, y;
    };
    const Case cases[] = {
        {{1, 2}, true, 14, 11}, // column 14 comes before column 15; (13, 6) is zone 3's
        {{2, 1}, true, 6, 6},
        {{1, 9}, true, 6, 6}, // an absent second zone is passed over
        {{9, 8}, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.pair.first} << "," << int{c.pair.second});
        int32_t x = -1;
        int32_t y = -1;
        EXPECT_EQ(firstCraterInZonePair(c.pair, x, y), c.found);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    // A crater on no-landing ground does not count.
    mapGrid.cellMarks[cellIndex(14, 11)] |= MARK_NO_LANDING;
    mapGrid.cellMarks[cellIndex(15, 5)] |= MARK_NO_LANDING;
    int32_t x = -1;
    int32_t y = -1;
    ASSERT_TRUE(firstCraterInZonePair({1, 2}, x, y));
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 6);
}

// Census counts of the test: players by zone.
std::array<std::array<int32_t, MAP_ZONE_COUNT>, PLAYER_COUNT> g_census{};
std::vector<int32_t> g_censusZones;

int32_t testCensus(uint32_t player, int32_t zone) {
    g_censusZones.push_back(zone);
    return g_census.at(player).at(static_cast<size_t>(zone));
}

TEST_F(ZoneTest, SideTestAsksTheCensusForAlliesOrEnemiesInEitherZone) {
    constexpr int32_t ALLY = 2;
    constexpr int32_t ENEMY = 4;
    playerFriendMask[1] = (1u << 1) | (1u << 3) | (1u << 12);
    playerEnemyMask[1] = (1u << 5) | (1u << 12);
    struct Case {
        const char* name;
        uint32_t countPlayer;
        int32_t countZone;
        int32_t mode;
        int32_t answer;
    };
    const Case cases[] = {
        {"ally in the first zone", 3, 7, ALLY, 1},
        {"ally in the second zone", 1, 9, ALLY | ENEMY, 1},
        {"only a stranger there", 4, 7, ALLY, 0},
        {"ally elsewhere", 3, 8, ALLY, 0},
        {"nobody's units are not counted", 12, 7, ALLY, 0},
        {"enemy in the second zone", 5, 9, ENEMY, 0},
        {"enemy elsewhere", 5, 10, ENEMY, 1},
        {"ally present, enemy test", 3, 7, ENEMY, 1},
        {"neither bit asked", 5, 7, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_census = {};
        g_census[c.countPlayer][static_cast<size_t>(c.countZone)] = 1;
        EXPECT_EQ(zoneSideTestVia(testCensus, {7, 9}, c.mode, 1, ALLY, ENEMY), c.answer);
    }
}

TEST_F(ZoneTest, SideTestCountsNothingInNumbersAbove64AndKnowsNoStrangePlayer) {
    playerFriendMask[0] = 0xFFF;
    playerEnemyMask[0] = 0xFFF;
    g_census = {};
    g_census[2][64] = 3;
    g_censusZones.clear();
    EXPECT_EQ(zoneSideTestVia(testCensus, {200, 65}, 2, 0, 2, 4), 0);
    EXPECT_EQ(zoneSideTestVia(testCensus, {200, 65}, 4, 0, 2, 4), 1);
    EXPECT_TRUE(g_censusZones.empty());
    EXPECT_EQ(zoneSideTestVia(testCensus, {200, 64}, 2, 0, 2, 4), 1);
    for (const int32_t zone : g_censusZones)
        EXPECT_LE(zone, 64);
    // Players outside the table have neither allies nor enemies.
    EXPECT_EQ(zoneSideTestVia(testCensus, {64, 64}, 2, 13, 2, 4), 0);
    EXPECT_EQ(zoneSideTestVia(testCensus, {64, 64}, 4, 200, 2, 4), 1);
}

TEST_F(ZoneTest, ReassigningASquadChangesOnlyItsUnitsOnTheZonesCells) {
    paintZone(10, 10, 14, 14, 6);
    paintZone(12, 12, 12, 12, 8); // inside the box, another zone
    computeZoneBounds();
    ZoneUnit& insideA = unitAt(10, 10, 3, plainDesc_);
    ZoneUnit& insideB = unitAt(10, 10, 3, plainDesc_); // second on the same cell
    ZoneUnit& otherSquad = unitAt(14, 14, 4, plainDesc_);
    ZoneUnit& hole = unitAt(12, 12, 3, plainDesc_);
    ZoneUnit& outside = unitAt(20, 20, 3, plainDesc_);
    for (Unit* unit :
         {static_cast<Unit*>(&insideA), static_cast<Unit*>(&insideB), static_cast<Unit*>(&otherSquad),
          static_cast<Unit*>(&hole), static_cast<Unit*>(&outside)})
        busy(*unit);

    g_mapZones[6].reassignSquad(3, 9);
    for (ZoneUnit* unit : {&insideA, &insideB}) {
        EXPECT_EQ(unit->squad, 9);
        EXPECT_EQ(unit->order, ORDER_STOP);
        EXPECT_TRUE(queued(*unit).empty());
    }
    for (ZoneUnit* unit : {&otherSquad, &hole, &outside}) {
        EXPECT_NE(unit->squad, 9);
        EXPECT_EQ(unit->order, ORDER_MOVE);
        EXPECT_EQ(queued(*unit).size(), 1u);
    }
    EXPECT_EQ(hole.squad, 3);
    EXPECT_EQ(outside.squad, 3);

    // An absent zone changes nobody, even where its all-zero box would reach.
    busy(insideA);
    g_mapZones[30].reassignSquad(9, 1);
    EXPECT_EQ(insideA.squad, 9);
    EXPECT_EQ(queued(insideA).size(), 1u);
}

class ZoneOrderTest : public ZoneTest {
  protected:
    ZoneOrderTest() {
        paintZone(10, 10, 13, 13, 6);
        paintZone(12, 10, 12, 10, 7);
        computeZoneBounds();
        // An entry point along the left edge, cells down column 4 from row 8.
        EntryPoint& edge = g_entryPoints[ENTRY];
        edge = EntryPoint{};
        edge.x0 = 3;
        edge.y0 = 8;
        edge.width = 12;
        edge.x1 = 10;
        edge.y1 = 8;
    }
    static constexpr int32_t ENTRY = 5;
};

TEST_F(ZoneOrderTest, UnitsOfTheZoneAreSentToLeaveThroughTheEntryPoint) {
    std::vector<ZoneUnit*> movers;
    for (int32_t i = 0; i < 6; ++i)
        movers.push_back(&unitAt(10 + i % 2, 11 + i / 2, 0, plainDesc_));
    ZoneUnit& train = unitAt(13, 13, 0, hugeDesc_);
    ZoneUnit& stuck = unitAt(11, 11, 0, plainDesc_);
    stuck.canMoveThere = false;
    ZoneUnit& leaving = unitAt(10, 10, 0, plainDesc_);
    leaving.order = ORDER_EXIT_MAP;
    EXPECT_NE(leaving.queueOrder(ORDER_MOVE, packOrderPoint(1, 1), 0), ORDER_NODE_NONE);
    ZoneUnit& hole = unitAt(12, 10, 0, plainDesc_);
    ZoneUnit& outside = unitAt(20, 20, 0, plainDesc_);
    for (ZoneUnit* unit : movers)
        busy(*unit);
    busy(train);
    busy(stuck);
    busy(hole);
    busy(outside);

    int32_t startX = 0;
    int32_t startY = 0;
    g_entryPoints[ENTRY].randomCell(startX, startY, 0);
    g_mapZones[6].orderUnitsToEntryPoint(ENTRY);

    // Sent: the current order stopped, the only queued order the exit to a cell of the entry point,
    // marked with the unit itself; the move test asked at that pixel.
    std::set<int32_t> rows;
    auto expectSent = [&](ZoneUnit& unit, bool spread) {
        EXPECT_EQ(unit.order, ORDER_STOP);
        const std::vector<OrderQueueNode> nodes = queued(unit);
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes[0].order, ORDER_EXIT_MAP);
        EXPECT_EQ(nodes[0].argument2, unitHandle(&unit).value);
        const int32_t px = orderPointX(nodes[0].argument1);
        const int32_t py = orderPointY(nodes[0].argument1);
        EXPECT_EQ(px % MAP_CELL_PIXELS, 0);
        EXPECT_EQ(py % MAP_CELL_PIXELS, 0);
        EXPECT_EQ(px / MAP_CELL_PIXELS, startX); // the line runs down one column
        if (spread) {
            EXPECT_GE(py / MAP_CELL_PIXELS, startY);
            EXPECT_LT(py / MAP_CELL_PIXELS, startY + 12);
        } else {
            EXPECT_EQ(py / MAP_CELL_PIXELS, startY);
        }
        rows.insert(py / MAP_CELL_PIXELS);
        ASSERT_FALSE(unit.asked.empty());
        EXPECT_EQ(unit.asked.back().action, ACTION_MOVE);
        EXPECT_EQ(unit.asked.back().x, px);
        EXPECT_EQ(unit.asked.back().y, py);
        EXPECT_EQ(unit.asked.back().target, ActionTarget{});
    };
    for (ZoneUnit* unit : movers)
        expectSent(*unit, true);
    EXPECT_GT(rows.size(), 1u); // the ordinary units spread along the line
    expectSent(train, false);

    // Left alone: one that cannot move there, one already leaving, those off the zone's cells.
    EXPECT_EQ(stuck.order, ORDER_MOVE);
    EXPECT_EQ(queued(stuck).size(), 1u);
    EXPECT_EQ(queued(stuck)[0].order, ORDER_ATTACK_GROUND);
    EXPECT_EQ(leaving.order, ORDER_EXIT_MAP);
    ASSERT_EQ(queued(leaving).size(), 1u);
    EXPECT_EQ(queued(leaving)[0].order, ORDER_MOVE);
    for (ZoneUnit* unit : {&hole, &outside}) {
        EXPECT_EQ(unit->order, ORDER_MOVE);
        EXPECT_EQ(queued(*unit).size(), 1u);
        EXPECT_TRUE(unit->asked.empty());
    }
}

TEST_F(ZoneOrderTest, NoUnitIsSentForAnAbsentZoneOrAnEntryPointOffTheMap) {
    ZoneUnit& unit = unitAt(10, 10, 0, plainDesc_);
    busy(unit);
    const std::function<void()> calls[] = {
        [] { g_mapZones[30].orderUnitsToEntryPoint(ENTRY); },
        [] { g_mapZones[6].orderUnitsToEntryPoint(-1); },
        [] { g_mapZones[6].orderUnitsToEntryPoint(ENTRY_POINT_COUNT); },
        [] {
            g_entryPoints[ENTRY].x0 = 40; // one past the last column
            g_mapZones[6].orderUnitsToEntryPoint(ENTRY);
        },
        [] {
            g_entryPoints[ENTRY].x0 = 3;
            g_entryPoints[ENTRY].y0 = -1;
            g_mapZones[6].orderUnitsToEntryPoint(ENTRY);
        },
    };
    for (const auto& call : calls) {
        call();
        EXPECT_EQ(unit.order, ORDER_MOVE);
        EXPECT_EQ(queued(unit).size(), 1u);
        EXPECT_TRUE(unit.asked.empty());
    }
}

} // namespace
