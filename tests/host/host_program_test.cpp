// The zqhost program run as a whole on stand-ins of the draw back-end and the game module: a copy
// of it sits in a temporary folder beside the fakes, named as the real libraries.
#include "tests/host/png_reader.h"
#include "tests/host/program_runner.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
// Plain substring search, case-sensitive and without patterns; an empty part is found in any text.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The lines of a log that hold one of the parts, in order.
std::vector<std::string> linesWith(const std::string& text, const std::vector<std::string>& parts) {
    // getline drops the line ends, so expected lines are written without "\n", and a line is
    // returned whole, not just the part that matched.
    std::vector<std::string> found;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        for (const std::string& part : parts)
            if (contains(line, part)) {
                found.push_back(line);
                // Leaves the loop over the parts, so a line that holds two of them is listed once
                // and the result can be compared with an exact list.
                break;
            }
    return found;
}

// Builds a fresh installation for each test: the program and its libraries in bin, the data folder
// in game. Tests may therefore delete or add files freely. The helpers run the program as a
// separate process, so a test steers the fakes through environment variables and judges the run by
// its exit code, its output and the log.
class HostProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(folder.file("bin"));
        fs::create_directories(folder.file("game"));
        fs::copy_file(ZQHOST_PATH, folder.file("bin/zqhost"));
        fs::copy_file(ZQHOST_STRINGS, folder.file("bin/strings"));
        // Only the 800 back-end is copied, so asking for another size, such as 1024, makes the
        // host look for a library that is not there.
        fs::copy_file(FAKE_DRAW_BACKEND, folder.file("bin/zqdraw800.so"));
        fs::copy_file(FAKE_GAME_MODULE, folder.file("bin/zqgame.so"));
        fs::copy_file(FAKE_MENU_MODULE, folder.file("bin/zqmenu.so"));
    }

    // Runs the copy from the temporary folder, on its game folder, starting with the game phase.
    ProgramRun run(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
        // Goes in front of the test's own arguments, and the next call puts the data folder in
        // front of that: {"--headless"} becomes --data game --game --headless.
        arguments.insert(arguments.begin(), "--game");
        return runFromMenu(std::move(arguments), std::move(environment));
    }
    // The same, starting as the program does by default.
    ProgramRun runFromMenu(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
        arguments.insert(arguments.begin(), {"--data", "game"});
        // The program starts in the temporary folder, so relative names in its arguments, such as
        // "game", "shot.png" or "input.txt", are found there.
        return runProgram({folder.file("bin/zqhost"), arguments, folder.path(), environment}, folder.path());
    }

    // The log is written in the game folder and read afresh on each call, so call this after the
    // run has ended.
    std::string logText() const { return readTextFile(folder.file("game/zqhost.log")); }

    TempFolder folder;
};
} // namespace

// Needs none of the fakes, so the program is run from where it was built, without the fixture.
TEST(HostProgramOptions, HelpPrintsTheOptionsAndSucceeds) {
    TempFolder scratch;
    ProgramRun result = runProgram({ZQHOST_PATH, {"--help"}, "", {}}, scratch.path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(contains(result.out, "--screenshot FILE")) << result.out;
    EXPECT_TRUE(contains(result.out, "--game")) << result.out;
    EXPECT_TRUE(contains(result.out, "Test hooks:\n  --script FILE")) << result.out;
    EXPECT_EQ(result.err, "");
}

TEST(HostProgramOptions, BadCommandLinesExitWithTwoAndTheUsageOnStderr) {
    TempFolder scratch;
    // In order: an unknown option, a size that is not offered, a frame count that is no number, an
    // option without its value, and a word that belongs to no option. Exit code 2 sets these apart
    // from failures at run time, which exit with 1.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"}, {"--draw", "700"}, {"--frames", "x"}, {"--data"}, {"game"}};
    for (const auto& arguments : cases) {
        ProgramRun result = runProgram({ZQHOST_PATH, arguments, "", {}}, scratch.path());
        EXPECT_EQ(result.exitCode, 2) << arguments[0];
        EXPECT_TRUE(contains(result.err, "Usage:")) << result.err;
        EXPECT_EQ(result.out, "") << arguments[0];
    }
}

TEST_F(HostProgram, RunsTheFramesAskedForAndWritesTheScreenshotWhereItWasAsked) {
    ProgramRun result = run({"--headless", "--frames", "4", "--screenshot", "shot.png"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string log = logText();
    // The log shows the game folder's path with links resolved, so the expected text needs the
    // canonical path; a temporary folder reached through a link would not match otherwise.
    std::string gameFolder = fs::canonical(folder.file("game")).string();
    EXPECT_TRUE(contains(log, "FakeGame: ini " + gameFolder + "/zqhost.ini\n")) << log;
    EXPECT_TRUE(contains(log, "FakeGame: registry key Software\\ZQ\\Game\n")) << log;
    EXPECT_TRUE(contains(log, "FakeGame: setup network 0 difficulty 1 loadSave 0\n")) << log;
    EXPECT_TRUE(contains(log, "FakeGame: session started\n")) << log;
    EXPECT_TRUE(contains(log, "FakeGame: session ended after 4 frames\n")) << log;
    EXPECT_TRUE(contains(result.err, "FakeGame: session started\n")) << "log lines are mirrored to stderr";

    // Relative to the folder the host was started in, not the game folder it changed into.
    EXPECT_FALSE(fs::exists(folder.file("game/shot.png")));
    RgbImage image;
    ASSERT_TRUE(readPng(folder.file("shot.png"), image));
    EXPECT_EQ(image.width, 800u);
    EXPECT_EQ(image.height, 600u);
    // The fake paints 5-5-5 white; read as 5-6-5 it would come out blue-green.
    EXPECT_EQ(image.pixel(0, 0), 0xF8F8F8u);
    // White in 5-5-5 is 31 in each channel, and 31 shifted left by 3 is 248, or 0xF8. The same
    // word 0x7FFF read as 5-6-5 would give red only 15. Checking the last pixel as well as the
    // first shows that the picture is filled to its far corner.
    EXPECT_EQ(image.pixel(799, 599), 0xF8F8F8u);
}

TEST_F(HostProgram, GameOverEndsTheRunBeforeTheFrameLimit) {
    // The limit of 50 is far above the 3 frames of the game, so a session that ends after 3 can
    // only have ended by game over.
    ProgramRun result = run({"--headless", "--frames", "50"}, {"FAKE_GAME_OVER_AFTER=3"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(contains(logText(), "FakeGame: session ended after 3 frames\n")) << logText();
}

TEST_F(HostProgram, WithoutADisplayTheWindowFallsBackToHeadless) {
    // SDL takes its video driver from this variable, and a name it does not know makes opening the
    // display fail even on a machine that has one. The run must go on without a window and still
    // exit with 0.
    ProgramRun result = run({"--window", "--frames", "2"}, {"SDL_VIDEODRIVER=no-such-driver"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(contains(logText(), "zqhost: no display (")) << logText();
    EXPECT_TRUE(contains(logText(), "running headless\n")) << logText();
    EXPECT_TRUE(contains(logText(), "FakeGame: session ended after 2 frames\n")) << logText();
}

TEST_F(HostProgram, FailuresBeforeOrAtTheGameStartExitWithOne) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        const char* logged;
    };
    // The first three rows fail before a frame is played and need no frame limit. The screenshot
    // row has one because its game starts normally; what fails there is writing into a folder that
    // does not exist.
    const Case cases[] = {
        {"game start fails", {"--headless"}, {"FAKE_GAME_INIT_FAILS=1"}, "the game module failed to start"},
        {"no such back-end", {"--headless", "--draw", "1024"}, {}, "zqdraw1024.so"},
        {"DirectDraw fails", {"--headless"}, {"FAKE_DRAW_OPEN_FAILS=1"}, "DirectDraw cannot be opened"},
        {"screenshot fails",
         {"--headless", "--frames", "1", "--screenshot", "no/dir/a.png"},
         {},
         "no screenshot"},
    };
    // All rows share one installation, so the name is printed with each check to tell which row
    // failed.
    for (const Case& c : cases) {
        ProgramRun result = run(c.arguments, c.environment);
        EXPECT_EQ(result.exitCode, 1) << c.name << "\n" << result.err;
        EXPECT_TRUE(contains(logText(), c.logged)) << c.name << "\n" << logText();
    }
}

TEST_F(HostProgram, GameThatNeverStartedSaysSoInsteadOfEndingItsPhase) {
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        bool removeModule;
    };
    const Case cases[] = {
        {"game start fails", {"FAKE_GAME_INIT_FAILS=1"}, false},
        {"no game module", {}, true},
    };
    for (const Case& c : cases) {
        // The module is not put back afterwards, so this row has to stay the last one: a row after
        // it would run without a game module too.
        if (c.removeModule)
            fs::remove(folder.file("bin/zqgame.so"));
        ProgramRun result = run({"--headless", "--frames", "3"}, c.environment);
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_TRUE(contains(logText(), "zqhost: the game failed to start: exit code 1")) << c.name << "\n"
                                                                                          << logText();
        // A game that never started has no phase to end, so the log must not report a frame count
        // for it as it does after a normal run.
        EXPECT_FALSE(contains(logText(), "game phase over")) << c.name << "\n" << logText();
    }
}

TEST_F(HostProgram, SavegameThatCannotBeSplitShowsTheSavegameBoxAndEndsAsAFailedStart) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        size_t sessionsStarted; // only the battle that asked for the load, if any
    };
    const Case cases[] = {
        {"from the command line", {"--load", "NOWHERE"}, {}, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"--headless", "--frames", "20"};
        // The row's own arguments follow the common ones. The name given to --load has no
        // extension; the host adds it, so NOWHERE is reported as NOWHERE.kss.
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ProgramRun result = run(arguments, c.environment);
        const std::string log = logText();
        EXPECT_EQ(result.exitCode, 1) << c.name << "\n" << result.err;
        EXPECT_TRUE(contains(log, "the savegame NOWHERE.kss cannot be read or is damaged")) << c.name << "\n"
                                                                                            << log;
        // Headless, the box goes to stderr.
        EXPECT_TRUE(contains(result.err, "SAVER: Can't open savegame.\n")) << c.name << "\n" << result.err;
        EXPECT_TRUE(contains(log, "zqhost: the game failed to start: exit code 1")) << c.name << "\n" << log;
        EXPECT_FALSE(contains(log, "game phase over")) << c.name << "\n" << log;
        // Compares the exact number of sessions, so a game started in spite of the unreadable
        // savegame is caught: from the command line the count must be 0.
        EXPECT_EQ(linesWith(log, {"FakeGame: session started"}).size(), c.sessionsStarted) << c.name << "\n"
                                                                                           << log;
    }
}

// The counterpart of the failed starts above: the log names the frames played and must not speak
// of a failed start.
TEST_F(HostProgram, GameThatRanEndsItsPhaseWithTheFramesPlayed) {
    ProgramRun result = run({"--headless", "--frames", "3"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(contains(logText(), "zqhost: game phase over after 3 frames")) << logText();
    EXPECT_FALSE(contains(logText(), "failed to start")) << logText();
}

TEST_F(HostProgram, MissingStringTableExitsWithOne) {
    // The table is looked for beside the program, so deleting the copy in bin is enough to make it
    // missing.
    fs::remove(folder.file("bin/strings"));
    ProgramRun result = run({"--headless", "--frames", "1"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(logText(), "cannot read the string table")) << logText();
}

TEST_F(HostProgram, MissingGameFolderExitsWithOne) {
    // Calls the runner directly because the fixture's helpers would add --data game. The message
    // is looked for on stderr, since the log file belongs in the game folder, which cannot be
    // entered here.
    ProgramRun result = runProgram(
        {folder.file("bin/zqhost"), {"--headless", "--data", "nowhere"}, folder.path(), {}}, folder.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(result.err, "cannot enter the game folder nowhere")) << result.err;
}

TEST_F(HostProgram, ScriptedInputReachesTheModuleAtItsFramesWithKeyStateFocusAndCursor) {
    // Each row is a frame number, an event and its arguments. Rows with the same frame are
    // delivered in file order before that frame is played, so the module's line for a frame
    // already shows their effect.
    std::ofstream(folder.file("input.txt")) << "# frame event arguments\n"
                                               "0 motion 10 20\n"
                                               "1 keydown Left\n"
                                               "1 press left 10 20\n"
                                               "2 keyup Left\n"
                                               "2 release left 10 20\n"
                                               "3 keydown A\n"
                                               "3 text a\n"
                                               "4 focus lost\n"
                                               "5 focus gained\n"
                                               "6 resize 1600 1200\n"
                                               "6 motion 1600 1200\n";
    // Eight frames are numbered 0 to 7, while the script ends at frame 6. The expected list has no
    // line for frame 7, in which no input changes.
    ProgramRun result = run({"--headless", "--frames", "8", "--script", "input.txt", "--trace-messages"},
                            {"FAKE_GAME_SHOW_INPUT=1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // In mouse messages the high half of l is y and the low half x: the centre 400,300 is 0x190
    // and 0x12C, giving 0x12C0190, and 10,20 gives 0x14000A. For a key, the keyboard state changes
    // before its message is logged. Losing the focus raises the serial to 1, and regaining it
    // leaves the number alone. The last motion, halved from 1600,1200, would be 800,600, one past
    // the edge, and is held at 799,599.
    const std::vector<std::string> expected = {
        "FakeGame: at start: keys focused 1 serial 0 cursor 0,0",
        // The pointer starts at the centre of the 800 x 600 screen, then the script moves it.
        "zqhost: msg 0x0200 w=0x0 l=0x12C0190",
        "zqhost: msg 0x0200 w=0x0 l=0x14000A",
        "FakeGame: frame 0: keys focused 1 serial 0 cursor 10,20",
        "zqhost: keyboard 0xCB down",
        "zqhost: msg 0x0100 w=0x25 l=0x14B0001",
        "zqhost: msg 0x0201 w=0x1 l=0x14000A",
        "FakeGame: frame 1: keys 0xCB=0x80 focused 1 serial 0 cursor 10,20",
        "zqhost: keyboard 0xCB up",
        "zqhost: msg 0x0101 w=0x25 l=0xC14B0001",
        "zqhost: msg 0x0202 w=0x0 l=0x14000A",
        "FakeGame: frame 2: keys focused 1 serial 0 cursor 10,20",
        "zqhost: keyboard 0x1E down",
        "zqhost: msg 0x0100 w=0x41 l=0x1E0001",
        "zqhost: msg 0x0102 w=0x61 l=0x1",
        "FakeGame: frame 3: keys 0x1E=0x80 focused 1 serial 0 cursor 10,20",
        "zqhost: keyboard focus lost, keys up, serial 1",
        "zqhost: msg 0x001C w=0x0 l=0x0",
        "zqhost: msg 0x0008 w=0x0 l=0x0",
        "FakeGame: frame 4: keys focused 0 serial 1 cursor 10,20",
        "zqhost: keyboard focus gained",
        "zqhost: msg 0x001C w=0x1 l=0x0",
        "zqhost: msg 0x0007 w=0x0 l=0x0",
        "FakeGame: frame 5: keys focused 1 serial 1 cursor 10,20",
        // A window twice the screen's size: its far corner is the screen's last pixel.
        "zqhost: msg 0x0200 w=0x0 l=0x257031F",
        "FakeGame: frame 6: keys focused 1 serial 1 cursor 799,599",
    };
    // Other log lines are filtered out, but the four kinds kept are compared as one list, so their
    // order among each other is checked as well.
    EXPECT_EQ(
        linesWith(logText(), {"zqhost: msg", "zqhost: keyboard", "FakeGame: frame", "FakeGame: at start"}),
        expected)
        << logText();
}

TEST_F(HostProgram, WithoutTheTraceNoMessageIsLogged) {
    std::ofstream(folder.file("input.txt")) << "0 keydown Left\n";
    ProgramRun result =
        run({"--headless", "--frames", "2", "--script", "input.txt"}, {"FAKE_GAME_SHOW_INPUT=1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(contains(logText(), "zqhost: msg")) << logText();
    EXPECT_FALSE(contains(logText(), "zqhost: keyboard")) << logText();
    // The key is down in the module's frame 0, which shows that the script was played and only the
    // trace was left out.
    EXPECT_TRUE(contains(logText(), "FakeGame: frame 0: keys 0xCB=0x80 focused 1")) << logText();
}

TEST_F(HostProgram, BadScriptStopsTheHostBeforeTheGame) {
    // The first row is valid and the second is not: one bad row rejects the script as a whole, and
    // no game is started for the rows before it.
    std::ofstream(folder.file("input.txt")) << "0 motion 1 2\n0 hop\n";
    ProgramRun result = run({"--headless", "--frames", "2", "--script", "input.txt"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(logText(), "input.txt: line 2: unknown event 'hop'")) << logText();
    EXPECT_FALSE(contains(logText(), "FakeGame")) << logText();
    // No frame limit is given, so this run ends by itself only because the host gives up on the
    // script file it cannot find.
    ProgramRun missing = run({"--headless", "--script", "none.txt"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(contains(logText(), "bad input script")) << logText();
}

TEST_F(HostProgram, NoKeyboardHookLeavesTheModuleWithoutAKeyboard) {
    // The cursor is still reported, so the option takes away the keyboard alone and the game
    // starts and plays as usual.
    ProgramRun result = run({"--headless", "--frames", "1", "--no-keyboard"}, {"FAKE_GAME_SHOW_INPUT=1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(contains(logText(), "FakeGame: at start: keys (no keyboard) cursor 0,0")) << logText();
}

TEST_F(HostProgram, FrameClockStartsAtZeroAndAdvancesExactlyTheGivenMsAFrame) {
    // With 40 ms a frame the clock reads 0, 40 and 80 in frames 0, 1 and 2. It also reads 0 at the
    // start, so no time passes between the module's start and its first frame.
    ProgramRun result = run({"--headless", "--frames", "3", "--frame-ms", "40"}, {"FAKE_GAME_SHOW_CLOCK=1"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> expected = {"FakeGame: clock at start 0", "FakeGame: clock 0: 0",
                                               "FakeGame: clock 1: 40", "FakeGame: clock 2: 80"};
    EXPECT_EQ(linesWith(logText(), {"FakeGame: clock"}), expected) << logText();
}

TEST_F(HostProgram, WithoutTheFrameClockOptionTheModuleKeepsRealTimeWhateverTheEnvironmentSays) {
    // The variable is the host's way of telling its modules; the option alone sets it.
    ProgramRun result = run({"--headless", "--frames", "2"}, {"FAKE_GAME_SHOW_CLOCK=1", "ZQ_FRAME_MS=40"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = linesWith(logText(), {"FakeGame: clock"});
    // One line from the start and one from each of the two frames. The assertion has to stop the
    // test on a shorter list, because the checks below index into it. They name the exact lines a
    // 40 ms frame clock would write.
    ASSERT_EQ(lines.size(), 3u) << logText();
    EXPECT_NE(lines[1], "FakeGame: clock 0: 0");
    EXPECT_NE(lines[2], "FakeGame: clock 1: 40");
}

// The frames of all phases add up to the total in the last line: 2 + 3 + 4 = 9. The limit of 100
// is never reached, so it is the menu's state -1 that ends the run, while its state 2 starts the
// game.
TEST_F(HostProgram, MenuAndGamePhasesAlternateUntilTheMenuQuits) {
    // The menu starts a game after 2 frames, the game ends after 3, the menu that comes back quits after 4.
    ProgramRun result =
        runFromMenu({"--headless", "--frames", "100"}, {"FAKE_MENU_START_AFTER=2", "FAKE_GAME_OVER_AFTER=3",
                                                        "FAKE_GAME_OUTCOME=1", "FAKE_MENU_QUIT_AFTER=4"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string log = logText();
    // Each menu phase loads a fresh copy of the module, and the game's outcome reaches the second one.
    EXPECT_EQ(linesWith(log, {"FakeMenu: menu", "FakeGame: session", "zqhost: run over"}),
              (std::vector<std::string>{
                  "FakeMenu: menu init: outcome 0 state 0 loads 1",
                  "FakeMenu: menu done after 2 frames, state 2", "FakeGame: session started",
                  "FakeGame: session ended after 3 frames", "FakeMenu: menu init: outcome 1 state 0 loads 1",
                  "FakeMenu: menu done after 4 frames, state -1", "zqhost: run over after 9 frames"}))
        << log;
}

TEST_F(HostProgram, FrameLimitSpansThePhases) {
    ProgramRun result = runFromMenu({"--headless", "--frames", "6", "--screenshot", "shot.png"},
                                    {"FAKE_MENU_START_AFTER=2", "FAKE_GAME_OVER_AFTER=3"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string log = logText();
    // 2 menu frames, 3 game frames, then the menu's phase is cut after its first frame.
    EXPECT_TRUE(contains(log, "FakeMenu: menu done after 1 frames, state 0")) << log;
    EXPECT_TRUE(contains(log, "zqhost: run over after 6 frames")) << log;
    // The run is cut in a menu phase, not a game phase, and the screenshot must be written all the
    // same.
    EXPECT_TRUE(fs::exists(folder.file("shot.png")));
}

// A menu whose init fails counts as a wish to leave, so the exit code is 0, whereas a game that
// fails to start gives 1.
TEST_F(HostProgram, MenuThatLeavesAtItsStartEndsTheRunWithoutAFailure) {
    ProgramRun result = runFromMenu({"--headless", "--frames", "10"}, {"FAKE_MENU_INIT_FAILS=1"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string log = logText();
    EXPECT_TRUE(contains(log, "zqhost: the menu leaves the program")) << log;
    EXPECT_FALSE(contains(log, "FakeGame:")) << log;
}

// Unlike an unreadable savegame named on the command line, a load asked for by a battle is no
// failed start: the run goes on to the menu, which receives outcome 4, and exits with 0 once the
// menu quits.
TEST_F(HostProgram, BattleThatAsksForASavegameBringsTheMenuBackWithTheLoadOutcome) {
    ProgramRun result =
        run({"--headless", "--frames", "20"},
            {"FAKE_GAME_OVER_AFTER=3", "FAKE_GAME_LOAD_AT_END=NOWHERE", "FAKE_MENU_QUIT_AFTER=1"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string log = logText();
    EXPECT_TRUE(contains(log, "zqhost: the game's outcome: load a savegame")) << log;
    EXPECT_TRUE(contains(log, "FakeMenu: menu init: outcome 4 state 0")) << log;
}

TEST_F(HostProgram, FirstPhaseOnlyStopsAfterTheGame) {
    // Without this option the end of the game would bring up the menu. The limit of 50 leaves
    // ample room for that, so the lack of menu lines is the option's doing.
    ProgramRun result =
        run({"--headless", "--frames", "50", "--first-phase-only"}, {"FAKE_GAME_OVER_AFTER=3"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(contains(logText(), "FakeMenu:")) << logText();
}

// The session is made while the menu module is loaded and used after the change to the game
// module, so it must not depend on the menu's library staying in memory. The game still counts the
// 1 player the menu created. The phases need 1 + 2 + 1 frames, well under the limit of 20.
TEST_F(HostProgram, DirectPlayObjectMadeInTheMenuWorksInTheGame) {
    ProgramRun result =
        runFromMenu({"--headless", "--frames", "20"},
                    {"FAKE_MENU_START_AFTER=1", "FAKE_MENU_MAKE_DPLAY=1", "FAKE_GAME_USE_DPLAY=1",
                     "FAKE_GAME_OVER_AFTER=2", "FAKE_MENU_QUIT_AFTER=1"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string log = logText();
    EXPECT_TRUE(contains(log, "FakeMenu: made a DirectPlay session with player")) << log;
    EXPECT_TRUE(contains(log, "FakeGame: DirectPlay session \"fake menu session\" with 1 players")) << log;
}
