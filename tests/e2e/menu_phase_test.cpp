// zqhost alternates the menu and game phases: with a stand-in menu that starts the game and quits when the
// game is over, the real game plays the demo between them; and the real menu module opens the program.
#include "tests/host/png_reader.h"
#include "tests/host/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(MenuPhase, StandInMenuStartsTheRealGameAndTheOutcomeReachesTheNextMenu) {
    TempFolder scratch;
    TempFolder game;
    std::string error;
    ASSERT_TRUE(writeDemoFolder(game.path(), error)) << error;
    // The host loads its modules from its own folder: the real game beside the stand-in menu.
    const fs::path bin = scratch.file("bin");
    fs::create_directories(bin);
    fs::copy_file(ZQHOST_PATH, bin / "zqhost");
    fs::copy_file(fs::path(ZQHOST_PATH).parent_path() / "strings", bin / "strings");
    fs::copy_file(ZQGAME_PATH, bin / "zqgame.so");
    fs::copy_file(fs::path(ZQGAME_PATH).parent_path() / "zqdraw800.so", bin / "zqdraw800.so");
    fs::copy_file(FAKE_MENU_MODULE, bin / "zqmenu.so");
    // The player leaves the battle from the in-game menu's quit page.
    const std::string script = scratch.file("quit.txt");
    std::ofstream(script) << "5 keydown Escape\n6 keyup Escape\n15 keydown Q\n16 keyup Q\n"
                          << "25 keydown X\n26 keyup X\n35 keydown Return\n36 keyup Return\n";
    const ProgramRun result = runProgram(
        {(bin / "zqhost").string(),
         {"--headless", "--frames", "200", "--frame-ms", "40", "--data", game.path(), "--script", script},
         "",
         {"FAKE_MENU_START_AFTER=1", "FAKE_MENU_QUIT_AFTER=2"}},
        scratch.path());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string log = readTextFile(game.file("zqhost.log"));
    const size_t firstMenu = log.find("FakeMenu: menu init: outcome 0 state 0");
    const size_t battle = log.find("KIBGame: session started");
    const size_t outcome = log.find("zqhost: the game's outcome: quit");
    const size_t secondMenu = log.find("FakeMenu: menu init: outcome 5 state 0");
    ASSERT_NE(firstMenu, std::string::npos) << log;
    ASSERT_NE(battle, std::string::npos) << log;
    ASSERT_NE(outcome, std::string::npos) << log;
    ASSERT_NE(secondMenu, std::string::npos) << log;
    EXPECT_LT(firstMenu, battle);
    EXPECT_LT(battle, outcome);
    EXPECT_LT(outcome, secondMenu);
    EXPECT_TRUE(contains(log, "FakeMenu: menu done after 2 frames, state -1")) << log;
}
TEST(MenuPhase, RealMenuOpensTheProgramOnItsScreenWithItsCursor) {
    TempFolder scratch;
    TempFolder game;
    std::string error;
    ASSERT_TRUE(writeDemoFolder(game.path(), error)) << error;
    const std::string shot = scratch.file("menu.png");
    // The 1024 back-end: the menu sets its own 800 by 600 whatever the game's screen is.
    const ProgramRun result = runProgram({ZQHOST_PATH,
                                          {"--headless", "--draw", "1024", "--frames", "5", "--frame-ms",
                                           "40", "--data", game.path(), "--screenshot", shot},
                                          "",
                                          {}},
                                         scratch.path());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string log = readTextFile(game.file("zqhost.log"));
    EXPECT_TRUE(contains(log, "KibMenu: MENU: menu phase: start mode 0, replay flag 0, player \"<<>>\""))
        << log;
    EXPECT_TRUE(contains(log, "zqhost: menu phase over after 5 frames")) << log;
    EXPECT_FALSE(contains(log, "KIBGame:")) << log;
    RgbImage image;
    ASSERT_TRUE(readPng(shot, image));
    ASSERT_EQ(image.width, 800u);
    ASSERT_EQ(image.height, 600u);
    // The mouse starts in the middle of the screen: the cursor's arrow is drawn there and nowhere else.
    size_t lit = 0;
    size_t litNearMiddle = 0;
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            const size_t at = (static_cast<size_t>(y) * image.width + x) * 3;
            if (image.rgb[at] + image.rgb[at + 1] + image.rgb[at + 2] == 0)
                continue;
            ++lit;
            if (x >= 380 && x < 440 && y >= 280 && y < 340)
                ++litNearMiddle;
        }
    EXPECT_GT(lit, 20u);
    EXPECT_EQ(litNearMiddle, lit);
}
} // namespace
