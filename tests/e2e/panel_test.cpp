// zqhost runs the demo battle headless: the panel lies at the bottom of the screen with the minimap,
// whose view frame shows where the view is; a scripted click on the minimap moves the view there.
#include "tests/e2e/demo_screenshot.h"
#include "tools/sprite/interface_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {
constexpr int32_t VIEW_WIDTH = DEMO_SHOT_WIDTH;
constexpr int32_t VIEW_HEIGHT = DEMO_SHOT_HEIGHT;
// The demo's user colour of the view frame.
constexpr uint32_t FRAME_GREY = 0x808080;
// The plane groups' buttons: layout rectangles 43 to 47; the pause button (51) lies left of the small
// buttons too.
constexpr size_t PLANE_GROUP_FIRST_RECT = 43;
constexpr size_t PLANE_GROUP_LAST_RECT = 47;
constexpr size_t PAUSE_RECT = 51;

class PanelScreenshot : public DemoScreenshotTest {
  protected:
    // The minimap's area on the screen: the layout's rectangle in the panel at the screen's bottom.
    static PanelRect minimapArea() {
        PanelRect area = panelLayout()[PANEL_RECT_MINIMAP];
        area.top += VIEW_HEIGHT - PANEL_HEIGHT;
        area.bottom += VIEW_HEIGHT - PANEL_HEIGHT;
        return area;
    }
};
} // namespace

TEST_F(PanelScreenshot, PanelAndMinimapWithItsViewFrameAtTheBottom) {
    const RgbImage image = shoot("panel");
    ASSERT_EQ(image.width, static_cast<uint32_t>(VIEW_WIDTH));
    ASSERT_EQ(image.height, static_cast<uint32_t>(VIEW_HEIGHT));
    // The panel covers the map left of its buttons (whose pictures have greens of their own, as have
    // the plane groups' and the pause button beside the minimap): no grass shows through it outside the
    // minimap, whose picture is the map's own green.
    const PanelRect area = minimapArea();
    const int32_t buttonsLeft = panelLayout()[48].left;
    const auto onButtonOfItsOwn = [](int32_t x, int32_t y) {
        for (size_t rect = PLANE_GROUP_FIRST_RECT; rect <= PAUSE_RECT; ++rect) {
            if (rect > PLANE_GROUP_LAST_RECT && rect != PAUSE_RECT)
                continue;
            const PanelRect r = panelLayout()[rect];
            if (x >= r.left && x <= r.right && y - (VIEW_HEIGHT - PANEL_HEIGHT) >= r.top &&
                y - (VIEW_HEIGHT - PANEL_HEIGHT) <= r.bottom)
                return true;
        }
        return false;
    };
    int32_t grass = 0;
    int32_t minimapGreen = 0;
    for (int32_t y = VIEW_HEIGHT - PANEL_HEIGHT; y < VIEW_HEIGHT; ++y)
        for (int32_t x = 0; x < buttonsLeft; ++x) {
            const uint32_t rgb = image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            const int32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
            if (g <= r + 15 || g <= b + 15 || onButtonOfItsOwn(x, y))
                continue;
            const bool inMinimap = x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
            ++(inMinimap ? minimapGreen : grass);
        }
    EXPECT_EQ(grass, 0);
    EXPECT_GT(minimapGreen, 0) << "the minimap shows the map's picture";
    // The view frame: a 1024 / 32 by 768 / 32 rectangle outline (one cell a pixel on the demo map).
    const ColourBox frame = colourBox(image, FRAME_GREY, area.left, area.top, area.right, area.bottom);
    EXPECT_EQ(frame.right - frame.left + 1, VIEW_WIDTH / 32);
    EXPECT_EQ(frame.bottom - frame.top + 1, VIEW_HEIGHT / 32);
    EXPECT_GT(frame.pixels, VIEW_WIDTH / 32 + VIEW_HEIGHT / 32);
}

TEST_F(PanelScreenshot, ClickOnTheMinimapMovesTheViewThere) {
    const PanelRect area = minimapArea();
    const RgbImage before = shoot("before");
    const ColourBox start = colourBox(before, FRAME_GREY, area.left, area.top, area.right, area.bottom);
    ASSERT_GT(start.pixels, 0);
    // A point inside the diamond, right of and below the frame's centre; the pointer then leaves the
    // panel so that the cursor hides nothing of it.
    const int32_t clickX = (start.left + start.right) / 2 + 24;
    const int32_t clickY = (start.top + start.bottom) / 2 + 4;
    const std::string script = "5 motion " + std::to_string(clickX) + " " + std::to_string(clickY) +
                               "\n"
                               "5 press left " +
                               std::to_string(clickX) + " " + std::to_string(clickY) +
                               "\n"
                               "6 release left " +
                               std::to_string(clickX) + " " + std::to_string(clickY) +
                               "\n"
                               "7 motion 800 200\n";
    const RgbImage after = shoot("after", script);
    const ColourBox moved = colourBox(after, FRAME_GREY, area.left, area.top, area.right, area.bottom);
    ASSERT_GT(moved.pixels, 0);
    EXPECT_EQ(moved.right - moved.left, start.right - start.left);
    EXPECT_EQ(moved.bottom - moved.top, start.bottom - start.top);
    // The frame is centred on the point clicked, give or take the camera's block steps.
    EXPECT_NEAR((moved.left + moved.right) / 2, clickX, 2);
    EXPECT_NEAR((moved.top + moved.bottom) / 2, clickY, 2);
    // And the battlefield itself moved.
    EXPECT_NE(before.rgb, after.rgb);
}
