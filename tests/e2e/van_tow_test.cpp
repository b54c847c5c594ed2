// zqhost plays the demo headless with a scripted player who moves the own anti-tank gun with the van
// that stands ready before it: a box drag selects the van, a right click on the gun hitches it, the
// van's put-down button and a right click on a point beyond the bridge send the van over the river
// with the gun in tow. The last picture shows the gun set up there with its crew beside it, and a
// second run gives the same picture.
#include "tests/e2e/demo_screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
// The put-down button of a van with a gun hitched (or about to be) is its fifth order slot.
constexpr size_t PUT_DOWN_BUTTON_RECT = 2 + 4; // the panel's order slots begin at layout rectangle 2
// The put-down point: a cell of the far bank beyond the bridge.
constexpr int32_t PUT_DOWN_CELL_X = 36;
constexpr int32_t PUT_DOWN_CELL_Y = 36;
// When the script acts: first the view moves over the gun, the bridge and the put-down point.
constexpr int32_t VIEW_FRAME = 2;
constexpr int32_t SELECT_FRAME = 5;
constexpr int32_t HITCH_FRAME = 20;
constexpr int32_t BUTTON_FRAME = 40;
constexpr int32_t TARGET_FRAME = 50;
// Long enough for the van to cross the bridge, put the gun down and the crew to take their places.
constexpr int32_t LAST_FRAME = 800;
// What may show of a gun's colours where no gun stands (the van's paint is none of them): a few pixels
// of shadow or of trodden grass.
constexpr int32_t EMPTY_MAX_PIXELS = 20;
// The drag around the van that selects it alone: the gun's ground point lies outside it.
constexpr int32_t SELECT_HALF_WIDTH = 14;
constexpr int32_t SELECT_HALF_HEIGHT = 12;

using Point = ScreenPoint;

// Where the pointer rests after the last click, away from the battle.
constexpr Point RESTING_POINTER{900, 200};

class VanTow : public DemoScreenshotTest {
  protected:
    void SetUp() override {
        DemoScreenshotTest::SetUp();
        const DemoCell gun = DEMO_NORTH_GUNS[0];
        constexpr int32_t CELL = 32;
        view_ = demoViewOn((gun.x + PUT_DOWN_CELL_X) * CELL / 2 + CELL / 2,
                           (gun.y + PUT_DOWN_CELL_Y) * CELL / 2 + CELL / 2);
        const DemoCamera camera = view_;
        gun_ = demoCellToScreen(gun, camera);
        van_ = demoCellToScreen({gun.x - 1, gun.y}, camera);
        putDown_ = demoCellToScreen({PUT_DOWN_CELL_X, PUT_DOWN_CELL_Y}, camera);
    }

    // The view moved over the scene, and the pointer left where it rests.
    std::string viewScript() const {
        return scriptClick(VIEW_FRAME, "left", demoMinimapPointFor(view_)) +
               scriptEvent(VIEW_FRAME + 2, "motion", RESTING_POINTER);
    }

    std::string towScript() const {
        return scriptClick(VIEW_FRAME, "left", demoMinimapPointFor(view_)) +
               scriptSelectAround(SELECT_FRAME, van_, SELECT_HALF_WIDTH, SELECT_HALF_HEIGHT) +
               scriptClick(HITCH_FRAME, "right", gun_) +
               scriptClick(BUTTON_FRAME, "left", panelButton(PUT_DOWN_BUTTON_RECT)) +
               scriptClick(TARGET_FRAME, "right", putDown_) +
               scriptEvent(TARGET_FRAME + 4, "motion", RESTING_POINTER);
    }

    DemoCamera view_{};
    Point gun_{};
    Point van_{};
    Point putDown_{};
};
} // namespace

TEST_F(VanTow, TheVanTowsTheGunOverTheBridgeAndItsCrewSetItUpThereTheSameEveryRun) {
    // The view shows the gun, the van and the put-down point.
    for (const Point& p : {gun_, van_, putDown_})
        ASSERT_TRUE(p.x >= GUN_HALF_WIDTH && p.y >= GUN_ABOVE && p.x + GUN_HALF_WIDTH < DEMO_SHOT_WIDTH &&
                    p.y + GUN_BELOW < DEMO_MAP_VIEW_BOTTOM);

    // Without orders the gun stays where it stands and the far bank there is open grass.
    const RgbImage quiet = shoot("quiet", viewScript(), LAST_FRAME);
    EXPECT_GE(countInGunBox(quiet, gun_, isGunColour), GUN_MIN_PIXELS);
    EXPECT_LE(countInGunBox(quiet, putDown_, isGunColour), EMPTY_MAX_PIXELS);

    const RgbImage towed = shoot("towed", towScript(), LAST_FRAME);
    EXPECT_LE(countInGunBox(towed, gun_, isGunColour), EMPTY_MAX_PIXELS) << "the gun left its place";
    EXPECT_GE(countInGunBox(towed, putDown_, isGunColour), GUN_MIN_PIXELS);
    EXPECT_GE(countInGunBox(towed, putDown_, isBlueGreyUniform), CREW_MIN_PIXELS);

    const RgbImage again = shoot("again", towScript(), LAST_FRAME);
    EXPECT_TRUE(towed.rgb == again.rgb);
}
