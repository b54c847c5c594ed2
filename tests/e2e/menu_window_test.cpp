// zqhost runs the demo battle headless: the menu key opens the in-game menu's main page over the
// middle of the battlefield, and its cancel key closes it again.
#include "tests/e2e/demo_screenshot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A box well inside the menu window, which the demo's "menu.dat" makes 560 x 400 pixels and the
// window centres on the screen.
constexpr int32_t BOX_LEFT = 320;
constexpr int32_t BOX_TOP = 240;
constexpr int32_t BOX_RIGHT = 700;
constexpr int32_t BOX_BOTTOM = 540;

// The share of the box's pixels that two screenshots have alike.
double sameShare(const RgbImage& a, const RgbImage& b) {
    int32_t same = 0;
    int32_t total = 0;
    for (int32_t y = BOX_TOP; y < BOX_BOTTOM; ++y)
        for (int32_t x = BOX_LEFT; x < BOX_RIGHT; ++x) {
            ++total;
            if (a.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) ==
                b.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)))
                ++same;
        }
    return static_cast<double>(same) / static_cast<double>(total);
}

class MenuWindowShot : public DemoScreenshotTest {};

} // namespace

TEST_F(MenuWindowShot, MenuKeyOpensTheMainPageAndCancelClosesIt) {
    const RgbImage running = shoot("running");
    // The demo binds the menu key and the menu's cancel key to Escape.
    const RgbImage open = shoot("menu", "5 keydown Escape\n6 keyup Escape\n");
    const RgbImage closed =
        shoot("closed", "5 keydown Escape\n6 keyup Escape\n15 keydown Escape\n16 keyup Escape\n");
    ASSERT_FALSE(running.rgb.empty());
    ASSERT_FALSE(open.rgb.empty());
    ASSERT_FALSE(closed.rgb.empty());
    EXPECT_LT(sameShare(running, open), 0.2);
    EXPECT_GT(sameShare(running, closed), 0.9);
}
