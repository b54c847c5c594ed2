/*
 * Checks the map queries on a 16 by 16 grid: units by square, rectangle and screen box,
 * crushability, sight blocking, ponton sites and craters. Units are put on cells by id, and the
 * query variants that take a lookup function turn those ids back into units through the test's own
 * table. Results come back as a chain through nextInList, so the expected order of ids also fixes
 * the order in which cells are visited. The cell queries read flags and marks that the tests write
 * straight into the grid layers.
 */
#include "game/units/units.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_queries.h"
#include "game/world/map/map_queries_local.h"
#include "tests/game/world/map/map_fixture.h"

#include <map>
#include <utility>

namespace {

// Units of the test, found by id as the registry will find them.
std::map<uint16_t, Unit*> g_units;

Unit* testUnitById(uint16_t id) {
    auto it = g_units.find(id);
    return it == g_units.end() ? nullptr : it->second;
}

class MapQueryTest : public MapTest {
  protected:
    MapQueryTest() {
        mapInfo.width = 16;
        mapInfo.height = 16;
        clearMapLayers();
        turretDesc_.classFlags |= uint64_t{1} << 20;
        solidDesc_.canBeCrushed = 0;
        softDesc_.canBeCrushed = 1;
    }
    ~MapQueryTest() override { g_units.clear(); }

    // Registers a unit on a cell, behind those already there.
    Unit& place(Unit& unit, uint16_t id, const UnitDesc& desc, int32_t x, int32_t y) {
        unit.id = id;
        unit.desc = &desc;
        g_units[id] = &unit;
        // A cell holds only the id of its first unit, with 0 for an empty cell, so test ids start
        // at 1. Later units hang on that one through nextInCell, which must still be null in the
        // unit being placed.
        uint16_t& head = mapGrid.cellUnits[cellIndex(x, y)];
        if (head == 0) {
            head = id;
        } else {
            Unit* last = g_units[head];
            while (last->nextInCell != nullptr)
                last = last->nextInCell;
            last->nextInCell = &unit;
        }
        return unit;
    }

    static std::vector<uint16_t> idsOf(Unit* list) {
        std::vector<uint16_t> ids;
        // Query results use nextInList, a separate link from the nextInCell chain that keeps units
        // on their cell.
        for (Unit* unit = list; unit != nullptr; unit = unit->nextInList)
            ids.push_back(unit->id);
        return ids;
    }

    UnitDesc tankDesc_{"tank"};
    UnitDesc turretDesc_{"turret"};
    UnitDesc solidDesc_{"bunker"};
    UnitDesc softDesc_{"sold"};
    Unit a_, b_, c_, d_, e_;
};

// The square reaches size / 2 cells, rounded down, to each side of the centre. Size 4 therefore
// reaches 2 and covers 8 to 12, five cells wide, just as size 5 would.
TEST_F(MapQueryTest, SquareOfSizeThreeCoversNineToElevenAndSizeFourEightToTwelve) {
    EXPECT_EQ(squareRect(10, 10, 3), (CellRect{9, 9, 11, 11}));
    EXPECT_EQ(squareRect(10, 10, 4), (CellRect{8, 8, 12, 12}));
    EXPECT_EQ(squareRect(10, 10, 1), (CellRect{10, 10, 10, 10}));
    EXPECT_EQ(squareRect(7, 3, 5), (CellRect{5, 1, 9, 5}));
}

TEST_F(MapQueryTest, WithoutAUnitRegistryTheRegisteredIdsFindNoUnits) {
    mapGrid.cellUnits[cellIndex(10, 10)] = 1025;
    EXPECT_EQ(unitsInSquare(10, 10, 3, false), nullptr);
    EXPECT_EQ(unitsInRect(0, 0, 15, 15, true), nullptr);
    EXPECT_EQ(unitsInScreenRect(-1000, 0, 1000, 1000), nullptr);
    EXPECT_FALSE(cellHasUncrushableUnit(10, 10));
}

TEST_F(MapQueryTest, UnitsOfARectangleArePushedCellByCellRowByRowInChainOrder) {
    place(a_, 1, tankDesc_, 2, 2);
    place(b_, 2, tankDesc_, 2, 2); // behind a on the same cell
    place(c_, 3, tankDesc_, 3, 2);
    place(d_, 4, tankDesc_, 2, 3);
    place(e_, 5, tankDesc_, 4, 2); // outside the rectangle
    // Visited a, b, c, d; each pushed at the head.
    EXPECT_EQ(idsOf(unitsInRectVia(testUnitById, {2, 2, 3, 3}, false)), (std::vector<uint16_t>{4, 3, 2, 1}));
}

TEST_F(MapQueryTest, TurretsAreLeftOutOnlyWhenAsked) {
    place(a_, 1, tankDesc_, 5, 5);
    place(b_, 2, turretDesc_, 5, 5);
    place(c_, 3, tankDesc_, 6, 6);
    EXPECT_EQ(idsOf(unitsInRectVia(testUnitById, squareRect(5, 5, 3), true)), (std::vector<uint16_t>{3, 1}));
    EXPECT_EQ(idsOf(unitsInRectVia(testUnitById, squareRect(5, 5, 3), false)),
              (std::vector<uint16_t>{3, 2, 1}));
}

TEST_F(MapQueryTest, RectanglesAreClippedToTheMap) {
    place(a_, 1, tankDesc_, 0, 0);
    place(b_, 2, tankDesc_, 15, 15);
    // A cell past the map's width that still has an id must not be read.
    mapGrid.cellUnits[cellIndex(16, 15)] = 3;
    // The id is registered with a real unit, so a read past the width would show up as a 3 in the
    // result instead of being dropped as unknown.
    g_units[3] = &c_;
    c_.id = 3;
    c_.desc = &tankDesc_;
    EXPECT_EQ(idsOf(unitsInRectVia(testUnitById, {-5, -5, 40, 40}, false)), (std::vector<uint16_t>{2, 1}));
    // This rectangle starts one column past the last one, 15, so clipping leaves nothing of it.
    EXPECT_EQ(unitsInRectVia(testUnitById, {16, 0, 20, 15}, false), nullptr);
}

TEST_F(MapQueryTest, BoxSelectionTakesPlayableCellsBackwardSoTheListRunsForward) {
    // The "one column forward" rectangle: cells (8,6), (7,7), (7,6), (7,5), (6,6), (6,5) backward.
    place(a_, 1, tankDesc_, 8, 6);
    place(b_, 2, turretDesc_, 7, 5); // turrets are selected too
    place(c_, 3, tankDesc_, 6, 5);
    EXPECT_EQ(idsOf(unitsInScreenRectVia(testUnitById, 0, 200, 40, 232)), (std::vector<uint16_t>{3, 2, 1}));
}

TEST_F(MapQueryTest, BoxSelectionSkipsTheBorderRings) {
    // Four columns on each side are border, so width 11 leaves 4 to 6. Column 8 was selected at
    // width 16 but is now border, and only the unit in column 6 remains.
    mapInfo.width = 11; // playable columns 4..6
    place(a_, 1, tankDesc_, 8, 6);
    place(b_, 2, tankDesc_, 6, 6);
    EXPECT_EQ(idsOf(unitsInScreenRectVia(testUnitById, 0, 200, 40, 232)), (std::vector<uint16_t>{2}));
}

TEST_F(MapQueryTest, AnUncrushableUnitAnywhereInTheCellsChainCounts) {
    place(a_, 1, softDesc_, 5, 5);
    place(b_, 2, solidDesc_, 5, 5);
    place(c_, 3, softDesc_, 6, 5);
    EXPECT_TRUE(cellHasUncrushableUnitVia(testUnitById, 5, 5));
    EXPECT_FALSE(cellHasUncrushableUnitVia(testUnitById, 6, 5));
    EXPECT_FALSE(cellHasUncrushableUnitVia(testUnitById, 7, 5));
    EXPECT_FALSE(cellHasUncrushableUnitVia(testUnitById, -1, 5));
}

TEST_F(MapQueryTest, SightBlockingChangesOnlyPlayableCells) {
    setSightBlocking(5, 5, true);
    EXPECT_EQ(flagsAt(5, 5), CELL_BLOCKS_SIGHT);
    setSightBlocking(5, 5, false);
    EXPECT_EQ(flagsAt(5, 5), 0u);
    // Written straight into the layer, because setSightBlocking leaves border cells alone. The
    // flag has to survive the attempt to clear it.
    mapGrid.cellFlags[cellIndex(3, 5)] = CELL_BLOCKS_SIGHT;
    setSightBlocking(3, 5, false);
    setSightBlocking(12, 5, true);
    EXPECT_EQ(flagsAt(3, 5), CELL_BLOCKS_SIGHT);
    EXPECT_EQ(flagsAt(12, 5), 0u);
}

// The site kind is a number that starts at bit 16 of the flags, and 0 there means no site. Kinds 1
// and 6 are the two ends of the accepted range.
TEST_F(MapQueryTest, PontonSitesAreKindsOneToSixOnPlayableCells) {
    mapGrid.cellFlags[cellIndex(5, 5)] = 1u << 16;
    mapGrid.cellFlags[cellIndex(6, 5)] = 6u << 16;
    mapGrid.cellFlags[cellIndex(7, 5)] = CELL_PONTON_BUILT | CELL_MINE; // no site bits
    mapGrid.cellFlags[cellIndex(2, 5)] = 3u << 16;                      // border
    EXPECT_TRUE(isPontonSite(5, 5));
    EXPECT_TRUE(isPontonSite(6, 5));
    EXPECT_FALSE(isPontonSite(7, 5));
    EXPECT_FALSE(isPontonSite(2, 5));
    EXPECT_FALSE(isPontonSite(5, 40));
}

// The low four bits of the marks are crater quarters, and 0x40 forbids landing and overrules them:
// 0x4F has all four quarters set and still counts as no crater.
TEST_F(MapQueryTest, CratersOnGroundMarkedNoLandingDoNotCount) {
    struct Case {
        uint8_t marks;
        bool crater;
    };
    const Case cases[] = {
        {0x00, false}, {0x01, true},  {0x08, true},  {0x30, false}, // mine kind bits are no crater
        {0x41, false}, {0x4F, false}, {0x40, false},
    };
    for (const Case& c : cases) {
        mapGrid.cellMarks[cellIndex(5, 5)] = c.marks;
        EXPECT_EQ(hasCrater(5, 5), c.crater) << int{c.marks};
    }
    mapGrid.cellMarks[cellIndex(16, 5)] = 0x01; // past the map's width
    EXPECT_FALSE(hasCrater(16, 5));
    EXPECT_FALSE(hasCrater(-1, 5));
}

// A cell is 32 pixels wide, so the centres of its quarters lie at 8 and 24. Bits 0x01 to 0x08
// stand for upper left, upper right, lower left and lower right, and the lowest set bit wins: 0x0C
// gives the lower left, (8, 24). For cell (3, 7) that is pixel (104, 248).
TEST_F(MapQueryTest, CraterPixelIsTheCentreOfTheFirstCraterQuarter) {
    struct Case {
        uint8_t marks;
        int32_t dx, dy;
    };
    const Case cases[] = {
        {0x00, 0, 0},   {0x01, 8, 8},  {0x02, 24, 8}, {0x04, 8, 24},
        {0x08, 24, 24}, {0x0C, 8, 24}, {0x0A, 24, 8}, {0x4F, 8, 8}, // no-landing does not matter here
    };
    for (const Case& c : cases) {
        mapGrid.cellMarks[cellIndex(3, 7)] = c.marks;
        // Both variables go in as cell coordinates and come back as pixels, so they are set afresh
        // for each case.
        int32_t x = 3, y = 7;
        craterPixel(x, y);
        EXPECT_EQ(x, 3 * 32 + c.dx) << int{c.marks};
        EXPECT_EQ(y, 7 * 32 + c.dy) << int{c.marks};
    }
    int32_t x = 20, y = 7; // outside the map: the corner only
    craterPixel(x, y);
    EXPECT_EQ(x, 640);
    EXPECT_EQ(y, 224);
}

} // namespace
