// Opening and closing DirectDraw, video modes, and the lock of the primary surface.
#include "tests/draw/draw_fixture.h"

namespace {

// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns one.
DDSurfaceDesc describe(IDirectDrawSurface* surface) {
    DDSurfaceDesc surfaceDesc;
    EXPECT_EQ(surface->GetSurfaceDesc(&surfaceDesc), DD_OK);
    return surfaceDesc;
}

using DirectDrawState = DrawTest;

// The second round opens again without closing. A live count that is still 1 shows that the first
// object was released.
TEST_F(DirectDrawState, OpenStoresWindowAndModeWithoutSurface) {
    for (int32_t fullscreen : {0, 1}) {
        EXPECT_EQ(desc->draw.openDirectDraw(&window, fullscreen), 1);
        EXPECT_NE(desc->directDraw, nullptr);
        EXPECT_EQ(desc->window, &window);
        EXPECT_EQ(desc->fullscreen, fullscreen);
        EXPECT_EQ(desc->primarySurface, nullptr);
        EXPECT_EQ(ddrawTestCounts().liveObjects, 1);
    }
}

TEST_F(DirectDrawState, OpenFailsWhenDirectDrawCannotBeCreated) {
    ddrawTestFailCreate(true);
    EXPECT_EQ(desc->draw.openDirectDraw(&window, 0), 0);
    EXPECT_EQ(desc->directDraw, nullptr);
}

// A failed open can leave an object behind, so closeDirectDraw has to be called after a failure as
// well; here it brings the live count back to 0.
TEST_F(DirectDrawState, RefusedCooperativeLevelFailsOpenButKeepsTheObjectForClose) {
    ddrawTestFailCooperativeLevel(true);
    EXPECT_EQ(desc->draw.openDirectDraw(&window, 0), 0);
    EXPECT_NE(desc->directDraw, nullptr);
    desc->draw.closeDirectDraw();
    EXPECT_EQ(desc->directDraw, nullptr);
    EXPECT_EQ(ddrawTestCounts().liveObjects, 0);
}

// The first open was full-screen and the second is windowed. The single restore shows that the old
// state decides the cleanup, before the new flag is stored.
TEST_F(DirectDrawState, OpenAgainClosesWhatWasOpen) {
    openScreen(640, 480, 1);
    EXPECT_EQ(desc->draw.openDirectDraw(&window, 0), 1);
    EXPECT_EQ(desc->primarySurface, nullptr);
    EXPECT_EQ(ddrawTestCounts().liveObjects, 1);
    EXPECT_EQ(ddrawTestCounts().liveSurfaces, 0);
    EXPECT_EQ(ddrawTestCounts().restoreDisplayModes, 1);
}

// A windowed primary takes its size from the window, so setVideoMode has to size the window for
// the surface to measure 640 by 400.
TEST_F(DirectDrawState, WindowedModeSizesTheWindowAndTheSurfaceFollowsIt) {
    openScreen(640, 400);
    EXPECT_EQ(window.width, 640);
    EXPECT_EQ(window.height, 400);
    const DDSurfaceDesc surface = describe(desc->primarySurface);
    EXPECT_EQ(surface.width, 640u);
    EXPECT_EQ(surface.height, 400u);
}

TEST_F(DirectDrawState, FullScreenModeSetsTheDisplayModeAndSizesTheWindow) {
    openScreen(800, 600, 1);
    EXPECT_EQ(window.width, 800);
    EXPECT_EQ(window.height, 600);
    const DDSurfaceDesc surface = describe(desc->primarySurface);
    EXPECT_EQ(surface.width, 800u);
    EXPECT_EQ(surface.height, 600u);
}

// DirectDraw refuses a second primary surface, so the old one has to be released before the new
// one is made.
TEST_F(DirectDrawState, ModeAgainReplacesThePrimarySurface) {
    openScreen(800, 600);
    ASSERT_EQ(desc->draw.setVideoMode(640, 480), 1);
    EXPECT_EQ(ddrawTestCounts().liveSurfaces, 1);
    EXPECT_EQ(describe(desc->primarySurface).width, 640u);
}

// Each step starts from a working 640 by 480 screen and then fails the change to 800 by 600. The
// old surface is not kept: after a failure there is none, and a caller has to set a mode again
// before drawing.
TEST_F(DirectDrawState, ModeFailsWhenDirectDrawRefusesAStep) {
    const struct {
        const char* step;
        void (*fail)(bool);
        int32_t fullscreen;
    } steps[] = {{"display mode", ddrawTestFailDisplayMode, 1},
                 {"surface", ddrawTestFailCreateSurface, 0},
                 {"surface full-screen", ddrawTestFailCreateSurface, 1}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        openScreen(640, 480, step.fullscreen);
        step.fail(true);
        EXPECT_EQ(desc->draw.setVideoMode(800, 600), 0);
        EXPECT_EQ(desc->primarySurface, nullptr);
        EXPECT_EQ(ddrawTestCounts().liveSurfaces, 0);
        // Switched off again so that the next step's openScreen can succeed.
        step.fail(false);
    }
}

TEST_F(DirectDrawState, ModeFailsBeforeDirectDrawIsOpen) {
    EXPECT_EQ(desc->draw.setVideoMode(640, 480), 0);
    EXPECT_EQ(desc->primarySurface, nullptr);
}

TEST_F(DirectDrawState, CloseRestoresTheDisplayModeOnlyWhenFullScreen) {
    for (int32_t fullscreen : {0, 1}) {
        // Starts the counts afresh, so that the restores of one round do not add to the next.
        ddrawTestReset();
        openScreen(640, 480, fullscreen);
        desc->draw.closeDirectDraw();
        EXPECT_EQ(desc->directDraw, nullptr);
        EXPECT_EQ(desc->primarySurface, nullptr);
        EXPECT_EQ(ddrawTestCounts().liveObjects, 0);
        EXPECT_EQ(ddrawTestCounts().liveSurfaces, 0);
        // The flag doubles as the expected count: 0 restores when windowed, 1 when full-screen.
        EXPECT_EQ(ddrawTestCounts().restoreDisplayModes, fullscreen);
    }
}

// Differs from closeDirectDraw in one point: although the screen was full-screen, the restore
// count stays 0.
TEST_F(DirectDrawState, DropReleasesEverythingWithoutRestoringTheDisplayMode) {
    openScreen(640, 480, 1);
    desc->draw.dropDirectDraw();
    EXPECT_EQ(desc->directDraw, nullptr);
    EXPECT_EQ(desc->primarySurface, nullptr);
    EXPECT_EQ(ddrawTestCounts().liveObjects, 0);
    EXPECT_EQ(ddrawTestCounts().liveSurfaces, 0);
    EXPECT_EQ(ddrawTestCounts().restoreDisplayModes, 0);
}

// The DirectDraw object stays open, so a new mode could be set without opening again. A second
// release is allowed and does nothing.
TEST_F(DirectDrawState, ReleaseDropsOnlyTheSurface) {
    openScreen(640, 480);
    desc->draw.releasePrimarySurface();
    EXPECT_EQ(desc->primarySurface, nullptr);
    EXPECT_NE(desc->directDraw, nullptr);
    EXPECT_EQ(ddrawTestCounts().liveSurfaces, 0);
    desc->draw.releasePrimarySurface(); // nothing left to release
    EXPECT_EQ(desc->primarySurface, nullptr);
}

// The mapped pointer would dangle once the surface is gone, so the release unlocks first and
// clears surfacePixels.
TEST_F(DirectDrawState, ReleaseWhileLockedEndsTheLockFirst) {
    openScreen(640, 480);
    ASSERT_EQ(desc->draw.lockPrimarySurface(), 1);
    desc->draw.releasePrimarySurface();
    EXPECT_EQ(desc->surfacePixels, nullptr);
    EXPECT_EQ(ddrawTestCounts().unlocks, 1);
}

using SurfaceLock = DrawTest;

TEST_F(SurfaceLock, LockGivesMemoryAndPitchAndUnlockTakesThemBack) {
    // Padding makes the pitch 1280 + 64 = 1344 bytes, so code that takes the width times two for
    // the pitch fails here. It is set before the surface is made.
    ddrawTestSetPitchPadding(64);
    openScreen(640, 480);
    ASSERT_EQ(desc->draw.lockPrimarySurface(), 1);
    int32_t pitch = 0;
    EXPECT_EQ(desc->surfacePixels, ddrawTestPixels(desc->primarySurface, &pitch));
    EXPECT_EQ(desc->lockedPitch, 640 * 2 + 64);
    EXPECT_EQ(pitch, desc->lockedPitch);
    desc->draw.unlockPrimarySurface();
    EXPECT_EQ(desc->surfacePixels, nullptr);
    EXPECT_EQ(ddrawTestCounts().locks, 1);
    EXPECT_EQ(ddrawTestCounts().unlocks, 1);
}

// Two states have no surface: before DirectDraw is open, and after it is open but before a video
// mode is set. Both return 0 and leave the pointer null.
TEST_F(SurfaceLock, LockWithoutSurfaceFails) {
    EXPECT_EQ(desc->draw.lockPrimarySurface(), 0);
    ASSERT_EQ(desc->draw.openDirectDraw(&window, 0), 1);
    EXPECT_EQ(desc->draw.lockPrimarySurface(), 0);
    EXPECT_EQ(desc->surfacePixels, nullptr);
}

// Each row gives the number of busy answers, the expected result and the lock calls made. Three
// busy answers need a fourth call that succeeds. LOCK_ATTEMPTS - 1 busy answers still succeed on
// the last call, one more fails, and a larger number costs no further calls.
TEST_F(SurfaceLock, BusySurfaceIsRetriedUpToABound) {
    const struct {
        int busy;
        int32_t result;
        int locks;
    } cases[] = {{1, 1, 2},
                 {3, 1, 4},
                 {LOCK_ATTEMPTS - 1, 1, LOCK_ATTEMPTS},
                 {LOCK_ATTEMPTS, 0, LOCK_ATTEMPTS},
                 {LOCK_ATTEMPTS * 3, 0, LOCK_ATTEMPTS}};
    openScreen(640, 480);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.busy);
        // Clears the counts between cases; the surface opened before the loop stays in use.
        ddrawTestReset();
        ddrawTestSetBusyLocks(c.busy);
        EXPECT_EQ(desc->draw.lockPrimarySurface(), c.result);
        EXPECT_EQ(ddrawTestCounts().locks, c.locks);
        EXPECT_EQ(desc->surfacePixels != nullptr, c.result == 1);
        // Runs after failed locks too, and frees the surface for the next case after a successful
        // one.
        desc->draw.unlockPrimarySurface();
    }
}

TEST_F(SurfaceLock, LostSurfaceIsRestoredAndLocked) {
    openScreen(640, 480);
    ddrawTestLoseSurfaces();
    EXPECT_EQ(desc->draw.lockPrimarySurface(), 1);
    EXPECT_NE(desc->surfacePixels, nullptr);
    EXPECT_EQ(ddrawTestCounts().restores, 1);
    // The first call reports the loss, and the second succeeds after the restore.
    EXPECT_EQ(ddrawTestCounts().locks, 2);
}

TEST_F(SurfaceLock, LostSurfaceThatCannotBeRestoredFailsTheLock) {
    openScreen(640, 480);
    ddrawTestLoseSurfaces();
    ddrawTestFailRestore(true);
    EXPECT_EQ(desc->draw.lockPrimarySurface(), 0);
    EXPECT_EQ(desc->surfacePixels, nullptr);
    // One failed restore ends the attempt; it is not repeated up to the bound that applies to a
    // busy surface.
    EXPECT_EQ(ddrawTestCounts().restores, 1);
}

TEST_F(SurfaceLock, BusyThenLostIsWaitedForAndRestored) {
    openScreen(640, 480);
    ddrawTestLoseSurfaces();
    EXPECT_EQ(desc->primarySurface->Restore(), DD_OK);
    ddrawTestReset();
    ddrawTestSetBusyLocks(2);
    EXPECT_EQ(desc->draw.lockPrimarySurface(), 1);
    EXPECT_EQ(ddrawTestCounts().locks, 3);
}

} // namespace
