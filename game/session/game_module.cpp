// The game module's own hooks into the module frame.
#include "engine/frame/module_chain.h"
#include "engine/frame/module_frame.h"
#include "game/session/session.h"

const char MODULE_LOG_PREFIX[] = "KIBGame: ";

namespace {
StaticHook g_sessionInit(&moduleChains.initChainB, SESSION_PRIORITY, Session::onInit);
// The first done callback: the done chain runs by descending priority.
StaticHook g_sessionDone(&moduleChains.doneChain, SESSION_PRIORITY, Session::onDone);
} // namespace
