// The zqhost program run as a whole on stand-ins of the draw back-end and the game module: a copy
// of it sits in a temporary folder beside the fakes, named as the real libraries.
#include "tests/host/png_reader.h"
#include "tests/host/program_runner.h"
#include "tests/host/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class HostProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(folder.file("bin"));
        fs::create_directories(folder.file("game"));
        fs::copy_file(ZQHOST_PATH, folder.file("bin/zqhost"));
        fs::copy_file(ZQHOST_STRINGS, folder.file("bin/strings"));
        fs::copy_file(FAKE_DRAW_BACKEND, folder.file("bin/zqdraw800.so"));
        fs::copy_file(FAKE_GAME_MODULE, folder.file("bin/zqgame.so"));
    }

    // Runs the copy from the temporary folder, on its game folder.
    ProgramRun run(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
        arguments.insert(arguments.begin(), {"--data", "game"});
        return runProgram({folder.file("bin/zqhost"), arguments, folder.path(), environment}, folder.path());
    }

    std::string logText() const { return readTextFile(folder.file("game/zqhost.log")); }

    TempFolder folder;
};
} // namespace

TEST(HostProgramOptions, HelpPrintsTheOptionsAndSucceeds) {
    TempFolder scratch;
    ProgramRun result = runProgram({ZQHOST_PATH, {"--help"}, "", {}}, scratch.path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(contains(result.out, "--screenshot FILE")) << result.out;
    EXPECT_TRUE(contains(result.out, "--game")) << result.out;
    EXPECT_EQ(result.err, "");
}

TEST(HostProgramOptions, BadCommandLinesExitWithTwoAndTheUsageOnStderr) {
    TempFolder scratch;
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
    EXPECT_EQ(image.pixel(799, 599), 0xF8F8F8u);
}

TEST_F(HostProgram, GameOverEndsTheRunBeforeTheFrameLimit) {
    ProgramRun result = run({"--headless", "--frames", "50"}, {"FAKE_GAME_OVER_AFTER=3"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(contains(logText(), "FakeGame: session ended after 3 frames\n")) << logText();
}

TEST_F(HostProgram, WithoutADisplayTheWindowFallsBackToHeadless) {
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
    const Case cases[] = {
        {"game start fails", {"--headless"}, {"FAKE_GAME_INIT_FAILS=1"}, "the game module failed to start"},
        {"no such back-end", {"--headless", "--draw", "1024"}, {}, "zqdraw1024.so"},
        {"DirectDraw fails", {"--headless"}, {"FAKE_DRAW_OPEN_FAILS=1"}, "DirectDraw cannot be opened"},
        {"screenshot fails",
         {"--headless", "--frames", "1", "--screenshot", "no/dir/a.png"},
         {},
         "no screenshot"},
    };
    for (const Case& c : cases) {
        ProgramRun result = run(c.arguments, c.environment);
        EXPECT_EQ(result.exitCode, 1) << c.name << "\n" << result.err;
        EXPECT_TRUE(contains(logText(), c.logged)) << c.name << "\n" << logText();
    }
}

TEST_F(HostProgram, MissingStringTableExitsWithOne) {
    fs::remove(folder.file("bin/strings"));
    ProgramRun result = run({"--headless", "--frames", "1"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(logText(), "cannot read the string table")) << logText();
}

TEST_F(HostProgram, MissingGameFolderExitsWithOne) {
    ProgramRun result = runProgram(
        {folder.file("bin/zqhost"), {"--headless", "--data", "nowhere"}, folder.path(), {}}, folder.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(result.err, "cannot enter the game folder nowhere")) << result.err;
}
