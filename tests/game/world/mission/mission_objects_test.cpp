// Mission objects: the points read from "mis_objects" (written by the mission writer of tools/), kept
// on the map or left unset, searched by zone, and tested for a building that is gone.
#include "game/world/mission/mission_objects.h"

#include "game/world/land/land_buildings.h"
#include "game/world/land/land_most.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/mission.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/mission/mission_object_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Loads mission points from a written file into the global g_misObjects and checks which are kept,
// which are found by zone and which pass the building test. The fixture sets up a small map in the
// global map state, and the tests mark zones and buildings in its cells. Points are written first
// and loaded next; the searches and building tests then read both the points and the grid. As all
// this state is global, the fixture puts it back after each test.
constexpr int32_t MAP_WIDTH = 40;
constexpr int32_t MAP_HEIGHT = 30;

struct Point {
    int16_t x;
    int16_t y;
    bool operator==(const Point&) const = default;
};

// Copies the whole table, unset points included, so a comparison also catches a point that should
// have been cleared.
std::vector<Point> loadedPoints() {
    std::vector<Point> points;
    for (const MisObject& point : g_misObjects)
        points.push_back({point.x, point.y});
    return points;
}

class MissionObjectsTest : public FileTest {
  protected:
    // The map's size must be set before a load, since it decides which points count as off the
    // map. The old map info is saved first, for the destructor to restore.
    MissionObjectsTest() : savedMapInfo_(mapInfo) {
        makeFolder("game");
        working_ = std::make_unique<WorkingFolder>(root_ + "/game");
        MapInfo info{};
        info.width = MAP_WIDTH;
        info.height = MAP_HEIGHT;
        mapInfo = info;
    }
    // Clears the points, cell flags, cell buildings and bridges, which would otherwise carry over
    // into the next test.
    ~MissionObjectsTest() override {
        working_.reset();
        std::fill(std::begin(g_misObjects), std::end(g_misObjects), MisObject{});
        std::fill(std::begin(mapGrid.cellFlags), std::end(mapGrid.cellFlags), 0u);
        std::fill(std::begin(mapGrid.cellBuildings), std::end(mapGrid.cellBuildings), BUILDING_NONE);
        bridgeLand().clearBridges();
        mapInfo = savedMapInfo_;
    }

    void writePoints(const std::vector<MisObjectRecord>& points, ExchangeCut cut = ExchangeCut::whole()) {
        std::string error;
        ASSERT_TRUE(writeMisObjects(root_ + "/game", points, cut, error)) << error;
    }
    // Replaces the zone bits alone and keeps the cell's other flags. The zone isn't masked, so it
    // must fit in its bits.
    static void setZone(int32_t x, int32_t y, uint32_t zone) {
        uint32_t& flags = mapGrid.cellFlags[cellIndex(x, y)];
        flags = (flags & ~CELL_ZONE_MASK) | (zone << CELL_ZONE_SHIFT);
    }

  private:
    MapInfo savedMapInfo_;
    std::unique_ptr<WorkingFolder> working_;
};

TEST_F(MissionObjectsTest, PointsOnTheMapAreKeptAndPointsOffItAreUnset) {
    // The limits are exclusive: on a map of 40 by 30, column 40 and row 30 are off it, while (39,
    // 29) is the last cell kept. The extreme values check the whole 16-bit range.
    writePoints({{5, 6},
                 {0, 7},
                 {MAP_WIDTH, 3},
                 {-2, 4},
                 {3, MAP_HEIGHT},
                 {MAP_WIDTH - 1, MAP_HEIGHT - 1},
                 {3, -1},
                 {-32768, 32767}});
    ASSERT_TRUE(loadMisObjects());
    // A point off the map reads as (0, 0), the same as one that the file doesn't give.
    std::vector<Point> expected(MIS_OBJECT_COUNT, Point{0, 0});
    expected[0] = {5, 6};
    expected[1] = {0, 7}; // unset by its column, still on the map
    expected[5] = {MAP_WIDTH - 1, MAP_HEIGHT - 1};
    EXPECT_EQ(loadedPoints(), expected);
    EXPECT_TRUE(g_misObjects[0].isSet());
    EXPECT_FALSE(g_misObjects[1].isSet());
    EXPECT_FALSE(g_misObjects[2].isSet());
}

TEST_F(MissionObjectsTest, MissingFileLeavesNoPointOfTheMissionBefore) {
    writePoints({{5, 6}, {7, 8}});
    ASSERT_TRUE(loadMisObjects());
    ASSERT_TRUE(g_misObjects[1].isSet());
    writePoints({}, ExchangeCut::missing());
    // Here the mission's own load step is called, which carries on without the file; the points of
    // the earlier load must still go.
    EXPECT_TRUE(readMissionObjects()) << "a missing file does not fail the mission";
    EXPECT_EQ(loadedPoints(), std::vector<Point>(MIS_OBJECT_COUNT, Point{0, 0}));
}

TEST_F(MissionObjectsTest, ShortFileGivesOnlyItsWholeRecords) {
    // A record takes 4 bytes, so 10 bytes hold two points and half of the third, which is dropped.
    writePoints({{5, 6}, {7, 8}, {9, 10}}, ExchangeCut::firstBytes(10));
    ASSERT_TRUE(loadMisObjects());
    std::vector<Point> expected(MIS_OBJECT_COUNT, Point{0, 0});
    expected[0] = {5, 6};
    expected[1] = {7, 8};
    EXPECT_EQ(loadedPoints(), expected);
}

TEST_F(MissionObjectsTest, NextPointInZonesAnswersTheFirstMatchAfterTheIndex) {
    std::vector<MisObjectRecord> points(MIS_OBJECT_COUNT, MisObjectRecord{});
    points[0] = {5, 6};
    points[7] = {10, 10};
    points[50] = {12, 12};
    points[99] = {20, 20};
    writePoints(points);
    setZone(5, 6, 3);
    setZone(10, 10, 3);
    setZone(12, 12, 4);
    setZone(20, 20, 5);
    ASSERT_TRUE(loadMisObjects());
    // Either zone may match, in either order, and the search starts after the index: zones 4 and 3
    // after 0 give 7, as point 7 comes before point 50. A negative index starts from the first
    // point. INT32_MAX is there because adding one to it would overflow.
    const struct {
        int32_t zoneA, zoneB, index, answer;
    } cases[] = {
        {3, 3, -1, 0},   {3, 3, 0, 7},          {3, 3, 7, -1},  {4, 3, 0, 7},         {4, 5, 7, 50},
        {5, 4, 7, 50},   {5, 5, 50, 99},        {5, 5, 98, 99}, {5, 5, 99, -1},       {3, 3, 99, -1},
        {3, 3, 100, -1}, {3, 3, INT32_MAX, -1}, {3, 3, -50, 0}, {3, 3, INT32_MIN, 0}, {60, 61, -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextMisObjectInZones(c.zoneA, c.zoneB, c.index), c.answer)
            << "zones " << c.zoneA << ", " << c.zoneB << " after " << c.index;
}

TEST_F(MissionObjectsTest, BuildingTestPassesUnlessAStandingBuildingIsOnThePoint) {
    writePoints({{0, 0}, {4, 5}, {6, 7}});
    ASSERT_TRUE(loadMisObjects());
    // A standing bridge under point 2; point 0 is unset, point 1 stands on open ground.
    Bridge& bridge = bridgeLand().bridges[0];
    bridge.type = 0;
    bridge.stage = 0;
    mapGrid.cellBuildings[cellIndex(6, 7)] = BUILDING_BRIDGE_FIRST;
    // Point 0 has a bridge in its cell too, so it can pass only because it is unset.
    mapGrid.cellBuildings[cellIndex(0, 0)] = BUILDING_BRIDGE_FIRST;
    EXPECT_TRUE(g_misObjects[0].testBuilding()) << "an unset point passes";
    EXPECT_TRUE(g_misObjects[1].testBuilding()) << "no building there";
    EXPECT_FALSE(g_misObjects[2].testBuilding()) << "the bridge stands";
    // The cell still names the bridge; its stage alone changes the answer.
    bridge.stage = BRIDGE_STAGE_FALLEN;
    EXPECT_TRUE(g_misObjects[2].testBuilding()) << "the bridge has fallen";
}

} // namespace
