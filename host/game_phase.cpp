#include "host/game_phase.h"

#include "host/debug_log.h"
#include "host/module_library.h"

#include <cstdio>

namespace {
struct ModuleExports {
    VModuleInitFn init = nullptr;
    VModulePlayFn play = nullptr;
    VModuleHandleFn handle = nullptr;
    VModuleDoneFn done = nullptr;
};

bool findExports(const ModuleLibrary& library, ModuleExports& exports, std::string& error) {
    return library.function("VModule_Init", exports.init, error) &&
           library.function("VModule_Play", exports.play, error) &&
           library.function("VModule_Handle", exports.handle, error) &&
           library.function("VModule_Done", exports.done, error);
}

// Hands one frame's messages to the module; true when the window was closed.
bool handleMessages(const std::vector<WindowMessage>& messages, const GamePhase& phase,
                    const ModuleExports& exports) {
    HostContext& context = *phase.context;
    HWND window = context.window ? context.window->hwnd : nullptr;
    for (const WindowMessage& message : messages) {
        if (phase.traceMessages)
            phase.log->hostLine(messageTraceLine(message));
        // The window procedure keeps the active flag current before the module sees the message.
        if (message.message == WM_ACTIVATEAPP && context.window)
            context.window->active = message.wParam != 0 ? 1 : 0;
        LRESULT result = 0;
        exports.handle(window, message.message, message.wParam, message.lParam, &result);
        if (message.message == WM_CLOSE)
            return true;
    }
    return false;
}
} // namespace

PhaseResult runGamePhase(const GamePhase& phase) {
    HostContext& context = *phase.context;
    HostLog& log = *phase.log;
    context.state = HOST_RUNNING;

    ModuleLibrary library;
    ModuleExports exports;
    std::string error;
    if (!library.open(phase.modulePath, error) || !findExports(library, exports, error)) {
        log.hostLine("cannot load the " + phase.moduleName + " module: " + error);
        return {PhaseEnd::LOAD_FAILED, 0};
    }
    if (exports.init(&context) == 0) {
        log.hostLine("the " + phase.moduleName + " module failed to start (VModule_Init returned 0)");
        // A start that stopped part-way still holds what it made: its done chain frees it.
        exports.done();
        library.close();
        context.logPrefix = nullptr; // it pointed into the unloaded module
        return {PhaseEnd::INIT_FAILED, 0};
    }

    PhaseResult result{PhaseEnd::GAME_OVER, 0};
    std::vector<WindowMessage> messages;
    for (;;) {
        if (context.state != HOST_RUNNING) {
            // The game ends its phase with game over, the menu with a game start or quit; any other
            // value ends the phase as well, since nobody would ever set the word back.
            const bool menu = phase.moduleName == "menu";
            const bool expected = menu ? context.state == HOST_START_GAME || context.state == HOST_QUIT
                                       : context.state == HOST_GAME_OVER;
            if (!expected)
                log.hostLine("the " + phase.moduleName + " module left the unexpected state " +
                             std::to_string(context.state));
            result.end = PhaseEnd::GAME_OVER;
            break;
        }
        if (phase.frameLimit && result.frames >= *phase.frameLimit) {
            result.end = PhaseEnd::FRAME_LIMIT;
            break;
        }
        messages.clear();
        phase.source->pollMessages(messages);
        if (handleMessages(messages, phase, exports)) {
            result.end = PhaseEnd::WINDOW_CLOSED;
            break;
        }
        exports.play();
        ++result.frames;
        phase.source->endFrame();
    }
    if (phase.afterLastFrame)
        phase.afterLastFrame(result);
    exports.done();
    library.close();
    context.logPrefix = nullptr;
    return result;
}

std::string messageTraceLine(const WindowMessage& message) {
    char line[80];
    std::snprintf(line, sizeof line, "msg 0x%04X w=0x%llX l=0x%llX", message.message,
                  static_cast<unsigned long long>(message.wParam),
                  static_cast<unsigned long long>(static_cast<uintptr_t>(message.lParam)));
    return line;
}
