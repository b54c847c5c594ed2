// zqhost runs the demo battle headless and writes a screenshot: each side's infantry squad, facing the
// other across the river, wears its own camouflage (the first side's uniforms blue-grey, the second's
// sand) where the mission puts its soldiers, and neither side's colour shows on the other's soldiers.
#include "tests/e2e/demo_screenshot.h"
#include "tools/desc/infantry_descriptions.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {
constexpr int32_t CELL = 32;
// A soldier's figure lies within this box around its ground point.
constexpr int32_t SOLDIER_HALF_WIDTH = 13;
constexpr int32_t SOLDIER_ABOVE = 22;
constexpr int32_t SOLDIER_BELOW = 4;
// Uniform pixels a soldier shows at least: its body and legs.
constexpr int32_t SOLDIER_MIN_PIXELS = 4;
constexpr int32_t SQUADS_FRAME = 28;

template <typename Test> int32_t countAround(const RgbImage& image, ScreenPoint p, Test test) {
    int32_t count = 0;
    for (int32_t y = p.y - SOLDIER_ABOVE; y <= p.y + SOLDIER_BELOW; ++y)
        for (int32_t x = p.x - SOLDIER_HALF_WIDTH; x <= p.x + SOLDIER_HALF_WIDTH; ++x)
            if (x >= 0 && y >= 0 && x < DEMO_SHOT_WIDTH && y < DEMO_SHOT_HEIGHT &&
                test(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                ++count;
    return count;
}

// The squads stand on their rows, from their first cell eastward.
bool isSquadMember(const MissionUnitEntry& unit) {
    const int32_t row = unit.y / CELL;
    const int32_t column = unit.x / CELL - DEMO_SQUAD_FIRST_X;
    if ((row != DEMO_SQUAD_NORTH_ROW && row != DEMO_SQUAD_SOUTH_ROW) || column < 0 ||
        column >= static_cast<int32_t>(std::size(DEMO_SQUAD)))
        return false;
    for (const char* member : DEMO_SQUAD)
        if (unit.name == member || unit.name == std::string(INFANTRY_ENEMY_PREFIX) + member)
            return true;
    return false;
}

class CamouflageScreenshot : public DemoScreenshotTest {};
} // namespace

TEST_F(CamouflageScreenshot, EachSquadWearsItsSidesCamouflageWhereItStands) {
    // The nest beside the north squad's medic fires bursts whose muzzle flash is as sand-coloured as the
    // enemy's uniform: the picture is taken between two of them.
    const RgbImage image = shoot("squads", "", SQUADS_FRAME);
    ASSERT_EQ(image.rgb.size(), size_t{3} * DEMO_SHOT_WIDTH * DEMO_SHOT_HEIGHT);
    const DemoCamera camera = demoStartCamera(demoMissionMap());
    int32_t soldiers[2] = {};
    for (const MissionUnitEntry& unit : demoMissionUnits().units) {
        if (!isSquadMember(unit))
            continue;
        const ScreenPoint p = demoToScreen(unit.x, unit.y, camera);
        ASSERT_TRUE(p.x > SOLDIER_HALF_WIDTH && p.y > SOLDIER_ABOVE &&
                    p.x < DEMO_SHOT_WIDTH - SOLDIER_HALF_WIDTH && p.y < DEMO_SHOT_HEIGHT - SOLDIER_BELOW)
            << unit.name << " off the start view at " << p.x << "," << p.y;
        ASSERT_LT(unit.owner, 2);
        ++soldiers[unit.owner];
        const int32_t blue = countAround(image, p, isBlueGreyUniform);
        const int32_t sand = countAround(image, p, isSandUniform);
        if (unit.owner == 0) {
            EXPECT_GE(blue, SOLDIER_MIN_PIXELS) << unit.name << " at " << p.x << "," << p.y;
            EXPECT_EQ(sand, 0) << unit.name << " at " << p.x << "," << p.y;
        } else {
            EXPECT_GE(sand, SOLDIER_MIN_PIXELS) << unit.name << " at " << p.x << "," << p.y;
            EXPECT_EQ(blue, 0) << unit.name << " at " << p.x << "," << p.y;
        }
    }
    EXPECT_EQ(soldiers[0], static_cast<int32_t>(std::size(DEMO_SQUAD)));
    EXPECT_EQ(soldiers[1], static_cast<int32_t>(std::size(DEMO_SQUAD)));
}
