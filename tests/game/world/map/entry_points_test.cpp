// Entry points: reading "mis_flags" made by the mission writer of tools/, where a segment starts and
// how it runs, where units and aircraft come in, and the zones a flag point gathers around its end cell.
#include "game/world/map/entry_points.h"

#include "engine/frame/host_records.h"
#include "engine/frame/module_frame.h"
#include "engine/random/random.h"
#include "game/units/occupancy.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/players.h"
#include "tests/game/world/map/map_fixture.h"
#include "tools/mission/entry_point_files.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t WIDTH = 40; // playable columns 4..35, rows 4..25
constexpr int32_t HEIGHT = 30;
constexpr uint32_t OWNER = 0;

class EntryPointTest : public MapTest {
  protected:
    EntryPointTest() {
        mapInfo.width = WIDTH;
        mapInfo.height = HEIGHT;
        clearMapLayers();
        for (EntryPoint& entry : g_entryPoints)
            entry = EntryPoint{};
        for (MapZone& zone : g_mapZones)
            zone = MapZone{};
        savedOwner_ = players[OWNER];
        players[OWNER].side = 0;
        players[OWNER].occupancyMask = OCCUPANCY_SIDE_COUNTERS;
        big_.longUnit = 1;
        shared_.setup.network = 0;
        host_.shared = &shared_;
        savedSeed_ = syncRandom;
    }
    ~EntryPointTest() override {
        hostContext = nullptr;
        syncRandom = savedSeed_;
        players[OWNER] = savedOwner_;
        for (EntryPoint& entry : g_entryPoints)
            entry = EntryPoint{};
        for (MapZone& zone : g_mapZones)
            zone = MapZone{};
        clearMapLayers();
    }

    // Writes "mis_flags" with the records and reads it as the support loader does.
    bool loadRecords(const std::vector<EntryPointRecord>& records, ExchangeCut cut = ExchangeCut::whole()) {
        std::string error;
        EXPECT_TRUE(writeMisFlags(gameFolder(), records, cut, error)) << error;
        return loadEntryPoints();
    }

    static EntryPoint entryAt(int32_t x0, int32_t y0, int32_t width, int32_t x1 = 0, int32_t y1 = 0) {
        EntryPoint entry;
        entry.x0 = x0;
        entry.y0 = y0;
        entry.width = width;
        entry.x1 = x1;
        entry.y1 = y1;
        return entry;
    }

    static void block(int32_t x, int32_t y, uint32_t quarters = CELL_BLOCKED_QUARTERS) {
        mapGrid.cellFlags[cellIndex(x, y)] |= quarters;
    }

    static void setZone(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t zone) {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                uint32_t& flags = mapGrid.cellFlags[cellIndex(x, y)];
                flags = (flags & ~CELL_ZONE_MASK) | static_cast<uint32_t>(zone) << CELL_ZONE_SHIFT;
            }
        MapZone& record = g_mapZones[zone];
        record.present = 1;
        record.x0 = x0, record.y0 = y0, record.x1 = x1, record.y1 = y1;
    }

    void playNetworkGame(bool network) {
        shared_.setup.network = network ? 1 : 0;
        hostContext = &host_;
    }

    Player savedOwner_{};
    uint32_t savedSeed_ = 0;
    SharedRecord shared_{};
    HostContext host_{};
    StaticUnitDesc soldier_{"soldier"};
    VehicleDesc gun_{"gun"};
    VehicleDesc lorry_{"lorry"};
    VehicleDesc big_{"bigtank"};
};

TEST_F(EntryPointTest, WidthsOutside0To128AndStartCellsOutsideTheMapDisableTheEntryPoint) {
    struct Case {
        EntryPointRecord record;
        int32_t width;
    };
    const Case cases[] = {
        {{.x0 = 3, .y0 = 10, .x1 = 20, .y1 = 10, .width = 129}, 0},
        {{.x0 = 3, .y0 = 10, .x1 = 20, .y1 = 10, .width = 128}, 128},
        {{.x0 = 3, .y0 = 10, .x1 = 20, .y1 = 10, .width = -1}, 0},
        {{.x0 = 3, .y0 = 10, .x1 = 20, .y1 = 10, .width = 0}, 0},
        {{.x0 = -1, .y0 = 10, .x1 = 20, .y1 = 10, .width = 5}, 0},
        {{.x0 = 10, .y0 = -1, .x1 = 20, .y1 = 10, .width = 5}, 0},
        {{.x0 = WIDTH, .y0 = 10, .x1 = 20, .y1 = 10, .width = 5}, 0},
        {{.x0 = 10, .y0 = HEIGHT, .x1 = 20, .y1 = 10, .width = 5}, 0},
        {{.x0 = WIDTH - 1, .y0 = HEIGHT - 1, .x1 = -7, .y1 = 900, .width = 5}, 5}, // the end is not checked
        {{.x0 = 0, .y0 = 0, .x1 = 20, .y1 = 10, .width = 1}, 1},
    };
    std::vector<EntryPointRecord> records;
    for (const Case& c : cases)
        records.push_back(c.record);
    ASSERT_TRUE(loadRecords(records));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const EntryPoint& entry = g_entryPoints[i];
        const EntryPointRecord& record = cases[i].record;
        EXPECT_EQ(entry.width, cases[i].width) << i;
        EXPECT_EQ(entry.x0, record.x0) << i;
        EXPECT_EQ(entry.y0, record.y0) << i;
        EXPECT_EQ(entry.x1, record.x1) << i;
        EXPECT_EQ(entry.y1, record.y1) << i;
        EXPECT_EQ(entry.cleared, 0u) << i;
        EXPECT_EQ(entry.side, ENTRY_POINT_SIDE_NONE) << i;
        EXPECT_EQ(entry.player, ENTRY_POINT_PLAYER_NONE) << i;
    }
    // The records the file leaves as zeros start at (0, 0) with no cells.
    EXPECT_EQ(g_entryPoints[15].width, 0);
}

TEST_F(EntryPointTest, AMissingOrShortMisFlagsFailsUnderReserv) {
    struct Case {
        ExchangeCut cut;
        bool loads;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {ExchangeCut::missing(), false, {"no togame.mis_flags"}},
        {ExchangeCut::firstBytes(319), false, {"togame.mis_flags too short (319 of 320 bytes)"}},
        {ExchangeCut::firstBytes(0), false, {"togame.mis_flags too short (0 of 320 bytes)"}},
        {ExchangeCut::firstBytes(320), true, {}},
    };
    for (const Case& c : cases) {
        log_.clear();
        g_entryPoints[0] = entryAt(3, 10, 9); // left from an earlier mission
        EXPECT_EQ(loadRecords({{.x0 = 3, .y0 = 12, .x1 = 20, .y1 = 12, .width = 4}}, c.cut), c.loads);
        EXPECT_EQ(logged("RESERV"), c.errors);
        // A failed read leaves no entry point usable, not even the earlier mission's.
        EXPECT_EQ(g_entryPoints[0].width, c.loads ? 4 : 0);
    }
}

TEST_F(EntryPointTest, BytesAfterTheSixteenRecordsAreNotRead) {
    std::string error;
    std::vector<EntryPointRecord> records(16, {.x0 = 3, .y0 = 10, .x1 = 20, .y1 = 10, .width = 2});
    ASSERT_TRUE(writeExchangeFile(gameFolder(), "mis_flags", encodeMisFlags(records, Bytes(100, 0xFF)),
                                  ExchangeCut::whole(), error))
        << error;
    ASSERT_TRUE(loadEntryPoints());
    for (const EntryPoint& entry : g_entryPoints)
        EXPECT_EQ(entry.width, 2);
}

TEST_F(EntryPointTest, SegmentsStartOnTheEdgeTheyLieAlongOrPointTowardTheirEndCell) {
    struct Case {
        int32_t x0, y0, x1, y1;
        int32_t startX, startY, stepX, stepY, direction;
    };
    const Case cases[] = {
        {3, 10, 0, 0, 4, 10, 0, 1, 0},                    // left edge
        {WIDTH - 4, 10, 0, 0, WIDTH - 5, 10, 0, 1, 16},   // right edge
        {10, 3, 0, 0, 10, 4, 1, 0, 8},                    // top edge
        {10, HEIGHT - 4, 0, 0, 10, HEIGHT - 5, 1, 0, 24}, // bottom edge
        {3, 3, 0, 0, 4, 3, 0, 1, 0},                      // a corner: the left edge is tested first
        {WIDTH - 4, 3, 0, 0, WIDTH - 5, 3, 0, 1, 16},     // the right edge before the top
        // Interior: the 32-way direction nearest to the end cell, 8 to a quarter turn, 0 = +x.
        {10, 10, 20, 10, 10, 10, 0, 0, 0},
        {10, 10, 10, 20, 10, 10, 0, 0, 8},
        {10, 10, 0, 10, 10, 10, 0, 0, 16},
        {10, 10, 10, 0, 10, 10, 0, 0, 24},
        {10, 10, 20, 20, 10, 10, 0, 0, 4},
        {10, 10, 20, 13, 10, 10, 0, 0, 1},                            // 16.7 degrees
        {10, 10, 0, 11, 10, 10, 0, 0, 15},                            // 174.3 degrees
        {10, 10, 20, 9, 10, 10, 0, 0, 31},                            // -5.7 degrees
        {10, 10, 10, 10, 10, 10, 0, 0, 0},                            // the end on the start
        {10, 10, 10 + 2000000000, 10 - 2000000000, 10, 10, 0, 0, 28}, // far ends do not overflow
    };
    for (const Case& c : cases) {
        const EntryPoint entry = entryAt(c.x0, c.y0, 1, c.x1, c.y1);
        int32_t x = -1, y = -1, stepX = -1, stepY = -1, direction = -1;
        entry.segmentStart(x, y, stepX, stepY, direction);
        EXPECT_EQ(x, c.startX) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        EXPECT_EQ(y, c.startY) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        EXPECT_EQ(stepX, c.stepX) << c.x0 << "," << c.y0;
        EXPECT_EQ(stepY, c.stepY) << c.x0 << "," << c.y0;
        EXPECT_EQ(direction, c.direction) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
}

TEST_F(EntryPointTest, ALeftEdgeEntryOfWidthFiveOffersItsCellsDownColumnFourInOrder) {
    const EntryPoint entry = entryAt(3, 10, 5);
    for (int32_t taken = 0; taken <= 5; ++taken) {
        int32_t x = -1, y = -1, direction = -1, quarter = -7;
        const bool found = entry.findPlace(x, y, direction, quarter, OWNER, &gun_);
        EXPECT_EQ(direction, 0);
        EXPECT_EQ(quarter, -7) << "only one-cell units are given a quarter";
        if (taken == 5) {
            EXPECT_FALSE(found);
        } else {
            ASSERT_TRUE(found) << taken;
            EXPECT_EQ(x, 4);
            EXPECT_EQ(y, 10 + taken);
        }
        // The cell just offered is taken by a unit: the next one is offered.
        if (taken < 5)
            mapGrid.cellOccupancy[cellIndex(4, 10 + taken)] = OCCUPANCY_WHOLE;
    }
    // The cell after the segment stays unused however free it is.
    EXPECT_EQ(mapGrid.cellOccupancy[cellIndex(4, 15)], 0u);
}

TEST_F(EntryPointTest, OneCellUnitsTakeOnlyTheBackQuartersOfTheCellSeenInTheirDirection) {
    // The back of a cell seen in an 8-way direction: the quarters whose corner lies against the step
    // (quarter q at corner (q & 1 ? +1 : -1, q & 2 ? +1 : -1)).
    const int32_t stepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    const int32_t stepY[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    for (int32_t way = 0; way < 8; ++way) {
        const EntryPoint entry = entryAt(20, 15, 1, 20 + 5 * stepX[way], 15 + 5 * stepY[way]);
        for (int32_t q = 0; q < 4; ++q) {
            const int32_t cornerX = (q & 1) != 0 ? 1 : -1;
            const int32_t cornerY = (q & 2) != 0 ? 1 : -1;
            const bool back = cornerX * stepX[way] + cornerY * stepY[way] < 0;
            // Only quarter q is free.
            mapGrid.cellFlags[cellIndex(20, 15)] = CELL_BLOCKED_QUARTERS & ~(1u << q);
            int32_t x = -1, y = -1, direction = -1, quarter = -1;
            const bool found = entry.findPlace(x, y, direction, quarter, OWNER, &soldier_);
            EXPECT_EQ(direction, way * 4);
            EXPECT_EQ(found, back) << "way " << way << " quarter " << q;
            if (found) {
                EXPECT_EQ(quarter, q);
                EXPECT_EQ(x, 20);
                EXPECT_EQ(y, 15);
            }
        }
    }
}

TEST_F(EntryPointTest, FromTheTopOnlyQuarters0And1AndFromTheRightOnly1And3AreTaken) {
    struct Case {
        int32_t x0, y0;
        uint32_t blocked; // quarters of the first cell
        int32_t quarter;  // -1: the first cell is not taken
    };
    const Case cases[] = {
        {10, 3, 0x0, 0},         {10, 3, 0x1, 1},         {10, 3, 0x3, -1},
        {WIDTH - 4, 10, 0x0, 1}, {WIDTH - 4, 10, 0x2, 3}, {WIDTH - 4, 10, 0xA, -1},
    };
    for (const Case& c : cases) {
        clearMapLayers();
        const EntryPoint entry = entryAt(c.x0, c.y0, 2);
        int32_t startX = 0, startY = 0, stepX = 0, stepY = 0, direction = 0;
        entry.segmentStart(startX, startY, stepX, stepY, direction);
        block(startX, startY, c.blocked);
        int32_t x = -1, y = -1, quarter = -1;
        ASSERT_TRUE(entry.findPlace(x, y, direction, quarter, OWNER, &soldier_));
        if (c.quarter >= 0) {
            EXPECT_EQ(x, startX);
            EXPECT_EQ(y, startY);
            EXPECT_EQ(quarter, c.quarter) << c.x0 << "," << c.y0 << " blocked " << c.blocked;
        } else {
            // The second cell, in its first allowed quarter.
            EXPECT_EQ(x, startX + stepX);
            EXPECT_EQ(y, startY + stepY);
            EXPECT_EQ(quarter, c.x0 == 10 ? 0 : 1);
        }
    }
}

TEST_F(EntryPointTest, ABigVehicleNeedsTheNineCellsAroundItsCellThatLieInsideTheMargin) {
    const EntryPoint entry = entryAt(3, 10, 3);
    block(3, 12); // a border cell: never tested
    mapGrid.cellOccupancy[cellIndex(5, 9)] = OCCUPANCY_WHOLE;
    int32_t x = -1, y = -1, direction = -1, quarter = -1;
    ASSERT_TRUE(entry.findPlace(x, y, direction, quarter, OWNER, &big_));
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 11);
    EXPECT_EQ(direction, 0);
    // The same test through its own entry.
    ASSERT_TRUE(entry.findPlace3x3(x, y, direction, OWNER, &big_));
    EXPECT_EQ(y, 11);
    // A unit that is not big only needs its own cell.
    ASSERT_TRUE(entry.findPlace(x, y, direction, quarter, OWNER, &gun_));
    EXPECT_EQ(y, 10);
}

TEST_F(EntryPointTest, ABigVehicleIsNeverPlacedWhereNoneOfItsNineCellsIsPlayable) {
    // The segment runs down column 4 past the last playable row (25) and off the map.
    const EntryPoint entry = entryAt(3, 24, 10);
    block(4, 25);
    block(4, 24);
    int32_t x = -1, y = -1, direction = -1;
    EXPECT_FALSE(entry.findPlace3x3(x, y, direction, OWNER, &big_)) << x << "," << y;
    // With room on the last playable row, the cell next to it on the border ring takes it.
    clearMapLayers();
    block(4, 24);
    block(3, 26);
    EXPECT_TRUE(entry.findPlace3x3(x, y, direction, OWNER, &big_));
    EXPECT_EQ(y, 26);
}

TEST_F(EntryPointTest, AVehicleAndItsTowedGunNeedTheCellAndItsNeighbourInTheEntryDirection) {
    const EntryPoint edge = entryAt(3, 10, 3);
    int32_t x = -1, y = -1, direction = -1;
    ASSERT_TRUE(edge.findPlacePair(x, y, direction, OWNER, &lorry_, &gun_));
    EXPECT_EQ(y, 10);
    block(5, 10); // the gun's cell of the first place (direction 0: +x)
    ASSERT_TRUE(edge.findPlacePair(x, y, direction, OWNER, &lorry_, &gun_));
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 11);
    block(4, 11); // the lorry's cell of the second
    ASSERT_TRUE(edge.findPlacePair(x, y, direction, OWNER, &lorry_, &gun_));
    EXPECT_EQ(y, 12);
    // Diagonal: entering toward (+1, -1) puts the gun on the cell up and right.
    const EntryPoint diagonal = entryAt(20, 15, 1, 25, 10);
    ASSERT_TRUE(diagonal.findPlacePair(x, y, direction, OWNER, &lorry_, &gun_));
    EXPECT_EQ(direction, 28);
    block(21, 14);
    EXPECT_FALSE(diagonal.findPlacePair(x, y, direction, OWNER, &lorry_, &gun_));
    clearMapLayers();
    block(21, 16); // the cell the other way round does not matter
    EXPECT_TRUE(diagonal.findPlacePair(x, y, direction, OWNER, &lorry_, &gun_));
}

TEST_F(EntryPointTest, AircraftEnterAtTheEdgePixelAndHeadingOrNotAtAll) {
    struct Case {
        int32_t x0, y0;
        int32_t px, py, heading, direction;
    };
    const Case cases[] = {
        {3, 10, 128, 10 * 32 + 16, 0, 0},
        {10, 3, 10 * 32 + 16, 128, 1, 8},
        {WIDTH - 4, 10, (WIDTH - 4) * 32, 10 * 32 + 16, 2, 16},
        {10, HEIGHT - 4, 10 * 32 + 16, (HEIGHT - 4) * 32, 3, 24},
        // Corners: the aircraft tests the top edge before the right one, the segment the other way.
        {WIDTH - 4, 3, (WIDTH - 4) * 32 + 16, 128, 1, 16},
        {3, HEIGHT - 4, 128, (HEIGHT - 4) * 32 + 16, 0, 0},
    };
    for (const Case& c : cases) {
        const EntryPoint entry = entryAt(c.x0, c.y0, 1);
        int32_t px = -1, py = -1, heading = -1;
        entry.borderPixel(px, py, heading);
        EXPECT_EQ(px, c.px) << c.x0 << "," << c.y0;
        EXPECT_EQ(py, c.py) << c.x0 << "," << c.y0;
        EXPECT_EQ(heading, c.heading) << c.x0 << "," << c.y0;
        int32_t x = 0, y = 0, stepX = 0, stepY = 0, direction = -1;
        entry.segmentStart(x, y, stepX, stepY, direction);
        EXPECT_EQ(direction, c.direction) << c.x0 << "," << c.y0;
    }
    int32_t px = -1, py = -2, heading = -1;
    entryAt(10, 10, 1, 20, 10).borderPixel(px, py, heading);
    EXPECT_EQ(heading, ENTRY_HEADING_NONE);
    EXPECT_EQ(px, -1);
    EXPECT_EQ(py, -2);
}

TEST_F(EntryPointTest, RandomCellsSpreadAlongTheSegmentByOneSynchronisedDraw) {
    struct Case {
        EntryPoint entry;
        int32_t spread;
        bool draws;
    };
    const Case cases[] = {
        {entryAt(3, 10, 5), 0, false}, {entryAt(3, 10, 5), 1, true},   {entryAt(10, 3, 7), 2, true},
        {entryAt(3, 10, 0), 1, false}, {entryAt(3, 10, 128), 1, true}, {entryAt(10, 10, 9, 20, 10), 1, true},
    };
    for (const Case& c : cases) {
        int32_t startX = 0, startY = 0, stepX = 0, stepY = 0, direction = 0;
        c.entry.segmentStart(startX, startY, stepX, stepY, direction);
        std::vector<int32_t> offsets;
        for (uint32_t seed = 1; seed < 400; seed += 7) {
            syncRandom = seed * 2654435761u;
            const uint32_t before = syncRandom;
            int32_t x = -1, y = -1;
            c.entry.randomCell(x, y, c.spread);
            uint32_t expected = before;
            if (c.draws)
                (void)nextRandom(expected);
            EXPECT_EQ(syncRandom, expected) << "one draw when spread, none otherwise";
            // The cell lies on the step axis, within the segment and at most 31 cells along it.
            const int32_t offset = stepX != 0 ? x - startX : y - startY;
            EXPECT_EQ(stepX != 0 ? y : x, stepX != 0 ? startY : startX);
            if (stepX == 0 && stepY == 0) {
                EXPECT_EQ(x, startX);
                EXPECT_EQ(y, startY);
                continue;
            }
            EXPECT_GE(offset, 0);
            EXPECT_LT(offset, std::max(c.entry.width, 1));
            EXPECT_LE(offset, 31);
            if (c.draws) {
                EXPECT_EQ(offset, static_cast<int32_t>((syncRandom >> 16) & 31) % c.entry.width);
            }
            offsets.push_back(offset);
        }
        if (c.draws && c.entry.width > 1 && (stepX != 0 || stepY != 0)) {
            // Different draws give different places.
            EXPECT_GT(*std::max_element(offsets.begin(), offsets.end()), 0);
        } else {
            for (int32_t offset : offsets)
                EXPECT_EQ(offset, 0);
        }
    }
}

TEST_F(EntryPointTest, ANetworkGameGathersTheZonesAroundTheEndCellSorted) {
    setZone(10, 10, 12, 12, 5); // the end cell's zone
    setZone(13, 12, 14, 12, 3); // touches the box once it grows by one cell
    setZone(15, 8, 20, 8, 2);   // met in the first row of the second growth
    setZone(8, 14, 8, 14, 7);   // met in a later row of the third
    setZone(30, 20, 31, 21, 9); // too far away
    setZone(3, 12, 3, 12, 11);  // border column: never scanned
    struct Case {
        bool network;
        std::vector<int32_t> zones;
    };
    const Case cases[] = {{true, {2, 3, 5, 7}}, {false, {5}}};
    for (const Case& c : cases) {
        playNetworkGame(c.network);
        EntryPoint entry = entryAt(3, 10, 6, 11, 11);
        entry.cleared = 77;
        entry.side = 1;
        entry.player = 3;
        entry.collectZones();
        EXPECT_EQ(std::vector<int32_t>(entry.zones, entry.zones + entry.zoneCount), c.zones) << c.network;
        EXPECT_EQ(entry.cleared, 0u);
        EXPECT_EQ(entry.side, ENTRY_POINT_SIDE_NONE);
        EXPECT_EQ(entry.player, ENTRY_POINT_PLAYER_NONE);
        EXPECT_EQ(entry.width, 6);
    }
}

TEST_F(EntryPointTest, AtMostSevenZonesAreGathered) {
    playNetworkGame(true);
    // A row of one-cell zones 20, 19, .., 11 to the right of the end cell's zone 30.
    setZone(10, 10, 10, 10, 30);
    for (int32_t i = 0; i < 10; ++i)
        setZone(11 + i, 10, 11 + i, 10, 20 - i);
    EntryPoint entry = entryAt(3, 10, 6, 10, 10);
    entry.collectZones();
    EXPECT_EQ(std::vector<int32_t>(entry.zones, entry.zones + entry.zoneCount),
              (std::vector<int32_t>{15, 16, 17, 18, 19, 20, 30}));
}

TEST_F(EntryPointTest, TheGrowingBoxStaysInsideTheMargin) {
    playNetworkGame(true);
    setZone(4, 10, 4, 11, 5);  // the end cell's zone, against the left margin
    setZone(3, 10, 3, 10, 11); // next to it on the border ring
    setZone(5, 12, 5, 25, 13); // reaches the last playable row
    setZone(5, 26, 5, 26, 12); // the ring under it
    EntryPoint entry = entryAt(3, 10, 6, 4, 10);
    entry.collectZones();
    EXPECT_EQ(std::vector<int32_t>(entry.zones, entry.zones + entry.zoneCount),
              (std::vector<int32_t>{5, 13}));
}

TEST_F(EntryPointTest, AnEndCellOutsideTheMarginOrWithoutZoneDisablesTheFlagPoint) {
    playNetworkGame(true);
    setZone(4, 4, 35, 25, 6);
    struct Case {
        int32_t x1, y1;
        int32_t zone; // the one zone listed
    };
    const Case cases[] = {{3, 10, 0}, {36, 10, 0}, {10, 26, 0}, {-5, 900, 0}, {4, 4, 6}};
    for (const Case& c : cases) {
        EntryPoint entry = entryAt(3, 10, 6, c.x1, c.y1);
        entry.collectZones();
        ASSERT_EQ(entry.zoneCount, 1) << c.x1 << "," << c.y1;
        EXPECT_EQ(entry.zones[0], c.zone);
        EXPECT_EQ(entry.width, c.zone == 0 ? 0 : 6);
    }
    setZone(12, 12, 12, 12, 0);
    EntryPoint entry = entryAt(3, 10, 6, 12, 12);
    entry.collectZones();
    EXPECT_EQ(entry.zones[0], 0);
    EXPECT_EQ(entry.width, 0);
}

TEST_F(EntryPointTest, APlayersEntryCornerIsTheStartOfTheFirstEntryPointNamingIt) {
    g_entryPoints[2] = entryAt(10, 3, 4);
    g_entryPoints[2].player = 5;
    g_entryPoints[7] = entryAt(3, 20, 4);
    g_entryPoints[7].player = 5;
    g_entryPoints[9] = entryAt(WIDTH - 4, 8, 4);
    g_entryPoints[9].player = 0;
    struct Case {
        uint32_t player;
        bool found;
        int32_t x, y;
    };
    const Case cases[] = {{5, true, 10, 3}, {0, true, WIDTH - 4, 8}, {6, false, -1, -1}, {12, false, -1, -1}};
    for (const Case& c : cases) {
        int32_t x = -1, y = -1;
        EXPECT_EQ(playerEntryCorner(c.player, x, y), c.found) << c.player;
        EXPECT_EQ(x, c.x) << c.player;
        EXPECT_EQ(y, c.y) << c.player;
    }
}

} // namespace
