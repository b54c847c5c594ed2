// The menu module's own hooks into the module frame, its log prefix and its version export.
#include "engine/frame/module_chain.h"
#include "engine/frame/module_frame.h"
#include "menu/menu_module.h"
#include "menu/net/replay_start.h"

const char MODULE_LOG_PREFIX[] = "KibMenu: ";

namespace {
StaticHook g_menuInit(&moduleChains.initChainB, MENU_PRIORITY, menuInit);
StaticHook g_menuPlay(&moduleChains.playChain, MENU_PRIORITY, menuPlay);
StaticHook g_menuDone(&moduleChains.doneChain, MENU_PRIORITY, menuDone);

// The replay flag starts at 0 for every loading of the module, and reaches the shared record as the
// module unloads.
struct ReplayFlagStore {
    ReplayFlagStore() { registerReplayFlagStore(); }
    ~ReplayFlagStore() { storeReplayFlag(); }
} g_replayFlagStore;
} // namespace

extern "C" __attribute__((visibility("default"))) int32_t GetVurtVersion() {
    return MENU_VURT_VERSION;
}
