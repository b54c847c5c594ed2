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
#include "tests/game/battle/battle_runs.h"
#include "tests/game/battle/demo_action.h"
#include "tests/game/battle/hosted_session.h"
#include "tests/game/battle/saved_battle.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t TICKS_AFTER_SAVE = 1000;
constexpr const char* SAVEGAME = "DEMOACT.kss";

struct SavedBattle {
    bool started = false;
    SavedRun run;
    DemoActionState stateAtSave;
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
    if (!orders.begin(battle.run.failure)) {
        host.end();
        return battle;
    }
    const SavePlan plan{.savegame = SAVEGAME,
                        .tickLimit = DEMO_ACTION_TICK_LIMIT,
                        .ticksAfter = TICKS_AFTER_SAVE,
                        .beforeTick = [&](std::string& error) { return orders.beforeTick(error); },
                        .moment = [] { return demoActionState().all(); },
                        .notYet = [] { return demoActionState().missing(); },
                        .atSave = [&] { battle.stateAtSave = demoActionState(); }};
    battle.run = playAndSaveAtMoment(host, folder, plan);
    host.end();
    return battle;
}

using DemoSavegame = WrittenFolderTest<writeDemoActionFolder>;

TEST_F(DemoSavegame, TheDemoBattleSavedInFullActionGoesOnAsIfItHadNeverBeenSaved) {
    WorkingFolder inGame(game_.path());
    const SavedBattle saved = playAndSave(game_.path());
    ASSERT_TRUE(saved.started) << readTextFile(game_.file("battle.log"));
    ASSERT_TRUE(saved.run.failure.empty()) << saved.run.failure << "\n" << readTextFile(game_.file("battle.log"));
    ASSERT_GE(saved.run.saveTick, saved.run.askTick);
    ASSERT_EQ(saved.run.afterSave.digests.size(), static_cast<size_t>(TICKS_AFTER_SAVE));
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
    expectSameWorld(saved.run.atSave, loaded.atStart);
    expectSameTrail(saved.run.afterSave, loaded.trail);
}

} // namespace
