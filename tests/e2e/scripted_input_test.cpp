// zqhost fed a script of SDL events runs the real game module and hands it the window messages the
// events stand for, at their frames, keeping the keyboard state the module's DirectInput reads.
#include "tests/host/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The host's trace lines of a log, in order.
std::vector<std::string> traceLines(const std::string& log) {
    std::vector<std::string> found;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("zqhost: msg ", 0) == 0 || line.rfind("zqhost: keyboard ", 0) == 0)
            found.push_back(line);
    return found;
}
} // namespace

TEST(ScriptedInput, GameModuleReceivesTheMessagesOfTheScriptedEventsAtTheirFrames) {
    TempFolder scratch;
    TempFolder game;
    std::string error;
    ASSERT_TRUE(writeDemoFolder(game.path(), error)) << error;
    // The game does not yet run more than two frames, so everything happens in those.
    std::ofstream(scratch.file("input.txt")) << "# a window twice the size of the 640 by 480 screen\n"
                                                "0 resize 1280 960\n"
                                                "0 motion 200 100\n"
                                                "0 press left 200 100\n"
                                                "0 release left 200 100\n"
                                                "0 press left 200 100 2\n"
                                                "0 release left 200 100 2\n"
                                                "0 keydown Left_Shift\n"
                                                "0 keydown Right\n"
                                                "0 motion 1279 959\n"
                                                "0 keyup Right\n"
                                                "0 keyup Left_Shift\n"
                                                "0 keydown Return\n"
                                                "0 keyup Return\n"
                                                "1 text a\xC3\xA4\xE2\x82\xAC\xC5\x81\xF0\x9F\x98\x80\n"
                                                "1 keydown F10\n"
                                                "1 focus lost\n"
                                                "1 focus gained\n";
    ProgramRun result = runProgram({ZQHOST_PATH,
                                    {"--headless", "--frames", "2", "--draw", "640", "--game", "--data", game.path(),
                                     "--script", scratch.file("input.txt"), "--trace-messages"},
                                    "",
                                    {}},
                                   scratch.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string log = readTextFile(game.file("zqhost.log"));
    EXPECT_TRUE(contains(log, "KIBGame: session started")) << log;
    EXPECT_TRUE(contains(log, "KIBGame: session ended")) << log;

    // The keyboard state changes while a frame's input is gathered, before its messages go out.
    const std::vector<std::string> expected = {
        // Frame 0: the key state in DirectInput numbers (left Shift, Right: extended, Return).
        "zqhost: keyboard 0x2A down",
        "zqhost: keyboard 0xCD down",
        "zqhost: keyboard 0xCD up",
        "zqhost: keyboard 0x2A up",
        "zqhost: keyboard 0x1C down",
        "zqhost: keyboard 0x1C up",
        // The pointer starts at the centre of the 640 x 480 screen (320, 240).
        "zqhost: msg 0x0200 w=0x0 l=0xF00140",
        // Positions are halved into the screen: 200, 100 is 100, 50 (0x320064).
        "zqhost: msg 0x0200 w=0x0 l=0x320064",
        "zqhost: msg 0x0201 w=0x1 l=0x320064",
        "zqhost: msg 0x0202 w=0x0 l=0x320064",
        "zqhost: msg 0x0203 w=0x1 l=0x320064", // the second click of a series
        "zqhost: msg 0x0202 w=0x0 l=0x320064",
        "zqhost: msg 0x0100 w=0x10 l=0x2A0001",
        "zqhost: msg 0x0100 w=0x27 l=0x14D0001",  // extended
        "zqhost: msg 0x0200 w=0x4 l=0x1DF027F",   // Shift held: MK_SHIFT; the far corner 639, 479
        "zqhost: msg 0x0101 w=0x27 l=0xC14D0001", // previous state and transition bits
        "zqhost: msg 0x0101 w=0x10 l=0xC02A0001",
        "zqhost: msg 0x0100 w=0xD l=0x1C0001",
        "zqhost: msg 0x0102 w=0xD l=0x1C0001", // Return also types its character
        "zqhost: msg 0x0101 w=0xD l=0xC01C0001",
        // Frame 1: F10 held, then the focus goes and every key reads up until it comes back.
        "zqhost: keyboard 0x44 down",
        "zqhost: keyboard focus lost, keys up, serial 1",
        "zqhost: keyboard focus gained",
        // ASCII as WM_CHAR; everything else as WM_UNICHAR with its code point.
        "zqhost: msg 0x0102 w=0x61 l=0x1",
        "zqhost: msg 0x0109 w=0xE4 l=0x1",
        "zqhost: msg 0x0109 w=0x20AC l=0x1",
        "zqhost: msg 0x0109 w=0x141 l=0x1",
        "zqhost: msg 0x0109 w=0x1F600 l=0x1",
        "zqhost: msg 0x0104 w=0x79 l=0x440001", // F10 is a system key
        "zqhost: msg 0x001C w=0x0 l=0x0",
        "zqhost: msg 0x0008 w=0x0 l=0x0",
        "zqhost: msg 0x001C w=0x1 l=0x0",
        "zqhost: msg 0x0007 w=0x0 l=0x0",
    };
    EXPECT_EQ(traceLines(log), expected) << log;
}
