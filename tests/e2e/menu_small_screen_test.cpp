// zqhost runs the demo battle headless at 640 x 480: the in-game menu and the frame around it lie
// inside the screen, the frame's top edge included.
#include "tests/e2e/demo_screenshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t SMALL_WIDTH = 640;
constexpr int32_t SMALL_HEIGHT = 480;
// The demo's frame around the menu as the interface palette shows it: grey, 8 columns beside and 10
// rows above and below the window.
constexpr uint32_t FRAME_GREY = 0x484848;
constexpr int32_t FRAME_ROWS = 10;
constexpr int32_t MENU_WIDTH = 560;
constexpr int32_t MENU_HEIGHT = 400;

class MenuSmallScreenShot : public DemoScreenshotTest {
  protected:
    RgbImage shootSmall(const std::string& name, const std::string& script) {
        std::ofstream(scratch_.file(name + ".txt")) << script;
        const ProgramRun run =
            runProgram({hostPath_,
                        {"--headless", "--draw", std::to_string(SMALL_WIDTH), "--frame-ms", "40", "--frames",
                         "20", "--game", "--data", game_.path(), "--screenshot", scratch_.file(name + ".png"),
                         "--script", scratch_.file(name + ".txt")},
                        "",
                        {}},
                       scratch_.path());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        RgbImage image;
        EXPECT_TRUE(readPng(scratch_.file(name + ".png"), image)) << name;
        return image;
    }
};

TEST_F(MenuSmallScreenShot, MenuAndItsFrameLieInsideA640By480Screen) {
    const RgbImage shot = shootSmall("menu", "5 keydown Escape\n6 keyup Escape\n");
    ASSERT_EQ(shot.width, static_cast<uint32_t>(SMALL_WIDTH));
    ASSERT_EQ(shot.height, static_cast<uint32_t>(SMALL_HEIGHT));
    // The frame's rows: its top band and its bottom band, both whole and on the screen.
    int32_t top = -1;
    int32_t bottom = -1;
    for (int32_t y = 0; y < SMALL_HEIGHT; ++y) {
        int32_t grey = 0;
        for (int32_t x = 0; x < SMALL_WIDTH; ++x)
            grey += shot.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) == FRAME_GREY ? 1 : 0;
        // A band row of the frame is grey across the window's width and its sides.
        if (grey >= MENU_WIDTH) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    ASSERT_GE(top, 0) << "no frame band on the screen";
    // The top band begins below the screen's edge, and the whole frame (window and two bands) fits.
    EXPECT_GT(top, 0);
    EXPECT_EQ(bottom - top + 1, MENU_HEIGHT + 2 * FRAME_ROWS);
    EXPECT_LT(bottom, SMALL_HEIGHT - 1);
}

} // namespace
