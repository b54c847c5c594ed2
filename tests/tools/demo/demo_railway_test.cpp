// The demo map's railway and the river stretch for a ship: two straight lines of track, one along each
// map axis, crossing once, on ground that nothing stands on and long enough for a train of an engine,
// a gun wagon and a carriage; and the river west of the bridge, deep water over the two rows that a
// gunboat's hull covers, long enough for it and free of the bridge and of anything laid on the water.
#include "game/world/land/land_types.h"
#include "tools/demo/demo_folder.h"
#include "tools/sprite/huge_pack_writer.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {
constexpr int32_t CELL = 32;
constexpr int32_t BORDER = 4; // the map's unplayable rings
constexpr uint16_t GROUND_BITS = 0x000F;
constexpr uint16_t WATER_BITS = 0x00F0;
constexpr uint32_t BLOCKING_BITS = 0x000F;
constexpr int32_t FARM_CELLS = 2;
constexpr int32_t DEPOT_CELLS = 2;

using Cells = std::set<std::pair<int32_t, int32_t>>;

bool onLineX(int32_t x, int32_t y) {
    return y == DEMO_RAILWAY_ROW && x >= DEMO_RAILWAY_FIRST_X;
}
bool onLineY(int32_t x, int32_t y) {
    return x == DEMO_RAILWAY_COLUMN && y <= DEMO_RAILWAY_LAST_Y;
}

// The cells anything of the mission stands on: units, land objects and the buildings' blocks.
Cells occupiedCells(const MapFiles& map, const MissionUnits& mission) {
    Cells cells;
    for (const MissionUnitEntry& unit : mission.units)
        cells.insert({unit.x / CELL, unit.y / CELL});
    for (const LandObjectRecord& object : map.objects)
        cells.insert({object.x / CELL, object.y / CELL});
    for (const DemoBuilding& building : DEMO_BUILDINGS) {
        const int32_t size = building.type == DEMO_HOUSE_GATE ? 1 : (building.type == DEMO_HOUSE_FARM ? FARM_CELLS
                                                                                                      : DEPOT_CELLS);
        for (int32_t dy = 0; dy < size; ++dy)
            for (int32_t dx = 0; dx < size; ++dx)
                cells.insert({building.cell.x + dx, building.cell.y + dy});
    }
    return cells;
}

// The length in map pixels of a train of an engine, a gun wagon and a carriage, nose to tail.
int32_t trainLength() {
    int32_t length = 0;
    for (HugeShape shape : {HugeShape::ENGINE, HugeShape::GUN_WAGON, HugeShape::CARRIAGE})
        length += 2 * hugeArtSize(shape).halfLength;
    return length;
}

TEST(DemoRailwayTest, TwoStraightLinesOfTrackCrossOnceOnGround) {
    const MapFiles map = demoMissionMap();
    int32_t crossings = 0;
    uint32_t tileX = 0;
    uint32_t tileY = 0;
    for (int32_t y = 0; y < map.height; ++y)
        for (int32_t x = 0; x < map.width; ++x) {
            const size_t cell = map.cell(x, y);
            const uint32_t tile = map.rhombs[cell] & 0xFFFFu;
            const bool alongX = onLineX(x, y);
            const bool alongY = onLineY(x, y);
            if (alongX && alongY) {
                ++crossings;
                continue;
            }
            if (alongX)
                tileX = tile;
            if (alongY)
                tileY = tile;
            if (!alongX && !alongY)
                continue;
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // Ground that blocks nothing, without a mine.
            EXPECT_EQ(map.obstacles[cell] & GROUND_BITS, GROUND_BITS);
            EXPECT_EQ(map.obstacles[cell] & WATER_BITS, 0);
            EXPECT_EQ(map.flags[cell] & BLOCKING_BITS, 0u);
            EXPECT_EQ(map.mines[cell], 0);
        }
    EXPECT_EQ(crossings, 1);
    // Each line has a tile of its own, neither grass nor water: the cells off the lines never show it.
    EXPECT_NE(tileX, tileY);
    for (int32_t y = 0; y < map.height; ++y)
        for (int32_t x = 0; x < map.width; ++x)
            if (!onLineX(x, y) && !onLineY(x, y)) {
                const uint32_t tile = map.rhombs[map.cell(x, y)] & 0xFFFFu;
                EXPECT_NE(tile, tileX) << x << "," << y;
                EXPECT_NE(tile, tileY) << x << "," << y;
            }
    // The lines run off the map, where trains come from, and stop short of the river.
    EXPECT_TRUE(onLineX(map.width - 1, DEMO_RAILWAY_ROW));
    EXPECT_TRUE(onLineY(DEMO_RAILWAY_COLUMN, 0));
    EXPECT_LT(DEMO_RAILWAY_LAST_Y + 1, DEMO_SHIP_CHANNEL_Y / CELL - 1);
    // The minimap shows the track.
    const uint16_t track = map.miniMap[static_cast<size_t>(DEMO_RAILWAY_ROW) * map.width + map.width - BORDER - 1];
    EXPECT_NE(track, map.miniMap[static_cast<size_t>(DEMO_RAILWAY_ROW + 1) * map.width + map.width - BORDER - 1]);
}

TEST(DemoRailwayTest, AThreeWagonTrainFitsOnEitherLineWithNothingInItsWay) {
    const MapFiles map = demoMissionMap();
    // Inside the border, where trains may run.
    const int32_t lineX = (map.width - BORDER) - std::max(DEMO_RAILWAY_FIRST_X, BORDER);
    const int32_t lineY = DEMO_RAILWAY_LAST_Y + 1 - BORDER;
    EXPECT_GE(lineX * CELL, trainLength());
    EXPECT_GE(lineY * CELL, trainLength());
    // A wagon's hull covers its track's cell and reaches half a cell to each side: nothing of the
    // mission stands there.
    const Cells occupied = occupiedCells(map, demoMissionUnits());
    for (const auto& [x, y] : occupied) {
        EXPECT_FALSE(y >= DEMO_RAILWAY_ROW - 1 && y <= DEMO_RAILWAY_ROW + 1 && x >= DEMO_RAILWAY_FIRST_X)
            << x << "," << y;
        EXPECT_FALSE(x >= DEMO_RAILWAY_COLUMN - 1 && x <= DEMO_RAILWAY_COLUMN + 1 && y <= DEMO_RAILWAY_LAST_Y)
            << x << "," << y;
    }
}

TEST(DemoRailwayTest, TheRiverWestOfTheBridgeIsDeepWaterAGunboatFitsIn) {
    const MapFiles map = demoMissionMap();
    const HugeSize boat = hugeArtSize(HugeShape::GUNBOAT);
    const int32_t firstRow = (DEMO_SHIP_CHANNEL_Y - boat.halfWidth) / CELL;
    const int32_t lastRow = (DEMO_SHIP_CHANNEL_Y + boat.halfWidth) / CELL;
    EXPECT_EQ(lastRow - firstRow, 1); // the hull covers both rows of the river
    EXPECT_GE(DEMO_SHIP_CHANNEL_FIRST_X, BORDER);
    EXPECT_GE((DEMO_SHIP_CHANNEL_LAST_X - DEMO_SHIP_CHANNEL_FIRST_X + 1) * CELL, 2 * boat.halfLength);
    Cells objects;
    for (const LandObjectRecord& object : map.objects)
        objects.insert({object.x / CELL, object.y / CELL});
    for (int32_t x = DEMO_SHIP_CHANNEL_FIRST_X; x <= DEMO_SHIP_CHANNEL_LAST_X; ++x)
        for (int32_t y = firstRow; y <= lastRow; ++y) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const size_t cell = map.cell(x, y);
            // Deep water, no ground in any quarter: a ship's hull may lie there, a train's may not.
            EXPECT_EQ(map.obstacles[cell] & WATER_BITS, WATER_BITS);
            EXPECT_EQ(map.obstacles[cell] & GROUND_BITS, 0);
            EXPECT_EQ(map.flags[cell] & BLOCKING_BITS, 0u);
            EXPECT_EQ(map.mines[cell], 0);
            EXPECT_EQ(objects.count({x, y}), 0u);
        }
    // The bridge stands east of the stretch.
    for (const LandObjectRecord& object : map.objects)
        if (object.type == LAND_MOST) {
            EXPECT_GT(object.x / CELL, DEMO_SHIP_CHANNEL_LAST_X);
        }
}
} // namespace
