// zqhost on game folders and options that cannot give a whole battle: each start says what is wrong,
// before what follows from it, once on stderr, and ends with the exit code that tells the caller.
#include "tests/host/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A start to try: how the game folder is spoilt (nothing: the whole demo), the options beyond the
// usual ones, the message that must come first, and what the program must answer.
struct BadStart {
    const char* name;
    bool demo;                                     // start from the demo folder, else an empty one
    std::function<void(const std::string&)> spoil; // what is taken from the folder
    std::vector<std::string> options;
    std::string firstMessage; // on stderr and in the log, before the others; {folder}: the game folder
    std::vector<std::string> laterMessages; // after it, in this order
    int exitCode;
};

void PrintTo(const BadStart& start, std::ostream* out) {
    *out << start.name;
}

void removeFile(const std::string& folder, const char* name) {
    std::filesystem::remove(std::filesystem::path(folder) / name);
}

const BadStart BAD_STARTS[] = {
    {"EmptyFolder",
     false,
     nullptr,
     {},
     "{folder} has no zqhost.ini",
     {"KZFILE: File not found game_texts.dat", "the game failed to start"},
     1},
    {"NoIniFile",
     true,
     [](const std::string& f) { removeFile(f, "zqhost.ini"); },
     {},
     "{folder} has no zqhost.ini",
     {"KZFILE: File not found game_texts.dat", "the game failed to start"},
     1},
    {"NoCursorFile",
     true,
     [](const std::string& f) { removeFile(f, "data/misc/mouse"); },
     {},
     "I_MOUSE: File not found misc\\mouse",
     {"the game failed to start"},
     1},
    {"PlayBackWithoutRecording", true, nullptr, {"--replay", "play"}, "no recording to play", {}, 1},
    {"NoUnitGraphics",
     true,
     [](const std::string& f) { removeFile(f, "data/apc.pck"); },
     {},
     "KZFILE: File not found apc.pck",
     {"the start went on without", "game phase over"},
     0},
    {"NoMapLayer",
     true,
     [](const std::string& f) { removeFile(f, "XCHNG/TOGAME/map_landnames"); },
     {},
     "MAP_LOAD: can't open togame.map_landnames",
     {"the start went on without", "game phase over"},
     0},
};

class BadStartRun : public ::testing::TestWithParam<BadStart> {};

} // namespace

TEST_P(BadStartRun, SaysWhatIsWrongFirstOnceAndExitsWithItsCode) {
    const BadStart& start = GetParam();
    TempFolder scratch;
    TempFolder game;
    TempFolder settings; // no registry of the user's may answer for a missing ini file
    std::string error;
    if (start.demo) {
        ASSERT_TRUE(writeDemoFolder(game.path(), error)) << error;
    }
    if (start.spoil)
        start.spoil(game.path());
    std::vector<std::string> arguments = {"--headless", "--frames", "5", "--game", "--data", game.path()};
    arguments.insert(arguments.end(), start.options.begin(), start.options.end());
    ProgramRun result =
        runProgram({ZQHOST_PATH, arguments, "", {"XDG_CONFIG_HOME=" + settings.path()}}, scratch.path());
    EXPECT_EQ(result.exitCode, start.exitCode) << result.err;
    const std::string log = readTextFile(game.file("zqhost.log"));
    std::string first = start.firstMessage;
    if (const size_t mark = first.find("{folder}"); mark != std::string::npos)
        first.replace(mark, 8, std::filesystem::canonical(game.path()).string());
    for (const std::string* text : {static_cast<const std::string*>(&result.err), &log}) {
        size_t at = text->find(first);
        ASSERT_NE(at, std::string::npos) << first << "\n" << *text;
        for (const std::string& later : start.laterMessages) {
            const size_t next = text->find(later, at);
            EXPECT_NE(next, std::string::npos) << later << " after " << first << "\n" << *text;
            at = next == std::string::npos ? at : next;
        }
    }
    // Every line of stderr is a line of the log: an error box shows no second copy of its text.
    EXPECT_EQ(countOf(result.err, first), countOf(log, first)) << result.err;
    EXPECT_FALSE(contains(result.err, "file opened:")) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Table, BadStartRun, ::testing::ValuesIn(BAD_STARTS),
                         [](const ::testing::TestParamInfo<BadStart>& info) { return info.param.name; });

TEST(FileOpenLines, AreLoggedOnlyWhenAskedFor) {
    TempFolder scratch;
    TempFolder game;
    std::string error;
    ASSERT_TRUE(writeDemoFolder(game.path(), error)) << error;
    for (bool asked : {false, true}) {
        std::vector<std::string> arguments = {"--headless", "--frames", "2", "--game", "--data", game.path()};
        if (asked)
            arguments.push_back("--log-files");
        ProgramRun result = runProgram({ZQHOST_PATH, arguments, "", {}}, scratch.path());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const std::string log = readTextFile(game.file("zqhost.log"));
        EXPECT_EQ(contains(log, "KIBGame: file opened: key.map"), asked) << log;
        EXPECT_EQ(contains(result.err, "KIBGame: file opened: key.map"), asked) << result.err;
        // The lines that matter are there either way.
        EXPECT_TRUE(contains(log, "KIBGame: session started")) << log;
    }
}
