// The savegame's generator states: the synchronised generator's, then the local one's. They are taken
// over only when loading ends, so that nothing the load draws (effects made again, sounds) moves them
// away from the states the battle was saved with.
#include "engine/random/random.h"
#include "game/flow/save_sections.h"

namespace {
uint32_t g_loadedSync = START_SEED;
uint32_t g_loadedLocal = START_SEED;
} // namespace

bool saveRandomStates(SaveOut& out) {
    out.u32(syncRandom);
    out.u32(localRandom);
    return out.ok();
}

bool loadRandomStates(SaveIn& in) {
    in.section("generators");
    g_loadedSync = in.u32();
    g_loadedLocal = in.u32();
    return in.ok();
}

void setLoadedRandomStates() {
    syncRandom = g_loadedSync;
    localRandom = g_loadedLocal;
}
