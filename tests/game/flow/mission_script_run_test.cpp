// One run of a mission script: what each opcode pushes and changes, written with the tools' assembler;
// hostile scripts that every machine runs the same way, logging their first bad word once; and the
// opcodes whose effect needs units on a map.
#include "engine/frame/module_frame.h"
#include "engine/heap/tagged_heap.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/mission_group.h"
#include "game/flow/mission_scripts.h"
#include "game/flow/mission_stats.h"
#include "game/session/session.h"
#include "game/units/avia_list.h"
#include "game/units/session_values.h"
#include "game/view/map_view/map_view_local.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_zones.h"
#include "game/world/mission/mission_objects.h"
#include "game/world/mission/phrases.h"
#include "game/world/mission/players.h"
#include "tools/mission/mission_script_files.h"

#include "tests/engine/file/file_fixture.h"
#include "tests/game/flow/quiet_game.h"
#include "tests/game/units/command_units.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// These numbers also stand written out in the scripts' texts, "4" for the group and "12" for the
// zone, so a change here needs the same change in the strings below.
constexpr int32_t GROUP = 4;
constexpr int32_t OTHER_GROUP = 9;
constexpr int32_t PLAYER = 2;
constexpr int32_t OTHER_PLAYER = 5;
constexpr int32_t ZONE = 12;
constexpr int32_t OBJECT = 3;
constexpr int16_t OBJECT_X = 10;
constexpr int16_t OBJECT_Y = 20;
constexpr int32_t PHRASE_COUNT = 3;
constexpr const char* PHRASE_TEXT = "Hold the bridge";

// A game mode that records the mission scripts' hooks it is given.
class ScriptHookGame : public QuietGame {
  public:
    // The delay arrives in ticks: a 2 in the script is recorded as 50, at 25 ticks a second.
    void startArrivals(const int32_t (&support)[5], int32_t delay) override {
        calls.push_back("arrivals" + list(support) + " delay " + std::to_string(delay));
    }
    void scriptFlagSupport(uint32_t mask, const int32_t (&support)[5], int32_t delay,
                           int32_t entry) override {
        calls.push_back("support " + std::to_string(mask) + list(support) + " delay " +
                        std::to_string(delay) + " entry " + std::to_string(entry));
    }
    void scriptFlagPairA(uint32_t mask, int32_t count, int32_t planeGroup) override {
        calls.push_back("pairA " + std::to_string(mask) + " " + std::to_string(count) + " " +
                        std::to_string(planeGroup));
    }
    void scriptFlagPairB(uint32_t mask, int32_t count, int32_t planeGroup) override {
        calls.push_back("pairB " + std::to_string(mask) + " " + std::to_string(count) + " " +
                        std::to_string(planeGroup));
    }
    void scriptFlagValue(uint32_t mask, int32_t phrase) override {
        calls.push_back("value " + std::to_string(mask) + " " + std::to_string(phrase));
    }
    void setCaptureRule() override { calls.push_back("capture rule"); }

    std::vector<std::string> calls;

  private:
    static std::string list(const int32_t (&support)[5]) {
        std::string text;
        for (int32_t k : support)
            text += " " + std::to_string(k);
        return text;
    }
};

// The game mode of the running test, null between tests. The cases' checks are plain functions
// without arguments and reach the recorder through this pointer.
ScriptHookGame* g_hooks = nullptr;
// hostContext keeps pointing at these after hostSetup returns, so they are globals and not locals;
// the fixture takes the pointer away again.
SharedRecord g_shared{};
HostContext g_host{};

// The host's setup of a network game or of single play at a difficulty.
void hostSetup(int32_t network, uint32_t difficulty) {
    g_shared = SharedRecord{};
    g_shared.setup.network = network;
    g_shared.setup.difficulty = difficulty;
    g_host = HostContext{};
    g_host.shared = &g_shared;
    hostContext = &g_host;
}

// A script built from the assembler's words, run with its own record.
class AssembledScript {
  public:
    explicit AssembledScript(const std::string& text, bool withEndWord = true) {
        std::string error;
        EXPECT_TRUE(assembleScript(text, words_, error)) << error;
        // The assembler puts the end word last, so leaving it out means dropping one word from the
        // back.
        if (!withEndWord)
            words_.pop_back();
        bytes_ = scriptBytes(words_);
        if (bytes_.empty())
            bytes_.push_back(0); // a block of no words still is one
        // script_ only points into bytes_, which must keep its storage for as long as the script
        // or a copy of it is run.
        script_.bytes = bytes_.data();
        script_.length = static_cast<uint32_t>(words_.size() * 4);
    }
    // The script and the record live on between calls. A second run starts from an empty stack
    // again, but the script's warned mark stays, which is why a bad word is logged once in two
    // runs.
    int32_t run() { return runScriptWith(script_, record_); }
    // Two pointers in the braces choose vector's range constructor: the first depth entries are
    // copied, bottom first, and a depth of 0 gives an empty vector.
    std::vector<int32_t> stack() const { return {record_.stack, record_.stack + record_.depth}; }
    const MissionScript& script() const { return script_; }

  private:
    std::vector<uint32_t> words_;
    std::vector<uint8_t> bytes_;
    MissionScript script_;
    ScriptRun record_;
};

// Everything a script can change outside the world's units, as numbers, to compare runs.
std::vector<int64_t> scriptVisibleState() {
    // The values stand in a fixed order, so two snapshots can be compared place by place. They are
    // widened to 64 bits, which holds both signed values and unsigned ticks unchanged. The census
    // and the tick are input that the tests set and are left out, and so is the stack.
    std::vector<int64_t> state = {g_scriptState.nextMission, g_scriptState.nextMissionArg,
                                  g_scriptState.countdown,   g_scriptState.planeRouteCount,
                                  CommandQueue::count,       static_cast<int64_t>(messageLog.queue.size()),
                                  session.clockHolds};
    for (int32_t v : g_scriptState.variables)
        state.push_back(v);
    for (const ScriptTimer& timer : g_scriptState.timers) {
        state.push_back(timer.expireTick);
        state.push_back(timer.period);
    }
    for (const PlaneRouteEntry& entry : g_scriptState.planeRoute)
        state.insert(state.end(), {entry.order, entry.x, entry.y, entry.unitId});
    for (const MissionGroup& group : g_missionGroups) {
        state.insert(state.end(), {group.owner, group.mode, group.flags, group.zones[0], group.zones[1],
                                   group.leaderGroups[0], group.leaderGroups[1], group.waypointIndex,
                                   group.waypointCount});
        for (const MissionGroupWaypoint& waypoint : group.waypoints)
            state.insert(state.end(), {waypoint.zoneA, waypoint.zoneB});
    }
    for (const Player& player : players)
        for (const PlayerPlaneGroup& planes : player.planeGroups)
            state.insert(state.end(), {planes.planeCount(), planes.allowance()});
    if (g_hooks != nullptr)
        state.push_back(static_cast<int64_t>(g_hooks->calls.size()));
    return state;
}

void setPhraseText(uint32_t index, const char* text) {
    // The index must be below the count last given to resizePhrases. The earlier text is freed
    // before its pointer is overwritten, and the new one comes from the tagged heap with a byte
    // more for the closing zero.
    Phrase& phrase = g_phrases.phrases[index];
    phrase.freeText();
    phrase.text =
        static_cast<char*>(KZ_mem_alloc(static_cast<uint32_t>(std::strlen(text) + 1), "test phrase"));
    std::strcpy(phrase.text, text);
}

// The script state, groups, census, players' planes, phrases, objects, clock and game mode of a fresh
// mission, with a recording game mode.
class ScriptRunTest : public ::testing::Test {
  protected:
    ScriptRunTest() {
        // The tables reset here are globals that outlive a test, so whatever an earlier case left
        // has to go before the next one begins.
        resetMissionScriptState();
        for (MissionGroup& group : g_missionGroups)
            group = MissionGroup{};
        for (PlayerStats& stats : g_playerStats)
            stats = PlayerStats{};
        // (0, 0) stands for an object without a place: building_gone answers 1 for object 5
        // because of it. Only object 3 gets a place below.
        for (MisObject& point : g_misObjects)
            point = MisObject{0, 0};
        g_misObjects[OBJECT] = MisObject{OBJECT_X, OBJECT_Y};
        for (Player& player : players)
            for (PlayerPlaneGroup& planes : player.planeGroups) {
                planes.freePlanes();
                planes.allowed = 0;
            }
        EXPECT_TRUE(resizePhrases(PHRASE_COUNT));
        setPhraseText(1, PHRASE_TEXT);
        messageLog.queue.clear();
        CommandQueue::reset();
        session.tickCount = 0;
        session.networkGame = 0;
        session.clockHolds = 0;
        // Without a host a script runs as in single play, so a case that needs a network game or a
        // difficulty calls hostSetup.
        hostContext = nullptr;
        g_hooks = &hooks_;
    }
    ~ScriptRunTest() override {
        // The globals let go of the fixture's members before those are destroyed, and the phrases
        // and planes are released so that the next test starts without them.
        g_hooks = nullptr;
        hostContext = nullptr;
        session.clockHolds = 0;
        CommandQueue::reset();
        messageLog.queue.clear();
        (void)resizePhrases(0);
        for (Player& player : players)
            for (PlayerPlaneGroup& planes : player.planeGroups)
                planes.freePlanes();
        resetMissionScriptState();
    }

    MemoryLog log_;
    ScriptHookGame hooks_;
};

// One script and what its run must give: the answer (1 run again, 0 finished), the stack it leaves,
// bottom first, and what it changed.
struct RunCase {
    const char* name;
    const char* source;
    // Runs after the fixture's reset. As a plain function pointer it takes a lambda only without
    // captures, and the same holds for the check.
    void (*setUp)();
    int32_t result;
    std::vector<int32_t> stack;
    void (*check)();
};

void nothing() {}

// The census of group 4 and its neighbour, and of players 2 and 5.
void census() {
    // The mask bits are 1 for manned, 2 for unmanned, 4 for support available and 8 for arriving,
    // so mask 15 on this group sums 10 + 2 + 1 + 5 = 18, and mask 9 on player 2 gives 10 + 7 = 17.
    MissionGroup& group = g_missionGroups[GROUP];
    group.manned = 10;
    group.unmanned = 2;
    group.supportAvailable = 1;
    group.arriving = 5;
    group.mannedInZone[ZONE] = 2;
    group.mannedBySide[1] = 6;
    g_missionGroups[OTHER_GROUP].manned = 40;
    PlayerStats& player = g_playerStats[PLAYER];
    player.manned = 10;
    player.unmanned = 4;
    player.arriving = 7;
    player.mannedInZone[ZONE] = 3;
    g_playerStats[OTHER_PLAYER].manned = 20;
}

void timerFiveExpiresAt150(uint32_t tick, uint32_t period) {
    g_scriptState.timers[5] = ScriptTimer{150, period};
    session.tickCount = tick;
}

class ScriptRunCases : public ScriptRunTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(ScriptRunCases, AnswersLeavesItsStackAndChangesWhatItSays) {
    const RunCase& c = GetParam();
    c.setUp();
    AssembledScript script(c.source);
    EXPECT_EQ(script.run(), c.result);
    EXPECT_EQ(script.stack(), c.stack);
    c.check();
    // A script within the ranges logs nothing, and neither does a word that is no opcode or a
    // selector outside those its opcode knows.
    EXPECT_TRUE(log_.linesStartingWith(MISSION_TAG).empty());
}

// Numbers are pushed left to right, the last on top. In the comparisons 0 asks for equal, 1 for
// greater and 2 for less: "2 50 4 12 group_in_zone_percent" sets the 2 manned in zone 12 against
// 50 percent of 10, and 2 < 5 pushes 1. In group_count a selector of 3 pops the four operands and
// pushes nothing, so the "not" behind it turns the 9 below into 0. The finish opcode sets only the
// answer: the words after it are still run.
const RunCase RUN_CASES[] = {
    // Logic and control.
    {"ZeroStopsTheRunBeforeItFinishes", "0 stop_unless finish", nothing, 1, {}, nothing},
    {"OneLetsTheRunFinish", "1 stop_unless finish", nothing, 0, {}, nothing},
    {"AndOrNot", "1 1 and 1 0 and 0 0 or 1 0 or 0 not 5 not", nothing, 1, {1, 0, 0, 1, 1, 0}, nothing},
    {"FinishGoesOn", "finish 9", nothing, 0, {9}, nothing},
    {"DoneFinishesAndPushesOne", "done 7", nothing, 0, {1, 7}, nothing},
    {"DiscardsPopTwoEach",
     "1 2 3 discard66 4 5 discard67 6 7 discard68 8 9 discard73 10 11 discard74",
     nothing,
     1,
     {1},
     nothing},
    {"WordsThatAreNoOpcodeAreSkipped", "word 0 word 95 word 2147483646 3", nothing, 1, {3}, nothing},
    {"EndWordEndsTheRun", "1 word 2147483647 2 finish", nothing, 1, {1}, nothing},
    // Census.
    {"GroupCountSumsTheMaskedCounters",
     "3 4 0 12 group_count 8 4 1 4 group_count 15 4 2 18 group_count",
     census,
     1,
     {1, 1, 0},
     nothing},
    {"BadSelectorPopsFourAndPushesNothing", "9 3 4 3 5 group_count not", census, 1, {0}, nothing},
    {"PlayerCount", "9 2 0 17 player_count 2 2 1 4 player_count", census, 1, {1, 0}, nothing},
    {"GroupInZone", "0 2 4 12 group_in_zone 0 12 4 2 group_in_zone", census, 1, {1, 0}, nothing},
    {"PlayerInZone", "0 3 2 12 player_in_zone 1 3 2 12 player_in_zone", census, 1, {1, 0}, nothing},
    {"GroupInZoneAgainstAPercentOfTheGroup",
     "2 50 4 12 group_in_zone_percent 1 10 4 12 group_in_zone_percent 0 20 4 12 group_in_zone_percent",
     census,
     1,
     {1, 1, 1},
     nothing},
    // 10 x 0x7FFFFFFF wraps to 0xFFFFFFF6, divided unsigned: 42949672.
    {"PercentProductWrapsAndDividesUnsigned",
     "1 2147483647 4 12 group_in_zone_percent",
     census,
     1,
     {0},
     nothing},
    {"PlayerInZoneAgainstAPercent", "2 50 2 12 player_in_zone_percent", census, 1, {1}, nothing},
    {"GroupCountAgainstAPercentOfAnother",
     "1 4 0 25 1 9 group_count_percent 1 9 1 100 1 4 group_count_percent",
     census,
     1,
     {1, 1},
     nothing},
    {"PlayerCountAgainstAPercentOfAnother", "1 2 2 60 1 5 player_count_percent", census, 1, {1}, nothing},
    {"GroupCountOfOneSide",
     "1 1 4 0 6 group_side_count 1 0 4 0 0 group_side_count",
     census,
     1,
     {1, 1},
     nothing},
    // Time and timers.
    {"TimerSetCountsFromTheTick",
     "5 2 timer_set",
     [] { session.tickCount = 100; },
     1,
     {},
     [] { EXPECT_EQ(g_scriptState.timers[5].expireTick, 150u); }},
    {"TimerNotYetExpired",
     "5 timer_expired",
     [] { timerFiveExpiresAt150(131, 0); },
     1,
     {0},
     [] { EXPECT_EQ(g_scriptState.timers[5].expireTick, 150u); }},
    {"OneShotTimerExpiredStaysExpired",
     "5 timer_expired 5 timer_expired",
     [] { timerFiveExpiresAt150(195, 0); },
     1,
     {1, 1},
     [] { EXPECT_EQ(g_scriptState.timers[5].expireTick, 150u); }},
    {"PeriodicTimerRestartsWhenReadExpired",
     "5 10 timer_period 5 timer_expired 5 timer_expired",
     [] { timerFiveExpiresAt150(195, 0); },
     1,
     {1, 0},
     [] {
         // Counted from the tick of the read, 195 + 250, and not from the missed expiry, which
         // would give 400. The second read therefore answers 0.
         EXPECT_EQ(g_scriptState.timers[5].expireTick, 445u);
         EXPECT_EQ(g_scriptState.timers[5].period, 250u);
     }},
    {"StoppedTimerKeepsItsPeriod",
     "5 timer_stop 5 timer_expired",
     [] { timerFiveExpiresAt150(195, 250); },
     1,
     {0},
     [] {
         // 0 marks a stopped timer, which reads as not expired although the tick is far past 0;
         // the period is left alone.
         EXPECT_EQ(g_scriptState.timers[5].expireTick, 0u);
         EXPECT_EQ(g_scriptState.timers[5].period, 250u);
     }},
    {"TimerExpiresAcrossTheWrapOfTheTick",
     "7 timer_expired",
     [] {
         // The expiry lies 16 ticks before the wrap and the current tick 5 after it, 21 ticks in
         // all, so the timer has expired though its number is the greater one.
         g_scriptState.timers[7] = ScriptTimer{0xFFFFFFF0u, 0};
         session.tickCount = 5;
     },
     1,
     {1},
     nothing},
    {"CountdownInSeconds",
     "10 countdown_set 0 10 countdown_cmp 2 11 countdown_cmp",
     nothing,
     1,
     {1, 1},
     [] { EXPECT_EQ(g_scriptState.countdown, 250); }},
    {"TimeInSeconds",
     "1 3 time_cmp 2 4 time_cmp 0 4 time_cmp",
     [] { session.tickCount = 100; },
     1,
     {1, 0, 1},
     nothing},
    {"GroupNeverHitAnswersZeroWhateverTheSelector",
     "4 7 1 group_hit_cmp 4 0 0 group_hit_cmp",
     nothing,
     1,
     {0, 0},
     nothing},
    // Variables.
    {"VariableCopiedThroughReferences",
     "var 3 var 1 var_set",
     [] { g_scriptState.variables[1] = 42; },
     1,
     {},
     [] { EXPECT_EQ(g_scriptState.variables[3], 42); }},
    {"VariableSetToAValue",
     "var 3 7 var_set",
     nothing,
     1,
     {},
     [] { EXPECT_EQ(g_scriptState.variables[3], 7); }},
    {"VariableAddedToAndSubtractedFrom",
     "var 2 0 5 var_change var 2 1 var 4 var_change var 2 2 100 var_change",
     [] {
         // Selector 0 adds and 1 subtracts, giving 10 + 5 - 3 = 12; selector 2 changes nothing.
         // The first operand names the variable to change, while a reference in the place of the
         // amount stands for that variable's value.
         g_scriptState.variables[2] = 10;
         g_scriptState.variables[4] = 3;
     },
     1,
     {},
     [] { EXPECT_EQ(g_scriptState.variables[2], 12); }},
    {"VariableWrapsInThirtyTwoBits",
     "var 0 1 1 var_change",
     [] { g_scriptState.variables[0] = INT32_MIN; },
     1,
     {},
     [] { EXPECT_EQ(g_scriptState.variables[0], INT32_MAX); }},
    {"VariablesCompareSigned",
     "var 5 2 0 var_cmp var 5 0 var 5 var_cmp 4 1 var 5 var_cmp",
     [] { g_scriptState.variables[5] = -3; },
     1,
     {1, 1, 1},
     nothing},
    {"EasyDifficulty", "difficulty_easy", [] { hostSetup(0, DIFFICULTY_EASY); }, 1, {1}, nothing},
    {"NormalDifficultyIsNotEasy",
     "difficulty_easy",
     [] { hostSetup(0, DIFFICULTY_NORMAL); },
     1,
     {0},
     nothing},
    // The end of the mission.
    {"FollowUpMissionAndArgument",
     "258 next_mission",
     nothing,
     1,
     {},
     [] {
         // 258 is 1 * 256 + 2: the mission comes from the bits above the low byte, the argument
         // from the low byte.
         EXPECT_EQ(g_scriptState.nextMission, 1);
         EXPECT_EQ(g_scriptState.nextMissionArg, 2);
     }},
    {"EndGameQueuesTheEndCommand",
     "1 end_game",
     nothing,
     1,
     {},
     [] {
         ASSERT_EQ(CommandQueue::count, 1);
         EXPECT_EQ(CommandQueue::commands[0].code, COMMAND_GAME);
         EXPECT_EQ(CommandQueue::commands[0].x, GAME_END);
         EXPECT_EQ(CommandQueue::commands[0].y, 1);
     }},
    {"EndGameWithoutGameModeDoesNothing",
     "1 end_game",
     [] { g_gameMode = nullptr; },
     1,
     {},
     [] { EXPECT_EQ(CommandQueue::count, 0); }},
    {"CaptureRuleInANetworkGame",
     "capture_rule",
     [] { hostSetup(1, DIFFICULTY_NORMAL); },
     1,
     {},
     [] { EXPECT_EQ(g_hooks->calls, std::vector<std::string>{"capture rule"}); }},
    {"NoCaptureRuleInSinglePlay",
     "capture_rule",
     nothing,
     1,
     {},
     [] { EXPECT_TRUE(g_hooks->calls.empty()); }},
    // Mission groups.
    {"GroupModeAndFlagsFromOneWord",
     "4 53 group_set_mode 4 5 group_mode_is 4 21 group_mode_is 4 6 group_mode_is",
     nothing,
     1,
     {1, 1, 0},
     [] {
         // 53 is 3 * 16 + 5, so the low four bits are the mode and the bits above them the flags.
         // The queries look at the low four bits too: 21 is 16 + 5 and matches, 6 does not.
         EXPECT_EQ(g_missionGroups[GROUP].mode, 5);
         EXPECT_EQ(g_missionGroups[GROUP].flags, 3u);
     }},
    {"GroupZonesAndLeaders",
     "4 12 group_set_zone_a 4 13 group_set_zone_b 4 7 group_set_leader_a 4 8 group_set_leader_b "
     "4 12 group_zone_a_is 4 12 group_zone_b_is 4 13 group_zone_b_is 4 7 group_leader_a_is 4 8 "
     "group_leader_b_is",
     nothing,
     1,
     {1, 0, 1, 1, 1},
     [] {
         EXPECT_EQ(g_missionGroups[GROUP].zones[0], 12);
         EXPECT_EQ(g_missionGroups[GROUP].zones[1], 13);
         EXPECT_EQ(g_missionGroups[GROUP].leaderGroups[0], 7);
         EXPECT_EQ(g_missionGroups[GROUP].leaderGroups[1], 8);
     }},
    {"WaypointCycle",
     "1 2 4 waypoint_add 3 5 4 waypoint_add 4 waypoint_next 4 waypoint_next 4 waypoint_next",
     nothing,
     1,
     {},
     [] {
         // The index starts at none, so three steps go 0, 1, 0: past the last waypoint it returns
         // to the first, and the group's zones are taken from the waypoint reached.
         const MissionGroup& group = g_missionGroups[GROUP];
         EXPECT_EQ(group.waypointCount, 2);
         EXPECT_EQ(group.waypointIndex, 0);
         EXPECT_EQ(group.zones[0], 1);
         EXPECT_EQ(group.zones[1], 2);
     }},
    {"WaypointsCleared",
     "1 2 4 waypoint_add 4 waypoints_clear",
     nothing,
     1,
     {},
     [] {
         EXPECT_EQ(g_missionGroups[GROUP].waypointCount, 0);
         EXPECT_EQ(g_missionGroups[GROUP].waypointIndex, WAYPOINT_NONE);
     }},
    {"EmptyGroupGivenAwayChangesOwner",
     "4 2 group_give",
     nothing,
     1,
     {},
     [] { EXPECT_EQ(g_missionGroups[GROUP].owner, 2); }},
    {"AmmunitionOfAnEmptyGroupIsZero",
     "4 1 0 0 group_ammo_cmp 4 0 1 0 group_ammo_cmp",
     nothing,
     1,
     {1, 0},
     nothing},
    // Carried forces: an empty list holds no units.
    {"ForceListCount", "3 0 0 forces_count 3 1 0 forces_count", nothing, 1, {1, 0}, nothing},
    // The capture-the-flags mode's hooks.
    {"FlagHooksReachTheGameMode",
     "1 2 3 4 5 2 flags_arrivals 9 10 11 12 13 14 3 flags_support 6 2 4 flags_planes 7 3 1 flags_allowance "
     "8 2 flags_phrase",
     nothing,
     1,
     {},
     [] {
         // The operands reach the hooks in the order written, with the support's delay of 3
         // seconds turned into 75 ticks. Its entry of -2 isn't in the script; the game's code
         // supplies it.
         EXPECT_EQ(g_hooks->calls, (std::vector<std::string>{"arrivals 1 2 3 4 5 delay 50",
                                                             "support 9 10 11 12 13 14 delay 75 entry -2",
                                                             "pairA 6 2 4", "pairB 7 3 1", "value 8 2"}));
     }},
    {"FlagHooksWithoutGameModeDoNothing",
     "1 2 3 4 5 2 flags_arrivals 6 2 4 flags_planes",
     [] { g_gameMode = nullptr; },
     1,
     {},
     [] { EXPECT_TRUE(g_hooks->calls.empty()); }},
    // Planes at the base.
    {"PlanesAndAllowance",
     "1 5 2 planes_add 1 7 2 allowance_add 1 0 5 2 plane_count 1 0 7 2 plane_allowance",
     nothing,
     1,
     {1, 1},
     [] {
         // planes_add and allowance_add take owner, number and plane type, and the two queries
         // take owner, selector, number and type. Type 1 is looked at to show that the
         // neighbouring type stays untouched.
         EXPECT_EQ(players[1].planeGroups[2].planeCount(), 5);
         EXPECT_EQ(players[1].planeGroups[2].allowance(), 7);
         EXPECT_EQ(players[1].planeGroups[1].planeCount(), 0);
     }},
    // The flight plan.
    {"RouteEntriesAtTheObjectsCellMiddle",
     "route_clear 3 route_fly 3 route_act",
     nothing,
     1,
     {},
     [] {
         ASSERT_EQ(g_scriptState.planeRouteCount, 2u);
         const PlaneRouteEntry& fly = g_scriptState.planeRoute[0];
         const PlaneRouteEntry& act = g_scriptState.planeRoute[1];
         EXPECT_EQ(fly.order, PLANE_ORDER_FLY);
         EXPECT_EQ(act.order, PLANE_ORDER_ACT_AT);
         // A cell is 32 units wide and its middle lies 16 in, so column 10 gives 336 and row 20
         // gives 656.
         EXPECT_EQ(fly.x, OBJECT_X * 32 + 16);
         EXPECT_EQ(fly.y, OBJECT_Y * 32 + 16);
         EXPECT_EQ(act.unitId, 0);
     }},
    {"RouteOfSixtyEntriesTakesNoMore",
     "3 route_fly",
     [] {
         g_scriptState.planeRouteCount = PLANE_ROUTE_MOST;
         // The array reaches at least one entry past what a route may hold; the marker 9 placed
         // there shows below that a full route writes nothing behind its end.
         g_scriptState.planeRoute[PLANE_ROUTE_MOST] = PlaneRouteEntry{9, 1, 2, 3};
     },
     1,
     {},
     [] {
         EXPECT_EQ(g_scriptState.planeRouteCount, PLANE_ROUTE_MOST);
         EXPECT_EQ(g_scriptState.planeRoute[PLANE_ROUTE_MOST].order, 9u);
     }},
    {"RouteCleared",
     "route_clear",
     [] { g_scriptState.planeRouteCount = 5; },
     1,
     {},
     [] { EXPECT_EQ(g_scriptState.planeRouteCount, 0u); }},
    // Phrases, objects and the view.
    {"PhraseSaidNowhereAndAtAnObject",
     "1 say 1 3 say_at",
     nothing,
     1,
     {},
     [] {
         ASSERT_EQ(messageLog.queue.size(), 2u);
         EXPECT_EQ(messageLog.queue[0].text, PHRASE_TEXT);
         // -1 in both places means the phrase belongs to no cell; said at an object, it carries
         // the object's cell.
         EXPECT_EQ(messageLog.queue[0].x, -1);
         EXPECT_EQ(messageLog.queue[0].y, -1);
         EXPECT_EQ(messageLog.queue[1].x, OBJECT_X);
         EXPECT_EQ(messageLog.queue[1].y, OBJECT_Y);
     }},
    {"UnsetObjectCountsAsGone", "5 building_gone", nothing, 1, {1}, nothing},
    {"CameraBringsTheZoneCentreToTheMiddle",
     "6 camera_to_zone",
     [] {
         g_mapZones[6].centreX = 10;
         g_mapZones[6].centreY = 4;
         g_mapView.viewWidth = 640;
         g_mapView.viewHeight = 480;
         g_mapView.bounds = MapBounds{-5000, -5000, 5000, 5000};
         g_mapView.cameraX = g_mapView.wantedX = 100;
         g_mapView.cameraY = g_mapView.wantedY = 50;
     },
     1,
     {},
     [] {
         // The centre cell's screen point (192, 240) comes to the view's middle (320, 240).
         EXPECT_EQ(MapView::wantedX(), 192 - 320);
         // The point's x is 32 times the difference of column and row, (10 - 4) * 32 = 192. Half
         // the view is 320 by 240, which leaves a wanted corner of (-128, 0).
         EXPECT_EQ(MapView::wantedY(), 240 - 240);
     }},
};

INSTANTIATE_TEST_SUITE_P(Opcodes, ScriptRunCases, ::testing::ValuesIn(RUN_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A hostile script: what it leaves on the stack, whether it changes the state, and the log line's part
// that names its first bad word.
struct HostileCase {
    const char* name;
    // A std::string, since the case that overfills the stack builds its text at start-up.
    std::string source;
    bool withEndWord;
    std::vector<int32_t> stack;
    // True only drops the comparison with the state before the first run; the second run must
    // still leave the state of the first.
    bool changesState;
    const char* logged;
};

std::string manyOnes(int32_t count) {
    std::string text;
    for (int32_t i = 0; i < count; ++i)
        text += "1 ";
    return text;
}

class HostileScripts : public ScriptRunTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileScripts, RunTheSameEachTimeAndLogTheirFirstBadWordOnce) {
    const HostileCase& c = GetParam();
    census();
    const std::vector<int64_t> before = scriptVisibleState();
    AssembledScript script(c.source, c.withEndWord);
    EXPECT_EQ(script.run(), 1);
    EXPECT_EQ(script.stack(), c.stack);
    const std::vector<int64_t> afterFirst = scriptVisibleState();
    // The tick stands still between the runs, so even a script that sets a timer ends in the same
    // state: timer 5 gets 0 + 50 both times.
    EXPECT_EQ(script.run(), 1);
    EXPECT_EQ(script.stack(), c.stack);
    EXPECT_EQ(scriptVisibleState(), afterFirst);
    if (!c.changesState) {
        EXPECT_EQ(afterFirst, before);
    }
    const std::vector<std::string> lines = log_.linesStartingWith(MISSION_TAG);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    EXPECT_TRUE(script.script().warned);
}

std::vector<int32_t> fullStackOfOnes() {
    return std::vector<int32_t>(SCRIPT_STACK_SIZE, 1);
}

// A query with a bad number pushes 0 and a change with one does nothing, though both take their
// operands off the stack. Several queries ask whether a count equals 0, where an empty counter
// would answer 1, so the expected 0 shows a refusal. A variable is logged by its whole reference:
// "var 100" is 2147483392 + 100 = 2147483492. In the last case both queries still push their 0,
// although only the first bad word is logged.
const HostileCase HOSTILE_CASES[] = {
    {"PopFromAnEmptyStackGivesZero", "and", true, {0}, false, "pops from an empty stack"},
    {"StopOnAnEmptyStackStops", "stop_unless 1 finish", true, {}, false, "pops from an empty stack"},
    {"PushOntoAFullStackIsDropped", manyOnes(SCRIPT_STACK_SIZE + 76), true, fullStackOfOnes(), false,
     "pushes onto a full stack"},
    {"NoEndWordStopsAtTheBlocksEnd", "5 2 timer_set 7", false, {7}, true, "has no end word"},
    {"GroupBeyondTheHundred", "100 53 group_set_mode", true, {}, false, "group 100"},
    {"GroupQueryBeyondTheHundredPushesZero", "1 100 0 0 group_count", true, {0}, false, "group 100"},
    {"LeaderGroupBeyondTheHundred", "4 100 group_set_leader_a", true, {}, false, "group 100"},
    {"ZoneBeyondTheLast", "0 0 4 65 group_in_zone", true, {0}, false, "zone 65"},
    {"WaypointZoneBeyondTheLast", "1 65 4 waypoint_add", true, {}, false, "zone 65"},
    {"OwnerBeyondNobody", "1 13 0 0 player_count", true, {0}, false, "owner 13"},
    {"GroupGivenToNoOwner", "4 13 group_give", true, {}, false, "owner 13"},
    {"TimerBeyondTheHundred", "100 2 timer_set", true, {}, false, "timer 100"},
    {"ExpiryOfATimerBeyondTheHundred", "100 timer_expired", true, {0}, false, "timer 100"},
    {"VariableSetThroughAPlainValue", "5 7 var_set", true, {}, false, "variable 5"},
    {"VariableBeyondTheHundred", "var 100 7 var_set", true, {}, false, "variable 2147483492"},
    {"ValueFromAVariableBeyondTheHundred", "var 1 var 200 var_set", true, {}, false, "variable 2147483592"},
    {"ComparisonOfAVariableBeyondTheHundred", "var 150 0 1 var_cmp", true, {0}, false, "variable"},
    {"ObjectBeyondTheHundred", "100 building_gone", true, {0}, false, "mission object 100"},
    {"RouteToAnObjectBeyondTheHundred", "100 route_fly", true, {}, false, "mission object 100"},
    {"SupportEntryBeyondTheList", "0 64 0 0 5 support_arrive", true, {}, false, "support entry 64"},
    {"FlagArrivalOfASupportEntryBeyondTheList",
     "1 2 64 4 5 2 flags_arrivals",
     true,
     {},
     false,
     "support entry 64"},
    {"EntryPointBeyondTheSixteen",
     "4 16 0 5 100 100 100 50 group_call_support",
     true,
     {},
     false,
     "entry point 16"},
    {"EntryPointByteBeyondTheSixteen", "4 272 group_to_entry", true, {}, false, "entry point 272"},
    {"ZoneToAnEntryPointBeyondTheSixteen", "3 16 zone_to_entry", true, {}, false, "entry point 16"},
    {"ForceListBeyondTheEight", "8 0 0 forces_count", true, {0}, false, "force list 8"},
    {"ForcesPlacedFromAListBeyondTheEight", "8 3 forces_place", true, {}, false, "force list 8"},
    {"PlaneTypeBeyondTheFive", "1 0 0 5 plane_count", true, {0}, false, "plane type 5"},
    {"PlanesLaunchedOfATypeBeyondTheFive", "1 5 1 3 0 planes_to_object", true, {}, false, "plane type 5"},
    {"SideBeyondTheFour", "1 4 4 0 0 group_side_count", true, {0}, false, "side 4"},
    {"PhraseBeyondTheTable", "3 say", true, {}, false, "phrase 3"},
    {"FlagPhraseBeyondTheTable", "1 3 flags_phrase", true, {}, false, "phrase 3"},
    {"RadiusOfSixtyFour", "3 64 1 reveal", true, {}, false, "radius 64"},
    {"WeaponBeyondTheSecond", "4 2 0 0 group_ammo_cmp", true, {0}, false, "weapon 2"},
    {"MorePlanesThanASavegameHolds", "1 65536 2 planes_add", true, {}, false, "plane count 65536"},
    {"OnlyTheFirstBadWordIsLogged",
     "100 timer_expired 200 2 timer_set 1 13 0 0 player_count",
     true,
     {0, 0},
     false,
     "timer 100"},
};

INSTANTIATE_TEST_SUITE_P(Damage, HostileScripts, ::testing::ValuesIn(HOSTILE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// 256 has a low byte of 0 and so names entry point 0, inside the range; 272 among the hostile
// cases has the low byte 16 and is refused.
TEST_F(ScriptRunTest, EntryPointByteIgnoresTheBitsAboveIt) {
    AssembledScript script("4 256 group_to_entry");
    EXPECT_EQ(script.run(), 1);
    EXPECT_TRUE(log_.linesStartingWith(MISSION_TAG).empty());
}

TEST_F(ScriptRunTest, RunScriptAnswersAsTheRunWithItsOwnRecord) {
    AssembledScript keeps("1 2 3");
    AssembledScript finishes("1 stop_unless finish");
    // Copies, since script() gives only a const reference and runScript gets a script of its own
    // to work on. They share the byte blocks of keeps and finishes, which stay alive until the
    // test ends.
    MissionScript a = keeps.script();
    MissionScript b = finishes.script();
    EXPECT_EQ(runScript(a), 1);
    EXPECT_EQ(runScript(b), 0);
    // A script without a block doesn't count as finished: it answers 1, as one that ends without
    // finish does.
    MissionScript empty;
    EXPECT_EQ(runScript(empty), 1);
}

// The opcodes that act on units, on the group commands' world.
class ScriptWorldTest : public CommandTest {
  protected:
    ScriptWorldTest() {
        resetMissionScriptState();
        for (MissionGroup& group : g_missionGroups)
            group = MissionGroup{};
    }
    ~ScriptWorldTest() override { resetMissionScriptState(); }

    int32_t run(const std::string& text) {
        AssembledScript script(text);
        return script.run();
    }
    // Marks the cells of a rectangle with a zone number and computes the zones' bounds.
    static void zoneCells(int32_t zone, MapCell from, MapCell to) {
        for (int32_t y = from.y; y <= to.y; ++y)
            for (int32_t x = from.x; x <= to.x; ++x) {
                uint32_t& flags = mapGrid.cellFlags[cellIndex(x, y)];
                // Only the zone's bits are replaced, so the cell keeps its other flags; the zone
                // number must fit the mask.
                flags = (flags & ~CELL_ZONE_MASK) | static_cast<uint32_t>(zone) << CELL_ZONE_SHIFT;
            }
        // The bounds depend on the cells' zone numbers, so this comes after the last cell is
        // marked.
        computeZoneBounds();
    }

    CommandDesc planeUnit_{"plane", {UDF_MOVING, UDF_VEHICLE, UDF_PLANE}};
};

TEST_F(ScriptWorldTest, LaunchOfNoPlanesStillExaminesTheFirstUnitOnly) {
    CommandUnit& older = make(planeUnit_, OWNER_LOCAL, TextMap::at(1, 1), false);
    CommandUnit& newer = make(planeUnit_, OWNER_LOCAL, TextMap::at(3, 1), false);
    older.squad = newer.squad = GROUP;
    // Both may do action 20, so the older plane stays unasked because of its place in the list and
    // not for want of ability.
    older.can[20] = newer.can[20] = 1;
    // A new unit goes to the head of the list, which makes the newer one first in line; the test
    // means nothing otherwise.
    ASSERT_EQ(unitList, &newer);
    // The number of planes is 0, yet the first one is still asked, so the count can stop the walk
    // only after a unit has been handled.
    run("0 4 3 group_launch_planes");
    ASSERT_EQ(newer.asked.size(), 1u);
    EXPECT_EQ(newer.asked[0].action, 20);
    EXPECT_EQ(newer.asked[0].x, (3 - 1) * 32);
    EXPECT_TRUE(older.asked.empty());
}

TEST_F(ScriptWorldTest, RegroupMovesOnlyTheGroupsUnitsInTheZone) {
    zoneCells(5, TextMap::at(0, 0), TextMap::at(2, 2));
    CommandUnit& inside = make(soldier_, OWNER_LOCAL, TextMap::at(1, 1), false);
    CommandUnit& otherGroup = make(soldier_, OWNER_LOCAL, TextMap::at(2, 1), false);
    CommandUnit& outside = make(soldier_, OWNER_LOCAL, TextMap::at(5, 1), false);
    // The other two units each miss one condition: otherGroup stands in the zone but belongs to
    // group 8, while outside belongs to group 3 but stands at column 5, past the zone's last
    // column 2.
    inside.squad = outside.squad = 3;
    otherGroup.squad = 8;
    for (CommandUnit* unit : {&inside, &otherGroup, &outside})
        unit->enterCell(unit->cellX, unit->cellY);
    run("7 3 5 zone_regroup");
    EXPECT_EQ(inside.squad, 7);
    EXPECT_EQ(otherGroup.squad, 8);
    EXPECT_EQ(outside.squad, 3);
}

TEST_F(ScriptWorldTest, PlaneCountAddsThePlayersPlanesInTheAir) {
    plane(OWNER_ENEMY, false);
    plane(OWNER_ENEMY, false);
    plane(OWNER_LOCAL, false);
    players[OWNER_ENEMY].planeGroups[1].freePlanes();
    ASSERT_TRUE(players[OWNER_ENEMY].planeGroups[1].addPlanes(3));
    // Type 1 has 3 planes at the base and the enemy 2 in the air, 5 in all. Type 4 still gives 2,
    // so planes in the air are added whatever type is asked for. The local player's plane is in
    // neither sum.
    AssembledScript script("2 0 5 1 plane_count 2 0 2 4 plane_count");
    script.run();
    EXPECT_EQ(script.stack(), (std::vector<int32_t>{1, 1}));
    // players outlives the test, so the planes added here are given back by hand.
    players[OWNER_ENEMY].planeGroups[1].freePlanes();
}

} // namespace
