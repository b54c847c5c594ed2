// zqhost alternates the menu and game phases: with a stand-in menu that starts the game and quits when the
// game is over, the real game plays the demo between them; and the real menu module opens the program on
// its main menu, keeps the player's profile, quits by its exit question and starts a mission.
#include "tests/host/png_reader.h"
#include "tests/host/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_containers.h"
#include "tools/demo/demo_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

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
// The real menu on the demo folder: every run starts with the films (none is built yet), then the main
// menu; the runs use the 1024 back-end, since the menu sets its own 800 by 600 whatever the game's is.
class RealMenu : public ::testing::Test {
  protected:
    RealMenu() {
        std::string error;
        EXPECT_TRUE(writeDemoFolder(game_.path(), error)) << error;
    }

    ProgramRun run(const std::string& frames, const std::string& script, const std::string& shot,
                   const std::vector<std::string>& moduleArguments = {}) {
        std::vector<std::string> arguments = {"--headless", "--draw", "1024",   "--frames",  frames,
                                              "--frame-ms", "40",     "--data", game_.path()};
        if (!script.empty()) {
            const std::string file = scratch_.file("script.txt");
            std::ofstream(file) << script;
            arguments.insert(arguments.end(), {"--script", file});
        }
        if (!shot.empty())
            arguments.insert(arguments.end(), {"--screenshot", shot});
        if (!moduleArguments.empty()) {
            arguments.push_back("--");
            arguments.insert(arguments.end(), moduleArguments.begin(), moduleArguments.end());
        }
        return runProgram({ZQHOST_PATH, arguments, "", {}}, scratch_.path());
    }
    std::string log() const { return readTextFile(game_.file("zqhost.log")); }

    TempFolder scratch_;
    TempFolder game_;
};

// A click on the middle of a rectangle of the screen at a frame.
std::string clickAt(int frame, int x, int y) {
    return std::to_string(frame) + " motion " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(frame + 1) + " press left " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(frame + 2) + " release left " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

std::string keyAt(int frame, const std::string& key) {
    return std::to_string(frame) + " keydown " + key + "\n" + std::to_string(frame + 1) + " keyup " + key +
           "\n";
}

// The version's olive (170, 170, 85), shaded by the font's edges: bright red and green, little blue.
bool olive(uint32_t pixel) {
    const int r = static_cast<int>((pixel >> 16) & 0xFF);
    const int g = static_cast<int>((pixel >> 8) & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    return r > 120 && g > 120 && r - b > 50;
}

TEST_F(RealMenu, FilmsEndInTheMainMenuWithItsButtonsAndVersion) {
    const std::string shot = scratch_.file("menu.png");
    const ProgramRun result = run("8", "", shot);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string text = log();
    EXPECT_TRUE(contains(text, "KibMenu: MENU: menu phase: start mode 0, replay flag 0, player \"<<>>\""))
        << text;
    EXPECT_TRUE(contains(text, "KibMenu: MENU: state 195 -> 10")) << text;
    EXPECT_FALSE(contains(text, "KIBGame:")) << text;
    RgbImage image;
    ASSERT_TRUE(readPng(shot, image));
    ASSERT_EQ(image.width, 800u);
    ASSERT_EQ(image.height, 600u);
    // The background covers the screen.
    size_t black = 0;
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x)
            black += image.pixel(x, y) == 0 ? 1 : 0;
    EXPECT_LT(black, size_t{800 * 600 / 10});
    // Each of the seven buttons carries a label: more colours than its plate's face and edge.
    for (int button = 0; button < 7; ++button) {
        const uint32_t top = 112 + 48 * static_cast<uint32_t>(button);
        std::set<uint32_t> colours;
        for (uint32_t y = top + 6; y < top + 34; ++y)
            for (uint32_t x = 70; x < 300; ++x)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 3u) << "button " << button;
    }
    // "ver 1.9" in its olive ends at x 780.
    uint32_t right = 0;
    size_t ink = 0;
    for (uint32_t y = 560; y < 600; ++y)
        for (uint32_t x = 600; x < 800; ++x)
            if (olive(image.pixel(x, y))) {
                ++ink;
                right = std::max(right, x);
            }
    EXPECT_GT(ink, 20u);
    EXPECT_GE(right, 770u);
    EXPECT_LT(right, 780u);
}

TEST_F(RealMenu, PlayerTypesANameGoesBackAndLeavesByTheExitQuestion) {
    std::string script = clickAt(6, 185, 132); // single player
    script += clickAt(12, 180, 110);           // the name field
    for (int i = 0; i < 32; ++i)
        script += keyAt(16 + 2 * i, "Backspace");
    script += "82 text Tester\n";
    script += keyAt(84, "Return");  // the profile is made and selected
    script += keyAt(90, "Escape");  // back to the main menu
    script += keyAt(96, "Escape");  // the exit button: the question
    script += keyAt(102, "Return"); // yes
    const ProgramRun result = run("200", script, "");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string text = log();
    EXPECT_TRUE(contains(text, "KibMenu: MENU: state 10 -> 17")) << text;
    EXPECT_TRUE(contains(text, "KibMenu: MENU: state 17 -> 10")) << text;
    EXPECT_TRUE(contains(text, "KibMenu: MENU: state 10 -> 199")) << text;
    EXPECT_TRUE(contains(text, "zqhost: menu phase over after")) << text;
    EXPECT_FALSE(contains(text, "run over after 200 frames")) << "the exit question ends the run" << text;
    EXPECT_TRUE(fs::is_directory(game_.file("players/Tester"))) << text;
    const std::string settings = readTextFile(game_.file("zqhost.ini"));
    EXPECT_TRUE(contains(settings, "Player0=Tester")) << settings;
}

TEST_F(RealMenu, LoadSingleStartsTheBattleAndTheMainMenuFollowsIt) {
    std::string error;
    ASSERT_TRUE(writeDemoContainers(game_.path(), error)) << error;
    // The chat's end-game code wins the battle at once; the player leaves by the box that says so, and
    // from the mission's results goes to the main menu by its button under the table.
    std::string script = keyAt(12, "Return");
    script += "15 text endbattle\n";
    script += keyAt(17, "Return");
    script += clickAt(30, 511, 414);
    script += clickAt(60, 187, 532);
    const ProgramRun result = run("80", script, "", {"loadsingle=DEMO.ksm"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string text = log();
    const size_t battle = text.find("KIBGame: session started");
    const size_t outcome = text.find("zqhost: the game's outcome: victory");
    const size_t back = text.find("KibMenu: MENU: menu phase: start mode 1");
    const size_t menu = text.find("KibMenu: MENU: state 93 -> 10");
    ASSERT_NE(battle, std::string::npos) << text;
    ASSERT_NE(outcome, std::string::npos) << text;
    ASSERT_NE(back, std::string::npos) << text;
    ASSERT_NE(menu, std::string::npos) << text;
    EXPECT_LT(battle, outcome);
    EXPECT_LT(outcome, back);
    EXPECT_LT(back, menu);
}

// The player's road to a single mission: a new profile "Tester", the single missions, DEMO, its
// briefing, the battle (saved with F5 as MYSAVE on the way, then won with the chat's end-game code and
// left by the box that says so), and the mission's results.
std::string singleRoadScript() {
    std::string script = clickAt(6, 185, 132); // single player
    script += clickAt(12, 180, 110);           // the name field
    for (int i = 0; i < 8; ++i)
        script += keyAt(16 + 2 * i, "Backspace");
    script += "34 text Tester\n";
    script += keyAt(36, "Return");   // the profile is made and selected
    script += clickAt(40, 180, 216); // single missions
    script += clickAt(46, 200, 140); // DEMO, the list's first entry
    script += keyAt(52, "Return");   // its briefing
    script += keyAt(62, "Return");   // start
    script += keyAt(80, "F5");       // the save page
    script += "90 text MYSAVE\n";
    script += keyAt(94, "Return");
    script += keyAt(104, "Return"); // the chat line
    script += "110 text endbattle\n";
    script += keyAt(114, "Return");
    script += clickAt(130, 511, 414); // leave
    return script;
}

TEST_F(RealMenu, TheSingleRoadEndsInTheResultsWithTheNewRowHighlighted) {
    std::string error;
    ASSERT_TRUE(writeDemoContainers(game_.path(), error)) << error;
    const std::string shot = scratch_.file("results.png");
    const ProgramRun result = run("145", singleRoadScript(), shot);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string text = log();
    const size_t list = text.find("KibMenu: MENU: state 17 -> 32");
    const size_t briefing = text.find("KibMenu: MENU: state 32 -> 102");
    const size_t start = text.find("KibMenu: MENU: state 102 -> 176");
    const size_t outcome = text.find("zqhost: the game's outcome: victory");
    const size_t results = text.find("KibMenu: MENU: menu phase: start mode 1");
    ASSERT_NE(list, std::string::npos) << text;
    ASSERT_NE(briefing, std::string::npos) << text;
    ASSERT_NE(start, std::string::npos) << text;
    ASSERT_NE(outcome, std::string::npos) << text;
    ASSERT_NE(results, std::string::npos) << text;
    EXPECT_LT(list, briefing);
    EXPECT_LT(briefing, start);
    EXPECT_LT(start, outcome);
    EXPECT_LT(outcome, results);
    // The table's first row, "1. Tester", is the new one: white where the others would be grey, and
    // its details beside the table begin with the red "mission accomplished".
    RgbImage image;
    ASSERT_TRUE(readPng(shot, image));
    const auto count = [&](uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, auto test) {
        size_t found = 0;
        for (uint32_t y = top; y < bottom; ++y)
            for (uint32_t x = left; x < right; ++x)
                found += test(image.pixel(x, y)) ? 1 : 0;
        return found;
    };
    const auto channel = [](uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); };
    const auto white = [&](uint32_t p) {
        return channel(p, 16) > 220 && channel(p, 8) > 220 && channel(p, 0) > 220;
    };
    const auto red = [&](uint32_t p) {
        return channel(p, 16) > 200 && channel(p, 8) < 60 && channel(p, 0) < 60;
    };
    EXPECT_GT(count(80, 105, 295, 120, white), 20u);
    EXPECT_GT(count(400, 100, 700, 118, red), 20u);
}

TEST_F(RealMenu, TheSingleRoadRatesTheMissionAndItsSavegameAndReplayStartFromTheMenu) {
    std::string error;
    ASSERT_TRUE(writeDemoContainers(game_.path(), error)) << error;
    // Continue leads back to the single missions; leaving the results stores the table.
    const ProgramRun road = run("165", singleRoadScript() + keyAt(150, "Return"), "");
    EXPECT_EQ(road.exitCode, 0) << road.err;
    const std::string roadLog = log();
    EXPECT_TRUE(contains(roadLog, "KibMenu: MENU: state 93 -> 32")) << roadLog;
    EXPECT_TRUE(fs::is_regular_file(game_.file("ratings/DEMO.rts"))) << roadLog;
    ASSERT_TRUE(fs::is_regular_file(game_.file("players/Tester/MYSAVE.kss"))) << roadLog;
    ASSERT_TRUE(fs::is_regular_file(game_.file("players/Tester/MYSAVE.rrs"))) << roadLog;

    // The player's load game page lists MYSAVE first; loading it resumes the battle where it was saved.
    fs::remove(game_.file("zqhost.log"));
    std::string load = clickAt(6, 185, 132); // single player: Tester is the current profile
    load += clickAt(12, 180, 262);           // load game
    load += clickAt(18, 200, 140);           // MYSAVE
    load += keyAt(24, "Return");
    const ProgramRun loaded = run("60", load, "");
    EXPECT_EQ(loaded.exitCode, 0) << loaded.err;
    const std::string loadLog = log();
    EXPECT_TRUE(contains(loadLog, "KibMenu: MENU: state 17 -> 34")) << loadLog;
    EXPECT_TRUE(contains(loadLog, "KIBGame: savegame loaded at tick")) << loadLog;

    // The replays of Tester's single missions list MYSAVE, and it plays back as a battle.
    fs::remove(game_.file("zqhost.log"));
    std::string replay = clickAt(6, 185, 324); // replays
    replay += clickAt(12, 180, 170);           // single-player replays
    replay += clickAt(18, 200, 110);           // MYSAVE
    replay += keyAt(24, "Return");
    const ProgramRun played = run("60", replay, "");
    EXPECT_EQ(played.exitCode, 0) << played.err;
    const std::string replayLog = log();
    const size_t chosen = replayLog.find("KibMenu: MENU: state 113 -> 111");
    const size_t started = replayLog.find("KibMenu: MENU: state 111 -> 176");
    const size_t battle = replayLog.find("KIBGame: session started");
    ASSERT_NE(chosen, std::string::npos) << replayLog;
    ASSERT_NE(started, std::string::npos) << replayLog;
    ASSERT_NE(battle, std::string::npos) << replayLog;
    EXPECT_LT(chosen, started);
    EXPECT_LT(started, battle);
}
} // namespace
