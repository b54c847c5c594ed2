// zqhost plays the demo headless with a scripted player who clicks the own platoon's armoured carrier:
// the zipline strip along the top of the battlefield shows the carrier's window and one icon for each
// of the two crewmen and four passengers aboard. A right click on the last passenger's icon orders
// him out: long after the order's turn the strip shows one icon fewer, so he has left the carrier
// rather than only waiting for his turn. A second run gives the same picture.
#include "tests/e2e/demo_screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using Point = ScreenPoint;

// The strip: the unit's own window three icons wide at the top-left corner, then the occupants' icons
// side by side, each as wide as icon 0 of the demo's icon table.
constexpr int32_t ICON_WIDTH = 48;
constexpr int32_t ICON_HEIGHT = 40;
constexpr int32_t STRIP_FIRST_X = 3 * ICON_WIDTH;
constexpr int32_t CREW = 2;
constexpr int32_t PASSENGERS = 4;
// The frames: the view to the carrier, the click on it, the strip's first picture, the right click on
// the last passenger's icon, and the last picture, long after the order's turn.
constexpr int32_t VIEW_FRAME = 5;
constexpr int32_t SELECT_FRAME = 10;
constexpr int32_t SHOWN_FRAME = 16;
constexpr int32_t ORDER_FRAME = 20;
constexpr int32_t LAST_FRAME = 120;
// Where the pointer rests after the clicks, away from the strip and the carrier.
constexpr Point RESTING_POINTER{900, 300};
// An icon's label is written in the strip's cream ink; a slot without an icon shows none of it.
constexpr int32_t LABEL_MIN_PIXELS = 20;

bool isLabelInk(uint32_t rgb) {
    const Channels c = channels(rgb);
    return std::abs(c.r - 0xF0) <= 12 && std::abs(c.g - 0xE8) <= 12 && std::abs(c.b - 0xC0) <= 12;
}

// The label ink in occupant slot k of the strip's first line.
int32_t labelPixelsInSlot(const RgbImage& image, int32_t k) {
    int32_t count = 0;
    const int32_t left = STRIP_FIRST_X + k * ICON_WIDTH;
    for (int32_t y = 0; y < ICON_HEIGHT; ++y)
        for (int32_t x = left; x < left + ICON_WIDTH; ++x)
            if (isLabelInk(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                ++count;
    return count;
}

int32_t slotsWithIcons(const RgbImage& image) {
    int32_t slots = 0;
    for (int32_t k = 0; k < CREW + PASSENGERS + 1; ++k)
        if (labelPixelsInSlot(image, k) >= LABEL_MIN_PIXELS)
            ++slots;
        else
            break;
    return slots;
}

class CarrierStrip : public DemoScreenshotTest {
  protected:
    void SetUp() override {
        DemoScreenshotTest::SetUp();
        for (const MissionUnitEntry& unit : demoMissionUnits().units)
            if (unit.owner == 0 && unit.name == "apc" && !unit.passengers.empty())
                carrier_ = {unit.x, unit.y};
        ASSERT_NE(carrier_.x, 0) << "the demo has no carrier with passengers";
        view_ = demoViewOn(carrier_.x, carrier_.y);
    }

    std::string script(bool order) const {
        const Point onCarrier = demoToScreen(carrier_.x, carrier_.y - 8, view_);
        std::string moves =
            scriptClick(VIEW_FRAME, "left", demoMinimapPointFor(view_)) + scriptClick(SELECT_FRAME, "left", onCarrier);
        if (order) {
            const Point lastPassenger{STRIP_FIRST_X + (CREW + PASSENGERS - 1) * ICON_WIDTH + ICON_WIDTH / 2,
                                      ICON_HEIGHT / 2};
            moves += scriptClick(ORDER_FRAME, "right", lastPassenger);
        }
        return moves + scriptEvent(ORDER_FRAME + 2, "motion", RESTING_POINTER);
    }

    Point carrier_{};
    DemoCamera view_{};
};

TEST_F(CarrierStrip, TheStripShowsTheSquadAboardAndAnIconsClickLetsThatSoldierOut) {
    const RgbImage shown = shoot("shown", script(false), SHOWN_FRAME);
    EXPECT_EQ(slotsWithIcons(shown), CREW + PASSENGERS);

    // Unordered, the squad stays aboard.
    const RgbImage stayed = shoot("stayed", script(false), LAST_FRAME);
    EXPECT_EQ(slotsWithIcons(stayed), CREW + PASSENGERS);

    const RgbImage left = shoot("left", script(true), LAST_FRAME);
    EXPECT_EQ(slotsWithIcons(left), CREW + PASSENGERS - 1);
    // The soldier stands beside the carrier now: the picture around it differs from the unordered run.
    EXPECT_GT(changedAround(stayed, left, demoToScreen(carrier_.x, carrier_.y, view_), 80, 60, 60), 20);

    const RgbImage again = shoot("again", script(true), LAST_FRAME);
    EXPECT_EQ(changedAround(left, again, {DEMO_SHOT_WIDTH / 2, DEMO_MAP_VIEW_BOTTOM / 2}, DEMO_SHOT_WIDTH / 2,
                            DEMO_MAP_VIEW_BOTTOM / 2, DEMO_MAP_VIEW_BOTTOM / 2),
              0);
}

} // namespace
