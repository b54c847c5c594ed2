// The end-to-end program with a train and a gunboat: the host with a game module that brings the local
// player's train of an engine, a gun wagon and a carriage onto the demo's railway and a gunboat of the
// same player onto the river before the first world tick, as the depot arrival will. A minimap click
// brings each into view; the pictures there differ from the plain demo's where the train and the gunboat
// stand.
#include "tests/e2e/demo_screenshot.h"
#include "tests/e2e/train_show/train_show.h"

#include <gtest/gtest.h>

#include <string>

namespace {
constexpr int32_t CELL = 32;
// The middle of the train (the engine and the two wagons behind it) and of the gunboat, in map pixels.
constexpr int32_t TRAIN_MIDDLE_X = TRAIN_SHOW_TRAIN_HEAD_X - 4 * CELL;
constexpr int32_t TRAIN_MIDDLE_Y = TRAIN_SHOW_TRAIN_Y;
const DemoCamera TRAIN_VIEW = demoViewOn(TRAIN_MIDDLE_X, TRAIN_MIDDLE_Y);
const DemoCamera SHIP_VIEW = demoViewOn(TRAIN_SHOW_SHIP_X, TRAIN_SHOW_SHIP_Y);
constexpr int32_t VIEW_FRAME = 5;
constexpr int32_t LAST_FRAME = 20;
constexpr ScreenPoint RESTING_POINTER{900, 100};
// A train of three wagons covers some 14 cells along map x: on the screen a band about 450 pixels
// wide and 250 high around its middle; a gunboat about half of that.
constexpr int32_t TRAIN_HALF_WIDTH = 240;
constexpr int32_t TRAIN_HALF_HEIGHT = 130;
constexpr int32_t SHIP_HALF_WIDTH = 120;
constexpr int32_t SHIP_HALF_HEIGHT = 70;
// The hulls cover thousands of pixels; the plain demo there only shows the still track and water.
constexpr int32_t TRAIN_MIN_CHANGED = 3000;
constexpr int32_t SHIP_MIN_CHANGED = 1000;

std::string viewScript(DemoCamera view) {
    return scriptClick(VIEW_FRAME, "left", demoMinimapPointFor(view)) +
           scriptEvent(VIEW_FRAME + 4, "motion", RESTING_POINTER);
}

class TrainShow : public DemoScreenshotTest {
  protected:
    RgbImage plainAndShown(const std::string& name, DemoCamera view, RgbImage& shown) {
        const RgbImage plain = shoot(name + "-plain", viewScript(view), LAST_FRAME);
        hostPath_ = TRAIN_SHOW_HOST_PATH;
        shown = shoot(name + "-shown", viewScript(view), LAST_FRAME);
        hostPath_ = ZQHOST_PATH;
        return plain;
    }
};
} // namespace

TEST_F(TrainShow, TheTrainAndTheGunboatStandOnTheDemoMapWhereTheyWereBroughtIn) {
    RgbImage train;
    const RgbImage noTrain = plainAndShown("train", TRAIN_VIEW, train);
    const std::string log = readTextFile(game_.file("zqhost.log"));
    EXPECT_NE(log.find("train show: train placed, ship placed"), std::string::npos) << log;
    const ScreenPoint trainMiddle = demoToScreen(TRAIN_MIDDLE_X, TRAIN_MIDDLE_Y, TRAIN_VIEW);
    EXPECT_GE(
        changedAround(noTrain, train, trainMiddle, TRAIN_HALF_WIDTH, TRAIN_HALF_HEIGHT, TRAIN_HALF_HEIGHT),
        TRAIN_MIN_CHANGED);

    RgbImage ship;
    const RgbImage noShip = plainAndShown("ship", SHIP_VIEW, ship);
    const ScreenPoint shipMiddle = demoToScreen(TRAIN_SHOW_SHIP_X, TRAIN_SHOW_SHIP_Y, SHIP_VIEW);
    EXPECT_GE(changedAround(noShip, ship, shipMiddle, SHIP_HALF_WIDTH, SHIP_HALF_HEIGHT, SHIP_HALF_HEIGHT),
              SHIP_MIN_CHANGED);
}
