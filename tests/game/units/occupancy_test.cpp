// The occupancy and reservation grids: vehicle and one-cell footprints, their masks, and the cell tests
// that the route search and the placement of units read.
#include "game/units/occupancy.h"

#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t MAP_CELLS = 32; // a 32 by 32 map: playable cells 4..27
using Cell = std::pair<int32_t, int32_t>;

// The word holds eight four-bit counters. Bits 0 to 15 count the footprints on each quarter of the
// cell, bits 16 to 31 count those that block each of four sides. So 0x11110101 reads as quarters 0
// and 2 held once, and every side blocked once.
uint32_t occupancyAt(int32_t x, int32_t y) {
    return mapGrid.cellOccupancy[cellIndex(x, y)];
}
// Unlike the occupancy word, this byte holds flags and not counts: the low four bits are the
// reserved quarters, the high four bits the sides.
uint8_t reservationAt(int32_t x, int32_t y) {
    return mapGrid.cellReservations[cellIndex(x, y)];
}
// Returned by reference, so a test can write a cell's flags as well as read them.
uint32_t& flagsAt(int32_t x, int32_t y) {
    return mapGrid.cellFlags[cellIndex(x, y)];
}

// Every cell of the layers whose occupancy word or reservation byte is not 0.
std::map<Cell, uint32_t> nonZeroOccupancy() {
    std::map<Cell, uint32_t> cells;
    for (int32_t y = 0; y < MAP_SIZE; ++y)
        for (int32_t x = 0; x < MAP_SIZE; ++x)
            if (occupancyAt(x, y) != 0)
                cells[{x, y}] = occupancyAt(x, y);
    return cells;
}
// The bytes are widened to 32 bits so that reservations and occupancy can share the same map type
// for their expected values.
std::map<Cell, uint32_t> nonZeroReservations() {
    std::map<Cell, uint32_t> cells;
    for (int32_t y = 0; y < MAP_SIZE; ++y)
        for (int32_t x = 0; x < MAP_SIZE; ++x)
            if (reservationAt(x, y) != 0)
                cells[{x, y}] = reservationAt(x, y);
    return cells;
}

// Taking the array by reference keeps its length in the type, so the loop covers the whole layer,
// and one template serves layers of different element types.
template <class T> bool layerIsZero(const T (&layer)[MAP_CELL_COUNT]) {
    for (const T& value : layer)
        if (value != 0)
            return false;
    return true;
}

// Puts the global map and two player slots into a known state for each test. The code under test
// reads these globals directly, so whatever a test changes in them has to be undone here, or it
// would leak into the next test.
class OccupancyTest : public ::testing::Test {
  protected:
    OccupancyTest() {
        mapInfo = MapInfo{};
        mapInfo.width = MAP_CELLS;
        mapInfo.height = MAP_CELLS;
        clearMapLayers();
        // Both slots are copied before the lines below overwrite them; the destructor puts these
        // copies back.
        savedPlayers_ = players[OWNER];
        savedNobody_ = players[UNIT_OWNER_NOBODY];
        players[OWNER].side = 1;
        // Player 0 is blocked by the footprints that count for side 1 only.
        players[OWNER].occupancyMask = sideCounter(1) * OCCUPANCY_COUNTER_MAX;
        players[UNIT_OWNER_NOBODY].side = SIDE_NOBODY;
        players[UNIT_OWNER_NOBODY].occupancyMask = OCCUPANCY_SIDE_COUNTERS;
        // The two engine values give armour different rules: in the placement table, engine 0 may
        // stand at a barrier and engine 1 may not.
        tracked_.engine = 0;
        wheeled_.engine = 1;
        // The 1 is made 64 bits wide before the shift, to match the width of a flag word that may
        // use bits above 31.
        para_.classFlags |= uint64_t{1} << UDF_PARA;
    }
    // Runs after failed expectations too, so a failing test does not pass its players, map size or
    // filled cells on to the next one.
    ~OccupancyTest() override {
        players[OWNER] = savedPlayers_;
        players[UNIT_OWNER_NOBODY] = savedNobody_;
        clearMapLayers();
        mapInfo = MapInfo{};
    }

    static constexpr uint32_t OWNER = 0;
    Player savedPlayers_{};
    Player savedNobody_{};
    StaticUnitDesc soldier_{"soldier"};
    StaticUnitDesc para_{"para"};
    ArmourDesc tracked_{"tank"};
    ArmourDesc wheeled_{"armcar"};
    VehicleDesc gun_{"gun"}; // a vehicle that is not armour, as a towed gun
    // A bare base description, neither soldier nor vehicle, which exercises the rules left for
    // units of no special family.
    UnitDesc plain_{"crate"};
};

// Directions turn in steps of 45 degrees from +x towards +y: 0 is (1, 0), 1 is (1, 1), 2 is (0,
// 1). The standing direction, 8, lies past the end of both arrays, so callers must test for it
// before indexing.
constexpr int STEP_X[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int STEP_Y[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// An independent model of the half-cell footprint: a vehicle between its back and front cell is a
// 32 by 32 pixel square centred half-way between the two cell centres (at the centre of the front
// cell when standing). A quarter belongs to the footprint when the square covers it.
std::map<Cell, uint8_t> coveredQuarters(const VehicleFootprint& fp) {
    // Centre in half pixels, so that half-way points stay whole.
    int32_t cx = (fp.x * 32 + 16) * 2, cy = (fp.y * 32 + 16) * 2;
    // The back cell is one step behind the front cell, so the half-way point is 16 pixels, or 32
    // half pixels, back on each axis of the step. For front cell (11, 10) and direction 0, cx goes
    // from 736 to 704, the border between cells 10 and 11.
    if (fp.direction < 8) {
        cx -= STEP_X[fp.direction] * 32;
        cy -= STEP_Y[fp.direction] * 32;
    }
    // An entry appears only once a quarter of that cell is covered, so cells the square misses are
    // absent, not present with 0. Two cells each way is more than the square can reach from the
    // front cell.
    std::map<Cell, uint8_t> cells;
    for (int32_t y = fp.y - 2; y <= fp.y + 2; ++y)
        for (int32_t x = fp.x - 2; x <= fp.x + 2; ++x)
            for (int q = 0; q < 4; ++q) {
                // Bit 0 of the quarter number picks the half with the higher x and bit 1 the half
                // with the higher y. This is the corner of the quarter with the lowest x and y, in
                // half pixels.
                const int32_t qx = (x * 32 + (q & 1) * 16) * 2, qy = (y * 32 + (q >> 1) * 16) * 2;
                // The square reaches 32 half pixels from its centre and a quarter is 32 wide, so
                // each quarter is either fully inside or fully outside. With cx = 704 the square
                // spans 672 to 736: cell 11 gets quarters 0 and 2 (0x5), cell 10 gets quarters 1
                // and 3 (0xA).
                if (qx >= cx - 32 && qx + 32 <= cx + 32 && qy >= cy - 32 && qy + 32 <= cy + 32)
                    cells[{x, y}] |= static_cast<uint8_t>(1u << q);
            }
    return cells;
}

// Spreads a four-bit quarter set into one count per four-bit counter: 0x5 becomes 0x0101 and 0xA
// becomes 0x1010.
uint32_t counters(uint8_t quarters) {
    uint32_t word = 0;
    for (int q = 0; q < 4; ++q)
        if (quarters & (1u << q))
            word += 1u << (4 * q);
    return word;
}

// How a mode takes each covered cell: whole (every quarter, every side, a whole-cell reservation), or
// the covered quarters, counted for every side or (diagonal corners in mode 0) for none.
struct CellCover {
    // When this is set, the other two fields are ignored by both functions that turn a cover into
    // expected values.
    bool whole;
    uint8_t quarters;
    bool sides;
};

// Mode 0 takes the front and back cells whole, mode 1 takes both by quarters, and mode 2 takes the
// front whole and the back by quarters. A diagonal step also touches two corner cells, which are
// taken by quarters in every mode and block sides only when the mode is not 0.
std::map<Cell, CellCover> expectedCover(const VehicleFootprint& fp) {
    std::map<Cell, CellCover> cover;
    const bool standing = fp.direction == FOOTPRINT_STANDING;
    const Cell front{fp.x, fp.y};
    // The standing case is split off first because direction 8 would read past the end of the step
    // arrays.
    const Cell back = standing ? front : Cell{fp.x - STEP_X[fp.direction], fp.y - STEP_Y[fp.direction]};
    for (const auto& [cell, quarters] : coveredQuarters(fp)) {
        if (standing)
            cover[cell] = {true, 0xF, true};
        else if (cell == front)
            cover[cell] = {fp.mode != 1, quarters, true};
        else if (cell == back)
            cover[cell] = {fp.mode == 0, quarters, true};
        else
            cover[cell] = {false, quarters, fp.mode != 0};
    }
    return cover;
}

// Quarter counts sit in the low half of the word and side counts in the high half, so joining them
// with OR cannot collide. For a footprint at (14, 15) with direction 1 and mode 0, the corner cell
// (13, 15) has only quarter 1 covered and expects 0x00000010: held, but blocking no side.
std::map<Cell, uint32_t> expectedOccupancy(const VehicleFootprint& fp) {
    std::map<Cell, uint32_t> expected;
    for (const auto& [cell, c] : expectedCover(fp))
        expected[cell] = c.whole ? 0x11111111u : counters(c.quarters) | (c.sides ? 0x11110000u : 0u);
    return expected;
}

// The sides field is not read here on purpose: a reservation sets all four side bits even on the
// diagonal corners that count for no side in the occupancy word. The corner cell (13, 15) of that
// same footprint therefore expects 0xF2.
std::map<Cell, uint32_t> expectedReservations(const VehicleFootprint& fp) {
    std::map<Cell, uint32_t> expected;
    for (const auto& [cell, c] : expectedCover(fp))
        expected[cell] = c.whole ? 0xFFu : 0xF0u | c.quarters;
    return expected;
}

struct VehicleCase {
    int direction;
    int mode;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to name the case in
// failure messages, in place of a dump of the raw bytes.
void PrintTo(const VehicleCase& c, std::ostream* out) {
    *out << "direction " << c.direction << " mode " << c.mode;
}

class VehicleFootprintMasks : public OccupancyTest, public ::testing::WithParamInterface<VehicleCase> {};

// Cell (14, 15) is far enough from the margin that no covered cell is clipped, so the model, which
// knows nothing of map borders, can be compared with the whole grid. The empty grid after removal
// shows that adding and removing use the same mask for every case.
TEST_P(VehicleFootprintMasks, AddsTheCoveredQuartersAndRemovalRestoresEveryCell) {
    const VehicleFootprint fp{.x = 14,
                              .y = 15,
                              .direction = static_cast<uint8_t>(GetParam().direction),
                              .mode = static_cast<uint8_t>(GetParam().mode)};
    addVehicleFootprint(fp, false);
    EXPECT_EQ(nonZeroOccupancy(), expectedOccupancy(fp));
    removeVehicleFootprint(fp, false);
    EXPECT_TRUE(nonZeroOccupancy().empty());
}

// Reservations are checked against their own expected map because their side bits differ from the
// occupancy counts on diagonal corners in mode 0.
TEST_P(VehicleFootprintMasks, ReservesTheCoveredQuartersAndReleaseClearsThem) {
    const VehicleFootprint fp{.x = 14,
                              .y = 15,
                              .direction = static_cast<uint8_t>(GetParam().direction),
                              .mode = static_cast<uint8_t>(GetParam().mode)};
    reserveVehicleCells(fp, false);
    EXPECT_EQ(nonZeroReservations(), expectedReservations(fp));
    releaseVehicleCells(fp, false);
    EXPECT_TRUE(nonZeroReservations().empty());
}

// Direction 8 is the standing footprint, so the loop bound is inclusive: 9 directions by 3 modes
// give 27 cases.
std::vector<VehicleCase> allVehicleCases() {
    std::vector<VehicleCase> cases;
    for (int direction = 0; direction <= 8; ++direction)
        for (int mode = 0; mode <= 2; ++mode)
            cases.push_back({direction, mode});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryDirectionAndMode, VehicleFootprintMasks, ::testing::ValuesIn(allVehicleCases()),
                         [](const ::testing::TestParamInfo<VehicleCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, hence a form such as Direction3Mode1.
                             return "Direction" + std::to_string(info.param.direction) + "Mode" +
                                    std::to_string(info.param.mode);
                         });

TEST_F(OccupancyTest, StandingVehicleAddsTheWholeMaskAndRemovalLeavesZero) {
    const VehicleFootprint fp{.x = 12, .y = 12, .direction = FOOTPRINT_STANDING, .mode = 0};
    addVehicleFootprint(fp, false);
    EXPECT_EQ(occupancyAt(12, 12), 0x11111111u);
    EXPECT_EQ(nonZeroOccupancy().size(), 1u);
    removeVehicleFootprint(fp, false);
    EXPECT_EQ(occupancyAt(12, 12), 0u);
}

// Spells out by hand one case that the parameterized tests derive from the model, so a mistake
// shared by the model and the grid code would still show. Front cell 11 keeps its low-x quarters 0
// and 2, back cell 10 its high-x quarters 1 and 3.
TEST_F(OccupancyTest, HalfWayVehicleSplitsBothCellsAndBlocksEverySide) {
    const VehicleFootprint fp{.x = 11, .y = 10, .direction = 0, .mode = FOOTPRINT_HALF_CELLS};
    addVehicleFootprint(fp, false);
    EXPECT_EQ(occupancyAt(11, 10), 0x11110000u + (1u << 0) + (1u << 8));
    EXPECT_EQ(occupancyAt(10, 10), 0x11110000u + (1u << 4) + (1u << 12));
    EXPECT_EQ(nonZeroOccupancy().size(), 2u);
}

TEST_F(OccupancyTest, OverlappingFootprintsCountEachQuarter) {
    const VehicleFootprint standing{.x = 11, .y = 10, .direction = FOOTPRINT_STANDING, .mode = 0};
    const VehicleFootprint halfWay{.x = 11, .y = 10, .direction = 0, .mode = FOOTPRINT_HALF_CELLS};
    addVehicleFootprint(standing, false);
    addVehicleFootprint(halfWay, false);
    // The counters add up: 0x11111111 + 0x11110101 = 0x22221212. Quarters 0 and 2 are held twice,
    // quarters 1 and 3 once. With plain flags, taking out the standing vehicle would also wipe
    // what the other one holds.
    EXPECT_EQ(occupancyAt(11, 10), 0x22220000u + 0x1212u);
    removeVehicleFootprint(standing, false);
    EXPECT_EQ(occupancyAt(11, 10), 0x11110000u + 0x0101u);
}

TEST_F(OccupancyTest, HalfModeReservationIsOredIntoTheCell) {
    // Quarter 1 is reserved beforehand by someone else. The vehicle adds quarters 0 and 2 (0x5),
    // so the byte must end as 0xF7, with the earlier bit kept.
    mapGrid.cellReservations[cellIndex(11, 10)] = 0xF0 | 0x2;
    const VehicleFootprint fp{.x = 11, .y = 10, .direction = 0, .mode = FOOTPRINT_HALF_CELLS};
    reserveVehicleCells(fp, false);
    EXPECT_EQ(reservationAt(11, 10), 0xF0 | 0x2 | 0x5);
    EXPECT_EQ(reservationAt(10, 10), 0xF0 | 0xA);
}

// The footprint carries a diagonal step and the half-cell mode, yet all nine cells are expected
// whole: for a big vehicle, direction and mode do not shape the mask.
TEST_F(OccupancyTest, BigVehicleCoversTheNineCellsAroundIt) {
    const VehicleFootprint fp{.x = 10, .y = 10, .direction = 1, .mode = FOOTPRINT_HALF_CELLS};
    addVehicleFootprint(fp, true);
    reserveVehicleCells(fp, true);
    std::map<Cell, uint32_t> nine, nineReserved;
    for (int32_t y = 9; y <= 11; ++y)
        for (int32_t x = 9; x <= 11; ++x) {
            nine[{x, y}] = 0x11111111u;
            nineReserved[{x, y}] = 0xFFu;
        }
    EXPECT_EQ(nonZeroOccupancy(), nine);
    EXPECT_EQ(nonZeroReservations(), nineReserved);
    removeVehicleFootprint(fp, true);
    releaseVehicleCells(fp, true);
    EXPECT_TRUE(nonZeroOccupancy().empty());
    EXPECT_TRUE(nonZeroReservations().empty());
}

// Cell (4, 27) is a corner of the playable area. The block around it spans x 3 to 5 and y 26 to
// 28; x = 3 and y = 28 lie in the margin, which leaves four cells.
TEST_F(OccupancyTest, BigVehicleAtTheMarginCoversOnlyPlayableCells) {
    const VehicleFootprint fp{.x = 4, .y = 27, .direction = FOOTPRINT_STANDING, .mode = 0};
    addVehicleFootprint(fp, true);
    reserveVehicleCells(fp, true);
    const std::map<Cell, uint32_t> inside{
        {{4, 26}, 0x11111111u}, {{5, 26}, 0x11111111u}, {{4, 27}, 0x11111111u}, {{5, 27}, 0x11111111u}};
    EXPECT_EQ(nonZeroOccupancy(), inside);
    EXPECT_EQ(nonZeroReservations().size(), 4u);
}

TEST_F(OccupancyTest, ParkedBigVehicleTouchesNothing) {
    VehicleFootprint fp{.x = 10, .y = 10, .direction = FOOTPRINT_STANDING, .mode = 0};
    fp.clear();
    EXPECT_EQ(fp.direction, FOOTPRINT_STANDING);
    mapInfo.width = mapInfo.height = 8 + 2 * MAP_BORDER; // so that (1, 1) would be playable were x not 0
    addVehicleFootprint(fp, true);
    reserveVehicleCells(fp, true);
    EXPECT_TRUE(nonZeroOccupancy().empty());
    EXPECT_TRUE(nonZeroReservations().empty());
}

// A parked footprint that still holds a step direction points its back and side cells off the layers;
// those are never written.
TEST_F(OccupancyTest, ParkedFootprintWithAStepStaysInsideTheLayers) {
    // From (0, 0), direction 1 puts the back cell at (-1, -1) and the side cells at (-1, 0) and
    // (0, -1). Only the front cell exists, and it gets its quarter 0 and the four sides.
    const VehicleFootprint fp{.x = 0, .y = 0, .direction = 1, .mode = FOOTPRINT_HALF_CELLS};
    addVehicleFootprint(fp, false);
    reserveVehicleCells(fp, false);
    EXPECT_EQ(nonZeroOccupancy(), (std::map<Cell, uint32_t>{{{0, 0}, 0x11110000u + 1u}}));
    EXPECT_EQ(nonZeroReservations(), (std::map<Cell, uint32_t>{{{0, 0}, 0xF1u}}));
    // The layers in front of the two grids keep their cleared values.
    EXPECT_TRUE(layerIsZero(mapGrid.cellFlags));
    EXPECT_TRUE(layerIsZero(mapGrid.cellBuildings));
    // Removal has to skip the same cells that adding skipped; otherwise it would subtract from
    // counters that were not raised.
    removeVehicleFootprint(fp, false);
    releaseVehicleCells(fp, false);
    EXPECT_TRUE(nonZeroOccupancy().empty());
    EXPECT_TRUE(nonZeroReservations().empty());
}

// The long-unit field decides the result. A description that is not a moving unit and a null
// pointer both give false, so callers need not test for them first.
TEST_F(OccupancyTest, BigVehicleIsTheLongUnitDescription) {
    MovingUnitDesc longUnit{"train"};
    longUnit.longUnit = 1;
    EXPECT_TRUE(isBigVehicle(&longUnit));
    EXPECT_FALSE(isBigVehicle(&tracked_));
    EXPECT_FALSE(isBigVehicle(&plain_));
    EXPECT_FALSE(isBigVehicle(nullptr));
}

// A vehicle double that records the order in which relocation calls it and the footprint it holds then.
struct RecordingVehicle {
    VehicleFootprint footprint{};
    std::vector<std::string> calls;
    void removeFromGrid() {
        calls.push_back("remove@" + std::to_string(footprint.x));
        removeVehicleFootprint(footprint, false);
    }
    void onFootprintMove() { calls.push_back("move@" + std::to_string(footprint.x)); }
    void placeOnGrid() {
        calls.push_back("place@" + std::to_string(footprint.x));
        addVehicleFootprint(footprint, false);
    }
};

TEST_F(OccupancyTest, VehicleRelocationTakesOutMovesStoresAndPutsBack) {
    RecordingVehicle vehicle;
    vehicle.footprint = {.x = 10, .y = 10, .direction = FOOTPRINT_STANDING, .mode = 0};
    // Relocation starts by taking the old footprint out, so it must be on the grid first. The log
    // is then cleared to drop this setup call.
    vehicle.placeOnGrid();
    vehicle.calls.clear();

    EXPECT_TRUE(relocateVehicleFootprint(vehicle, vehicle.footprint, 11, 10, 0, FOOTPRINT_HALF_CELLS));
    // The order matters: removal and the move notice must still see the old x = 10, and only the
    // final placement sees x = 11. Storing the new values first would subtract counts from cells
    // that were not raised.
    EXPECT_EQ(vehicle.calls, (std::vector<std::string>{"remove@10", "move@10", "place@11"}));
    EXPECT_EQ(occupancyAt(11, 10), 0x11110101u);
    EXPECT_EQ(occupancyAt(10, 10), 0x11111010u);

    vehicle.calls.clear();
    // Moving to the values already held returns false and calls nothing, so the counters are not
    // taken down and raised again for no change.
    EXPECT_FALSE(relocateVehicleFootprint(vehicle, vehicle.footprint, 11, 10, 0, FOOTPRINT_HALF_CELLS));
    EXPECT_TRUE(vehicle.calls.empty());
}

TEST_F(OccupancyTest, VehicleRelocationReactsToEachValue) {
    // Each row changes one value of the start (10, 10, 8, 0), in the order x, y, direction, mode.
    // The last row is the subtle one: a standing vehicle covers the same cell in mode 2 as in mode
    // 0, but the change must still be stored and reported.
    const int32_t changes[][4] = {{12, 10, 8, 0}, {10, 12, 8, 0}, {10, 10, 3, 0}, {10, 10, 8, 2}};
    for (const auto& to : changes) {
        RecordingVehicle vehicle;
        vehicle.footprint = {.x = 10, .y = 10, .direction = FOOTPRINT_STANDING, .mode = 0};
        vehicle.placeOnGrid();
        EXPECT_TRUE(relocateVehicleFootprint(vehicle, vehicle.footprint, to[0], to[1], to[2], to[3]));
        EXPECT_TRUE(vehicle.footprint.isSame(to[0], to[1], to[2], to[3]));
        EXPECT_EQ(nonZeroOccupancy(), expectedOccupancy(vehicle.footprint));
        // Empties the grid for the next row, whose comparison covers every cell.
        vehicle.removeFromGrid();
    }
}

// Quarter 3 raises the counter at bit 12. Bit 0 of the mask kind raises the counter of side 0, at
// bit 16.
TEST_F(OccupancyTest, SoldierInQuarterThreeCountsForItsMaskKind) {
    const CellFootprint soldier{.x = 9, .y = 9, .quarter = 3, .maskKind = 1};
    EXPECT_EQ(soldier.occupancyMask(), (1u << 12) + (1u << 16));
    addCellFootprint(soldier);
    EXPECT_EQ(occupancyAt(9, 9), (1u << 12) + (1u << 16));
    removeCellFootprint(soldier);
    EXPECT_EQ(occupancyAt(9, 9), 0u);
}

// Each set bit of the mask kind becomes one count for a side: 0xA has bits 1 and 3, which gives
// 0x10100000, and quarter 1 adds 0x10. The reservation packs the same data as flags, with the mask
// kind in the high four bits and the quarter's bit in the low four: 0xA2. Off the map both masks
// are 0, whatever the mask kind.
TEST_F(OccupancyTest, CellFootprintMasksFollowQuarterAndMaskKind) {
    struct Case {
        uint8_t quarter, maskKind;
        uint32_t occupancy;
        uint8_t reservation;
    };
    const Case cases[] = {
        {0, 0, 0x00000001u, 0x01},   {1, 0xA, 0x10100010u, 0xA2},      {2, 0xF, 0x11110100u, 0xF4},
        {3, 0x4, 0x01001000u, 0x48}, {QUARTER_OFF_MAP, 0xF, 0u, 0x00},
    };
    for (const Case& c : cases) {
        const CellFootprint fp{.x = 9, .y = 9, .quarter = c.quarter, .maskKind = c.maskKind};
        EXPECT_EQ(fp.occupancyMask(), c.occupancy) << int(c.quarter);
        EXPECT_EQ(fp.reservationMask(), c.reservation) << int(c.quarter);
    }
}

TEST_F(OccupancyTest, OffMapCellFootprintTouchesNoCounter) {
    CellFootprint fp{.x = 9, .y = 9, .quarter = 2, .maskKind = 1};
    fp.clear();
    EXPECT_FALSE(fp.isOnMap());
    // The position is set back to a valid cell, so the off-map quarter alone must be what keeps
    // the grids untouched.
    fp.x = 9;
    fp.y = 9;
    addCellFootprint(fp);
    reserveCellFootprint(fp);
    EXPECT_TRUE(nonZeroOccupancy().empty());
    EXPECT_TRUE(nonZeroReservations().empty());
}

// Walks one footprint through each kind of change. After each real move the whole grid is
// compared, so a count left behind in the old quarter, cell or mask would show. Mask kind 2 counts
// for side 1 (0x00100000), and 5 counts for sides 0 and 2 (0x01010000).
TEST_F(OccupancyTest, CellFootprintRelocationMovesTheMaskOnce) {
    CellFootprint fp{};
    // From off the map: only the new mask is added.
    EXPECT_TRUE(relocateCellFootprint(fp, 9, 9, 1, 2));
    EXPECT_EQ(nonZeroOccupancy(), (std::map<Cell, uint32_t>{{{9, 9}, 0x00100010u}}));
    EXPECT_FALSE(relocateCellFootprint(fp, 9, 9, 1, 2));
    EXPECT_EQ(occupancyAt(9, 9), 0x00100010u);
    // Another quarter of the same cell, then another cell, then a new mask kind.
    EXPECT_TRUE(relocateCellFootprint(fp, 9, 9, 2, 2));
    EXPECT_EQ(nonZeroOccupancy(), (std::map<Cell, uint32_t>{{{9, 9}, 0x00100100u}}));
    EXPECT_TRUE(relocateCellFootprint(fp, 10, 9, 2, 2));
    EXPECT_EQ(nonZeroOccupancy(), (std::map<Cell, uint32_t>{{{10, 9}, 0x00100100u}}));
    EXPECT_TRUE(relocateCellFootprint(fp, 10, 9, 2, 5));
    EXPECT_EQ(nonZeroOccupancy(), (std::map<Cell, uint32_t>{{{10, 9}, 0x01010100u}}));
    // Off the map again: only the old mask is taken out.
    EXPECT_TRUE(relocateCellFootprint(fp, 0, 0, QUARTER_OFF_MAP, 0));
    EXPECT_TRUE(nonZeroOccupancy().empty());
}

// The two reservations combine as 0x11 | 0x28 = 0x39. Release writes the whole byte back to free,
// so releasing the first also drops the second: reservations keep no count of their holders.
TEST_F(OccupancyTest, CellFootprintReservationIsOredAndReleaseClearsTheByte) {
    const CellFootprint first{.x = 9, .y = 9, .quarter = 0, .maskKind = 1};
    const CellFootprint second{.x = 9, .y = 9, .quarter = 3, .maskKind = 2};
    reserveCellFootprint(first);
    reserveCellFootprint(second);
    EXPECT_EQ(reservationAt(9, 9), 0x01 | 0x10 | 0x08 | 0x20);
    releaseCellFootprint(first);
    EXPECT_EQ(reservationAt(9, 9), RESERVATION_FREE);
}

// Room is asked for before each addition, so the cell must still accept a unit with 0, 1, 2 and 3
// quarters held. Freeing any single quarter, here quarter 2, opens it again.
TEST_F(OccupancyTest, CellHasRoomUntilAllFourQuartersAreHeld) {
    for (uint8_t q = 0; q < 4; ++q) {
        EXPECT_TRUE(cellHasRoom(9, 9)) << int(q);
        addCellFootprint({.x = 9, .y = 9, .quarter = q, .maskKind = 1});
    }
    EXPECT_FALSE(cellHasRoom(9, 9));
    removeCellFootprint({.x = 9, .y = 9, .quarter = 2, .maskKind = 1});
    EXPECT_TRUE(cellHasRoom(9, 9));
}

// Blocked quarters in the flags and held quarters in the occupancy word are taken together: 0 and
// 2 are blocked, 1 is held, so 3 is the last one free. A barrier closes a cell even when all its
// quarters are free.
TEST_F(OccupancyTest, CellHasRoomCountsBlockedQuartersAndBarriers) {
    flagsAt(9, 9) = 0x5; // quarters 0 and 2 blocked
    addCellFootprint({.x = 9, .y = 9, .quarter = 1, .maskKind = 0});
    EXPECT_TRUE(cellHasRoom(9, 9));
    addCellFootprint({.x = 9, .y = 9, .quarter = 3, .maskKind = 0});
    EXPECT_FALSE(cellHasRoom(9, 9));
    EXPECT_TRUE(cellHasRoom(10, 9));
    flagsAt(10, 9) = CELL_BARRIER;
    EXPECT_FALSE(cellHasRoom(10, 9));
}

TEST_F(OccupancyTest, MarginCellsAreNeverFree) {
    // Both sides of each border are covered: 3 and 28 are the margin cells next to the playable 4
    // and 27. (0, 0) is where cleared footprints sit, and (-1, 10) has no cell of its own in the
    // layers.
    const Cell margin[] = {{3, 10}, {10, 3}, {MAP_CELLS - 4, 10}, {10, MAP_CELLS - 4}, {0, 0}, {-1, 10}};
    const Cell playable[] = {{4, 10}, {10, 4}, {MAP_CELLS - 5, 10}, {10, MAP_CELLS - 5}};
    for (const Cell& c : margin) {
        EXPECT_FALSE(cellHasRoom(c.first, c.second)) << c.first << "," << c.second;
        EXPECT_FALSE(isCellFreeFor(c.first, c.second, ALL_QUARTERS, nullptr)) << c.first << "," << c.second;
        EXPECT_FALSE(isCellFreeForMask(c.first, c.second, ALL_QUARTERS, nullptr))
            << c.first << "," << c.second;
        EXPECT_FALSE(isCellEmptyGround(c.first, c.second)) << c.first << "," << c.second;
        // The casts give the list one common pointer type; without them the compiler could not
        // deduce the element type from three different classes.
        for (const UnitDesc* desc :
             {static_cast<const UnitDesc*>(&soldier_), static_cast<const UnitDesc*>(&tracked_),
              static_cast<const UnitDesc*>(&gun_)}) {
            EXPECT_FALSE(canStandOnTerrain(c.first, c.second, OWNER, desc)) << c.first << "," << c.second;
            EXPECT_FALSE(canPlaceUnitAt(c.first, c.second, OWNER, desc)) << c.first << "," << c.second;
        }
    }
    for (const Cell& c : playable) {
        EXPECT_TRUE(cellHasRoom(c.first, c.second)) << c.first << "," << c.second;
        EXPECT_TRUE(isCellFreeFor(c.first, c.second, ALL_QUARTERS, nullptr)) << c.first << "," << c.second;
        EXPECT_TRUE(isCellFreeForMask(c.first, c.second, ALL_QUARTERS, nullptr))
            << c.first << "," << c.second;
        EXPECT_TRUE(isCellEmptyGround(c.first, c.second)) << c.first << "," << c.second;
        EXPECT_TRUE(canPlaceUnitAt(c.first, c.second, OWNER, &tracked_)) << c.first << "," << c.second;
    }
}

// What a cell holds for the cell tests.
struct CellState {
    uint32_t flags = 0;
    uint32_t occupancy = 0;
    uint16_t obstacles = 0;
    uint16_t building = 0;
};

// Writes all four layers, including zeros, so table rows can reuse one cell without anything left
// over from the row before. Reservations are not touched.
void setCell(int32_t x, int32_t y, const CellState& s) {
    const int32_t i = cellIndex(x, y);
    mapGrid.cellFlags[i] = s.flags;
    mapGrid.cellOccupancy[i] = s.occupancy;
    mapGrid.cellObstacles[i] = s.obstacles;
    mapGrid.cellBuildings[i] = s.building;
}

TEST_F(OccupancyTest, CellFreeForLooksOnlyAtTheAskedQuarters) {
    UnitDesc swimmer{"swimmer"};
    // The 16 obstacle bits form four groups of four. The position within a group is the quarter,
    // and the walk mask selects the groups that stop the unit: 0x000F selects group 0 and 0x0F00
    // below selects group 2.
    swimmer.walkMask = 0x000F;
    UnitDesc upper{"upper"};
    upper.walkMask = 0x0F00;
    struct Case {
        const char* name;
        CellState cell;
        uint8_t quarters;
        const UnitDesc* desc;
        bool freeFor;
        bool freeForMask;
    };
    // The two results differ in three ways. Without a description, isCellFreeFor still refuses the
    // obstacle in group 1, though not the one in group 0, while isCellFreeForMask accepts both.
    // Buildings and pontoons are refused only by isCellFreeForMask.
    const Case cases[] = {
        {"empty", {}, ALL_QUARTERS, nullptr, true, true},
        {"barrier", {.flags = CELL_BARRIER}, 0x1, nullptr, false, false},
        {"asked quarter blocked", {.flags = 0x2}, 0x2, nullptr, false, false},
        {"other quarter blocked", {.flags = 0x2}, 0xD, nullptr, true, true},
        {"asked quarter held", {.occupancy = 0x0100}, 0x4, nullptr, false, false},
        {"other quarter held", {.occupancy = 0x0100}, 0xB, nullptr, true, true},
        {"side counters only", {.occupancy = 0x11110000}, ALL_QUARTERS, nullptr, true, true},
        // Obstacle bit 5 lies in group 1, bit 1: quarter 1.
        {"obstacle without desc", {.obstacles = 0x0020}, 0x2, nullptr, false, true},
        {"obstacle elsewhere", {.obstacles = 0x0020}, 0xD, nullptr, true, true},
        {"obstacle outside walk mask", {.obstacles = 0x0020}, 0x2, &swimmer, true, true},
        {"obstacle in walk mask", {.obstacles = 0x0002}, 0x2, &swimmer, false, false},
        {"low obstacle without desc", {.obstacles = 0x0002}, 0x2, nullptr, true, true},
        // Bit 10 lies in group 2, bit 2: quarter 2.
        {"upper group", {.obstacles = 0x0400}, 0x4, &upper, false, false},
        {"upper group other quarter", {.obstacles = 0x0400}, 0xB, &upper, true, true},
        {"building", {.building = 3}, ALL_QUARTERS, nullptr, true, false},
        {"pontoon", {.flags = CELL_PONTON_BUILT}, ALL_QUARTERS, nullptr, true, false},
    };
    for (const Case& c : cases) {
        setCell(9, 9, c.cell);
        EXPECT_EQ(isCellFreeFor(9, 9, c.quarters, c.desc), c.freeFor) << c.name;
        EXPECT_EQ(isCellFreeForMask(9, 9, c.quarters, c.desc), c.freeForMask) << c.name;
    }
}

// The second row has blocked quarters, a barrier and units, and still counts as empty ground: this
// test looks at buildings and pontoons only, so it does not tell whether a unit can enter.
TEST_F(OccupancyTest, EmptyGroundHasNoBuildingAndNoPontoon) {
    const std::pair<CellState, bool> cases[] = {
        {{}, true},
        {{.flags = 0x0F | CELL_BARRIER, .occupancy = 0x11111111}, true},
        {{.building = 1}, false},
        {{.flags = CELL_PONTON_BUILT}, false},
    };
    for (const auto& [cell, empty] : cases) {
        setCell(9, 9, cell);
        EXPECT_EQ(isCellEmptyGround(9, 9), empty) << cell.flags << " " << cell.building;
    }
}

TEST_F(OccupancyTest, PlacementFollowsEachFamily) {
    VehicleDesc mineProofGun{"sapper"};
    mineProofGun.ignoreMines = 1;
    ArmourDesc mineProofTank{"mineproof"};
    mineProofTank.engine = 0;
    mineProofTank.ignoreMines = 1;
    // The mine bits are indexed by side, not by player: the owner is player 0 but on side 1, so
    // its bit is the shift plus 1.
    const uint32_t knownToOwner = 1u << (CELL_MINE_KNOWN_SHIFT + 1);
    const uint32_t knownToOther = 1u << (CELL_MINE_KNOWN_SHIFT + 0);
    struct Case {
        const char* name;
        const UnitDesc* desc;
        CellState cell;
        bool stand;
        bool place;
    };
    // The stand column depends on the terrain flags, and on the building for the para; the place
    // column adds units and obstacles. Soldiers need one free quarter. Tracked armour looks at its
    // owner's side counter, so 0x01011111 lets side 1 pass and 0x00100000 stops it. Wheeled armour
    // and guns look at the quarter counters, so 0x11110000 does not stop wheels. Obstacles in the
    // walk mask stop armour, but not the gun.
    const Case cases[] = {
        {"soldier on a free cell", &soldier_, {}, true, true},
        {"soldier beside blocked quarters", &soldier_, {.flags = 0x7}, true, true},
        {"soldier where all quarters are blocked", &soldier_, {.flags = 0xF}, false, false},
        {"soldier at a barrier", &soldier_, {.flags = CELL_BARRIER}, false, false},
        {"soldier on a known mine", &soldier_, {.flags = knownToOwner}, true, true},
        {"soldier beside three units", &soldier_, {.occupancy = 0x00001110}, true, true},
        {"soldier where blocked and held fill the cell",
         &soldier_,
         {.flags = 0x3, .occupancy = 0x1100},
         true,
         false},
        {"soldier on an obstacle", &soldier_, {.obstacles = 0x00F0}, true, true},
        {"para on a building", &para_, {.building = 5}, false, false},
        {"para on a pontoon", &para_, {.flags = CELL_PONTON_BUILT}, false, false},
        {"para at a barrier", &para_, {.flags = CELL_BARRIER}, false, false},
        {"para on open ground", &para_, {}, true, true},
        {"tracked on a blocked quarter", &tracked_, {.flags = 0x8}, false, false},
        {"tracked at a barrier", &tracked_, {.flags = CELL_BARRIER}, true, true},
        {"tracked on a mine known to its side", &tracked_, {.flags = knownToOwner}, false, false},
        {"tracked on a mine known to another side", &tracked_, {.flags = knownToOther}, true, true},
        {"tracked that ignores mines", &mineProofTank, {.flags = knownToOwner}, true, true},
        {"tracked among units that do not block it", &tracked_, {.occupancy = 0x01011111}, true, true},
        {"tracked among units that block it", &tracked_, {.occupancy = 0x00100000}, true, false},
        {"tracked on an obstacle of its walk mask", &tracked_, {.obstacles = 0x0010}, true, false},
        {"tracked on an obstacle outside its walk mask", &tracked_, {.obstacles = 0x0001}, true, true},
        {"wheeled at a barrier", &wheeled_, {.flags = CELL_BARRIER}, false, false},
        {"wheeled on a known mine", &wheeled_, {.flags = knownToOwner}, false, false},
        {"wheeled beside a soldier", &wheeled_, {.occupancy = 0x00000010}, true, false},
        {"wheeled beside side counters only", &wheeled_, {.occupancy = 0x11110000}, true, true},
        {"wheeled on an obstacle of its walk mask", &wheeled_, {.obstacles = 0x0080}, true, false},
        {"gun on a blocked quarter", &gun_, {.flags = 0x1}, false, false},
        {"gun on a known mine", &gun_, {.flags = knownToOwner}, false, false},
        {"gun that ignores mines", &mineProofGun, {.flags = knownToOwner}, true, true},
        {"gun beside a soldier", &gun_, {.occupancy = 0x00001000}, true, false},
        {"gun on an obstacle", &gun_, {.obstacles = 0x0080}, true, true},
        {"crate on a mine known to its side", &plain_, {.flags = knownToOwner}, false, false},
    };
    for (const Case& c : cases) {
        setCell(9, 9, c.cell);
        EXPECT_EQ(canStandOnTerrain(9, 9, OWNER, c.desc), c.stand) << c.name;
        EXPECT_EQ(canPlaceUnitAt(9, 9, OWNER, c.desc), c.place) << c.name;
    }
}

// The neutral owner belongs to no side, so no mine is known to it; the bit past the four sides' mine
// bits belongs to the zone number and must not read as one.
TEST_F(OccupancyTest, NeutralOwnerKnowsNoMine) {
    setCell(9, 9, {.flags = 1u << CELL_ZONE_SHIFT});
    EXPECT_TRUE(canStandOnTerrain(9, 9, UNIT_OWNER_NOBODY, &tracked_));
    setCell(9, 9, {.flags = CELL_MINE_KNOWN_MASK});
    EXPECT_TRUE(canStandOnTerrain(9, 9, UNIT_OWNER_NOBODY, &tracked_));
    // The same cell refuses a player with a side, which shows that the mine bits were set and that
    // the neutral result comes from the owner.
    EXPECT_FALSE(canStandOnTerrain(9, 9, OWNER, &tracked_));
}

TEST_F(OccupancyTest, PlacementRefusesMissingDescriptionAndUnknownOwner) {
    EXPECT_FALSE(canStandOnTerrain(9, 9, OWNER, nullptr));
    EXPECT_FALSE(canPlaceUnitAt(9, 9, OWNER, nullptr));
    // PLAYER_COUNT is the first index past the player table, so it has to be refused before the
    // table is read. The last valid index is accepted below; the cell is empty there, so that
    // player's side and mask do not matter.
    EXPECT_FALSE(canStandOnTerrain(9, 9, PLAYER_COUNT, &tracked_));
    EXPECT_FALSE(canPlaceUnitAt(9, 9, PLAYER_COUNT, &tracked_));
    EXPECT_TRUE(canPlaceUnitAt(9, 9, PLAYER_COUNT - 1, &tracked_));
}

TEST_F(OccupancyTest, FifteenFootprintsFitInOneQuarter) {
    const CellFootprint soldier{.x = 9, .y = 9, .quarter = 1, .maskKind = 1};
    for (int i = 0; i < 15; ++i)
        addCellFootprint(soldier);
    // Fifteen is the most a four-bit counter can hold. Both the quarter 1 counter and the side 0
    // counter are full, and neither has spilled into its neighbour.
    EXPECT_EQ(occupancyAt(9, 9), 0x000F00F0u);
    for (int i = 0; i < 15; ++i)
        removeCellFootprint(soldier);
    EXPECT_EQ(occupancyAt(9, 9), 0u);
}

#ifndef NDEBUG
// A sixteenth count would carry out of quarter 1 into quarter 2, turning 0xF0 into 0x100, so one
// quarter would look empty and another held. Mask kind 0 leaves the side counters alone, so the
// quarter counter is the one that overflows.
TEST_F(OccupancyTest, SixteenthFootprintInOneQuarterStopsDebugBuilds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const CellFootprint soldier{.x = 9, .y = 9, .quarter = 1, .maskKind = 0};
    for (int i = 0; i < 15; ++i)
        addCellFootprint(soldier);
    // The statement runs in a child process, which must die with this text in its error output;
    // the grid of the test itself is not changed by it.
    EXPECT_DEATH(addCellFootprint(soldier), "occupancy counter overflow");
}

// Taking 0x11111111 from an empty word would wrap around and leave false counts behind, so each
// removal must match an earlier addition.
TEST_F(OccupancyTest, RemovingAnAbsentFootprintStopsDebugBuilds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VehicleFootprint fp{.x = 9, .y = 9, .direction = FOOTPRINT_STANDING, .mode = 0};
    EXPECT_DEATH(removeVehicleFootprint(fp, false), "occupancy counter underflow");
}
#endif

} // namespace
