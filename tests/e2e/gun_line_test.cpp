// zqhost plays the demo headless: the own gun line behind the bridge (an anti-tank gun, a howitzer and
// an anti-aircraft gun) shows each gun with its crew of two beside it, and a second run gives the same
// picture.
#include "tests/e2e/demo_screenshot.h"
#include "tools/sprite/interface_art.h" // PANEL_HEIGHT

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr int32_t CELL = 32;
constexpr int32_t MAP_VIEW_BOTTOM = DEMO_SHOT_HEIGHT - PANEL_HEIGHT;
// Long enough for the crews to take their places and the guns to settle.
constexpr int32_t LAST_FRAME = 120;

// A gun and its crew of two lie within this box around the gun's ground point. A gun's carriage,
// shield and barrel cover a few hundred pixels of it and its two crew figures a few dozen; open
// grass has none of either colour.
constexpr int32_t GUN_HALF_WIDTH = 30;
constexpr int32_t GUN_ABOVE = 30;
constexpr int32_t GUN_BELOW = 20;
constexpr int32_t GUN_MIN_PIXELS = 100;
constexpr int32_t CREW_MIN_PIXELS = 12;

using Point = ScreenPoint;

// The carriage, shield and barrel: dull olive and dark grey-green, never the grass's strong green.
bool isGunColour(uint32_t rgb) {
    const Channels c = channels(rgb);
    return c.r < 150 && c.g < 150 && std::abs(c.r - c.g) < 24 && c.g >= c.b && c.g - c.b < 70 && c.r > 20;
}

template <typename Test> int32_t countInBox(const RgbImage& image, Point p, Test test) {
    int32_t count = 0;
    for (int32_t y = p.y - GUN_ABOVE; y <= p.y + GUN_BELOW; ++y)
        for (int32_t x = p.x - GUN_HALF_WIDTH; x <= p.x + GUN_HALF_WIDTH; ++x)
            if (x >= 0 && y >= 0 && x < DEMO_SHOT_WIDTH && y < MAP_VIEW_BOTTOM &&
                test(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                ++count;
    return count;
}

class GunLine : public DemoScreenshotTest {
  protected:
    void SetUp() override {
        DemoScreenshotTest::SetUp();
        const DemoCamera camera = demoStartCamera(demoMissionMap());
        for (const DemoCell& cell : DEMO_NORTH_GUNS)
            guns_.push_back(demoToScreen(cell.x * CELL + CELL / 2, cell.y * CELL + CELL / 2, camera));
    }

    std::vector<Point> guns_;
};
} // namespace

TEST_F(GunLine, TheOwnGunsStandWithTheirCrewsTheSameEveryRun) {
    // The view the demo starts on shows the whole own gun line.
    for (const Point& gun : guns_)
        ASSERT_TRUE(gun.x >= 0 && gun.y >= 0 && gun.x < DEMO_SHOT_WIDTH && gun.y < MAP_VIEW_BOTTOM);

    const RgbImage last = shoot("last", "", LAST_FRAME);
    for (const Point& gun : guns_) {
        EXPECT_GE(countInBox(last, gun, isGunColour), GUN_MIN_PIXELS) << gun.x << "," << gun.y;
        EXPECT_GE(countInBox(last, gun, isBlueGreyUniform), CREW_MIN_PIXELS) << gun.x << "," << gun.y;
    }

    const RgbImage again = shoot("again", "", LAST_FRAME);
    EXPECT_TRUE(last.rgb == again.rgb);
}
