// zqhost plays the demo headless with a scripted player who fires the own rocket lorry: a box drag
// selects it, its salvo button and a right click on a point beyond the bridge order the salvo. While
// it fires the lorry stands deployed (its rail rack raised, so it looks other than the folded lorry of
// a run without orders) and the rockets' craters cover the far bank around the point; a second run
// gives the same picture.
#include "tests/e2e/demo_screenshot.h"
#include "tools/sprite/interface_art.h" // panelLayout

#include <gtest/gtest.h>

#include <string>

namespace {
constexpr int32_t CELL = 32;

// The rocket salvo is the lorry's command in the sixth order slot.
constexpr size_t SALVO_BUTTON_RECT = 2 + 5; // the panel's order slots begin at layout rectangle 2
// The salvo's point: a cell of the far bank within the rockets' reach that the own squad on the near
// bank sees, so that the craters show.
constexpr int32_t SALVO_CELL_X = 24;
constexpr int32_t SALVO_CELL_Y = 34;
// When the script acts, and a frame while the salvo is still being fired.
constexpr int32_t SELECT_FRAME = 5;
constexpr int32_t BUTTON_FRAME = 20;
constexpr int32_t TARGET_FRAME = 30;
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
        lorry_ = demoToScreen(DEMO_NORTH_ROCKETS.x * CELL + CELL / 2, DEMO_NORTH_ROCKETS.y * CELL + CELL / 2,
                              camera);
        salvoPoint_ = demoToScreen(SALVO_CELL_X * CELL + CELL / 2, SALVO_CELL_Y * CELL + CELL / 2, camera);
    }

    std::string salvoScript() const {
        const PanelRect rect = panelLayout()[SALVO_BUTTON_RECT];
        const Point button{(rect.left + rect.right) / 2, DEMO_MAP_VIEW_BOTTOM + (rect.top + rect.bottom) / 2};
        const Point from{lorry_.x - SELECT_HALF_WIDTH, lorry_.y - SELECT_HALF_HEIGHT};
        const Point to{lorry_.x + SELECT_HALF_WIDTH, lorry_.y + SELECT_HALF_HEIGHT};
        return scriptEvent(SELECT_FRAME, "motion", from) + scriptEvent(SELECT_FRAME + 1, "press left", from) +
               scriptEvent(SELECT_FRAME + 2, "motion", lorry_) + scriptEvent(SELECT_FRAME + 3, "motion", to) +
               scriptEvent(SELECT_FRAME + 4, "release left", to) + scriptClick(BUTTON_FRAME, "left", button) +
               scriptClick(TARGET_FRAME, "right", salvoPoint_) +
               scriptEvent(TARGET_FRAME + 4, "motion", RESTING_POINTER);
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
