#pragma once
// What the whole-battle tests of savegames share: the world as it stood at one moment, and the second
// half of such a test, which loads the savegame in a fresh session and plays on from it.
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
