/*
 * Holds the one DInputTestState that the DirectInput objects consult and count in, with the
 * functions tests use to change it.
 */
#include "platform/dinput/dinput_local.h"

DInputTestState dinputTestState;

void dinputTestReset() {
    for (HRESULT& failure : dinputTestState.failures)
        failure = DI_OK;
    // The live counts and lostSerial are left alone, since living devices still depend on them.
    dinputTestState.counts.acquires = 0;
    dinputTestState.counts.stateReads = 0;
}

DInputTestCounts dinputTestCounts() {
    return dinputTestState.counts;
}

void dinputTestFail(DInputCall call, HRESULT result) {
    dinputTestState.failures[static_cast<int>(call)] = result;
}

void dinputTestLoseInput() {
    ++dinputTestState.lostSerial;
}
