// The demo battle saved in full action and loaded in a fresh session goes on as if it had never been
// saved. The demo mission is played with a train and a gunboat brought in before the first tick, and
// the local player orders a sortie of a reconnaissance plane, the van to hitch the north anti-tank gun
// and tow it, the train to run, and, once a farmhouse's squad has gone over to the enemy, his carrier
// to unload its riflemen into that house (demo_action.h). The moment the plane flies, the gun is towed,
// the house is stormed and the train runs, all at once, the player saves; the savegame is written
// after the world update of the turn that runs the command. The battle plays on for 1,000 ticks, in
// which nobody gives an order. A second session splits the savegame as the host does before a load,
// starts from it, and plays 1,000 ticks: it starts with all four under way, its world equals the
// first battle's at the tick the savegame was written and after every tick that follows.
#include "game/flow/command_queue.h"
#include "tests/game/battle/battle_runs.h"
#include "tests/game/battle/demo_action.h"
#include "tests/game/battle/hosted_session.h"
#include "tests/game/battle/saved_battle.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

constexpr int32_t TICKS_AFTER_SAVE = 1000;
// The save command's turn has long run by then.
constexpr int32_t SAVE_WAIT_TICKS = 100;
constexpr const char* SAVEGAME = "DEMOACT.kss";

struct SavedBattle {
    bool started = false;
    std::string failure;   // why the battle did not come to the save
    int32_t askTick = -1;  // the tick before which the save was asked for
    int32_t saveTick = -1; // the tick after whose world update the savegame was written
    WorldSnapshot atSave;
    DemoActionState stateAtSave;
    DigestTrail afterSave;
};

// Plays the battle with the player's orders until all is under way, saves it and plays on without
// orders.
SavedBattle playAndSave(const std::string& folder) {
    SavedBattle battle;
    HostedSession host(folder);
    battle.started = host.start();
    if (!battle.started)
        return battle;
    DemoActionOrders orders;
    if (!orders.begin(battle.failure)) {
        host.end();
        return battle;
    }
    for (int32_t tick = 0; host.running(); ++tick) {
        if (battle.askTick < 0) {
            if (!orders.beforeTick(battle.failure))
                break;
            if (tick >= DEMO_ACTION_TICK_LIMIT) {
                battle.failure = "not under way after " + std::to_string(DEMO_ACTION_TICK_LIMIT) +
                                 " ticks: " + demoActionState().missing();
                break;
            }
            if (demoActionState().all() && CommandQueue::pushSaveGame(SAVEGAME) != 0)
                battle.askTick = tick;
        }
        host.frame();
        if (battle.saveTick < 0 && std::filesystem::exists(folder + "/" + SAVEGAME)) {
            battle.saveTick = tick;
            battle.atSave = WorldSnapshot::take();
            battle.stateAtSave = demoActionState();
            continue;
        }
        if (battle.saveTick < 0 && battle.askTick >= 0 && tick > battle.askTick + SAVE_WAIT_TICKS) {
            battle.failure = "no savegame was written";
            break;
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

using DemoSavegame = WrittenFolderTest<writeDemoActionFolder>;

TEST_F(DemoSavegame, TheDemoBattleSavedInFullActionGoesOnAsIfItHadNeverBeenSaved) {
    WorkingFolder inGame(game_.path());
    const SavedBattle saved = playAndSave(game_.path());
    ASSERT_TRUE(saved.started) << readTextFile(game_.file("battle.log"));
    ASSERT_TRUE(saved.failure.empty()) << saved.failure << "\n" << readTextFile(game_.file("battle.log"));
    ASSERT_GE(saved.saveTick, saved.askTick);
    ASSERT_EQ(saved.afterSave.digests.size(), static_cast<size_t>(TICKS_AFTER_SAVE));
    // When it was written, the savegame held the battle with all four under way.
    EXPECT_TRUE(saved.stateAtSave.all()) << saved.stateAtSave.missing();

    DemoActionState atLoad;
    const LoadedBattle loaded = loadAndPlaySavegame(game_.path(), SAVEGAME, TICKS_AFTER_SAVE, "loaded.log",
                                                    [&] { atLoad = demoActionState(); });
    ASSERT_TRUE(loaded.started) << readTextFile(game_.file("loaded.log"));
    EXPECT_EQ(atLoad.planeFlying, saved.stateAtSave.planeFlying);
    EXPECT_EQ(atLoad.gunTowed, saved.stateAtSave.gunTowed);
    EXPECT_EQ(atLoad.houseStormed, saved.stateAtSave.houseStormed);
    EXPECT_EQ(atLoad.trainMoving, saved.stateAtSave.trainMoving);
    expectSameWorld(saved.atSave, loaded.atStart);
    expectSameTrail(saved.afterSave, loaded.trail);
}

} // namespace
