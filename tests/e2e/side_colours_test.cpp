// Friend and foe at a glance: the demo's two armoured platoons, placed facing each other within sight in
// the view the demo starts on, show in two paints: the own vehicles turquoise, the enemy's signal red,
// and neither side's paint on the other side's vehicles.
#include "tests/e2e/demo_screenshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The platoons' rows, near enough that each side sees the other from the start, and the first cell of
// each row; the vehicles stand two cells apart as in the demo.
constexpr int32_t OWN_ROW = 20;
constexpr int32_t ENEMY_ROW = 24;
constexpr int32_t FIRST_CELL_X = 24;
constexpr int32_t SPACING = 2;
// Early enough that no shell has hit yet.
constexpr int32_t PLATOONS_FRAME = 30;

template <typename Test> int32_t countAround(const RgbImage& image, ScreenPoint p, Test test) {
    int32_t count = 0;
    for (int32_t y = p.y - VEHICLE_ABOVE; y <= p.y + VEHICLE_BELOW; ++y)
        for (int32_t x = p.x - VEHICLE_HALF_WIDTH; x <= p.x + VEHICLE_HALF_WIDTH; ++x)
            if (x >= 0 && y >= 0 && x < DEMO_SHOT_WIDTH && y < DEMO_MAP_VIEW_BOTTOM &&
                test(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                ++count;
    return count;
}

class SideColours : public DemoScreenshotTest {
  protected:
    // The demo's mission with only its two armoured platoons, moved into the start view.
    void SetUp() override {
        DemoScreenshotTest::SetUp();
        MissionUnits mission;
        int32_t placed[2] = {};
        for (const MissionUnitEntry& unit : demoMissionUnits().units) {
            const bool armouredPlatoon = unit.squad == unit.owner + 3;
            if (!armouredPlatoon || unit.owner > 1)
                continue;
            MissionUnitEntry moved = unit;
            const DemoCell cell{FIRST_CELL_X + SPACING * placed[unit.owner]++,
                                unit.owner == 0 ? OWN_ROW : ENEMY_ROW};
            moved.x = static_cast<int16_t>(cell.x * 32 + 16);
            moved.y = static_cast<int16_t>(cell.y * 32 + 16);
            mission.units.push_back(moved);
            (unit.owner == 0 ? own_ : enemy_).push_back(cell);
        }
        std::string error;
        ASSERT_TRUE(
            writeMissionUnits(game_.path(), mission, ExchangeCut::whole(), ExchangeCut::whole(), error))
            << error;
        keepOnlyTheStartScript();
    }

    std::vector<DemoCell> own_;
    std::vector<DemoCell> enemy_;
};
} // namespace

TEST_F(SideColours, TheTwoPlatoonsShowInTheirOwnPaints) {
    ASSERT_EQ(own_.size(), 5u);
    ASSERT_EQ(enemy_.size(), 5u);
    const RgbImage image = shoot("platoons", "", PLATOONS_FRAME);
    const DemoCamera camera = demoStartCamera(demoMissionMap());
    for (const DemoCell& cell : own_) {
        const ScreenPoint p = demoCellToScreen(cell, camera);
        SCOPED_TRACE("own vehicle at " + std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_GE(countAround(image, p, isVehicleColour), VEHICLE_MIN_PIXELS);
        EXPECT_EQ(countAround(image, p, isEnemyVehicleColour), 0);
    }
    for (const DemoCell& cell : enemy_) {
        const ScreenPoint p = demoCellToScreen(cell, camera);
        SCOPED_TRACE("enemy vehicle at " + std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_GE(countAround(image, p, isEnemyVehicleColour), VEHICLE_MIN_PIXELS);
        EXPECT_EQ(countAround(image, p, isVehicleColour), 0);
    }
}
