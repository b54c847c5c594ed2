// The tools' "mis_scripts" writer, read back by the game's loader of the file image: whole files load
// slot by slot, damaged ones fail as a whole, and a script without its end word loads and stops at the
// end of its block.
#include "game/flow/mission_group.h"
#include "game/flow/mission_scripts.h"
#include "tools/mission/mission_script_files.h"

#include "tests/engine/file/file_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A failed assembly is recorded, not fatal: `EXPECT_TRUE` fits a function that returns a value,
// and the test goes on with whatever words there are.
std::vector<uint32_t> assembled(const std::string& text) {
    std::vector<uint32_t> words;
    std::string error;
    EXPECT_TRUE(assembleScript(text, words, error)) << error;
    return words;
}

// Copies the slot out for comparison by value. The index goes unchecked, so assert `scriptCount`
// before calling.
std::vector<uint8_t> bytesOfSlot(uint32_t slot) {
    const MissionScript& script = g_scriptState.table[slot];
    return {script.bytes, script.bytes + script.length};
}

class ScriptFileTest : public ::testing::Test {
  protected:
    // The script state is global, so it is reset on both sides of a test and no slot leaks into
    // the next one.
    ScriptFileTest() { resetMissionScriptState(); }
    ~ScriptFileTest() override { resetMissionScriptState(); }

    // The image is gone when this returns, so tests that read slots afterwards also rely on the
    // loaded scripts not pointing into it.
    [[nodiscard]] bool load(const MissionScriptFile& file) {
        const std::vector<uint8_t> image = encodeMisScripts(file);
        return loadMissionScriptsFrom(image.data(), static_cast<uint32_t>(image.size()));
    }

    MemoryLog log_;
};

TEST_F(ScriptFileTest, WholeFileLoadsEverySlotAsWritten) {
    const std::vector<uint32_t> first = assembled("1 stop_unless finish");
    const std::vector<uint32_t> third = assembled("4 2 timer_set");
    // The empty slot in the middle shows that the third script keeps index 2 and does not move up.
    ASSERT_TRUE(load({.slots = {{.words = first}, {}, {.words = third}}}));
    ASSERT_EQ(g_scriptState.scriptCount, 3u);
    EXPECT_EQ(bytesOfSlot(0), scriptBytes(first));
    EXPECT_FALSE(g_scriptState.table[1].present());
    EXPECT_EQ(bytesOfSlot(2), scriptBytes(third));
    EXPECT_EQ(runScript(g_scriptState.table[0]), 0);
}

TEST_F(ScriptFileTest, FileOfNoScriptsLoadsEmpty) {
    ASSERT_TRUE(load({}));
    EXPECT_EQ(g_scriptState.scriptCount, 0u);
}

TEST_F(ScriptFileTest, ScriptWithoutEndWordLoadsAndStopsAtItsBlocksEnd) {
    ASSERT_TRUE(load({.slots = {{.words = assembled("7 8 and finish"), .withoutEndWord = true}}}));
    ASSERT_EQ(g_scriptState.scriptCount, 1u);
    MissionScript& script = g_scriptState.table[0];
    EXPECT_EQ(script.wordCount(), 4u);
    // Passing in the run keeps its stack readable afterwards: 7 and 8 are combined into one value,
    // which leaves a depth of 1.
    ScriptRun run;
    EXPECT_EQ(runScriptWith(script, run), 0);
    EXPECT_EQ(run.depth, 1);
    EXPECT_EQ(log_.linesStartingWith(MISSION_TAG).size(), 1u);
}

TEST_F(ScriptFileTest, WrittenFileHoldsTheImageOrItsCut) {
    TempFolder folder;
    const MissionScriptFile file{.slots = {{.words = assembled("done")}}};
    std::string error;
    ASSERT_TRUE(writeMisScripts(folder.path(), file, ExchangeCut::whole(), error)) << error;
    EXPECT_EQ(readExchangeFile(folder.path(), TOGAME_FOLDER, "mis_scripts"), encodeMisScripts(file));
    // Same folder and name as before, so this write must replace the whole image. Six bytes hold
    // the count of 1 and half of the slot's length word.
    ASSERT_TRUE(writeMisScripts(folder.path(), file, ExchangeCut::firstBytes(6), error)) << error;
    const std::vector<uint8_t> cut = readExchangeFile(folder.path(), TOGAME_FOLDER, "mis_scripts");
    ASSERT_EQ(cut.size(), 6u);
    EXPECT_FALSE(loadMissionScriptsFrom(cut.data(), static_cast<uint32_t>(cut.size())));
}

struct DamageCase {
    // Becomes part of the test's name, so it must be unique and made of characters GoogleTest
    // accepts there.
    const char* name;
    MissionScriptFile file;
    size_t cutTo; // 0: the whole image
};

class DamagedScriptFile : public ScriptFileTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedScriptFile, FailsAndKeepsNothing) {
    std::vector<uint8_t> image = encodeMisScripts(GetParam().file);
    if (GetParam().cutTo != 0)
        image.resize(GetParam().cutTo);
    EXPECT_FALSE(loadMissionScriptsFrom(image.data(), static_cast<uint32_t>(image.size())));
    // A load that fails at a later slot must also drop the slots already read: no count, no table.
    EXPECT_EQ(g_scriptState.scriptCount, 0u);
    EXPECT_EQ(g_scriptState.table, nullptr);
    EXPECT_FALSE(log_.linesStartingWith(MISSION_TAG).empty());
}

// Four words, 16 bytes: with the count and length words the image is 24 bytes. The numbers in the
// cases below depend on this size.
const std::vector<uint32_t> SCRIPT = {SCRIPT_LITERAL_BIT | 1, 7, 11, SCRIPT_END_WORD};

// A length of 20 asks for more than the 16 bytes present. Byte 3 lies in the count word, 6 in the
// length word, and a cut at 13 leaves 5 bytes of script.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedScriptFile,
    ::testing::Values(
        DamageCase{"CountBeyondTheSlots", {.slots = {{.words = SCRIPT}}, .countOverride = 2}, 0},
        DamageCase{"LengthBeyondTheFile", {.slots = {{.words = SCRIPT, .lengthOverride = 20}}}, 0},
        DamageCase{"LengthNoMultipleOfFour", {.slots = {{.words = SCRIPT, .strayBytes = 2}}}, 0},
        DamageCase{"CutInTheCount", {.slots = {{.words = SCRIPT}}}, 3},
        DamageCase{"CutInTheLength", {.slots = {{.words = SCRIPT}}}, 6},
        DamageCase{"CutInTheWords", {.slots = {{.words = SCRIPT}}}, 13}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
