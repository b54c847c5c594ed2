// A battle saved in the middle and loaded in a fresh session goes on as if it had never been saved.
// The two armoured platoons of the armour battle meet; once their shots fly, the local player saves
// (the save command runs in a turn like every command, and the savegame is written after that turn's
// last world update). The battle plays on for 1,000 ticks. A second session splits the savegame as the
// host does before a load, starts from it, and plays 1,000 ticks: its world equals the first battle's
// at the tick the savegame was written and after every tick that follows.
//
// The first battle is recorded. The savegame's replay, which ends with the turn that saved, is taken
// as the replay being recorded when the second session loads (as the host does), so the two sessions
// record one replay of the whole battle: played back from the mission's start, it has the first
// battle's world at every tick up to the save and the loaded battle's after it.
#include "exchange/savegame_split.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/mission_scripts.h"
#include "game/session/session.h"
#include "game/units/shot_pool.h"
#include "platform/win32/files.h"
#include "platform/win32/win32.h"
#include "tests/game/battle/armour_field.h"
#include "tests/game/battle/battle_runs.h"
#include "tests/game/battle/hosted_session.h"
#include "tests/game/battle/platoon_orders.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_mission_logic.h"
#include "tools/digest/world_digest.h"
#include "tools/mission/replay_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int32_t COMMAND_TICK = 40;
// A battle whose shots have not flown by then cannot show that they are saved.
constexpr int32_t SAVE_LIMIT_TICK = 1500;
constexpr int32_t TICKS_AFTER_SAVE = 1000;
constexpr const char* SAVEGAME = "BATTLE.kss";
constexpr const char* SAVEGAME_REPLAY = "BATTLE.rrs";
// A play-back that has not reached the recording's last tick by then has stalled.
constexpr int32_t PLAYBACK_FRAME_LIMIT = 3 * (SAVE_LIMIT_TICK + TICKS_AFTER_SAVE);

// The world digest after every world tick of a session, by the session's tick count.
using DigestsByTick = std::map<uint32_t, uint64_t>;

bool shotsFlying() {
    return flyingShots() != nullptr;
}

struct SavedBattle {
    bool started = false;
    int32_t saveTick = -1;     // the tick after whose world update the savegame was written
    uint64_t digestAtSave = 0; // the world as written
    std::vector<std::string> linesAtSave;
    DigestTrail afterSave; // every tick that followed
    DigestsByTick byTick;  // every tick of the battle, before and after the save
    uint32_t tickCountAtSave = 0;
};

SavedBattle playAndSave(const std::string& folder) {
    SavedBattle battle;
    HostedSession host(folder);
    host.shared().setup.replayMode = Replay::MODE_RECORD;
    battle.started = host.start();
    if (!battle.started)
        return battle;
    bool saveAsked = false;
    for (int32_t tick = 0; host.running() && tick < SAVE_LIMIT_TICK + TICKS_AFTER_SAVE; ++tick) {
        if (tick == COMMAND_TICK && !sendLocalPlatoonToMeeting())
            return battle;
        if (!saveAsked && tick > COMMAND_TICK && shotsFlying())
            saveAsked = CommandQueue::pushSaveGame(SAVEGAME) != 0;
        host.frame();
        battle.byTick[session.tickCount] = worldDigest();
        if (battle.saveTick < 0 && std::filesystem::exists(folder + "/" + SAVEGAME)) {
            battle.saveTick = tick;
            battle.tickCountAtSave = session.tickCount;
            battle.digestAtSave = worldDigest();
            battle.linesAtSave = worldDigestLines();
            continue;
        }
        if (battle.saveTick >= 0) {
            battle.afterSave.addTick();
            if (static_cast<int32_t>(battle.afterSave.digests.size()) == TICKS_AFTER_SAVE)
                break;
        }
    }
    host.end();
    return battle;
}

struct LoadedBattle {
    bool started = false;
    uint64_t digestAtStart = 0;
    std::vector<std::string> linesAtStart;
    DigestTrail trail;
    DigestsByTick byTick;
};

// The savegame's replay becomes the replay being recorded, as the host makes it before a load.
bool takeSavegameReplay(const std::string& folder) {
    std::error_code ec;
    std::filesystem::copy_file(folder + "/" + SAVEGAME_REPLAY, resolveWindowsPath(Replay::FILE_NAME),
                               std::filesystem::copy_options::overwrite_existing, ec);
    return !ec;
}

LoadedBattle loadAndPlay(const std::string& folder) {
    LoadedBattle battle;
    if (!extractSaveGame(SAVEGAME) || !takeSavegameReplay(folder))
        return battle;
    HostedSession host(folder, "loaded.log");
    host.shared().setup.loadSave = 1;
    host.shared().setup.replayMode = Replay::MODE_RECORD;
    battle.started = host.start();
    if (!battle.started)
        return battle;
    battle.digestAtStart = worldDigest();
    battle.linesAtStart = worldDigestLines();
    for (int32_t tick = 0; host.running() && tick < TICKS_AFTER_SAVE; ++tick) {
        host.frame();
        battle.trail.addTick();
        battle.byTick[session.tickCount] = worldDigest();
    }
    host.end();
    return battle;
}

// The play-back keeps the recording's pace, not the host's fast frames: its clock advances by one
// tick length in every frame, so that every frame is due for a tick.
constexpr DWORD FRAME_MS = 40;
DWORD g_now = 100000;
DWORD frameClock() {
    return g_now;
}

// The replay of both sessions played back from the mission's start, until it ends.
DigestsByTick playBack(const std::string& folder) {
    DigestsByTick digests;
    win32SetClock(frameClock);
    HostedSession host(folder, "playback.log");
    host.shared().setup.replayMode = Replay::MODE_PLAYBACK;
    if (!host.start())
        return digests;
    for (int32_t frame = 0; host.running() && frame < PLAYBACK_FRAME_LIMIT; ++frame) {
        const uint32_t before = session.tickCount;
        g_now += FRAME_MS;
        host.frame();
        if (session.tickCount != before)
            digests[session.tickCount] = worldDigest();
    }
    host.end();
    win32SetClock(nullptr);
    return digests;
}

class SavegameBattle : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(writeArmourFieldFolder(game_.path(), error)) << error;
        // The head the menu writes ahead of a recording.
        ASSERT_TRUE(writeReplayFile(game_.path(), ReplayWriter().bytes(), error)) << error;
    }
    TempFolder game_;
};

TEST_F(SavegameBattle, ALoadedBattleGoesOnAsIfItHadNeverBeenSaved) {
    WorkingFolder inGame(game_.path());
    const SavedBattle saved = playAndSave(game_.path());
    ASSERT_TRUE(saved.started) << readTextFile(game_.file("battle.log"));
    ASSERT_GE(saved.saveTick, 0) << "no savegame was written\n" << readTextFile(game_.file("battle.log"));
    ASSERT_EQ(saved.afterSave.digests.size(), static_cast<size_t>(TICKS_AFTER_SAVE));

    const LoadedBattle loaded = loadAndPlay(game_.path());
    ASSERT_TRUE(loaded.started) << readTextFile(game_.file("loaded.log"));
    EXPECT_EQ(loaded.digestAtStart, saved.digestAtSave) << "the loaded world differs from the saved one";
    for (size_t i = 0; i < std::min(saved.linesAtSave.size(), loaded.linesAtStart.size()); ++i)
        EXPECT_EQ(saved.linesAtSave[i], loaded.linesAtStart[i]) << "digest line " << i;
    EXPECT_EQ(saved.linesAtSave.size(), loaded.linesAtStart.size());
    expectSameTrail(saved.afterSave, loaded.trail);

    // One battle: the first session's ticks up to the save, the loaded session's after it.
    DigestsByTick whole;
    for (const auto& [tick, digest] : saved.byTick)
        if (tick <= saved.tickCountAtSave)
            whole[tick] = digest;
    for (const auto& [tick, digest] : loaded.byTick)
        whole[tick] = digest;
    ASSERT_TRUE(std::filesystem::exists(game_.file(SAVEGAME_REPLAY))) << "the savegame has no replay";
    const DigestsByTick played = playBack(game_.path());
    ASSERT_FALSE(played.empty()) << readTextFile(game_.file("playback.log"));
    // The play-back runs out the turn in which the loaded session stopped.
    EXPECT_GE(played.rbegin()->first, whole.rbegin()->first) << "the play-back stops short of the battle\n"
                                                             << readTextFile(game_.file("playback.log"));
    for (const auto& [tick, digest] : whole) {
        const auto found = played.find(tick);
        ASSERT_NE(found, played.end()) << "the play-back has no tick " << tick;
        ASSERT_EQ(found->second, digest) << "the play-back parts from the battle at tick " << tick;
    }
}

// The demo mission's scripts go on from a savegame. They run on the armour field, a small battle, with
// the demo's phrases, their times shortened, so that the
// warning's timer, set by the orders' script at the start, is due soon after the save: the warning's
// script, which says the warning and finishes once the timer has run out, finishes at the same tick in
// the loaded game as in the game that was never saved, and the two worlds agree at every tick after
// the save.
constexpr DemoMissionTimes SHORT_MISSION{
    .missionSeconds = 60, .warningSeconds = 20, .lastWarningSeconds = 40};
constexpr int32_t MISSION_SAVE_TICK = 100;
constexpr int32_t MISSION_END_TICK = 700;
constexpr int32_t NOT_YET = -1;

// A session of the demo mission: the tick the warning's script finished at, and the world after every
// tick from the save on.
struct MissionRun {
    bool started = false;
    int32_t warningTick = NOT_YET;
    uint32_t saveTick = 0;
    DigestsByTick byTick;
};

bool warningScriptLeft() {
    return DEMO_SCRIPT_WARNING < g_scriptState.scriptCount &&
           g_scriptState.table[DEMO_SCRIPT_WARNING].present();
}

// Plays the session to MISSION_END_TICK; the first session saves at MISSION_SAVE_TICK, the loaded one
// goes on from its savegame.
MissionRun playMission(HostedSession& host, bool saves, const std::string& folder) {
    MissionRun run;
    run.started = host.start();
    if (!run.started)
        return run;
    bool saveAsked = false;
    bool saved = !saves;
    while (host.running() && static_cast<int32_t>(session.tickCount) < MISSION_END_TICK) {
        if (saves && !saveAsked && static_cast<int32_t>(session.tickCount) >= MISSION_SAVE_TICK)
            saveAsked = CommandQueue::pushSaveGame(SAVEGAME) != 0;
        const bool before = warningScriptLeft();
        host.frame();
        if (before && !warningScriptLeft())
            run.warningTick = static_cast<int32_t>(session.tickCount);
        if (!saved && std::filesystem::exists(folder + "/" + SAVEGAME)) {
            saved = true;
            run.saveTick = session.tickCount;
        }
        if (saved)
            run.byTick[session.tickCount] = worldDigest();
    }
    host.end();
    return run;
}

class SavedDemoMission : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(writeArmourFieldFolder(game_.path(), error)) << error;
        MapFiles field = openField(FIELD_SIZE);
        for (const std::string& text : demoPhraseTexts()) {
            PhraseRecord phrase;
            phrase.text = text;
            field.phrases.phrases.push_back(phrase);
        }
        ASSERT_TRUE(writeMapFiles(game_.path(), field, {}, error)) << error;
        ASSERT_TRUE(writeDemoMissionLogic(game_.path(), SHORT_MISSION, error)) << error;
    }
    TempFolder game_;
};

TEST_F(SavedDemoMission, AWarningTimerDueAfterTheSaveFiresAtTheSameTickInTheLoadedGame) {
    WorkingFolder inGame(game_.path());
    MissionRun unsaved;
    {
        HostedSession host(game_.path());
        unsaved = playMission(host, true, game_.path());
    }
    ASSERT_TRUE(unsaved.started) << readTextFile(game_.file("battle.log"));
    ASSERT_GT(unsaved.saveTick, 0u) << "no savegame was written\n" << readTextFile(game_.file("battle.log"));
    const int32_t due = SHORT_MISSION.warningSeconds * SCRIPT_TICKS_PER_SECOND;
    ASSERT_LT(static_cast<int32_t>(unsaved.saveTick), due) << "the save came after the timer was due";
    // The script sees the timer run out in the first script run at or after its tick.
    ASSERT_NE(unsaved.warningTick, NOT_YET) << "the warning never came";
    EXPECT_GE(unsaved.warningTick, due);
    EXPECT_LT(unsaved.warningTick, due + static_cast<int32_t>(SCRIPT_RUN_MASK) + 2);

    ASSERT_TRUE(extractSaveGame(SAVEGAME));
    MissionRun loaded;
    {
        HostedSession host(game_.path(), "loaded.log");
        host.shared().setup.loadSave = 1;
        loaded = playMission(host, false, game_.path());
    }
    ASSERT_TRUE(loaded.started) << readTextFile(game_.file("loaded.log"));
    EXPECT_EQ(loaded.warningTick, unsaved.warningTick);
    // The loaded world is the saved one at every tick the two sessions share.
    size_t shared = 0;
    for (const auto& [tick, digest] : loaded.byTick) {
        const auto found = unsaved.byTick.find(tick);
        if (found == unsaved.byTick.end())
            continue;
        ++shared;
        ASSERT_EQ(found->second, digest) << "the loaded mission parts from the saved one at tick " << tick;
    }
    EXPECT_GE(shared, static_cast<size_t>(MISSION_END_TICK - due));
}

} // namespace
