#pragma once
// Test hooks of this binary's copy of the DirectDraw stand-in: injected failures and call counts.
// Production code never calls them.
#include "platform/ddraw/ddraw.h"

// Calls and objects seen since the last ddrawTestReset.
struct DDrawTestCounts {
    int locks = 0;   // Lock calls, failed ones included
    int unlocks = 0; // Unlock calls, failed ones included
    int restores = 0;
    int restoreDisplayModes = 0;
    int verticalBlankWaits = 0; // WaitForVerticalBlank calls that succeeded
    int liveObjects = 0;        // DirectDraw objects not yet released (not reset)
    int liveSurfaces = 0;       // surfaces not yet released (not reset)
};

// Clears every injected failure and the call counts.
void ddrawTestReset();
DDrawTestCounts ddrawTestCounts();
// The next count Lock calls answer DDERR_WASSTILLDRAWING.
void ddrawTestSetBusyLocks(int count);
// Every surface alive now becomes lost.
void ddrawTestLoseSurfaces();
void ddrawTestFailRestore(bool fail);
void ddrawTestFailCreate(bool fail);
void ddrawTestFailCooperativeLevel(bool fail);
void ddrawTestFailDisplayMode(bool fail);
void ddrawTestFailCreateSurface(bool fail);
// Extra bytes at the end of every row of surfaces created later (their pitch grows by that much).
void ddrawTestSetPitchPadding(int32_t bytes);
// The memory of a surface, locked or not, for reading what was presented.
const uint16_t* ddrawTestPixels(IDirectDrawSurface* surface, int32_t* pitchBytes);
