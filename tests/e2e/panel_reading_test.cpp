// zqhost plays the demo headless as a new player reads it: the order buttons of a selected platoon
// show drawn symbols and, with the pointer resting on one, the tooltip names the order; the selected
// vehicles carry their status bars; the pause sign reads "PAUSE" and "PAUSED" in letters of a readable size;
// and the open chat line lies on the panel's free band, clear of every button.
#include "tests/e2e/demo_screenshot.h"
#include "tools/sprite/interface_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int32_t CELL = 32;
// The own armoured platoon stands in this view.
constexpr DemoCamera PLATOON_VIEW{352, 800};
// Where the pointer rests when it should point at nothing: the panel's plain face left of the pause
// sign's band, below the minimap's well's top.
constexpr ScreenPoint RESTING_POINTER{296, DEMO_MAP_VIEW_BOTTOM + 2};
constexpr int32_t SELECT_FRAME = 8;
constexpr int32_t HOVER_FRAME = 16;
// Four seconds at 40 ms a frame: the pointer has rested on a button this long when the shot is taken.
constexpr int32_t HOVER_FRAMES = 100;
constexpr int32_t SHOT_FRAMES = HOVER_FRAME + HOVER_FRAMES + 4;
// The tooltip's text box on the screen: the window's right edge at column 287, its bottom on the
// screen's, the text box 2..15 rows down from its top.
constexpr ScreenPoint TIP_TEXT_TOP_LEFT{20, DEMO_SHOT_HEIGHT - 40 + 2};
constexpr ScreenPoint TIP_TEXT_BOTTOM_RIGHT{283, DEMO_SHOT_HEIGHT - 40 + 15};
// A drawn symbol has many bright pixels; a picture number of 3 x 5 digits has two dozen at most.
constexpr int32_t SYMBOL_MIN_PIXELS = 60;
// A selected vehicle's bars: several rows of 48 pixels.
constexpr int32_t MARK_MIN_PIXELS = 48;

// The symbols' white, yellow and green, and the labels' cream: bright, never the button's olive face.
bool isBright(uint32_t rgb) {
    const Channels c = channels(rgb);
    return c.r > 180 && c.g > 180;
}

int32_t countIn(const RgbImage& image, const PanelRect& screenRect, bool (*test)(uint32_t)) {
    int32_t count = 0;
    for (int32_t y = screenRect.top; y <= screenRect.bottom; ++y)
        for (int32_t x = screenRect.left; x <= screenRect.right; ++x)
            if (test(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
                ++count;
    return count;
}

int32_t differingIn(const RgbImage& a, const RgbImage& b, ScreenPoint topLeft, ScreenPoint bottomRight) {
    int32_t differing = 0;
    for (int32_t y = topLeft.y; y <= bottomRight.y; ++y)
        for (int32_t x = topLeft.x; x <= bottomRight.x; ++x)
            if (a.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) !=
                b.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)))
                ++differing;
    return differing;
}

// A layout rectangle of the panel on the 1024 x 768 screen.
PanelRect onScreen(size_t layoutRect) {
    const PanelRect r = panelLayout()[layoutRect];
    return {r.left, DEMO_MAP_VIEW_BOTTOM + r.top, r.right, DEMO_MAP_VIEW_BOTTOM + r.bottom};
}

class PanelReading : public DemoScreenshotTest {
  protected:
    void SetUp() override {
        DemoScreenshotTest::SetUp();
        for (const MissionUnitEntry& unit : demoMissionUnits().units)
            if (unit.owner == 0 && unit.squad == unit.owner + 3)
                platoon_.push_back(demoToScreen(unit.x, unit.y, PLATOON_VIEW));
    }

    // The view to the platoon, and with `select` a box drag around it; then the pointer goes to `rest`.
    std::string script(bool select, ScreenPoint rest) const {
        ScreenPoint low{DEMO_SHOT_WIDTH, DEMO_SHOT_HEIGHT};
        ScreenPoint high{0, 0};
        for (const ScreenPoint& p : platoon_) {
            low = {std::min(low.x, p.x - 60), std::min(low.y, p.y - 50)};
            high = {std::max(high.x, p.x + 60), std::max(high.y, p.y + 40)};
        }
        const ScreenPoint middle{(low.x + high.x) / 2, (low.y + high.y) / 2};
        std::string moves = scriptClick(3, "left", demoMinimapPointFor(PLATOON_VIEW));
        if (select)
            moves += scriptEvent(SELECT_FRAME, "motion", low) +
                     scriptEvent(SELECT_FRAME + 1, "press left", low) +
                     scriptEvent(SELECT_FRAME + 2, "motion", middle) +
                     scriptEvent(SELECT_FRAME + 3, "motion", high) +
                     scriptEvent(SELECT_FRAME + 4, "release left", high);
        return moves + scriptEvent(HOVER_FRAME, "motion", rest);
    }

    std::vector<ScreenPoint> platoon_;
};

TEST_F(PanelReading, OrderButtonsShowSymbolsAndTheirHintsAfterTheyAreRestedOn) {
    ASSERT_EQ(platoon_.size(), 5u);
    const RgbImage resting = shoot("resting", script(true, RESTING_POINTER), SHOT_FRAMES);
    // The platoon's first row: move, attack, attack on the move, turn.
    const size_t buttons[] = {2, 3, 4};
    std::vector<RgbImage> hovered;
    for (size_t rect : buttons) {
        EXPECT_GE(countIn(resting, onScreen(rect), isBright), SYMBOL_MIN_PIXELS) << rect;
        hovered.push_back(
            shoot("hover-" + std::to_string(rect), script(true, panelButton(rect)), SHOT_FRAMES));
    }
    for (size_t i = 0; i < hovered.size(); ++i) {
        // The tooltip shows a text where it showed none, and each button's text is its own.
        EXPECT_GT(differingIn(resting, hovered[i], TIP_TEXT_TOP_LEFT, TIP_TEXT_BOTTOM_RIGHT), 20)
            << buttons[i];
        for (size_t j = i + 1; j < hovered.size(); ++j)
            EXPECT_GT(differingIn(hovered[i], hovered[j], TIP_TEXT_TOP_LEFT, TIP_TEXT_BOTTOM_RIGHT), 10)
                << buttons[i] << " " << buttons[j];
    }
}

TEST_F(PanelReading, ASelectedPlatoonShowsItsMarksOnEveryVehicle) {
    ASSERT_EQ(platoon_.size(), 5u);
    const RgbImage plain = shoot("plain", script(false, RESTING_POINTER), SHOT_FRAMES);
    const RgbImage selected = shoot("selected", script(true, RESTING_POINTER), SHOT_FRAMES);
    for (const ScreenPoint& p : platoon_)
        EXPECT_GE(changedAround(plain, selected, p, VEHICLE_HALF_WIDTH, VEHICLE_ABOVE, VEHICLE_BELOW),
                  MARK_MIN_PIXELS)
            << p.x << "," << p.y;
}

TEST_F(PanelReading, ThePauseSignReadsInLettersOfAReadableSize) {
    const RgbImage paused = shoot("paused", "5 keydown Pause\n6 keyup Pause\n");
    // The sign lies 10 pixels from the left, 192 above the bottom: its letters' bright pixels span
    // most of its width ("PAUSE" is the shorter of its two words) and at least 12 rows.
    const PanelRect sign = onScreen(51);
    const int32_t width = sign.right - sign.left + 1;
    const int32_t height = sign.bottom - sign.top + 1;
    const PanelRect shown{10, DEMO_SHOT_HEIGHT - 192, 10 + width - 1, DEMO_SHOT_HEIGHT - 192 + height - 1};
    ColourBox letters;
    for (int32_t y = shown.top; y <= shown.bottom; ++y)
        for (int32_t x = shown.left; x <= shown.right; ++x)
            if (isBright(paused.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)))) {
                letters.left = std::min(letters.left, x);
                letters.right = std::max(letters.right, x);
                letters.top = std::min(letters.top, y);
                letters.bottom = std::max(letters.bottom, y);
                ++letters.pixels;
            }
    EXPECT_GE(letters.right - letters.left + 1, 50);
    EXPECT_GE(letters.bottom - letters.top + 1, 12);
    EXPECT_GE(letters.pixels, 150);
}

TEST_F(PanelReading, TheOpenChatLineLiesClearOfTheButtons) {
    const std::string select = script(true, RESTING_POINTER);
    const RgbImage still = shoot("still", select, 40);
    const RgbImage open = shoot("open", select + "30 keydown Return\n31 keyup Return\n33 text HELLO\n", 40);
    // The typed line shows on the screen's bottom band...
    EXPECT_GT(
        differingIn(still, open, {400, DEMO_SHOT_HEIGHT - 56}, {DEMO_SHOT_WIDTH - 1, DEMO_SHOT_HEIGHT - 40}),
        40);
    // ... and no button of the panel changes under it.
    for (size_t rect :
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 32, 43, 44, 45, 46, 47, 48, 49, 50, 51, 53, 54, 55}) {
        const PanelRect r = onScreen(rect);
        EXPECT_EQ(differingIn(still, open, {r.left, r.top}, {r.right, r.bottom}), 0) << rect;
    }
}

} // namespace
