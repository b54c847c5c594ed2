// A battle saved in the middle and loaded in a fresh session goes on as if it had never been saved.
// The two armoured platoons of the armour battle meet; once their shots fly, the local player saves
// (the save command runs in a turn like every command, and the savegame is written after that turn's
// last world update). The battle plays on for 1,000 ticks. A second session splits the savegame as the
// host does before a load, starts from it, and plays 1,000 ticks: its world equals the first battle's
// at the tick the savegame was written and after every tick that follows.
#include "exchange/savegame_split.h"
#include "game/flow/command_queue.h"
#include "game/units/shot_pool.h"
#include "game/units/unit.h"
#include "game/world/desc/unit_desc.h"
#include "tests/game/battle/armour_field.h"
#include "tests/game/battle/battle_runs.h"
#include "tests/game/battle/hosted_session.h"
#include "tests/support/temp_folder.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int32_t COMMAND_TICK = 40;
// A battle whose shots have not flown by then cannot show that they are saved.
constexpr int32_t SAVE_LIMIT_TICK = 1500;
constexpr int32_t TICKS_AFTER_SAVE = 1000;
constexpr const char* SAVEGAME = "BATTLE.kss";

bool shotsFlying() {
    return flyingShots() != nullptr;
}

struct SavedBattle {
    bool started = false;
    int32_t saveTick = -1;     // the tick after whose world update the savegame was written
    uint64_t digestAtSave = 0; // the world as written
    std::vector<std::string> linesAtSave;
    DigestTrail afterSave; // every tick that followed
};

SavedBattle playAndSave(const std::string& folder) {
    SavedBattle battle;
    HostedSession host(folder);
    battle.started = host.start();
    if (!battle.started)
        return battle;
    bool saveAsked = false;
    for (int32_t tick = 0; host.running() && tick < SAVE_LIMIT_TICK + TICKS_AFTER_SAVE; ++tick) {
        if (tick == COMMAND_TICK) {
            (void)sendLocalPlatoonToMeeting();
        }
        if (!saveAsked && tick > COMMAND_TICK && shotsFlying())
            saveAsked = CommandQueue::pushSaveGame(SAVEGAME) != 0;
        host.frame();
        if (battle.saveTick < 0 && std::filesystem::exists(folder + "/" + SAVEGAME)) {
            battle.saveTick = tick;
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
};

LoadedBattle loadAndPlay(const std::string& folder) {
    LoadedBattle battle;
    if (!extractSaveGame(SAVEGAME))
        return battle;
    HostedSession host(folder, "loaded.log");
    host.shared().setup.loadSave = 1;
    battle.started = host.start();
    if (!battle.started)
        return battle;
    battle.digestAtStart = worldDigest();
    battle.linesAtStart = worldDigestLines();
    for (int32_t tick = 0; host.running() && tick < TICKS_AFTER_SAVE; ++tick) {
        host.frame();
        battle.trail.addTick();
    }
    host.end();
    return battle;
}

class SavegameBattle : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(writeArmourFieldFolder(game_.path(), error)) << error;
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
}

} // namespace
