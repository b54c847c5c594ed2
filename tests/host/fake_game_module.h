#pragma once
// A stand-in for zqgame.so that records how the host drives it. The phase test configures it and
// reads its report through two extra exports; a host run configures it through the environment
// (FAKE_GAME_OVER_AFTER=N ends the session after N frames, FAKE_GAME_INIT_FAILS=1 fails the start,
// FAKE_GAME_OUTCOME=N writes the outcome N as the session ends, FAKE_GAME_USE_DPLAY=1 logs the session of
// the DirectPlay object the menu left, FAKE_GAME_SHOW_INPUT=1 logs the host's key state, focus and cursor at the start and at every frame
// where they changed, as "frame F: keys 0xCB=0x80 focused 1 serial 0 cursor 10,20"; FAKE_GAME_SHOW_CLOCK=1
// logs its clock at the start and at every frame, "clock F: T", and moves the frame clock on after
// each frame as the game module does; FAKE_GAME_LOAD_AT_END=NAME asks, as the session ends, to load the
// savegame NAME).
#include "platform/win32/win32.h"

#include <cstdint>

constexpr int FAKE_GAME_MAX_MESSAGES = 64;

struct FakeGameConfig {
    uint32_t initResult = 1;
    int64_t gameOverAfter = 0; // frames after which the session ends; 0 never
    int32_t finalState = 1;    // what the module writes into the state word then
};

struct FakeGameMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    uint32_t activeSeen; // AppWindow::active while the module saw the message
    int32_t playsBefore; // VModule_Play calls made before this message
};

struct FakeGameReport {
    int32_t initCalls;
    int32_t playCalls;
    int32_t doneCalls;
    int32_t stateAtInit;
    int32_t playCallsAtDone;
    int32_t messageCount;
    FakeGameMessage messages[FAKE_GAME_MAX_MESSAGES];
};

extern "C" {
using FakeGameConfigFn = FakeGameConfig* (*)();
using FakeGameReportFn = FakeGameReport* (*)();
}
