#pragma once
// What the whole-battle tests of savegames share: the world as it stood at one moment, the first half
// of such a test, which plays a battle to its moment, saves it and plays on, and the second half, which
// loads the savegame in a fresh session and plays on from it.
#include "tests/game/battle/battle_runs.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The world digest at one moment, with its rows to show where two worlds part.
struct WorldSnapshot {
    uint64_t digest = 0;
    std::vector<std::string> lines;

    static WorldSnapshot take();
};

class HostedSession;

// The first half of a savegame test, on a started session: played until the moment to save comes (the
// orders due given before each tick), saved, and played on `ticksAfter` ticks in which nobody gives an
// order.
struct SavePlan {
    const char* savegame = nullptr;
    int32_t tickLimit = 0; // the moment must come before this tick
    int32_t ticksAfter = 0;
    // Before each tick until the save is asked: the orders due; false, with a reason, ends the run.
    std::function<bool(std::string& error)> beforeTick;
    // Asked before each tick, after the orders: whether the moment to save has come.
    std::function<bool()> moment;
    // Why the moment has not come, for the failure at the limit.
    std::function<std::string()> notYet;
    // Called once the savegame is written, with the world as it was written.
    std::function<void()> atSave;
};

// What the first half made: the failure that ended it early (empty when the save and the ticks after
// it were played), the tick before which the save was asked, the tick after whose world update the
// savegame was written, the world then and every tick after it.
struct SavedRun {
    std::string failure;
    int32_t askTick = -1;
    int32_t saveTick = -1;
    WorldSnapshot atSave;
    DigestTrail afterSave;
};

// Plays the plan on the started session of the game folder (the working folder); the caller ends the
// session.
SavedRun playAndSaveAtMoment(HostedSession& host, const std::string& folder, const SavePlan& plan);

// Fails when the two worlds differ, showing each row that does.
void expectSameWorld(const WorldSnapshot& saved, const WorldSnapshot& loaded);

// A battle started from a savegame: the world the load made and every tick played after it.
struct LoadedBattle {
    bool started = false;
    WorldSnapshot atStart;
    DigestTrail trail;
};

// Splits the savegame of the game folder (the working folder) as the host does before a load, starts a
// fresh session from it with its log in logName, calls atStart once the loaded session has started,
// and plays `ticks` ticks; not started when the split or the start fails.
LoadedBattle loadAndPlaySavegame(const std::string& folder, const char* savegame, int32_t ticks,
                                 const std::string& logName, const std::function<void()>& atStart = {});

// The second half of a savegame test at its plainest: loads the first half's savegame in a fresh
// session (its log in "loaded.log"), plays as many ticks as were played after the save, and fails
// unless the loaded world and every tick after it are those of the unsaved battle.
void expectLoadedBattleGoesOnAlike(const std::string& folder, const char* savegame, const SavedRun& run);
