// zqhost plays the demo headless with a scripted player who mans the machine-gun nest that belongs to
// nobody: a minimap click brings the nest on the north bank's shore into view, a box drag selects the
// rifleman at the foot of the squad beside the farmhouse, and a right click on the nest sends him in.
// The nest then shows its gunner behind the gun in the rifleman's uniform; a run in which he is only
// selected shows the nest empty.
#include "tests/e2e/demo_screenshot.h"

#include <gtest/gtest.h>

#include <string>

namespace {
constexpr int32_t CELL = 32;
// The nest's point this far below the view's top, in the middle of the map view.
constexpr int32_t NEST_SCREEN_Y = 320;
DemoCamera nestView() {
    const DemoCell nest = DEMO_NESTS[DEMO_FREE_NEST].cell;
    const int32_t middleY = (nest.x + nest.y) * CELL / 2 + CELL / 2 - NEST_SCREEN_Y + DEMO_SHOT_HEIGHT / 2;
    return {(nest.x - nest.y) * CELL - DEMO_SHOT_WIDTH / 2, middleY / CELL * CELL - DEMO_SHOT_HEIGHT / 2};
}
const DemoCamera NEST_VIEW = nestView();
// The rifleman nearest the nest: the last of the farmhouse squad's column.
constexpr size_t HOUSE_SQUAD = 1;
constexpr DemoCell RIFLEMAN = {DEMO_HOUSE_SQUADS[HOUSE_SQUAD].first.x,
                               DEMO_HOUSE_SQUADS[HOUSE_SQUAD].first.y + DEMO_HOUSE_SQUAD_SIZE - 1};
// A drag this far around his ground point takes him alone: the next man of the column stands a cell
// up, 32 pixels aside and 16 higher on the screen.
constexpr int32_t SELECT_HALF_WIDTH = 14;
constexpr int32_t SELECT_HALF_HEIGHT = 12;
// The view moves, the drag selects him and the right click sends him in: two cells' walk, long done
// by the last frame.
constexpr int32_t VIEW_FRAME = 5;
constexpr int32_t SELECT_FRAME = 10;
constexpr int32_t ORDER_FRAME = 20;
constexpr int32_t LAST_FRAME = 160;
// Where the pointer rests after the last click, away from the nest.
constexpr ScreenPoint RESTING_POINTER{900, 100};
// The gunner behind the gun lies within this box around the nest's ground point, clear of the
// squad's other men a cell and more away; a figure shows a few dozen uniform pixels.
constexpr int32_t NEST_HALF_WIDTH = 22;
constexpr int32_t NEST_ABOVE = 30;
constexpr int32_t NEST_BELOW = 12;
constexpr int32_t GUNNER_MIN_PIXELS = 12;

class NestManning : public DemoScreenshotTest {
  protected:
    void SetUp() override {
        DemoScreenshotTest::SetUp();
        nest_ = demoCellToScreen(DEMO_NESTS[DEMO_FREE_NEST].cell, NEST_VIEW);
        rifleman_ = demoCellToScreen(RIFLEMAN, NEST_VIEW);
    }

    std::string script(bool order) const {
        std::string moves =
            scriptClick(VIEW_FRAME, "left", demoMinimapPointFor(NEST_VIEW)) +
            scriptSelectAround(SELECT_FRAME, rifleman_, SELECT_HALF_WIDTH, SELECT_HALF_HEIGHT);
        if (order)
            moves += scriptClick(ORDER_FRAME, "right", nest_);
        return moves + scriptEvent(ORDER_FRAME + 4, "motion", RESTING_POINTER);
    }

    // The pixels of the first side's uniform in the nest's box.
    int32_t uniformAtNest(const RgbImage& image) const {
        int32_t count = 0;
        for (int32_t y = nest_.y - NEST_ABOVE; y <= nest_.y + NEST_BELOW; ++y)
            for (int32_t x = nest_.x - NEST_HALF_WIDTH; x <= nest_.x + NEST_HALF_WIDTH; ++x)
                if (isBlueGreyUniform(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                    ++count;
        return count;
    }

    ScreenPoint nest_{};
    ScreenPoint rifleman_{};
};
} // namespace

TEST_F(NestManning, TheRiflemanSentIntoTheOwnerlessNestShowsAsItsGunnerInHisUniform) {
    ASSERT_GE(nest_.y - NEST_ABOVE, 0);
    ASSERT_LE(nest_.y + NEST_BELOW, DEMO_MAP_VIEW_BOTTOM - 1);
    // Only selected, he stays where he stands: the nest is empty.
    const RgbImage empty = shoot("empty", script(false), LAST_FRAME);
    EXPECT_EQ(uniformAtNest(empty), 0);

    const RgbImage manned = shoot("manned", script(true), LAST_FRAME);
    EXPECT_GE(uniformAtNest(manned), GUNNER_MIN_PIXELS);
}
