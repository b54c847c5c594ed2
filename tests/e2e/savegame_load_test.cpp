// zqhost plays the armoured battle headless and the player saves it as a player does: F5 opens the
// save page, the name is typed and Return saves. The savegame and the replay beside it land in the
// savegame folder of the settings. `zqhost --load NAME` starts a later run from it, F9 and Return
// end the battle for the host to start it again from the savegame, and a damaged savegame starts
// nothing: the game's savegame box, and the host ends as after a failed start.
#include "tests/game/battle/armour_field.h"
#include "tests/host/program_runner.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr const char* SAVEGAME_FOLDER = "saves";
// The savegame folder setting names a prefix that ends in a backslash.
constexpr const char* SAVEGAME_SETTING = "[Game]\r\nSavePath=saves\\\r\n";
// F5 opens the save page with the name field ready for typing; Return saves once the page stands.
constexpr const char* SAVE_KEYS =
    "5 keydown F5\n6 keyup F5\n15 text BATTLE\n25 keydown Return\n26 keyup Return\n";
// F9 opens the load page with the newest savegame chosen; Return loads it.
constexpr const char* LOAD_KEYS = "45 keydown F9\n46 keyup F9\n60 keydown Return\n61 keyup Return\n";
constexpr const char* SAVE_FRAMES = "40";
constexpr const char* LOADED_FRAMES = "20";
constexpr const char* CANT_OPEN_BOX = "SAVER: Can't open savegame.";

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The first match's group 1 in the text; empty when nothing matches.
std::string firstMatch(const std::string& text, const std::string& pattern) {
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : std::string();
}

std::string savedTick(const std::string& log) {
    return firstMatch(log, "savegame \"saves\\\\BATTLE\\.kss\" written at tick ([0-9]+):");
}

std::string loadedTick(const std::string& log) {
    return firstMatch(log, "KIBGame: savegame loaded at tick ([0-9]+)\n");
}

std::string unitsLine(const std::string& log) {
    return firstMatch(log, "(KIBGame: units loaded: [^\n]*\n)");
}

std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class SavegameLoad : public ::testing::Test {
  protected:
    // The armour field with the savegame folder set; the battle played and saved through the menu.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(writeArmourFieldFolder(game_.path(), error)) << error;
        std::ofstream(game_.file("zqhost.ini"), std::ios::app) << SAVEGAME_SETTING;
        std::filesystem::create_directory(game_.file(SAVEGAME_FOLDER));
        const ProgramRun run =
            host({"--frames", SAVE_FRAMES, "--replay", "record", "--script", script("save.txt", SAVE_KEYS)});
        saveLog_ = hostLog();
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_FALSE(savedTick(saveLog_).empty()) << saveLog_;
        ASSERT_NE(unitsLine(saveLog_), "") << saveLog_;
    }

    ProgramRun host(const std::vector<std::string>& options) const {
        std::vector<std::string> arguments = {"--headless", "--frame-ms", "40",
                                              "--game",     "--data",     game_.path()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return runProgram({ZQHOST_PATH, arguments, "", {}}, scratch_.path());
    }

    std::string script(const std::string& name, const std::string& text) const {
        std::ofstream(scratch_.file(name)) << text;
        return scratch_.file(name);
    }

    std::string hostLog() const { return readTextFile(game_.file("zqhost.log")); }
    std::string saved(const std::string& name) const {
        return game_.file(std::string(SAVEGAME_FOLDER) + "/" + name);
    }

    TempFolder scratch_;
    TempFolder game_;
    std::string saveLog_;
};

TEST_F(SavegameLoad, TheSavePageWritesTheSavegameAndItsReplayIntoTheSavegameFolder) {
    EXPECT_TRUE(std::filesystem::is_regular_file(saved("BATTLE.kss")));
    EXPECT_TRUE(std::filesystem::is_regular_file(saved("BATTLE.rrs")));
    EXPECT_FALSE(std::filesystem::exists(game_.file("BATTLE.kss")));
    // The battle went on after the save: it ended at the frame limit.
    EXPECT_TRUE(contains(saveLog_, "zqhost: game phase over after " + std::string(SAVE_FRAMES) + " frames"))
        << saveLog_;
    EXPECT_GT(std::stoul(savedTick(saveLog_)), 0u) << saveLog_;
}

TEST_F(SavegameLoad, LoadOptionStartsFromTheSavegameWithItsUnitsAtItsTick) {
    const ProgramRun run = host({"--frames", LOADED_FRAMES, "--load", "BATTLE"});
    const std::string log = hostLog();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(contains(log, "zqhost: starting from the savegame BATTLE\n")) << log;
    EXPECT_EQ(countOf(log, "KIBGame: session started"), 1u) << log;
    EXPECT_EQ(loadedTick(log), savedTick(saveLog_)) << log;
    EXPECT_EQ(unitsLine(log), unitsLine(saveLog_)) << log;
    // The mission's own files are not read again: its players and map come from the savegame.
    EXPECT_FALSE(contains(log, "players loaded")) << log;
    EXPECT_FALSE(contains(log, "---------Error---------")) << log;
    EXPECT_FALSE(contains(run.err, "SAVER")) << run.err;
    EXPECT_TRUE(contains(log, "zqhost: game phase over after " + std::string(LOADED_FRAMES) + " frames"))
        << log;
}

TEST_F(SavegameLoad, RecordedLoadGoesOnRecordingTheSavegamesReplay) {
    const std::string replay = fileBytes(saved("BATTLE.rrs"));
    ASSERT_FALSE(replay.empty());
    const ProgramRun run = host({"--frames", LOADED_FRAMES, "--replay", "record", "--load", "BATTLE"});
    const std::string log = hostLog();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(contains(log, "has no replay beside it")) << log;
    EXPECT_EQ(loadedTick(log), savedTick(saveLog_)) << log;
    // The recording starts with the saved battle's own and grows with the turns played after the load.
    const std::string recorded = fileBytes(game_.file("XCHNG/STATE/replayer"));
    EXPECT_GT(recorded.size(), replay.size());
    EXPECT_EQ(recorded.substr(0, replay.size()), replay);
}

TEST_F(SavegameLoad, RecordedLoadWithoutTheReplayGoesOnUnrecorded) {
    ASSERT_TRUE(std::filesystem::remove(saved("BATTLE.rrs")));
    const ProgramRun run = host({"--frames", LOADED_FRAMES, "--replay", "record", "--load", "BATTLE"});
    const std::string log = hostLog();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(contains(log, "has no replay beside it: the loaded game is not recorded")) << log;
    EXPECT_EQ(loadedTick(log), savedTick(saveLog_)) << log;
}

TEST_F(SavegameLoad, LoadPageEndsTheBattleAndTheMenuStartsItAgainFromTheSavegame) {
    // An empty folder: the save page's list chooses no earlier savegame whose name the typing extends.
    for (const char* name : {"BATTLE.kss", "BATTLE.rrs"})
        ASSERT_TRUE(std::filesystem::remove(saved(name)));
    const ProgramRun run =
        host({"--frames", "120", "--script", script("save-load.txt", std::string(SAVE_KEYS) + LOAD_KEYS)});
    const std::string log = hostLog();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(countOf(log, "zqhost: the game's outcome: load a savegame"), 1u) << log;
    // The menu comes back with the load, splits the savegame and starts the game without a screen.
    EXPECT_TRUE(contains(log, "KibMenu: MENU: menu phase: start mode 4")) << log;
    EXPECT_TRUE(contains(log, "zqhost: menu phase over after 0 frames: the game starts")) << log;
    EXPECT_EQ(countOf(log, "KIBGame: session started"), 2u) << log;
    EXPECT_EQ(countOf(log, "KIBGame: session ended"), 2u) << log;
    const std::string tick = savedTick(log);
    ASSERT_FALSE(tick.empty()) << log;
    EXPECT_EQ(loadedTick(log), tick) << log;
    // The mission's count, then the savegame's.
    EXPECT_EQ(countOf(log, unitsLine(log)), 2u) << log;
    EXPECT_FALSE(contains(run.err, "SAVER")) << run.err;
    EXPECT_TRUE(contains(log, "zqhost: run over after 120 frames")) << log;
}

// A damage zqsave makes to the inflated savegame, and where it is found.
struct Damage {
    const char* name;
    const char* command; // truncate SIZE or flip OFFSET
    const char* where;
    const char* found; // the log line that tells
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

// The savegame's head: the menu block length (u32, no block in a folder without a menu), the
// scrambler's flag and seed, the magic and the version; the sections follow at byte 20.
const Damage DAMAGES[] = {
    {"CutInTheMenuBlockLength", "truncate", "2", "the savegame saves\\CUT.kss cannot be read or is damaged"},
    {"MenuBlockLongerThanTheFile", "flip", "3", "the savegame saves\\CUT.kss cannot be read or is damaged"},
    {"CutAfterTheHead", "truncate", "24", "SAVER: savegame refused in section "},
    {"CutInTheSections", "truncate", "300000", "SAVER: savegame refused in section "},
    {"AnotherVersion", "flip", "17",
     "SAVER: savegame refused in section head: the savegame is of another version"},
    {"SectionsMisplaced", "flip", "0", "SAVER: savegame refused in section "},
};

class DamagedSavegameLoad : public SavegameLoad, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedSavegameLoad, StartsNothingAndShowsTheSavegameBox) {
    const Damage& damage = GetParam();
    const ProgramRun cut = runProgram(
        {ZQSAVE_PATH, {damage.command, saved("BATTLE.kss"), saved("CUT.kss"), damage.where}, "", {}},
        scratch_.path());
    ASSERT_EQ(cut.exitCode, 0) << cut.err;
    const ProgramRun run = host({"--frames", LOADED_FRAMES, "--load", "CUT"});
    const std::string log = hostLog();
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(contains(log, damage.found)) << log;
    EXPECT_TRUE(contains(run.err, CANT_OPEN_BOX)) << run.err;
    EXPECT_TRUE(contains(log, "zqhost: the game failed to start: exit code 1")) << log;
    EXPECT_FALSE(contains(log, "game phase over")) << log;
    EXPECT_FALSE(contains(log, "savegame loaded")) << log;
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedSavegameLoad, ::testing::ValuesIn(DAMAGES),
                         [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

} // namespace
