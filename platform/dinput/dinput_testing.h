#pragma once
// Test hooks of this binary's copy of the DirectInput stand-in: injected failures, lost input and
// object counts. Production code never calls them. (A host reaches another binary's copy through
// its KeyboardHost record instead: no keyboard record, no focus, a new focus serial.)
#include "platform/dinput/dinput.h"

// The calls a test can make fail.
enum class DInputCall {
    CREATE,
    CREATE_DEVICE,
    SET_DATA_FORMAT,
    SET_COOPERATIVE_LEVEL,
    ACQUIRE,
    GET_DEVICE_STATE,
};

struct DInputTestCounts {
    int acquires = 0;       // Acquire calls, failed ones included
    int stateReads = 0;     // GetDeviceState calls, failed ones included
    int liveInterfaces = 0; // DirectInput objects not yet released (not reset)
    int liveDevices = 0;    // devices not yet released (not reset)
};

// Clears every injected failure and the call counts.
void dinputTestReset();
DInputTestCounts dinputTestCounts();
// Every later call of that kind answers result (DI_OK removes the failure).
void dinputTestFail(DInputCall call, HRESULT result);
// Every device acquired now loses its input, as when another program takes the keyboard.
void dinputTestLoseInput();
