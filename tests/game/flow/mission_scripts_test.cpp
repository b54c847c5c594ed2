// The mission scripts' lifecycle: what the script file must be to be taken, the countdown, the ticks
// that take the census and run the scripts, and the units' part of the tick (the marks that age every
// 16 ticks and the computer player's step), on the command tests' world of scripted units.
#include "engine/bytes/byte_writer.h"
#include "game/flow/flow.h"
#include "game/flow/mission_scripts.h"
#include "game/flow/mission_stats.h"
#include "game/session/session.h"
#include "game/units/unit_registry.h"
#include "game/world/mission/players.h"
#include "tests/game/units/command_units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A script file image: the count, then each slot's length word and bytes.
std::vector<uint8_t> scriptFile(uint32_t count, const std::vector<std::vector<uint8_t>>& slots) {
    ByteWriter out;
    out.writeU32(count);
    for (const std::vector<uint8_t>& slot : slots) {
        out.writeU32(static_cast<uint32_t>(slot.size()));
        out.writeBytes(slot.data(), slot.size());
    }
    return out.bytes();
}

std::vector<uint8_t> words(std::initializer_list<uint32_t> values) {
    ByteWriter out;
    for (uint32_t value : values)
        out.writeU32(value);
    return out.bytes();
}

// A unit that records the phases of its computer-player steps.
class ThinkingUnit : public CommandUnit {
  public:
    void aiTick(int32_t phase) override { phases.push_back(phase); }
    std::vector<int32_t> phases;
};

class ThinkingDesc : public CommandDesc {
  public:
    ThinkingDesc() : CommandDesc("thinker", {UDF_MOVING, UDF_VEHICLE, UDF_ARMOUR, UDF_TANK}) {}
    Unit* createUnit() const override {
        auto* unit = new ThinkingUnit;
        unit->desc = this;
        return unit;
    }
};

class MissionScriptsTest : public CommandTest {
  protected:
    MissionScriptsTest() {
        resetMissionScriptState();
        resetMissionGroups();
        MissionStats::clear();
        session.tickCount = 0;
    }
    ~MissionScriptsTest() override { MissionScripts::free(); }

    // One executed world tick as the session runs it: the scripts' tick, then the clock moves on.
    void runTick() {
        MissionScripts::tick();
        ++session.tickCount;
    }
};

TEST_F(MissionScriptsTest, AScriptFileIsTakenOnlyWhenItHoldsEveryScriptItNames) {
    const std::vector<uint8_t> script = words({0x80000001, 11, SCRIPT_END_WORD});
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool taken;
        std::vector<uint32_t> lengths; // of the slots taken
    };
    std::vector<uint8_t> cutScript = scriptFile(1, {script});
    cutScript.pop_back();
    std::vector<uint8_t> oddLength = scriptFile(1, {script});
    oddLength[4] = 10;
    const Case cases[] = {
        {"no scripts", scriptFile(0, {}), true, {}},
        {"a script and an empty slot", scriptFile(2, {script, {}}), true, {12, 0}},
        {"shorter than its count word", {1, 0}, false, {}},
        {"a count beyond the slots it holds", scriptFile(3, {script, {}}), false, {}},
        {"a count far beyond the file", scriptFile(0xFFFFFFFF, {}), false, {}},
        {"a script cut short", cutScript, false, {}},
        {"a length that is no whole number of words", oddLength, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetMissionScriptState();
        EXPECT_EQ(loadMissionScriptsFrom(c.file.data(), static_cast<uint32_t>(c.file.size())), c.taken);
        ASSERT_EQ(g_scriptState.scriptCount, c.lengths.size());
        EXPECT_EQ(g_scriptState.table == nullptr, c.lengths.empty());
        for (uint32_t slot = 0; slot < c.lengths.size(); ++slot) {
            EXPECT_EQ(g_scriptState.table[slot].length, c.lengths[slot]);
            EXPECT_EQ(g_scriptState.table[slot].present(), c.lengths[slot] != 0);
        }
    }
    // The words of a slot are the file's, read little-endian.
    const std::vector<uint8_t> file = scriptFile(1, {script});
    ASSERT_TRUE(loadMissionScriptsFrom(file.data(), static_cast<uint32_t>(file.size())));
    EXPECT_EQ(g_scriptState.table[0].word(0), 0x80000001u);
    EXPECT_EQ(g_scriptState.table[0].word(2), SCRIPT_END_WORD);
}

// Words that add 1 to a variable: its reference, operation 0 (add), the value, opcode 48.
std::vector<uint32_t> countRun(uint32_t variable) {
    return {SCRIPT_LITERAL_BIT | (SCRIPT_VARIABLE_BASE + variable), SCRIPT_LITERAL_BIT | 0,
            SCRIPT_LITERAL_BIT | 1, 48};
}

void setScript(uint32_t slot, std::vector<uint32_t> script) {
    script.push_back(SCRIPT_END_WORD);
    ByteWriter out;
    for (uint32_t word : script)
        out.writeU32(word);
    const std::vector<uint8_t> bytes = out.bytes();
    ASSERT_TRUE(setMissionScript(slot, bytes.data(), static_cast<uint32_t>(bytes.size())));
}

TEST_F(MissionScriptsTest, ScriptsRunAtTheStartAndInTicks3And67And131AndAFinishedOneNeverAgain) {
    ASSERT_TRUE(allocateScriptTable(2));
    setScript(0, countRun(0));
    std::vector<uint32_t> once = {11};
    const std::vector<uint32_t> count1 = countRun(1);
    once.insert(once.end(), count1.begin(), count1.end());
    setScript(1, once);
    make(tank_, OWNER_ENEMY, TextMap::at(3, 3), false);

    MissionScripts::start();
    EXPECT_EQ(g_scriptState.variables[0], 1);
    EXPECT_EQ(g_scriptState.variables[1], 1);
    EXPECT_FALSE(g_scriptState.table[1].present());
    std::vector<uint32_t> ran, counted;
    for (uint32_t tick = 0; tick < 140; ++tick) {
        const int32_t before = g_scriptState.variables[0];
        g_playerStats[OWNER_ENEMY] = PlayerStats{};
        runTick();
        if (g_scriptState.variables[0] != before)
            ran.push_back(tick);
        if (g_playerStats[OWNER_ENEMY].count(CENSUS_MANNED | CENSUS_UNMANNED) != 0)
            counted.push_back(tick);
    }
    EXPECT_EQ(ran, (std::vector<uint32_t>{3, 67, 131}));
    // The finished script stayed away; the census went on without it.
    EXPECT_EQ(g_scriptState.variables[1], 1);
    EXPECT_EQ(counted, (std::vector<uint32_t>{3, 67, 131}));
}

TEST_F(MissionScriptsTest, ATenSecondCountdownReachesZeroAfter250TicksAndStaysThere) {
    g_scriptState.countdown = 10 * SCRIPT_TICKS_PER_SECOND;
    for (int tick = 0; tick < 249; ++tick)
        runTick();
    EXPECT_EQ(MissionScripts::countdown(), 1);
    runTick();
    EXPECT_EQ(MissionScripts::countdown(), 0);
    for (int tick = 0; tick < 100; ++tick)
        runTick();
    EXPECT_EQ(MissionScripts::countdown(), 0);

    resetMissionScriptState();
    for (int tick = 0; tick < 300; ++tick)
        runTick();
    EXPECT_EQ(MissionScripts::countdown(), MISSION_COUNTDOWN_NONE);
}

TEST_F(MissionScriptsTest, TheCensusIsTakenInTheTicksWithPhaseThreeOnly) {
    make(tank_, OWNER_ENEMY, TextMap::at(3, 3), false);
    std::vector<uint32_t> counted;
    for (uint32_t tick = 0; tick < 140; ++tick) {
        g_playerStats[OWNER_ENEMY] = PlayerStats{};
        runTick();
        if (g_playerStats[OWNER_ENEMY].count(CENSUS_MANNED | CENSUS_UNMANNED) != 0)
            counted.push_back(tick);
    }
    EXPECT_EQ(counted, (std::vector<uint32_t>{3, 67, 131}));
}

TEST_F(MissionScriptsTest, ComputerUnitsThinkEveryTickAndEveryUnitsMarksAgeEverySixteen) {
    ThinkingDesc thinker;
    players[OWNER_ENEMY].kind = PLAYER_COMPUTER;
    players[OWNER_LOCAL].kind = PLAYER_HUMAN;
    auto& computer = static_cast<ThinkingUnit&>(make(thinker, OWNER_ENEMY, TextMap::at(3, 3), false));
    auto& human = static_cast<ThinkingUnit&>(make(thinker, OWNER_LOCAL, TextMap::at(5, 3), false));
    auto& wreck = static_cast<ThinkingUnit&>(make(thinker, OWNER_ENEMY, TextMap::at(7, 3), false));
    wreck.state |= UNIT_DEAD;
    // Bit 2 set and the counter in bits 3-5 at 2; bits 0, 1 and 6 belong to others and stay.
    for (Unit* unit : {static_cast<Unit*>(&computer), static_cast<Unit*>(&human)})
        unit->aiFlags = 0x40 | (2u << 3) | 0x4 | 0x3;
    session.tickCount = 14;
    for (int tick = 0; tick < 36; ++tick)
        runTick();
    std::vector<int32_t> expected;
    for (uint32_t tick = 14; tick < 50; ++tick)
        expected.push_back(static_cast<int32_t>(tick & 15));
    EXPECT_EQ(computer.phases, expected);
    EXPECT_TRUE(human.phases.empty());
    EXPECT_TRUE(wreck.phases.empty());
    // Ticks 16, 32 and 48 aged the marks: the counter went 2, 1, 0 and stayed at 0.
    EXPECT_EQ(computer.aiFlags, 0x40u | 0x3u);
    EXPECT_EQ(human.aiFlags, 0x40u | 0x3u);
    players[OWNER_ENEMY].kind = PLAYER_HUMAN;
}

} // namespace
