// Airfields: the records of "map_airfields" made by the mission writer of tools/, their parking places
// and rectangles, the area and runway tests that aircraft ask, and the savegame block.
#include "game/world/map/airfields.h"

#include "engine/bytes/byte_reader.h"
#include "engine/file/file_stream.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/game/world/map/map_fixture.h"
#include "tools/mission/entry_point_files.h"

#include <climits>
#include <vector>

namespace {

constexpr int32_t WIDTH = 40; // playable columns 4..35, rows 4..25
constexpr int32_t HEIGHT = 30;
// The origin is nonzero and differs between the axes, so a position that is not shifted, or is
// shifted by the wrong axis, lands on another cell. Cell (10, 10) is written as (110, 210).
constexpr int32_t ORIGIN_X = 100;
constexpr int32_t ORIGIN_Y = 200;
constexpr uint32_t PLAYER = 2;

struct Cell {
    int32_t x, y;
    bool operator==(const Cell&) const = default;
};

// Puts player 2 on a known side, offers one crushable and one uncrushable unit type, and clears
// the airfields and the unit registry afterwards, since those are globals that outlast a test.
class AirfieldTest : public MapTest {
  public: // the damage cases prepare cells through the fixture
    AirfieldTest() {
        savedSideBit_ = playerSideBit[PLAYER];
        // Side 1 is the one whose mine knowledge sits in bit 21 of a cell's flags, which the mine
        // cases rely on.
        playerSideBit[PLAYER] = 1u << 1;
        solid_.canBeCrushed = 0;
        soft_.canBeCrushed = 1;
        resetUnitRegistry();
    }
    ~AirfieldTest() override {
        // Units are created from descriptors that are members of this fixture, so the registry is
        // emptied while those still exist.
        resetUnitRegistry();
        playerSideBit[PLAYER] = savedSideBit_;
        g_airfields = Airfields{};
    }

    static MapFiles mapWith(const std::vector<AirfieldRecord>& records) {
        MapFiles map = namedMap(WIDTH, HEIGHT);
        map.originX = ORIGIN_X;
        map.originY = ORIGIN_Y;
        setMapAirfields(map, records);
        return map;
    }

    // An airfield record in map cells; the writer's positions are absolute.
    static AirfieldRecord airfieldAt(int32_t p0x, int32_t p0y, int32_t d0, int32_t p1x, int32_t p1y,
                                     int32_t d1) {
        AirfieldRecord record;
        // Cell (10, 20) is stored as (110, 220); the load takes the origin off again.
        record.p0x = p0x + ORIGIN_X, record.p0y = p0y + ORIGIN_Y, record.d0 = d0;
        record.p1x = p1x + ORIGIN_X, record.p1y = p1y + ORIGIN_Y, record.d1 = d1;
        // Absolute (0, 0) is cell (-100, -200), which the load drops, so an airfield ends up with
        // only the places a test sets itself.
        for (ParkingRecord& place : record.parking)
            place = {.x = 0, .y = 0, .value = 0}; // absolute (0, 0): far outside the map
        return record;
    }

    // A blank map without airfields, loaded: the grid for the area tests.
    void loadBlankMap() { ASSERT_TRUE(load(mapWith({}))); }

    // Bits are added and none removed, so calls on one cell combine and stay until clearMapLayers.
    static void setFlags(int32_t x, int32_t y, uint32_t bits) { mapGrid.cellFlags[cellIndex(x, y)] |= bits; }
    // Crater quarters on ground where aircraft may land.
    static void setCrater(int32_t x, int32_t y) { mapGrid.cellMarks[cellIndex(x, y)] = MARK_CRATER_QUARTERS; }
    // Enters only the unit's number in the cell. The occupancy layer is left alone, because a unit
    // counts as an obstacle only where that layer is set too, and the cases test both.
    void standUnit(const UnitDesc& desc, int32_t x, int32_t y) {
        Unit* unit = createUnit(&desc, PLAYER);
        ASSERT_NE(unit, nullptr);
        mapGrid.cellUnits[cellIndex(x, y)] = unit->id;
    }

    Bytes saved() {
        FileStream out;
        EXPECT_NE(out.open(path("airfields").c_str(), OPEN_CREATE), 0u);
        EXPECT_TRUE(saveAirfields(out));
        // The file is closed before it is read back, so that the bytes compared are the complete
        // block.
        out.close();
        return readFile("airfields");
    }
    bool restore(const Bytes& bytes) {
        // Uses the same file name as saved(), whose result is already in memory by then and is not
        // affected.
        writeFile("airfields", bytes);
        FileStream in;
        EXPECT_NE(in.open(path("airfields").c_str(), OPEN_READ), 0u);
        return restoreAirfields(in);
    }

    uint8_t savedSideBit_ = 0;
    UnitDesc solid_{"bunker"};
    UnitDesc soft_{"soldier"};
};

std::vector<Cell> placesOf(const Airfield& field) {
    // Reads only the counted places; the entries after parkingCount are not places.
    std::vector<Cell> cells;
    for (int32_t i = 0; i < field.parkingCount; ++i)
        cells.push_back({field.parking[i].x, field.parking[i].y});
    return cells;
}

TEST_F(AirfieldTest, ParkingPlacesOutsideTheMarginAreDroppedAndTheRestCloseUp) {
    AirfieldRecord record = airfieldAt(10, 20, 0, 25, 20, 0);
    // Inside the margin are (10, 10) and the two corners (35, 25) and (4, 4). Four others lie one
    // cell past an edge, and (-90, 5) is far off the map although its absolute position, (10,
    // 205), is positive.
    const Cell places[] = {{10, 10}, {3, 10}, {10, 26}, {35, 25}, {36, 10}, {4, 4}, {10, 3}, {-90, 5}};
    for (size_t i = 0; i < std::size(places); ++i)
        record.parking[i] = {
            .x = places[i].x + ORIGIN_X, .y = places[i].y + ORIGIN_Y, .value = static_cast<int32_t>(i)};
    // The record under test comes second, so its places must not be affected by an airfield before
    // it that has none.
    ASSERT_TRUE(load(mapWith({airfieldAt(0, 0, 0, 0, 0, 0), record})));
    const Airfield& field = g_airfields.records[1];
    EXPECT_EQ(placesOf(field), (std::vector<Cell>{{10, 10}, {35, 25}, {4, 4}}));
    // Each place keeps its own value, and starts free.
    EXPECT_EQ(field.parking[0].value, 0);
    // The place written fourth moves up to slot 1 and brings its value 3 along.
    EXPECT_EQ(field.parking[1].value, 3);
    EXPECT_EQ(field.parking[2].value, 5);
    for (const ParkingPlace& place : field.parking)
        EXPECT_EQ(place.occupant, 0u);
    EXPECT_EQ(field.runwayUsers, 0u);
    // Records whose places all lie off the map have none.
    EXPECT_EQ(g_airfields.records[0].parkingCount, 0);
    EXPECT_EQ(g_airfields.records[15].parkingCount, 0);
}

TEST_F(AirfieldTest, AreaAFollowsTheTouchdownDirectionAndRunwayBTheRunwayWidenedByTwo) {
    struct Case {
        AirfieldRecord record;
        // Both rectangles include their last column and row. Area A runs between p0 and p1 along
        // the axis of d1, on the line of p1; runway B does so along the axis of d0, on the line of
        // p0. Each is then widened by two cells on every side.
        CellRect areaA, runwayB;
        // In pixels, 32 to a cell: the centre of the cell moved 8 pixels back against d1.
        // Direction 0 gives x + 8 and y + 16, direction 3 gives x + 16 and y + 24.
        int32_t touchdownX, touchdownY;
        int32_t d0, d1;
    };
    // In the third case the runway lies on row 10 from column 15 to 30, so B is columns 13 to 32
    // and rows 8 to 12. The touchdown faces along y on column 15 between rows 10 and 12, so A is
    // columns 13 to 17 and rows 8 to 14. In the last case 6 & 3 is 2 and -3 & 3 is 1.
    const Case cases[] = {
        // Along x both ways.
        {airfieldAt(10, 20, 0, 25, 20, 0), {8, 18, 27, 22}, {8, 18, 27, 22}, 25 * 32 + 8, 20 * 32 + 16, 0, 0},
        // Along y, touchdown toward -y.
        {airfieldAt(12, 8, 1, 12, 20, 3), {10, 6, 14, 22}, {10, 6, 14, 22}, 12 * 32 + 16, 20 * 32 + 24, 1, 3},
        // A runway toward -x with a touchdown point off its line, facing +y.
        {airfieldAt(30, 10, 2, 15, 12, 1), {13, 8, 17, 14}, {13, 8, 32, 12}, 15 * 32 + 16, 12 * 32 + 8, 2, 1},
        // Directions beyond 0..3 name the direction of their low two bits.
        {airfieldAt(30, 10, 6, 15, 12, -3),
         {13, 8, 17, 14},
         {13, 8, 32, 12},
         15 * 32 + 16,
         12 * 32 + 8,
         2,
         1},
    };
    std::vector<AirfieldRecord> records;
    for (const Case& c : cases)
        records.push_back(c.record);
    ASSERT_TRUE(load(mapWith(records)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Airfield& field = g_airfields.records[i];
        EXPECT_EQ(field.areaA, cases[i].areaA) << i;
        EXPECT_EQ(field.runwayB, cases[i].runwayB) << i;
        // p0 is kept as a map cell, while p1 is turned into the touchdown pixel.
        EXPECT_EQ(field.p0x, cases[i].record.p0x - ORIGIN_X) << i;
        EXPECT_EQ(field.p0y, cases[i].record.p0y - ORIGIN_Y) << i;
        EXPECT_EQ(field.p1x, cases[i].touchdownX) << i;
        EXPECT_EQ(field.p1y, cases[i].touchdownY) << i;
        EXPECT_EQ(field.d0, cases[i].d0) << i;
        EXPECT_EQ(field.d1, cases[i].d1) << i;
    }
}

TEST_F(AirfieldTest, PointsFarOutsideTheMapLoadWithoutOverflowAndTheirScansSeeOnlyTheMap) {
    AirfieldRecord record;
    // Taking the origin off, widening by two cells and scaling to pixels all leave the range of
    // int32_t for such points.
    record.p0x = INT32_MAX, record.p0y = INT32_MIN, record.d0 = 0;
    record.p1x = INT32_MIN, record.p1y = INT32_MAX, record.d1 = 1;
    record.parking[0] = {.x = INT32_MIN, .y = INT32_MAX, .value = 0};
    ASSERT_TRUE(load(mapWith({record})));
    const Airfield& field = g_airfields.records[0];
    EXPECT_EQ(field.parkingCount, 0);
    // The last cell, (39, 29), lies in the margin but still on the map. The scan over the whole
    // number range has to reach it.
    setFlags(WIDTH - 1, HEIGHT - 1, CELL_BLOCKED_QUARTERS);
    // Whatever the wrapped rectangles hold, a test over them reads map cells only.
    (void)isAreaBlocked(PLAYER, field.areaA);
    (void)isAreaBlocked(PLAYER, field.runwayB);
    (void)field.isRunwayClear(PLAYER, 10, 10);
    EXPECT_EQ(isAreaBlocked(PLAYER, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}), AREA_IMPASSABLE);
    // Column 40 is the first one off the map, so this rectangle and the next, from row 30 on,
    // contain no cells and count as clear.
    EXPECT_EQ(isAreaBlocked(PLAYER, {WIDTH, 0, INT32_MAX, INT32_MAX}), AREA_CLEAR);
    EXPECT_EQ(isAreaBlocked(PLAYER, {INT32_MIN, HEIGHT, INT32_MAX, INT32_MAX}), AREA_CLEAR);
}

TEST_F(AirfieldTest, AMissingOrShortAirfieldsFileFailsTheMapLoad) {
    struct Case {
        ExchangeCut cut;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {ExchangeCut::missing(), {"can't open togame.map_airfields"}},
        {ExchangeCut::firstBytes(16 * 216 - 1), {"togame.map_airfields too short (3455 of 3456 bytes)"}},
        {ExchangeCut::firstBytes(0), {"togame.map_airfields too short (0 of 3456 bytes)"}},
    };
    AirfieldRecord record = airfieldAt(10, 20, 0, 25, 20, 0);
    record.parking[0] = {.x = 10 + ORIGIN_X, .y = 10 + ORIGIN_Y, .value = 0};
    for (const Case& c : cases) {
        // A good map is loaded first in each round, so that the failing load has an airfield to
        // clear away.
        ASSERT_TRUE(load(mapWith({record})));
        ASSERT_EQ(g_airfields.records[0].parkingCount, 1);
        // Drops what the good load may have logged, leaving only the messages of the failing one.
        log_.clear();
        EXPECT_FALSE(load(mapWith({record}), {{"map_airfields", c.cut}}));
        EXPECT_EQ(logged("MAP_LOAD"), c.logged);
        // Nothing of the last map's airfields is left.
        EXPECT_EQ(g_airfields.records[0].parkingCount, 0);
    }
}

TEST_F(AirfieldTest, TheFirstCellThatDecidesGivesTheAnswerRowByRow) {
    loadBlankMap();
    // Each case prepares cells of the rectangle (10, 10) .. (12, 11).
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing and get the fixture as an
        // argument for its members.
        void (*prepare)(AirfieldTest&);
        int32_t answer;
    };
    // The scan goes through columns 10 to 12 of row 10, then of row 11, and stops at the first
    // cell that decides. Player 2 has side bit 1, so a mine counts when bit 21 is set; bits 20 and
    // 23 belong to other sides.
    const Case cases[] = {
        {"nothing", [](AirfieldTest&) {}, AREA_CLEAR},
        {"blocked second cell before a crater",
         [](AirfieldTest&) {
             // One blocked quarter is enough. Column 11 comes before the crater in column 12, so
             // the blocked cell decides.
             setFlags(11, 10, 0x4);
             setCrater(12, 10);
         },
         AREA_IMPASSABLE},
        {"crater first",
         [](AirfieldTest&) {
             setCrater(10, 10);
             setFlags(11, 10, 0x1);
         },
         AREA_OBSTRUCTED},
        {"rows before columns",
         [](AirfieldTest&) {
             // The blocked cell has the smaller column but lies in row 11, so the crater in row 10
             // is met first.
             setFlags(10, 11, 0x1);
             setCrater(12, 10);
         },
         AREA_OBSTRUCTED},
        {"mine known to the player's side", [](AirfieldTest&) { setFlags(11, 11, CELL_MINE | 1u << 21); },
         AREA_OBSTRUCTED},
        {"mine known to other sides",
         [](AirfieldTest&) { setFlags(11, 11, CELL_MINE | 1u << 20 | 1u << 23); }, AREA_CLEAR},
        {"crater on no landing ground",
         [](AirfieldTest&) { mapGrid.cellMarks[cellIndex(11, 11)] = MARK_CRATER_QUARTERS | MARK_NO_LANDING; },
         AREA_CLEAR},
        {"occupied cell with an uncrushable unit",
         [](AirfieldTest& t) {
             t.standUnit(t.solid_, 12, 10);
             mapGrid.cellOccupancy[cellIndex(12, 10)] = 0x00010001;
             // This later blocked cell would turn the answer into AREA_IMPASSABLE if the scan
             // passed over the unit.
             setFlags(10, 11, 0x1);
         },
         AREA_OBSTRUCTED},
        {"uncrushable unit without occupancy", [](AirfieldTest& t) { t.standUnit(t.solid_, 12, 10); },
         AREA_CLEAR},
        {"occupied cell with a crushable unit",
         [](AirfieldTest& t) {
             t.standUnit(t.soft_, 12, 10);
             mapGrid.cellOccupancy[cellIndex(12, 10)] = 0x00010001;
         },
         AREA_CLEAR},
        {"a blocked cell outside the rectangle", [](AirfieldTest&) { setFlags(13, 10, 0xF); }, AREA_CLEAR},
    };
    for (const Case& c : cases) {
        // The cases mark the same few cells, so marks and units of the previous case have to be
        // removed.
        clearMapLayers();
        resetUnitRegistry();
        c.prepare(*this);
        EXPECT_EQ(isAreaBlocked(PLAYER, {10, 10, 12, 11}), c.answer) << c.name;
    }
}

TEST_F(AirfieldTest, TheRunwayTestLooksOnlyBeyondTheCellInTheRunwayDirection) {
    loadBlankMap();
    struct Case {
        int32_t d0;
        CellRect runway;
        Cell blocked, asked;
        int32_t answer;
    };
    // The runway is cut down to the cells past the asked one. For direction 0 and cell (11, 20)
    // columns 12 to 27 are scanned and the block at 12 is found; from (12, 20) the scan starts at
    // 13 and misses it. Direction 2 scans the columns before the cell, 1 the rows after it and 3
    // the rows before it.
    const Case cases[] = {
        {0, {8, 18, 27, 22}, {12, 20}, {12, 20}, AREA_CLEAR},
        {0, {8, 18, 27, 22}, {12, 20}, {11, 20}, AREA_IMPASSABLE},
        {1, {10, 6, 14, 22}, {12, 15}, {12, 15}, AREA_CLEAR},
        {1, {10, 6, 14, 22}, {12, 15}, {12, 14}, AREA_IMPASSABLE},
        {2, {8, 18, 27, 22}, {12, 20}, {12, 20}, AREA_CLEAR},
        {2, {8, 18, 27, 22}, {12, 20}, {13, 20}, AREA_IMPASSABLE},
        {3, {10, 6, 14, 22}, {12, 15}, {12, 15}, AREA_CLEAR},
        {3, {10, 6, 14, 22}, {12, 15}, {12, 16}, AREA_IMPASSABLE},
        // Behind the cell, and beside the runway, nothing counts.
        {0, {8, 18, 27, 22}, {26, 23}, {10, 20}, AREA_CLEAR},
    };
    for (const Case& c : cases) {
        clearMapLayers();
        setFlags(c.blocked.x, c.blocked.y, 0x2);
        // Built by hand without a map load, since the answer needs only the direction and the
        // runway rectangle.
        Airfield field;
        field.d0 = c.d0;
        field.runwayB = c.runway;
        EXPECT_EQ(field.isRunwayClear(PLAYER, c.asked.x, c.asked.y), c.answer)
            << c.d0 << " at " << c.asked.x << "," << c.asked.y;
    }
}

TEST_F(AirfieldTest, AFreeParkingPlaceIsFoundByPointInAreaAOrByIndex) {
    Airfield& full = g_airfields.records[3];
    // Areas 3 and 5 overlap in cells 15 to 20, so a point there belongs to both and a full
    // airfield 3 must hand over to 5.
    full.areaA = {10, 10, 20, 20};
    full.parkingCount = 2;
    full.parking[0].occupant = 1;
    full.parking[1].occupant = 1;
    full.parking[2].occupant = 0; // beyond the count: not a place
    Airfield& later = g_airfields.records[5];
    later.areaA = {15, 15, 25, 25};
    later.parkingCount = 1;
    struct Case {
        int32_t indexOrX, y;
        int32_t airfield;
    };
    // (15, 15) and (20, 20) lie in both areas, (12, 12) only in the full one. (25, 25) is the last
    // cell of area 5 and (26, 25) is just past it.
    const Case byPoint[] = {
        {15, 15, 5}, {20, 20, 5}, {12, 12, AIRFIELD_NONE}, {25, 25, 5}, {26, 25, AIRFIELD_NONE}};
    // With y 0 the first argument is taken as an airfield number. Airfield 0 has no places, and
    // -1, 16 and INT32_MIN must be turned away before they index the 16 records.
    const Case byIndex[] = {{5, 0, 5},
                            {3, 0, AIRFIELD_NONE},
                            {0, 0, AIRFIELD_NONE},
                            {-1, 0, AIRFIELD_NONE},
                            {16, 0, AIRFIELD_NONE},
                            {INT32_MIN, 0, AIRFIELD_NONE}};
    for (const Case& c : byPoint)
        EXPECT_EQ(g_airfields.findFreeParking(c.indexOrX, c.y), c.airfield) << c.indexOrX << "," << c.y;
    for (const Case& c : byIndex)
        EXPECT_EQ(g_airfields.findFreeParking(c.indexOrX, c.y), c.airfield) << c.indexOrX;
    // A place coming free makes the first airfield containing the point the answer.
    full.parking[1].occupant = 0;
    EXPECT_EQ(g_airfields.findFreeParking(15, 15), 3);
    EXPECT_EQ(g_airfields.findFreeParking(3, 0), 3);
    // Now airfield 5 is full too, so neither its number nor (22, 22), a point in its area alone,
    // finds a place.
    later.parking[0].occupant = 2;
    EXPECT_EQ(g_airfields.findFreeParking(5, 0), AIRFIELD_NONE);
    EXPECT_EQ(g_airfields.findFreeParking(22, 22), AIRFIELD_NONE);
}

TEST_F(AirfieldTest, TheSavegameBlockKeepsEveryFieldAtItsOffsetAndComesBack) {
    // The touchdown faces along y while the runway runs along x, which makes the two saved
    // rectangles differ.
    AirfieldRecord record = airfieldAt(10, 20, 0, 25, 20, 1);
    record.parking[0] = {.x = 10 + ORIGIN_X, .y = 10 + ORIGIN_Y, .value = 2};
    record.parking[1] = {.x = 11 + ORIGIN_X, .y = 12 + ORIGIN_Y, .value = 3};
    ASSERT_TRUE(load(mapWith({airfieldAt(0, 0, 0, 0, 0, 0), record})));
    g_airfields.records[1].parking[1].occupant = 7;
    g_airfields.records[1].runwayUsers = 1;
    const Airfields before = g_airfields;
    const Bytes block = saved();
    ASSERT_EQ(block.size(), 5120u);
    // A record takes 320 bytes: 24 for the two points and directions, 16 places of 16 each, 4 for
    // the count, 32 for the rectangles and 4 for the runway users. Record 1 therefore starts at
    // byte 320.
    ByteReader in(block.data() + 320, 320);
    EXPECT_EQ(in.readI32(), 10); // p0
    EXPECT_EQ(in.readI32(), 20);
    EXPECT_EQ(in.readI32(), 0);
    EXPECT_EQ(in.readI32(), 25 * 32 + 16); // the touchdown pixel
    EXPECT_EQ(in.readI32(), 20 * 32 + 8);
    EXPECT_EQ(in.readI32(), 1);
    // Each place is saved as x, y, value and occupant.
    const uint32_t places[][4] = {{10, 10, 2, 0}, {11, 12, 3, 7}};
    for (const auto& place : places)
        for (uint32_t value : place)
            EXPECT_EQ(in.readU32(), value);
    ASSERT_TRUE(in.skip(14 * 16));
    EXPECT_EQ(in.readI32(), 2); // the place count
    // Area A follows first, columns 23 to 27 around the touchdown at column 25, then runway B from
    // 8 to 27.
    const int32_t rects[] = {23, 18, 27, 22, 8, 18, 27, 22};
    for (int32_t value : rects)
        EXPECT_EQ(in.readI32(), value);
    EXPECT_EQ(in.readU32(), 1u);
    EXPECT_EQ(in.remaining(), 0u);

    // Emptied first, so that whatever matches afterwards must have come from the block.
    g_airfields = Airfields{};
    ASSERT_TRUE(restore(block));
    // Saving again and comparing the blocks covers every saved byte, also those not checked one by
    // one.
    EXPECT_EQ(saved(), block);
    EXPECT_EQ(placesOf(g_airfields.records[1]), placesOf(before.records[1]));
    EXPECT_EQ(g_airfields.records[1].parking[1].occupant, 7u);
    EXPECT_EQ(g_airfields.records[1].areaA, before.records[1].areaA);
}

TEST_F(AirfieldTest, ADamagedSavegameBlockIsRefusedAndChangesNothing) {
    AirfieldRecord record = airfieldAt(10, 20, 0, 25, 20, 0);
    record.parking[0] = {.x = 10 + ORIGIN_X, .y = 10 + ORIGIN_Y, .value = 2};
    ASSERT_TRUE(load(mapWith({record})));
    const Bytes good = saved();
    // Fields of record 4, each damaged in turn.
    constexpr size_t RECORD = 4 * 320;
    struct Case {
        const char* name;
        size_t offset; // 0: the block is cut to `value` bytes instead
        uint32_t value;
        bool restores;
    };
    // A saved direction must already be 0 to 3, unlike one in a map file, which is reduced to its
    // low two bits. Offset 24 is the x of record 0's first place, and column 3 is outside the
    // margin. The same field of the second place, 16 bytes on, is beyond the count of 1 and is not
    // checked.
    const Case cases[] = {
        {"cut short", 0, 5119, false},
        {"empty", 0, 0, false},
        {"direction d0 4", RECORD + 8, 4, false},
        {"direction d1 -1", RECORD + 20, 0xFFFFFFFFu, false},
        {"17 places", RECORD + 280, 17, false},
        {"-1 places", RECORD + 280, 0xFFFFFFFFu, false},
        {"a counted place off the margin", 24, 3, false},
        {"16 places", RECORD + 280, 16, false}, // their cells are (0, 0)
        {"a place beyond the count off the margin", 24 + 16, 0xFFFF, true},
        {"an occupant", 24 + 12, 9, true},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so the faults do not add up.
        Bytes block = good;
        if (c.offset == 0) {
            block.resize(c.value);
        } else {
            // Overwrites one 32-bit field, low byte first, as the block stores its numbers.
            for (int i = 0; i < 4; ++i)
                block[c.offset + i] = static_cast<uint8_t>(c.value >> (8 * i));
        }
        g_airfields.records[0].runwayUsers = 5; // a change that a refused restore keeps
        EXPECT_EQ(restore(block), c.restores) << c.name;
        // The block was saved with no runway users, so 0 shows that it was applied and 5 that the
        // refused restore left the airfields as they were.
        EXPECT_EQ(g_airfields.records[0].runwayUsers, c.restores ? 0u : 5u) << c.name;
        if (c.restores) {
            EXPECT_EQ(saved(), block) << c.name;
        }
    }
}

} // namespace
