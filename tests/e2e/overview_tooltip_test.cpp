// zqhost runs the demo battle headless: holding the overview key shows the whole map over the screen
// with the view's frame on it, a left drag on it moves the view, and the pointer over an own vehicle
// fills the tooltip window at the bottom with the vehicle's bars.
#include "tests/e2e/demo_screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {
constexpr int32_t VIEW_WIDTH = DEMO_SHOT_WIDTH;
constexpr int32_t VIEW_HEIGHT = DEMO_SHOT_HEIGHT;
constexpr int32_t CELL = 32;
// The demo's user colour of the view frame.
constexpr uint32_t FRAME_GREY = 0x808080;
// The mission's countdown shows in the same grey in the screen's top-left corner, above this row; the
// frame is looked for below it.
constexpr int32_t BELOW_COUNTDOWN = 64;

// The frame's grey pixels: below the countdown.
ColourBox frameBox(const RgbImage& image) {
    return colourBox(image, FRAME_GREY, 0, BELOW_COUNTDOWN);
}
// The demo's tooltip window, over the bottom of the minimap's well.
constexpr int32_t TIP_LEFT = 16;
constexpr int32_t TIP_TOP = VIEW_HEIGHT - 32;
constexpr int32_t TIP_RIGHT = 287;
constexpr int32_t TIP_BOTTOM = VIEW_HEIGHT - 1;

bool isBlack(uint32_t rgb) {
    return rgb == 0;
}

bool isGreen(uint32_t rgb) {
    const Channels c = channels(rgb);
    return c.g > c.r + 40 && c.g > c.b + 40;
}

class OverviewScreenshot : public DemoScreenshotTest {};
} // namespace

TEST_F(OverviewScreenshot, HeldKeyShowsTheWholeMapWithTheViewFrameOverTheScreen) {
    const RgbImage image = shoot("overview", "2 keydown Tab\n");
    ASSERT_EQ(image.rgb.size(), size_t{3} * VIEW_WIDTH * VIEW_HEIGHT);
    // Black around the map's diamond, the map's green in its middle; the panel is covered.
    for (const ScreenPoint p : {ScreenPoint{2, 2}, ScreenPoint{VIEW_WIDTH - 3, 2},
                                ScreenPoint{2, VIEW_HEIGHT - 3}, ScreenPoint{300, VIEW_HEIGHT - 60}})
        EXPECT_TRUE(isBlack(image.pixel(static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.y))))
            << p.x << "," << p.y;
    EXPECT_TRUE(isGreen(image.pixel(VIEW_WIDTH / 2, VIEW_HEIGHT / 2 + 100)));
    // The view frame: a quarter of the view's size on a 64-cell map (4 world pixels a picture pixel),
    // where the first view looks.
    const ColourBox frame = frameBox(image);
    ASSERT_GT(frame.pixels, 0);
    EXPECT_EQ(frame.right - frame.left + 1, VIEW_WIDTH / 4);
    EXPECT_EQ(frame.bottom - frame.top + 1, VIEW_HEIGHT / 4);
    const DemoCamera camera = demoStartCamera(demoMissionMap());
    EXPECT_EQ(frame.left, VIEW_WIDTH / 2 + camera.x / 4);
    EXPECT_EQ(frame.top, (VIEW_HEIGHT - VIEW_WIDTH / 2) / 2 + camera.y / 4);

    // Released, the battlefield is back.
    const RgbImage back = shoot("back", "2 keydown Tab\n10 keyup Tab\n");
    EXPECT_FALSE(isBlack(back.pixel(2, 2)));
}

TEST_F(OverviewScreenshot, LeftDragOnTheOverviewMovesTheView) {
    const std::string hold = "2 keydown Tab\n";
    const RgbImage still = shoot("still", hold);
    const ColourBox before = frameBox(still);
    // Pressed left of the frame's middle and moved further left: the frame follows, centred there.
    const int32_t x = VIEW_WIDTH / 2 - 160;
    const int32_t y = VIEW_HEIGHT / 2;
    const RgbImage dragged =
        shoot("dragged", hold + "4 press left " + std::to_string(x) + " " + std::to_string(y) +
                             "\n6 motion " + std::to_string(x - 16) + " " + std::to_string(y) +
                             "\n8 release left " + std::to_string(x - 16) + " " + std::to_string(y) + "\n");
    const ColourBox after = frameBox(dragged);
    ASSERT_GT(before.pixels, 0);
    ASSERT_GT(after.pixels, 0);
    EXPECT_LT(after.left, before.left - 100);
    EXPECT_NEAR((after.left + after.right) / 2, x - 16, 8);
    EXPECT_NEAR((after.top + after.bottom) / 2, y, 8);
}

TEST_F(OverviewScreenshot, PointerOverAnOwnVehicleFillsTheTooltipsBars) {
    const MapFiles map = demoMissionMap();
    const DemoCamera camera = demoStartCamera(map);
    const MissionUnits mission = demoMissionUnits();
    ScreenPoint target{-1, -1};
    for (const MissionUnitEntry& unit : mission.units) {
        const ScreenPoint p = demoToScreen(unit.x, unit.y, camera);
        if (unit.owner == 0 && !unit.crew.empty() && p.x > 40 && p.y >= 0 && p.x < VIEW_WIDTH - 40 &&
            p.y < VIEW_HEIGHT - 200) {
            target = p;
            break;
        }
    }
    ASSERT_GE(target.x, 0) << "no own vehicle in the first view";
    const RgbImage empty = shoot("empty");
    const RgbImage hovered = shoot("hovered", "2 motion " + std::to_string(target.x) + " " +
                                                  std::to_string(std::max(target.y - 4, 0)) + "\n");
    int32_t changed = 0;
    int32_t green = 0;
    for (int32_t y = TIP_TOP; y <= TIP_BOTTOM; ++y)
        for (int32_t x = TIP_LEFT; x <= TIP_RIGHT; ++x) {
            const uint32_t before = empty.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            const uint32_t after = hovered.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            changed += before != after ? 1 : 0;
            green += isGreen(after) && !isGreen(before) ? 1 : 0;
        }
    EXPECT_GT(changed, 200); // the name, the numbers and the fills
    EXPECT_GT(green, 20);    // the health bar
}
