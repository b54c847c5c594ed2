// The DirectDraw stand-in as the back-end relies on it: surface size and format, locking, losing
// and presenting.
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/ddraw_testing.h"

#include <gtest/gtest.h>

namespace {

// What the window's presenter was last shown.
struct Shown {
    // Counts presents since SetUp, so a test can tell that none has happened yet from one that
    // showed the same pixels.
    int calls = 0;
    const uint16_t* pixels = nullptr;
    int32_t pitch = 0, width = 0, height = 0;
    uint32_t red = 0, green = 0, blue = 0;
};

// The callback is given no pointer to the test, so the record is global and SetUp clears it
// between tests.
Shown shown;

void recordPresent(HWND, const uint16_t* pixels, int32_t pitch, int32_t width, int32_t height, uint32_t red,
                   uint32_t green, uint32_t blue) {
    // The old count is read before the assignment replaces the record, so it goes on counting
    // while the other fields hold the latest call only.
    shown = {shown.calls + 1, pixels, pitch, width, height, red, green, blue};
}

class DDrawSurface : public ::testing::Test {
  protected:
    // Every test starts with a 320 by 240 window and a DirectDraw object, but with no cooperative
    // level and no surface; each test chooses those itself.
    void SetUp() override {
        ddrawTestReset();
        shown = {};
        window.width = 320;
        window.height = 240;
        ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw, nullptr), DD_OK);
    }

    // Releases the surface if the test made one, then the object, and reads the live counts before
    // the reset. A reference leaked by any test fails here.
    void TearDown() override {
        if (surface != nullptr)
            surface->Release();
        directDraw->Release();
        EXPECT_EQ(ddrawTestCounts().liveObjects, 0);
        EXPECT_EQ(ddrawTestCounts().liveSurfaces, 0);
        ddrawTestReset();
    }

    // Hands back the result instead of asserting, so that tests can also expect a refusal. The
    // flags name the one request field that is filled in, the caps.
    HRESULT createPrimary() {
        DDSurfaceDesc request;
        request.flags = DDSD_CAPS;
        request.caps = DDSCAPS_PRIMARYSURFACE;
        return directDraw->CreateSurface(&request, &surface, nullptr);
    }

    Win32Window window;
    IDirectDraw* directDraw = nullptr;
    IDirectDrawSurface* surface = nullptr;
};

TEST_F(DDrawSurface, WindowedPrimaryHasTheWindowsSizeAndDefaultsTo565) {
    ASSERT_EQ(directDraw->SetCooperativeLevel(&window, DDSCL_NORMAL), DD_OK);
    ASSERT_EQ(createPrimary(), DD_OK);
    DDSurfaceDesc desc;
    ASSERT_EQ(surface->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.width, 320u);
    EXPECT_EQ(desc.height, 240u);
    // 320 pixels of two bytes each, with no padding at the row's end.
    EXPECT_EQ(desc.pitch, 640);
    EXPECT_EQ(desc.pixelFormat.rgbBitCount, 16u);
    EXPECT_EQ(desc.pixelFormat.redBitMask, 0xF800u);
    EXPECT_EQ(desc.pixelFormat.greenBitMask, 0x07E0u);
    EXPECT_EQ(desc.pixelFormat.blueBitMask, 0x001Fu);
}

// The masks put red in the low five bits, the reverse of the default order, and the mode differs
// from the 320 by 240 window. A surface that took its format or its size from the wrong source
// would show it.
TEST_F(DDrawSurface, FullScreenPrimaryHasTheDisplayModesSizeAndTheWindowsFormat) {
    window.displayRedMask = 0x001F;
    window.displayGreenMask = 0x03E0;
    window.displayBlueMask = 0x7C00;
    ASSERT_EQ(directDraw->SetCooperativeLevel(&window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(directDraw->SetDisplayMode(640, 480, 16), DD_OK);
    ASSERT_EQ(createPrimary(), DD_OK);
    DDSurfaceDesc desc;
    ASSERT_EQ(surface->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.width, 640u);
    EXPECT_EQ(desc.height, 480u);
    EXPECT_EQ(desc.pixelFormat.redBitMask, 0x001Fu);
    EXPECT_EQ(desc.pixelFormat.blueBitMask, 0x7C00u);
}

// The order matters, as each refusal depends on the state reached so far: no level set, then a
// normal level without the right to change modes, then an exclusive one where only the depth or
// the size is wrong, and last a primary that already exists.
TEST_F(DDrawSurface, RefusesWhatThisDisplayCannotDo) {
    EXPECT_EQ(createPrimary(), DDERR_NOCOOPERATIVELEVELSET);
    EXPECT_EQ(directDraw->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
              DDERR_INVALIDPARAMS);
    ASSERT_EQ(directDraw->SetCooperativeLevel(&window, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(directDraw->SetDisplayMode(640, 480, 16), DDERR_NOEXCLUSIVEMODE);
    ASSERT_EQ(directDraw->SetCooperativeLevel(&window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_EQ(directDraw->SetDisplayMode(640, 480, 32), DDERR_INVALIDMODE);
    EXPECT_EQ(directDraw->SetDisplayMode(0, 480, 16), DDERR_INVALIDPARAMS);
    ASSERT_EQ(createPrimary(), DD_OK);
    // Not released at the end: a refused call has to leave no surface behind, and the count in
    // TearDown would show one.
    IDirectDrawSurface* second = nullptr;
    DDSurfaceDesc request;
    request.flags = DDSD_CAPS;
    request.caps = DDSCAPS_PRIMARYSURFACE;
    EXPECT_EQ(directDraw->CreateSurface(&request, &second, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
}

TEST_F(DDrawSurface, SecondLockIsBusyAndUnlockNeedsALock) {
    ASSERT_EQ(directDraw->SetCooperativeLevel(&window, DDSCL_NORMAL), DD_OK);
    ASSERT_EQ(createPrimary(), DD_OK);
    DDSurfaceDesc desc;
    EXPECT_EQ(surface->Unlock(nullptr), DDERR_NOTLOCKED);
    ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_NE(desc.surface, nullptr);
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(surface->Unlock(nullptr), DD_OK);
    // Refused calls count too: one lock succeeded and one was busy, one unlock came too early and
    // one succeeded.
    EXPECT_EQ(ddrawTestCounts().locks, 2);
    EXPECT_EQ(ddrawTestCounts().unlocks, 2);
}

// Writing to the locked memory shows nothing; the presenter is called once, by the unlock, with
// the size, pitch and masks of the surface.
TEST_F(DDrawSurface, UnlockShowsTheSurfaceThroughThePresenter) {
    window.present = recordPresent;
    ASSERT_EQ(directDraw->SetCooperativeLevel(&window, DDSCL_NORMAL), DD_OK);
    ASSERT_EQ(createPrimary(), DD_OK);
    DDSurfaceDesc desc;
    ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    // Index 321 is column 1 of row 1, since a pitch of 640 bytes is 320 pixels. It would miss that
    // pixel if the pitch had padding.
    static_cast<uint16_t*>(desc.surface)[321] = 0xBEEF;
    EXPECT_EQ(shown.calls, 0);
    ASSERT_EQ(surface->Unlock(nullptr), DD_OK);
    EXPECT_EQ(shown.calls, 1);
    EXPECT_EQ(shown.width, 320);
    EXPECT_EQ(shown.height, 240);
    EXPECT_EQ(shown.pitch, 640);
    EXPECT_EQ(shown.red, 0xF800u);
    ASSERT_NE(shown.pixels, nullptr);
    EXPECT_EQ(shown.pixels[321], 0xBEEF);
}

// No presenter is set here, so the unlock has nowhere to show the pixels, and they are read back
// without a lock.
TEST_F(DDrawSurface, HeadlessSurfaceKeepsItsPixelsForReading) {
    ASSERT_EQ(directDraw->SetCooperativeLevel(&window, DDSCL_NORMAL), DD_OK);
    ASSERT_EQ(createPrimary(), DD_OK);
    DDSurfaceDesc desc;
    ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    static_cast<uint16_t*>(desc.surface)[5] = 0x1234;
    ASSERT_EQ(surface->Unlock(nullptr), DD_OK);
    int32_t pitch = 0;
    EXPECT_EQ(ddrawTestPixels(surface, &pitch)[5], 0x1234);
    EXPECT_EQ(pitch, 640);
}

TEST_F(DDrawSurface, ModeChangeLosesTheSurfaceUntilRestored) {
    ASSERT_EQ(directDraw->SetCooperativeLevel(&window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(createPrimary(), DD_OK);
    // The surface was made before the mode changed, so it is lost: locking fails until Restore
    // succeeds, after which the same pointer works again.
    ASSERT_EQ(directDraw->SetDisplayMode(640, 480, 16), DD_OK);
    EXPECT_EQ(surface->IsLost(), DDERR_SURFACELOST);
    DDSurfaceDesc desc;
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(surface->Restore(), DD_OK);
    EXPECT_EQ(surface->IsLost(), DD_OK);
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(surface->Unlock(nullptr), DD_OK);
}

TEST_F(DDrawSurface, SurfaceOutlivesItsDirectDrawObject) {
    ASSERT_EQ(directDraw->SetCooperativeLevel(&window, DDSCL_NORMAL), DD_OK);
    ASSERT_EQ(createPrimary(), DD_OK);
    // The surface has to stay usable without the object that made it. The member is then filled
    // with a new object because TearDown releases it without a null check.
    directDraw->Release();
    ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw, nullptr), DD_OK); // for TearDown
    DDSurfaceDesc desc;
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(surface->Unlock(nullptr), DD_OK);
}

} // namespace
