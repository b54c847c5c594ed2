// zqhost runs the demo battle headless: with the in-game menu open, resting the pointer on one of its
// choices leaves the tooltip window as empty as resting it on the page beside them (the choices name
// no hint of their own).
#include "tests/e2e/demo_screenshot.h"
#include "tools/sprite/menu_art.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The main page's table and the rectangle of its first choice.
constexpr int32_t MAIN_TABLE = 29;
constexpr size_t FIRST_CHOICE_RECT = 3;
// The demo's tooltip window, over the bottom of the minimap's well.
constexpr int32_t TIP_LEFT = 16;
constexpr int32_t TIP_RIGHT = 287;
constexpr int32_t TIP_TOP = DEMO_SHOT_HEIGHT - 32;

class MenuHintShot : public DemoScreenshotTest {};

TEST_F(MenuHintShot, PointerOnAMenuChoiceShowsNoTextInTheTooltip) {
    const int32_t windowLeft = ((DEMO_SHOT_WIDTH - MENU_ART_WIDTH) / 2) & ~15;
    const int32_t windowTop = ((DEMO_SHOT_HEIGHT - MENU_ART_HEIGHT) / 2) & ~7;
    const PanelRect choice = menuPageRects(MAIN_TABLE).at(FIRST_CHOICE_RECT);
    const ScreenPoint onChoice{windowLeft + (choice.left + choice.right) / 2,
                               windowTop + (choice.top + choice.bottom) / 2};
    // Below the last choice, on the page's bare leaf.
    const ScreenPoint beside{onChoice.x, windowTop + MENU_ART_HEIGHT - 30};
    const std::string open = "5 keydown Escape\n6 keyup Escape\n";
    const RgbImage bare = shoot("beside", open + scriptEvent(12, "motion", beside), 25);
    const RgbImage hinted = shoot("choice", open + scriptEvent(12, "motion", onChoice), 25);
    ASSERT_FALSE(bare.rgb.empty());
    ASSERT_FALSE(hinted.rgb.empty());
    int32_t differing = 0;
    for (int32_t y = TIP_TOP; y < DEMO_SHOT_HEIGHT; ++y)
        for (int32_t x = TIP_LEFT; x <= TIP_RIGHT; ++x)
            differing += bare.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) !=
                                 hinted.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))
                             ? 1
                             : 0;
    EXPECT_EQ(differing, 0);
}

} // namespace
