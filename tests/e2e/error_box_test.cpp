// An error box in a real window (a virtual X display): it comes up over the middle of the game's
// window, whether the window is centred on the screen or covers it.
#include "tests/host/program_runner.h"
#include "tests/host/virtual_display.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int SCREEN_WIDTH = 1280;
constexpr int SCREEN_HEIGHT = 1024;
constexpr int WAIT_MS = 30000;

struct BoxCase {
    const char* name;
    const char* displayOption;
};

class ErrorBoxPlace : public ::testing::TestWithParam<BoxCase> {};

std::string describe(const ShownWindow& window) {
    return window.title + " " + std::to_string(window.width) + "x" + std::to_string(window.height) + "+" +
           std::to_string(window.x) + "+" + std::to_string(window.y);
}

} // namespace

TEST_P(ErrorBoxPlace, LiesOverTheMiddleOfTheGameWindow) {
    VirtualDisplay display(SCREEN_WIDTH, SCREEN_HEIGHT);
    ASSERT_TRUE(display.running()) << "Xvfb could not be started (scripts/setup installs it)";
    TempFolder scratch;
    TempFolder game;
    std::string error;
    ASSERT_TRUE(writeDemoFolder(game.path(), error)) << error;
    // Without the cursor description the start stops with an error box, before any frame.
    std::filesystem::remove(std::filesystem::path(game.path()) / "data/misc/mouse");
    RunningProgram host = startProgram(
        {ZQHOST_PATH, {GetParam().displayOption, "--draw", "800", "--game", "--data", game.path()}, "",
         {"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy"}},
        scratch.path());
    ShownWindow box;
    ShownWindow gameWindow;
    const bool boxShown = display.waitForWindow("I_MOUSE", WAIT_MS, box);
    const bool windowShown = display.waitForWindow("ZQ", 1000, gameWindow);
    const ProgramRun run = finishProgram(host, true); // the box waits for a click that never comes
    std::string seen;
    for (const ShownWindow& window : display.windows())
        seen += describe(window) + "\n";
    ASSERT_TRUE(boxShown) << run.err << seen;
    ASSERT_TRUE(windowShown) << run.err;

    SCOPED_TRACE(describe(box) + " over " + describe(gameWindow));
    EXPECT_GE(box.x, gameWindow.x);
    EXPECT_GE(box.y, gameWindow.y);
    EXPECT_LE(box.x + box.width, gameWindow.x + gameWindow.width);
    EXPECT_LE(box.y + box.height, gameWindow.y + gameWindow.height);
    const int boxMiddle = box.x + box.width / 2;
    const int windowMiddle = gameWindow.x + gameWindow.width / 2;
    EXPECT_LE(std::abs(boxMiddle - windowMiddle), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, ErrorBoxPlace,
                         ::testing::Values(BoxCase{"Window", "--window"}, BoxCase{"FullScreen", "--fullscreen"}),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });
