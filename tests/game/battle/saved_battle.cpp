#include "tests/game/battle/saved_battle.h"

#include "exchange/savegame_split.h"
#include "tests/game/battle/hosted_session.h"
#include "tools/digest/world_digest.h"

#include <algorithm>

WorldSnapshot WorldSnapshot::take() {
    return {.digest = worldDigest(), .lines = worldDigestLines()};
}

void expectSameWorld(const WorldSnapshot& saved, const WorldSnapshot& loaded) {
    EXPECT_EQ(loaded.digest, saved.digest) << "the loaded world differs from the saved one";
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
