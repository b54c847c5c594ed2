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
constexpr int32_t CELL = 32;
// Long enough for the crews to take their places and the guns to settle.
constexpr int32_t LAST_FRAME = 120;


// The howitzer is the line's second gun. Its salvo order is the sixth of its order buttons.
constexpr size_t HOWITZER = 1;
constexpr size_t SALVO_BUTTON_RECT = 2 + 5; // the panel's order slots begin at layout rectangle 2
// The salvo's point: a cell of the far bank that the own squad on the near bank sees, so the craters
// show, and far from the bridge.
constexpr int32_t SALVO_CELL_X = 24;
constexpr int32_t SALVO_CELL_Y = 34;
// When the script acts, and when both shells of the salvo have landed.
constexpr int32_t SELECT_FRAME = 5;
constexpr int32_t BUTTON_FRAME = 20;
constexpr int32_t TARGET_FRAME = 30;
constexpr int32_t SALVO_LAST_FRAME = 300;
// The drag around the howitzer that selects it alone.
constexpr int32_t SELECT_HALF_WIDTH = 29;
constexpr int32_t SELECT_HALF_HEIGHT = 26;
// Two shells' craters.
constexpr int32_t CRATERS_MIN_PIXELS = 200;

using Point = ScreenPoint;

class GunLine : public DemoScreenshotTest {
  protected:
    void SetUp() override {
        DemoScreenshotTest::SetUp();
        const DemoCamera camera = demoStartCamera(demoMissionMap());
        for (const DemoCell& cell : DEMO_NORTH_GUNS)
            guns_.push_back(demoToScreen(cell.x * CELL + CELL / 2, cell.y * CELL + CELL / 2, camera));
        salvoPoint_ = demoToScreen(SALVO_CELL_X * CELL + CELL / 2, SALVO_CELL_Y * CELL + CELL / 2, camera);
    }

    // Select the howitzer with a drag around it, press the salvo button, right-click the point.
    std::string salvoScript() const {
        const Point gun = guns_[HOWITZER];
        const PanelRect rect = panelLayout()[SALVO_BUTTON_RECT];
        const Point button{(rect.left + rect.right) / 2, DEMO_MAP_VIEW_BOTTOM + (rect.top + rect.bottom) / 2};
        const Point from{gun.x - SELECT_HALF_WIDTH, gun.y - SELECT_HALF_HEIGHT};
        const Point to{gun.x + SELECT_HALF_WIDTH, gun.y + SELECT_HALF_HEIGHT};
        return scriptEvent(SELECT_FRAME, "motion", from) + scriptEvent(SELECT_FRAME + 1, "press left", from) +
               scriptEvent(SELECT_FRAME + 2, "motion", gun) + scriptEvent(SELECT_FRAME + 3, "motion", to) +
               scriptEvent(SELECT_FRAME + 4, "release left", to) + scriptClick(BUTTON_FRAME, "left", button) +
               scriptClick(TARGET_FRAME, "right", salvoPoint_) +
               scriptEvent(TARGET_FRAME + 4, "motion", Point{DEMO_SHOT_WIDTH - 100, 100});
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
