// zqhost plays the demo headless with a scripted player who sends a bomber and a transport: a minimap
// click brings the open grass of the north bank east of the middle into view, the bomber group's
// button starts a plan, a right click marks the point to bomb, the first count button asks for one
// plane and the launch button sends it; the transport group's plan marks the point to drop at and is
// launched the same way. Both sorties come in from the player's side beyond the east edge. The
// transport's riflemen come down under their canopies over the drop point, and the bombs leave
// craters around the bombing point. The same plans cancelled show neither, and a second run gives the
// same picture.
#include "tests/e2e/demo_screenshot.h"
#include "tools/sprite/soldier_graphics_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
constexpr int32_t CELL = 32;
// The plane groups' buttons (layout rectangles of groups 0 and 2): bombers and transports.
constexpr size_t BOMBER_GROUP_RECT = 45;
constexpr size_t TRANSPORT_GROUP_RECT = 44;
// The plan's buttons: the first count button (one plane), launch and cancel.
constexpr size_t ONE_PLANE_RECT = 2;
constexpr size_t LAUNCH_RECT = 12;
constexpr size_t CANCEL_RECT = 13;
// Open grass of the north bank, between the river and the armour, east of the squads and the gun line.
constexpr DemoCell BOMB_CELL = {44, 26};
constexpr DemoCell DROP_CELL = {38, 28};
// The script's frames: the view moves; each plan starts, marks its point, asks for one plane and is
// launched (or cancelled); the pointer then rests in the view's top-right corner.
constexpr int32_t VIEW_FRAME = 5;
constexpr int32_t BOMBER_FRAME = 10;
constexpr int32_t TRANSPORT_FRAME = 30;
constexpr int32_t PLAN_STEP = 4;
constexpr int32_t REST_FRAME = 50;
constexpr ScreenPoint RESTING_POINTER{1000, 20};
// The transport enters far behind the bomber; its jumpers are in the air in this span of frames.
constexpr int32_t FIRST_FRAME = 600;
constexpr int32_t LAST_FRAME = 1000;
constexpr int32_t FRAME_STEP = 20;
// The bombs have fallen by then.
constexpr int32_t CRATER_FRAME = 1000;
// The canopies: pixels of the canopy cloth around the drop point, as far as the drop zone, its spread
// and the jumpers' height reach.
constexpr int32_t DROP_HALF_WIDTH = 260;
constexpr int32_t DROP_ABOVE = 220;
constexpr int32_t DROP_BELOW = 140;
constexpr int32_t CLOTH_SPREAD = 24;
constexpr int32_t CANOPY_MIN_PIXELS = 30;
// A stick of bombs' craters, in a box around the bombing point as wide as the stick and the spread of
// the aim reach.
constexpr int32_t STICK_HALF_WIDTH = 200;
constexpr int32_t STICK_HALF_HEIGHT = 120;
constexpr int32_t CRATERS_MIN_PIXELS = 150;

bool near(uint32_t rgb, uint32_t want) {
    const Channels a = channels(rgb);
    const Channels b = channels(want);
    return std::abs(a.r - b.r) <= CLOTH_SPREAD && std::abs(a.g - b.g) <= CLOTH_SPREAD &&
           std::abs(a.b - b.b) <= CLOTH_SPREAD;
}

int32_t canopyPixels(const RgbImage& image, ScreenPoint p) {
    int32_t count = 0;
    for (int32_t y = p.y - DROP_ABOVE; y <= p.y + DROP_BELOW; ++y)
        for (int32_t x = p.x - DROP_HALF_WIDTH; x <= p.x + DROP_HALF_WIDTH; ++x) {
            if (x < 0 || y < 0 || x >= DEMO_SHOT_WIDTH || y >= DEMO_MAP_VIEW_BOTTOM)
                continue;
            const uint32_t rgb = image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            if (near(rgb, SOLDIER_CANOPY_RGB) || near(rgb, SOLDIER_CANOPY_SHADE_RGB))
                ++count;
        }
    return count;
}

int32_t cratersAcross(const RgbImage& image, ScreenPoint p) {
    int32_t count = 0;
    for (int32_t y = p.y - STICK_HALF_HEIGHT; y <= p.y + STICK_HALF_HEIGHT; ++y)
        for (int32_t x = p.x - STICK_HALF_WIDTH; x <= p.x + STICK_HALF_WIDTH; ++x)
            if (x >= 0 && y >= 0 && x < DEMO_SHOT_WIDTH && y < DEMO_MAP_VIEW_BOTTOM &&
                isCraterColour(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                ++count;
    return count;
}

class AirRaid : public DemoScreenshotTest {
  protected:
    void SetUp() override {
        DemoScreenshotTest::SetUp();
        view_ = demoViewOn((BOMB_CELL.x + DROP_CELL.x) * CELL / 2 + CELL / 2,
                           (BOMB_CELL.y + DROP_CELL.y) * CELL / 2 + CELL / 2);
        bomb_ = demoCellToScreen(BOMB_CELL, view_);
        drop_ = demoCellToScreen(DROP_CELL, view_);
    }

    static std::string plan(int32_t frame, size_t groupRect, ScreenPoint point, bool launch) {
        return scriptClick(frame, "left", panelButton(groupRect)) +
               scriptClick(frame + PLAN_STEP, "right", point) +
               scriptClick(frame + 2 * PLAN_STEP, "left", panelButton(ONE_PLANE_RECT)) +
               scriptClick(frame + 3 * PLAN_STEP, "left", panelButton(launch ? LAUNCH_RECT : CANCEL_RECT));
    }

    std::string script(bool launch) const {
        return scriptClick(VIEW_FRAME, "left", demoMinimapPointFor(view_)) +
               plan(BOMBER_FRAME, BOMBER_GROUP_RECT, bomb_, launch) +
               plan(TRANSPORT_FRAME, TRANSPORT_GROUP_RECT, drop_, launch) +
               scriptEvent(REST_FRAME, "motion", RESTING_POINTER);
    }

    DemoCamera view_{};
    ScreenPoint bomb_{};
    ScreenPoint drop_{};
};
} // namespace

TEST_F(AirRaid, TheDropComesDownUnderCanopiesAndTheBombsLeaveCraters) {
    ASSERT_TRUE(bomb_.x > STICK_HALF_WIDTH && bomb_.x + STICK_HALF_WIDTH < DEMO_SHOT_WIDTH &&
                bomb_.y > STICK_HALF_HEIGHT && bomb_.y + STICK_HALF_HEIGHT < DEMO_MAP_VIEW_BOTTOM);
    ASSERT_TRUE(drop_.x > 0 && drop_.y > 0 && drop_.x < DEMO_SHOT_WIDTH && drop_.y < DEMO_MAP_VIEW_BOTTOM);

    const RgbImage quiet = shoot("quiet", script(false), CRATER_FRAME);
    const int32_t quietCloth = canopyPixels(quiet, drop_);
    RgbImage canopies;
    const int32_t frame = firstFrameShowing(
        "drop", script(true), FIRST_FRAME, LAST_FRAME, FRAME_STEP,
        [&](const RgbImage& image) { return canopyPixels(image, drop_) - quietCloth >= CANOPY_MIN_PIXELS; },
        canopies);
    ASSERT_GE(frame, 0) << "no frame from " << FIRST_FRAME << " to " << LAST_FRAME
                        << " shows canopies over the drop point; the last shows "
                        << canopyPixels(canopies, drop_) << " pixels of their cloth, the cancelled plans "
                        << quietCloth;

    const RgbImage raided = shoot("raided", script(true), CRATER_FRAME);
    EXPECT_GE(cratersAcross(raided, bomb_) - cratersAcross(quiet, bomb_), CRATERS_MIN_PIXELS);

    // The same script flies the same raid and drop.
    const RgbImage again = shoot("again", script(true), frame);
    EXPECT_TRUE(canopies.rgb == again.rgb);
}
