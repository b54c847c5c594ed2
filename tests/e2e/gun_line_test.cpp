// zqhost plays the demo headless: the own gun line behind the bridge (an anti-tank gun, a howitzer and
// an anti-aircraft gun) shows each gun with its crew of two beside it, and a second run gives the same
// picture. A scripted player selects the howitzer, picks its salvo order and points at the far bank
// beyond the river: the shells leave craters there, and a second run gives the same picture.
#include "tests/e2e/demo_screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
// Long enough for the crews to take their places and the guns to settle.
constexpr int32_t LAST_FRAME = 120;

// The howitzer is the line's second gun.
constexpr size_t HOWITZER = 1;
// When both shells of the salvo have landed.
constexpr int32_t SALVO_LAST_FRAME = 300;
// The drag around the howitzer that selects it alone.
constexpr int32_t SELECT_HALF_WIDTH = 29;
constexpr int32_t SELECT_HALF_HEIGHT = 26;
// Two shells' craters.
constexpr int32_t CRATERS_MIN_PIXELS = 150;

using Point = ScreenPoint;

class GunLine : public DemoScreenshotTest {
  protected:
    void SetUp() override {
        DemoScreenshotTest::SetUp();
        const DemoCamera camera = demoStartCamera(demoMissionMap());
        for (const DemoCell& cell : DEMO_NORTH_GUNS)
            guns_.push_back(demoCellToScreen(cell, camera));
        salvoPoint_ = demoCellToScreen(DEMO_SALVO_CELL, camera);
    }

    // Select the howitzer with a drag around it, press the salvo button, right-click the point.
    std::string salvoScript() const {
        return scriptSalvo({.unit = guns_[HOWITZER],
                            .selectHalfWidth = SELECT_HALF_WIDTH,
                            .selectHalfHeight = SELECT_HALF_HEIGHT,
                            .point = salvoPoint_,
                            .resting = Point{DEMO_SHOT_WIDTH - 100, 100}});
    }

    std::vector<Point> guns_;
    Point salvoPoint_{};
};
} // namespace

TEST_F(GunLine, TheOwnGunsStandWithTheirCrewsTheSameEveryRun) {
    // The view the demo starts on shows the whole own gun line.
    for (const Point& gun : guns_)
        ASSERT_TRUE(gun.x >= 0 && gun.y >= 0 && gun.x < DEMO_SHOT_WIDTH && gun.y < DEMO_MAP_VIEW_BOTTOM);

    const RgbImage last = shoot("last", "", LAST_FRAME);
    for (const Point& gun : guns_) {
        EXPECT_GE(countInGunBox(last, gun, isGunColour), GUN_MIN_PIXELS) << gun.x << "," << gun.y;
        EXPECT_GE(countInGunBox(last, gun, isBlueGreyUniform), CREW_MIN_PIXELS) << gun.x << "," << gun.y;
    }

    const RgbImage again = shoot("again", "", LAST_FRAME);
    EXPECT_TRUE(last.rgb == again.rgb);
}

TEST_F(GunLine, AnOrderedSalvoLeavesCratersOnTheFarBankTheSameEveryRun) {
    ASSERT_TRUE(salvoPoint_.x >= CRATER_REACH_X && salvoPoint_.y >= CRATER_REACH_Y &&
                salvoPoint_.y + CRATER_REACH_Y < DEMO_MAP_VIEW_BOTTOM);

    // Without the salvo the far bank there shows a few such pixels at most (the enemy's squad).
    const RgbImage quiet = shoot("quiet", "", SALVO_LAST_FRAME);
    const RgbImage salvo = shoot("salvo", salvoScript(), SALVO_LAST_FRAME);
    EXPECT_GE(cratersAround(salvo, salvoPoint_) - cratersAround(quiet, salvoPoint_), CRATERS_MIN_PIXELS);
    for (const Point& gun : guns_) {
        EXPECT_GE(countInGunBox(salvo, gun, isGunColour), GUN_MIN_PIXELS) << gun.x << "," << gun.y;
        EXPECT_GE(countInGunBox(salvo, gun, isBlueGreyUniform), CREW_MIN_PIXELS) << gun.x << "," << gun.y;
    }

    const RgbImage again = shoot("again", salvoScript(), SALVO_LAST_FRAME);
    EXPECT_TRUE(salvo.rgb == again.rgb);
}
