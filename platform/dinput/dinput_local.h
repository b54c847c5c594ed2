#pragma once
// Internal state of the DirectInput stand-in shared by the objects and the test hooks.
#include "platform/dinput/dinput_testing.h"

struct DInputTestState {
    HRESULT failures[6] = {}; // by DInputCall; DI_OK: no failure
    uint32_t lostSerial = 0;  // advanced by dinputTestLoseInput
    DInputTestCounts counts;
};

extern DInputTestState dinputTestState;

// The injected result of a call, DI_OK when none.
inline HRESULT dinputInjected(DInputCall call) {
    return dinputTestState.failures[static_cast<int>(call)];
}
