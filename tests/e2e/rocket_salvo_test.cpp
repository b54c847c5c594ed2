// zqhost plays the demo headless with a scripted player who fires the own rocket lorry: a box drag
// selects it, its salvo button and a right click on a point beyond the bridge order the salvo. While
// it fires the lorry stands deployed (its rail rack raised, so it looks other than the folded lorry of
// a run without orders) and the rockets' craters cover the far bank around the point; a second run
// gives the same picture.
#include "tests/e2e/demo_screenshot.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// A frame while the salvo is still being fired.
constexpr int32_t LAST_FRAME = 250;
// The drag around the rocket lorry that selects it alone.
constexpr int32_t SELECT_HALF_WIDTH = 20;
constexpr int32_t SELECT_HALF_HEIGHT = 16;
// Several rockets' craters.
constexpr int32_t CRATERS_MIN_PIXELS = 300;
// How many pixels of the lorry's box differ between the raised and the folded rack.
constexpr int32_t DEPLOYED_MIN_CHANGED = 40;

using Point = ScreenPoint;

// Where the pointer rests after the last click, away from the battle.
constexpr Point RESTING_POINTER{900, 200};

int32_t changedAround(const RgbImage& a, const RgbImage& b, Point p) {
    int32_t count = 0;
    for (int32_t y = p.y - VEHICLE_ABOVE; y <= p.y + VEHICLE_BELOW; ++y)
        for (int32_t x = p.x - VEHICLE_HALF_WIDTH; x <= p.x + VEHICLE_HALF_WIDTH; ++x)
            if (x >= 0 && y >= 0 && x < DEMO_SHOT_WIDTH && y < DEMO_MAP_VIEW_BOTTOM &&
                a.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) !=
                    b.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)))
                ++count;
    return count;
}

class RocketSalvo : public DemoScreenshotTest {
  protected:
    void SetUp() override {
        DemoScreenshotTest::SetUp();
        const DemoCamera camera = demoStartCamera(demoMissionMap());
        lorry_ = demoCellToScreen(DEMO_NORTH_ROCKETS, camera);
        salvoPoint_ = demoCellToScreen(DEMO_SALVO_CELL, camera);
    }

    std::string salvoScript() const {
        return scriptSalvo({.unit = lorry_,
                            .selectHalfWidth = SELECT_HALF_WIDTH,
                            .selectHalfHeight = SELECT_HALF_HEIGHT,
                            .point = salvoPoint_,
                            .resting = RESTING_POINTER});
    }

    Point lorry_{};
    Point salvoPoint_{};
};
} // namespace

TEST_F(RocketSalvo, TheDeployedRocketLorryCratersTheFarBankTheSameEveryRun) {
    for (const Point& p : {lorry_, salvoPoint_})
        ASSERT_TRUE(p.x >= CRATER_REACH_X && p.y >= CRATER_REACH_Y && p.x + CRATER_REACH_X < DEMO_SHOT_WIDTH &&
                    p.y + CRATER_REACH_Y < DEMO_MAP_VIEW_BOTTOM);

    const RgbImage quiet = shoot("quiet", "", LAST_FRAME);
    const RgbImage salvo = shoot("salvo", salvoScript(), LAST_FRAME);
    EXPECT_GE(cratersAround(salvo, salvoPoint_) - cratersAround(quiet, salvoPoint_), CRATERS_MIN_PIXELS);
    EXPECT_GE(changedAround(salvo, quiet, lorry_), DEPLOYED_MIN_CHANGED) << "the rack is raised";

    const RgbImage again = shoot("again", salvoScript(), LAST_FRAME);
    EXPECT_TRUE(salvo.rgb == again.rgb);
}
