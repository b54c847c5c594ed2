// A stand-in for zqmenu.so that drives the host's phases from the environment:
// FAKE_MENU_START_AFTER=N writes 2 (start the game) after N frames of a first start (outcome 0);
// FAKE_MENU_QUIT_AFTER=N writes -1 after N frames of a phase that comes back from a game (outcome not 0),
// or of a first start when FAKE_MENU_START_AFTER is not set; FAKE_MENU_INIT_FAILS=1 answers 0 from init
// (leave the program); FAKE_MENU_MAKE_DPLAY=1 makes a DirectPlay object through the host, opens a session
// on it with one player and leaves it in the shared record for the game. Each phase logs what it starts
// with ("menu init: outcome O state S loads L") and how it ends.
#include "draw/screen_desc.h"
#include "engine/frame/host_records.h"
#include "platform/dplay/dplay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
constexpr const char* PREFIX = "FakeMenu: ";

HostContext* g_context = nullptr;
int64_t g_plays = 0;
int64_t g_endAfter = 0; // frames after which the phase ends; 0: never
int32_t g_endState = HOST_RUNNING;
// Counts the loads of this copy of the module: a module that is really unloaded starts at 0 again.
int g_loads = 0;

void logLine(const std::string& text) {
    DebugLog* log = g_context ? g_context->log : nullptr;
    if (log == nullptr || !log->ops->isOpen(log))
        return;
    if (WaitForSingleObject(log->mutex, 5000) != WAIT_OBJECT_0)
        return;
    const std::string line = text + "\n";
    log->ops->write(log, line.data(), static_cast<uint32_t>(line.size()));
    ReleaseMutex(log->mutex);
}

int64_t environmentNumber(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoll(value) : 0;
}

// A session of this machine on a free loopback port, with one player, for the game to take over.
void makeDirectPlay(SharedRecord& shared) {
    HINSTANCE instance = g_context->window ? g_context->window->instance : nullptr;
    DirectPlayInterface* play = createDirectPlay(instance);
    if (play == nullptr) {
        logLine("no DirectPlay maker");
        return;
    }
    DPSessionDesc desc;
    std::snprintf(desc.name, sizeof desc.name, "%s", "fake menu session");
    DPID player = 0;
    if (dpFailed(play->InitializeConnection("127.0.0.1:0")) || dpFailed(play->Open(&desc, DPOPEN_CREATE)) ||
        dpFailed(play->CreatePlayer(&player, "host", DPPLAYER_SERVERPLAYER))) {
        logLine("the DirectPlay session did not open");
        play->Release();
        return;
    }
    shared.dplay = play;
    logLine("made a DirectPlay session with player " + std::to_string(player));
}
} // namespace

FAKE_EXPORT uint32_t VModule_Init(HostContext* context) {
    g_context = context;
    ++g_loads;
    g_plays = 0;
    context->logPrefix = PREFIX;
    const int32_t outcome = context->shared ? context->shared->outcome : -1;
    logLine("menu init: outcome " + std::to_string(outcome) + " state " + std::to_string(context->state) +
            " loads " + std::to_string(g_loads));
    if (environmentNumber("FAKE_MENU_INIT_FAILS") != 0)
        return 0;
    // As the menu does: its screen is 800 by 600 whatever the game's was.
    if (context->shared && context->shared->screen)
        context->shared->screen->draw.setVideoMode(800, 600);
    const int64_t startAfter = environmentNumber("FAKE_MENU_START_AFTER");
    if (outcome == OUTCOME_NONE && startAfter > 0) {
        g_endAfter = startAfter;
        g_endState = HOST_START_GAME;
        if (environmentNumber("FAKE_MENU_MAKE_DPLAY") != 0 && context->shared)
            makeDirectPlay(*context->shared);
    } else {
        g_endAfter = environmentNumber("FAKE_MENU_QUIT_AFTER");
        g_endState = HOST_QUIT;
    }
    return 1;
}

FAKE_EXPORT uint32_t VModule_Play() {
    if (g_context->state != HOST_RUNNING)
        return 1;
    ++g_plays;
    if (g_endAfter > 0 && g_plays >= g_endAfter) {
        // A new game starts from the first start's setup: the outcome of the last one is the menu's to clear.
        if (g_endState == HOST_START_GAME && g_context->shared)
            g_context->shared->outcome = OUTCOME_NONE;
        g_context->state = g_endState;
    }
    return 1;
}

FAKE_EXPORT int32_t VModule_Handle(HWND, UINT, WPARAM, LPARAM, LRESULT*) {
    return 1;
}

FAKE_EXPORT uint32_t VModule_Done() {
    if (g_context->shared && g_context->shared->screen)
        g_context->shared->screen->draw.releasePrimarySurface();
    logLine("menu done after " + std::to_string(g_plays) + " frames, state " +
            std::to_string(g_context->state));
    return 1;
}
