// The fake game module; see fake_game_module.h.
#include "tests/host/fake_game_module.h"

#include "draw/screen_desc.h"
#include "engine/frame/host_records.h"
#include "platform/dinput/dinput.h"
#include "platform/dplay/dplay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// C linkage keeps the plain name and default visibility keeps the symbol exported, so a loader can
// find the function by name.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
constexpr const char* PREFIX = "FakeGame: ";
constexpr uint16_t WHITE_555 = 0x7FFF; // the fake back-end's display is 5-5-5

// Can be set through FakeGame_Config before the start; configureFromEnvironment then overwrites
// the values whose variables are set.
FakeGameConfig g_config;
FakeGameReport g_report;
HostContext* g_context = nullptr;
bool g_showInput = false; // log what the module reads of the host's keyboard and cursor
bool g_showClock = false; // log the module's clock at the start and at every frame
std::string g_lastInput;  // the last input line logged
std::string g_loadAtEnd;  // the savegame the session asks the host to load when it ends; empty: none
int32_t g_outcome = -1;   // the outcome written when the session ends; -1: none written

// Drops the line without a word when there is no context or log, when the log is closed, or when
// the mutex is not obtained within five seconds. The write happens only while the mutex is held.
void logLine(const char* text) {
    DebugLog* log = g_context ? g_context->log : nullptr;
    if (log == nullptr || !log->ops->isOpen(log))
        return;
    if (WaitForSingleObject(log->mutex, 5000) != WAIT_OBJECT_0)
        return;
    log->ops->write(log, text, static_cast<uint32_t>(std::strlen(text)));
    ReleaseMutex(log->mutex);
}

ScreenDesc* screen() {
    return g_context && g_context->shared ? g_context->shared->screen : nullptr;
}

void paintWhite() {
    ScreenDesc* desc = screen();
    if (desc == nullptr || !desc->draw.lockPrimarySurface())
        return;
    for (int32_t y = 0; y < desc->height; ++y) {
        // The pitch is in bytes, so the row's address is worked out on a byte pointer and only
        // then turned into 16-bit pixels. Multiplying on the pixel pointer would step twice too
        // far.
        auto* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(desc->surfacePixels) +
                                                y * desc->lockedPitch);
        for (int32_t x = 0; x < desc->width; ++x)
            row[x] = WHITE_555;
    }
    desc->draw.unlockPrimarySurface();
}

// A variable that is not set leaves its value alone, so settings made through FakeGame_Config
// survive. FAKE_GAME_INIT_FAILS=0 does count as set and puts the result to 1.
void configureFromEnvironment() {
    if (const char* after = std::getenv("FAKE_GAME_OVER_AFTER"))
        g_config.gameOverAfter = std::atoll(after);
    if (const char* fails = std::getenv("FAKE_GAME_INIT_FAILS"))
        g_config.initResult = std::atoi(fails) ? 0 : 1;
    if (const char* show = std::getenv("FAKE_GAME_SHOW_INPUT"))
        g_showInput = std::atoi(show) != 0;
    if (const char* show = std::getenv("FAKE_GAME_SHOW_CLOCK"))
        g_showClock = std::atoi(show) != 0;
    if (const char* outcome = std::getenv("FAKE_GAME_OUTCOME"))
        g_outcome = std::atoi(outcome);
    if (const char* name = std::getenv("FAKE_GAME_LOAD_AT_END"))
        g_loadAtEnd = name;
}

Win32Instance* instance() {
    return g_context && g_context->window ? g_context->window->instance : nullptr;
}

// What a module reads of the host's input between messages: the keys held, the focus and the
// cursor.
std::string inputLine() {
    Win32Instance* program = instance();
    if (program == nullptr)
        return "no instance";
    std::string line = "keys";
    char text[64];
    const KeyboardHost* keyboard = program->keyboard;
    if (keyboard == nullptr) {
        line += " (no keyboard)";
    } else {
        // Only keys with a byte other than 0 are listed, in rising order of their number. The same
        // state thus gives the same text, which lets VModule_Play find a change by comparing
        // strings.
        for (int key = 0; key < DI_KEY_COUNT; ++key) {
            if (keyboard->keys[key] == 0)
                continue;
            std::snprintf(text, sizeof text, " 0x%02X=0x%02X", key, keyboard->keys[key]);
            line += text;
        }
        std::snprintf(text, sizeof text, " focused %u serial %u", keyboard->focused, keyboard->focusSerial);
        line += text;
    }
    std::snprintf(text, sizeof text, " cursor %d,%d", program->cursorX, program->cursorY);
    return line + text;
}
} // namespace

// Hands out the live object, so changes by the caller take effect without a further call.
FAKE_EXPORT FakeGameConfig* FakeGame_Config() {
    return &g_config;
}
FAKE_EXPORT FakeGameReport* FakeGame_Report() {
    return &g_report;
}

// The environment is read first, since the rest depends on it. The context is stored and the
// prefix set before the first line is logged, because logLine finds the log through the context. A
// start that is to fail still logs what it was given, but returns before it touches the video
// mode.
FAKE_EXPORT uint32_t VModule_Init(HostContext* context) {
    configureFromEnvironment();
    g_context = context;
    ++g_report.initCalls;
    g_report.stateAtInit = context->state;
    context->logPrefix = PREFIX;
    // Room for the whole path with "ini " and the line end around it. The later lines reuse the
    // buffer, and snprintf cuts them if they are longer.
    char line[sizeof context->iniPath + 16];
    std::snprintf(line, sizeof line, "ini %s\n", context->iniPath);
    logLine(line);
    if (context->shared && context->shared->resources && context->shared->resources->find) {
        const char* key = context->shared->resources->find(context->shared->resources, 52);
        std::snprintf(line, sizeof line, "registry key %s\n", key ? key : "(none)");
        logLine(line);
    }
    if (context->shared) {
        const SessionSetup& setup = context->shared->setup;
        std::snprintf(line, sizeof line, "setup network %d difficulty %u loadSave %u\n", setup.network,
                      setup.difficulty, setup.loadSave);
        logLine(line);
    }
    // A DirectPlay object that the menu made and left for the game must still work once the menu is gone.
    if (std::getenv("FAKE_GAME_USE_DPLAY") != nullptr && context->shared) {
        DirectPlayInterface* play = context->shared->dplay;
        DPSessionDesc desc;
        if (play == nullptr)
            logLine("no DirectPlay object\n");
        else if (dpFailed(play->GetSessionDesc(&desc)))
            logLine("the DirectPlay object has no session\n");
        else
            logLine(("DirectPlay session \"" + std::string(desc.name) + "\" with " +
                     std::to_string(desc.currentPlayers) + " players\n")
                        .c_str());
    }
    if (g_config.initResult == 0) {
        logLine("session start failed\n");
        return 0;
    }
    // Setting the mode gives the display a surface; the fake back-end refuses to lock before that,
    // and paintWhite would then draw nothing.
    if (ScreenDesc* desc = screen())
        desc->draw.setVideoMode(desc->width, desc->height);
    if (g_showInput) {
        // This first reading is what the first frame is compared with, so a frame is logged only
        // if the input has changed since the start.
        g_lastInput = inputLine();
        logLine(("at start: " + g_lastInput + "\n").c_str());
    }
    if (g_showClock)
        logLine(("clock at start " + std::to_string(timeGetTime()) + "\n").c_str());
    logLine("session started\n");
    return g_config.initResult;
}

// The log lines use the count before it is raised, so the first frame is number 0. The count goes
// up before the end is tested: with gameOverAfter at 3, the third call, logged as frame 2, ends
// the session. The return value stays 1 even then; the host learns of the end from the state word.
FAKE_EXPORT uint32_t VModule_Play() {
    if (g_showInput && inputLine() != g_lastInput) {
        g_lastInput = inputLine();
        logLine(("frame " + std::to_string(g_report.playCalls) + ": " + g_lastInput + "\n").c_str());
    }
    if (g_showClock) {
        logLine(("clock " + std::to_string(g_report.playCalls) + ": " + std::to_string(timeGetTime()) + "\n")
                    .c_str());
        // As the game module does at the end of each frame.
        win32AdvanceFrameClock();
    }
    ++g_report.playCalls;
    paintWhite();
    // With >= the state is written again on each further call, should the host go on calling after
    // the end.
    if (g_config.gameOverAfter > 0 && g_report.playCalls >= g_config.gameOverAfter) {
        g_context->state = g_config.finalState;
        if (g_outcome >= 0 && g_context->shared != nullptr)
            g_context->shared->outcome = g_outcome;
        // As the battle asks for the savegame the player chose on its load page.
        if (!g_loadAtEnd.empty() && g_context->shared != nullptr) {
            SharedRecord& shared = *g_context->shared;
            // Written after the plain outcome, so a savegame to load wins when both variables are
            // set.
            shared.outcome = OUTCOME_LOAD_SAVE;
            // A name too long for the field is cut, and the field is still terminated.
            std::snprintf(shared.saveName, sizeof shared.saveName, "%s", g_loadAtEnd.c_str());
        }
    }
    return 1;
}

// Once the array is full, further messages are answered but no longer recorded, and messageCount
// stays at FAKE_GAME_MAX_MESSAGES.
FAKE_EXPORT int32_t VModule_Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) {
    if (g_report.messageCount < FAKE_GAME_MAX_MESSAGES) {
        // The active flag is read while the message is being handled, which shows whether the host
        // had updated it by then. It counts as 0 when there is no window.
        uint32_t active = g_context && g_context->window ? g_context->window->active : 0;
        g_report.messages[g_report.messageCount++] = {window, message, wParam,
                                                      lParam, active,  g_report.playCalls};
    }
    return 1;
}

// The number of frames is copied at this moment, so a frame played after the end shows as a
// difference between playCalls and playCallsAtDone. The closing line needs the context and its log
// to be still there.
FAKE_EXPORT uint32_t VModule_Done() {
    ++g_report.doneCalls;
    g_report.playCallsAtDone = g_report.playCalls;
    if (ScreenDesc* desc = screen())
        desc->draw.releasePrimarySurface();
    // The session's DirectPlay object is the game's to release once it is done with it.
    if (g_context && g_context->shared && g_context->shared->dplay) {
        g_context->shared->dplay->Release();
        // Cleared so that the shared record does not keep a pointer to an object this module has
        // given up; the null test above then also skips it on a second call.
        g_context->shared->dplay = nullptr;
    }
    char line[64];
    std::snprintf(line, sizeof line, "session ended after %d frames\n", g_report.playCalls);
    logLine(line);
    return 1;
}
