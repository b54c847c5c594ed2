// The demo campaign's follow-up, run through the game's own script runner and results: mission 1's
// victory script names campaign 1 mission 2 only once the mission is won, and the results hand it to
// the menu; mission 2's victory leaves the game's own follow-up, the campaign's end. Named at the start
// instead, the follow-up is there for any victory.
#include "engine/frame/host_records.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/mission_group.h"
#include "game/flow/mission_scripts.h"
#include "game/flow/mission_stats.h"
#include "game/session/session.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/mission/players.h"
#include "tests/engine/file/file_fixture.h"
#include "tools/demo/demo_mission_logic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A fresh mission's script state, census and end-of-game record, with the single player's game mode.
class DemoFollowUpTest : public ::testing::Test {
  protected:
    DemoFollowUpTest() {
        resetMissionScriptState();
        for (MissionGroup& group : g_missionGroups)
            group = MissionGroup{};
        for (PlayerStats& stats : g_playerStats)
            stats = PlayerStats{};
        CommandQueue::reset();
        session.tickCount = 0;
        session.networkGame = 0;
        shared_ = std::make_unique<SharedRecord>();
        std::memset(static_cast<void*>(shared_.get()), 0, sizeof(SharedRecord));
        session.sharedRecord = shared_.get();
        for (Player& player : players)
            player.kind = PLAYER_NONE;
        game_ = std::make_unique<CGameSingle>();
        EXPECT_TRUE(game_->resetStats());
        EXPECT_TRUE(game_->initState());
    }
    ~DemoFollowUpTest() override {
        game_.reset();
        session.sharedRecord = nullptr;
        CommandQueue::reset();
        resetMissionScriptState();
    }

    // The census of a battle whose enemy still holds the river line, or of one the player has won there.
    static void census(bool won) {
        g_playerStats[DEMO_PLAYER_OWNER].manned = 12;
        g_playerStats[DEMO_PLAYER_OWNER].mannedInZone[DEMO_RIVER_LINE_ZONE] = won ? 5 : 0;
        g_playerStats[DEMO_ENEMY_OWNER].manned = 9;
        g_playerStats[DEMO_ENEMY_OWNER].mannedInZone[DEMO_RIVER_LINE_ZONE] = won ? 0 : 4;
        g_missionGroups[DEMO_GROUP_PLATOON + DEMO_PLAYER_OWNER].manned = 6;
    }

    // Runs the victory script of the demo's scripts with that follow-up once.
    static void runVictory(std::optional<DemoFollowUp> followUp) { runScript(followUp, DEMO_SCRIPT_VICTORY); }

    // Runs one script of the demo's scripts with that follow-up once.
    static void runScript(std::optional<DemoFollowUp> followUp, DemoScript slot) {
        MissionScriptFile file;
        std::string error;
        ASSERT_TRUE(demoMissionScripts(DemoMissionTimes{}, file, error, DemoNorth::PLAYER, followUp))
            << error;
        const std::vector<uint8_t> bytes = scriptBytes(file.slots[slot].words);
        MissionScript script;
        script.bytes = const_cast<uint8_t*>(bytes.data());
        script.length = static_cast<uint32_t>(bytes.size());
        ScriptRun run;
        (void)runScriptWith(script, run);
    }

    MemoryLog log_;
    std::unique_ptr<SharedRecord> shared_;
    std::unique_ptr<CGameSingle> game_;
};

TEST_F(DemoFollowUpTest, WonMissionNamesItsFollowUpAndTheResultsCarryIt) {
    struct Case {
        const char* name;
        std::optional<DemoFollowUp> followUp;
        int32_t nextMission;
        int32_t nextMissionArg;
    };
    const Case cases[] = {
        {"campaign mission 1", DemoFollowUp{.campaign = 1, .mission = 2}, 1, 2},
        {"campaign mission 2", std::nullopt, MISSION_FOLLOW_UP_NEXT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetMissionScriptState();
        CommandQueue::reset();
        census(true);
        ASSERT_NO_FATAL_FAILURE(runVictory(c.followUp));
        EXPECT_EQ(MissionScripts::nextMission(), c.nextMission);
        EXPECT_EQ(MissionScripts::nextMissionArg(), c.nextMissionArg);
        // The script asked for the end of the game as won.
        ASSERT_EQ(CommandQueue::count, 1);
        EXPECT_EQ(CommandQueue::commands[0].code, COMMAND_GAME);
        EXPECT_EQ(CommandQueue::commands[0].x, GAME_END);
        EXPECT_EQ(CommandQueue::commands[0].y, GAME_END_VICTORY);
        // Once that command has decided the game, the results hand the follow-up to the menu.
        game_->result = GAME_END_VICTORY;
        writeGameResults();
        EXPECT_EQ(shared_->outcome, OUTCOME_VICTORY);
        EXPECT_EQ(shared_->nextMission, c.nextMission);
        EXPECT_EQ(shared_->nextMissionArg, c.nextMissionArg);
    }
}

TEST_F(DemoFollowUpTest, FollowUpNamedAtTheStartLeadsOnFromAVictoryTheScriptsDidNotDecide) {
    const DemoFollowUp atStart{.campaign = 1, .mission = 2, .named = DemoFollowUpNamed::AT_START};
    // The victory script no longer names it.
    census(true);
    ASSERT_NO_FATAL_FAILURE(runVictory(atStart));
    EXPECT_EQ(MissionScripts::nextMission(), MISSION_FOLLOW_UP_NEXT);
    resetMissionScriptState();
    CommandQueue::reset();
    // The start names it before anything is decided.
    census(false);
    ASSERT_NO_FATAL_FAILURE(runScript(atStart, DEMO_SCRIPT_ORDERS));
    EXPECT_EQ(MissionScripts::nextMission(), 1);
    EXPECT_EQ(MissionScripts::nextMissionArg(), 2);
    // A victory from elsewhere (the chat's end-game code) hands it to the menu.
    game_->result = GAME_END_VICTORY;
    writeGameResults();
    EXPECT_EQ(shared_->outcome, OUTCOME_VICTORY);
    EXPECT_EQ(shared_->nextMission, 1);
    EXPECT_EQ(shared_->nextMissionArg, 2);
}

TEST_F(DemoFollowUpTest, UndecidedMissionNamesNoFollowUp) {
    census(false);
    ASSERT_NO_FATAL_FAILURE(runVictory(DemoFollowUp{.campaign = 1, .mission = 2}));
    EXPECT_EQ(MissionScripts::nextMission(), MISSION_FOLLOW_UP_NEXT);
    EXPECT_EQ(MissionScripts::nextMissionArg(), 0);
    EXPECT_EQ(CommandQueue::count, 0);
}

} // namespace
