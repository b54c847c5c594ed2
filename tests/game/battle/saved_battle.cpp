/*
 * Plays a battle to a chosen moment, saves it and plays on, then loads the savegame in a second
 * session and compares the two. The snapshot at the save is matched with the loaded world before
 * its first frame, and the digests after the save with those after the load.
 */
#include "tests/game/battle/saved_battle.h"

#include "exchange/savegame_split.h"
#include "game/flow/command_queue.h"
#include "tests/game/battle/hosted_session.h"
#include "tests/support/temp_folder.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {
// The save command's turn has long run by then.
constexpr int32_t SAVE_WAIT_TICKS = 100;
} // namespace

WorldSnapshot WorldSnapshot::take() {
    return {.digest = worldDigest(), .lines = worldDigestLines()};
}

void expectSameWorld(const WorldSnapshot& saved, const WorldSnapshot& loaded) {
    EXPECT_EQ(loaded.digest, saved.digest) << "the loaded world differs from the saved one";
    // Stops at the shorter list; the size check below reports surplus rows.
    for (size_t i = 0; i < std::min(saved.lines.size(), loaded.lines.size()); ++i)
        EXPECT_EQ(saved.lines[i], loaded.lines[i]) << "digest line " << i;
    EXPECT_EQ(saved.lines.size(), loaded.lines.size());
}

LoadedBattle loadAndPlaySavegame(const std::string& folder, const char* savegame, int32_t ticks,
                                 const std::string& logName, const std::function<void()>& atStart) {
    LoadedBattle battle;
    if (!extractSaveGame(savegame))
        return battle;
    HostedSession host(folder, logName);
    host.shared().setup.loadSave = 1;
    battle.started = host.start();
    if (!battle.started)
        return battle;
    // Taken before atStart, which may change the world.
    battle.atStart = WorldSnapshot::take();
    if (atStart)
        atStart();
    for (int32_t tick = 0; host.running() && tick < ticks; ++tick) {
        host.frame();
        battle.trail.addTick();
    }
    host.end();
    return battle;
}

SavedRun playAndSaveAtMoment(HostedSession& host, const std::string& folder, const SavePlan& plan) {
    SavedRun run;
    const std::string savegame = folder + "/" + plan.savegame;
    for (int32_t tick = 0; host.running(); ++tick) {
        if (run.askTick < 0) {
            if (plan.beforeTick && !plan.beforeTick(run.failure))
                break;
            if (tick >= plan.tickLimit) {
                run.failure = "the moment to save did not come in " + std::to_string(plan.tickLimit) + " ticks" +
                              (plan.notYet ? ": " + plan.notYet() : std::string());
                break;
            }
            // A refused push leaves askTick at -1, so the moment is asked again before the next
            // tick.
            if (plan.moment() && CommandQueue::pushSaveGame(plan.savegame) != 0)
                run.askTick = tick;
        }
        host.frame();
        // The file's appearance marks the save, so none of that name may exist when the run
        // begins.
        if (run.saveTick < 0 && std::filesystem::exists(savegame)) {
            run.saveTick = tick;
            run.atSave = WorldSnapshot::take();
            if (plan.atSave)
                plan.atSave();
            // The saving tick is already in atSave; the trail starts one tick later, as the loaded
            // battle's does.
            continue;
        }
        // Asked at tick 50, the run gives up after the frame of tick 151.
        if (run.saveTick < 0 && run.askTick >= 0 && tick > run.askTick + SAVE_WAIT_TICKS) {
            run.failure = "no savegame was written";
            break;
        }
        if (run.saveTick >= 0) {
            run.afterSave.addTick();
            // Tested after a tick is added, so ticksAfter must be at least 1 for this to end the
            // run.
            if (static_cast<int32_t>(run.afterSave.digests.size()) == plan.ticksAfter)
                break;
        }
    }
    return run;
}

void expectLoadedBattleGoesOnAlike(const std::string& folder, const char* savegame, const SavedRun& run) {
    // The trail's own length is used, not the plan's, which also suits a first run that ended
    // early.
    const LoadedBattle loaded = loadAndPlaySavegame(folder, savegame, static_cast<int32_t>(run.afterSave.digests.size()),
                                                    "loaded.log");
    ASSERT_TRUE(loaded.started) << readTextFile(folder + "/loaded.log");
    expectSameWorld(run.atSave, loaded.atStart);
    expectSameTrail(run.afterSave, loaded.trail);
}
