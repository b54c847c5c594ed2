// zqhost runs the demo battle headless: with the view taken to each edge of the map by a click on the
// minimap, the minimap's view frame is still a whole rectangle of the view's size, at the camera's
// place.
#include "tests/e2e/demo_screenshot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The demo's user colour of the view frame.
constexpr uint32_t FRAME_GREY = 0x808080;
constexpr int32_t CELL = 32;
// The frame is the whole screen's size at a pixel a cell.
constexpr int32_t FRAME_WIDTH = DEMO_SHOT_WIDTH / CELL;
constexpr int32_t FRAME_HEIGHT = DEMO_SHOT_HEIGHT / CELL;

class MinimapFrameShot : public DemoScreenshotTest {};

TEST_F(MinimapFrameShot, ViewFrameAtEachMapEdgeIsAWholeRectangle) {
    const MapFiles map = demoMissionMap();
    // The view's bounds on the map's screen plane: the whole map's box.
    const int32_t leftmost = -map.height * CELL;
    const int32_t rightmost = map.width * CELL - DEMO_SHOT_WIDTH;
    const int32_t lowest = (map.width + map.height) * CELL / 2 - DEMO_SHOT_HEIGHT;
    const int32_t middleX = (leftmost + rightmost) / 2 / CELL * CELL;
    const int32_t middleY = lowest / 2 / CELL * CELL;
    struct Case {
        const char* edge;
        DemoCamera camera;
    };
    const ScreenPoint origin = demoMinimapOrigin();
    const PanelRect well = panelLayout()[PANEL_RECT_MINIMAP];
    for (const Case& c : {Case{"left", {leftmost, middleY}}, Case{"right", {rightmost, middleY}},
                          Case{"top", {middleX, 0}}, Case{"bottom", {middleX, lowest}}}) {
        const ScreenPoint click = demoMinimapPointFor(c.camera);
        // The pointer leaves the minimap after the click, so that the cursor hides nothing.
        const std::string script = scriptClick(5, "left", click) +
                                   scriptEvent(8, "motion", {DEMO_SHOT_WIDTH / 2, DEMO_SHOT_HEIGHT / 3});
        const RgbImage shot = shoot(std::string("edge-") + c.edge, script, 15);
        ASSERT_FALSE(shot.rgb.empty()) << c.edge;
        const ColourBox frame = colourBox(shot, FRAME_GREY, well.left, DEMO_MAP_VIEW_BOTTOM + well.top,
                                          well.right, DEMO_MAP_VIEW_BOTTOM + well.bottom);
        const int32_t left = origin.x + c.camera.x / CELL;
        const int32_t top = origin.y + c.camera.y / CELL;
        EXPECT_EQ(frame.left, left) << c.edge;
        EXPECT_EQ(frame.top, top) << c.edge;
        EXPECT_EQ(frame.right, left + FRAME_WIDTH - 1) << c.edge;
        EXPECT_EQ(frame.bottom, top + FRAME_HEIGHT - 1) << c.edge;
        // All four sides, each whole but where a unit's dot lies on it.
        const int32_t sides[4] = {colourBox(shot, FRAME_GREY, left, top, left + FRAME_WIDTH - 1, top).pixels,
                                  colourBox(shot, FRAME_GREY, left, top + FRAME_HEIGHT - 1,
                                            left + FRAME_WIDTH - 1, top + FRAME_HEIGHT - 1)
                                      .pixels,
                                  colourBox(shot, FRAME_GREY, left, top, left, top + FRAME_HEIGHT - 1).pixels,
                                  colourBox(shot, FRAME_GREY, left + FRAME_WIDTH - 1, top,
                                            left + FRAME_WIDTH - 1, top + FRAME_HEIGHT - 1)
                                      .pixels};
        EXPECT_GE(sides[0], FRAME_WIDTH - 4) << c.edge << " top side";
        EXPECT_GE(sides[1], FRAME_WIDTH - 4) << c.edge << " bottom side";
        EXPECT_GE(sides[2], FRAME_HEIGHT - 4) << c.edge << " left side";
        EXPECT_GE(sides[3], FRAME_HEIGHT - 4) << c.edge << " right side";
    }
}

} // namespace
