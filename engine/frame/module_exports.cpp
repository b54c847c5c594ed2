/*
 * Connects the host's four entry points to the callback chains. Init stores the host's records in
 * globals and then runs its two chains in order; Play and Handle run one chain per call and pass
 * its answer back, while Done always reports 1.
 */
#include "engine/frame/module_chain.h"
#include "engine/frame/module_frame.h"

HostContext* hostContext = nullptr;
AppWindow* currentWindow = nullptr;
DebugLog* debugLog = nullptr;

HMODULE hostStringTable() {
    return hostContext != nullptr && hostContext->shared != nullptr ? hostContext->shared->resources
                                                                    : nullptr;
}

extern "C" uint32_t VModule_Init(HostContext* context) {
    // The globals and the log prefix are set before the first chain runs, so init callbacks can
    // already use them.
    hostContext = context;
    currentWindow = context->window;
    debugLog = context->log;
    win32SetCursorHost(context->window != nullptr ? context->window->instance : nullptr);
    context->logPrefix = MODULE_LOG_PREFIX;
    if (runChain(moduleChains.initChainA) == 0)
        return 0;
    return runChain(moduleChains.initChainB);
}

extern "C" uint32_t VModule_Play() {
    const uint32_t answer = runChain(moduleChains.playChain);
    // A fixed frame clock (a test hook) moves on between frames only.
    win32AdvanceFrameClock();
    return answer;
}

extern "C" uint32_t VModule_Done() {
    // Teardown runs every done callback whatever they answer.
    runChain(moduleChains.doneChain, false);
    return 1;
}

extern "C" int32_t VModule_Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return runHandleChain(window, message, wParam, lParam, result);
}
