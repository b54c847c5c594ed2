// zqhost runs the demo battle headless and the player restarts the mission from the in-game menu: the
// menu comes back with the restart, prepares the mission again from the exchange folder and starts the
// game anew without showing a screen; the frame limit counts the frames of every phase.
#include "tests/host/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {
size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The demo played headless for 120 frames with its keys: Escape opens the menu, Q its quit page, then
// the given key picks the page's choice and Enter answers its question with yes. The host's log.
std::string logAfterQuitPageChoice(const char* key) {
    TempFolder scratch;
    TempFolder game;
    std::string error;
    EXPECT_TRUE(writeDemoFolder(game.path(), error)) << error;
    const std::string script = scratch.file("quit-page.txt");
    std::ofstream(script) << "5 keydown Escape\n6 keyup Escape\n15 keydown Q\n16 keyup Q\n"
                          << "25 keydown " << key << "\n26 keyup " << key << "\n"
                          << "35 keydown Return\n36 keyup Return\n";
    const ProgramRun result = runProgram({ZQHOST_PATH,
                                          {"--headless", "--frames", "120", "--frame-ms", "40", "--game",
                                           "--data", game.path(), "--script", script},
                                          "",
                                          {}},
                                         scratch.path());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return readTextFile(game.file("zqhost.log"));
}
} // namespace

TEST(RestartMission, MenuRestartStartsTheMissionAgain) {
    // R is the restart.
    const std::string log = logAfterQuitPageChoice("R");
    EXPECT_EQ(countOf(log, "zqhost: the game's outcome: restart"), 1u) << log;
    EXPECT_EQ(countOf(log, "KibMenu: MENU: menu phase: start mode 6"), 1u) << log;
    EXPECT_EQ(countOf(log, "zqhost: menu phase over after 0 frames: the game starts"), 1u) << log;
    EXPECT_EQ(countOf(log, "KIBGame: session started"), 2u) << log;
    EXPECT_EQ(countOf(log, "KIBGame: units loaded: 69, crew 62, passengers 14"), 2u) << log;
    EXPECT_EQ(countOf(log, "KIBGame: session ended"), 2u) << log;
    EXPECT_NE(log.find("zqhost: run over after 120 frames"), std::string::npos) << log;
}

TEST(RestartMission, QuitEndsTheProgramWithoutARestart) {
    // X leaves the game: its end is no restart.
    const std::string log = logAfterQuitPageChoice("X");
    EXPECT_EQ(countOf(log, "the game's outcome: restart"), 0u) << log;
    // The menu that comes back with the quit leaves the program at its start.
    EXPECT_EQ(countOf(log, "zqhost: the menu leaves the program"), 1u) << log;
    EXPECT_EQ(countOf(log, "KIBGame: session started"), 1u) << log;
    // The game ended it well before the frame limit.
    EXPECT_EQ(countOf(log, "run over after 120 frames"), 0u) << log;
    EXPECT_EQ(countOf(log, "zqhost: game phase over after"), 1u) << log;
}
