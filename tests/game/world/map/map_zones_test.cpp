// Random cells near a point: inside the radius and the playable cells, and never a draw without end.
#include "engine/random/random.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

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

} // namespace
