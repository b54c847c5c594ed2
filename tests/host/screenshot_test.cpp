/*
 * Checks that 16-bit pixels end up in a PNG file with the right colours, size and rows, and that
 * bad input is refused. writePng16 is tested on plain arrays, writeScreenshot on a ScreenDesc
 * whose lock and unlock slots are replaced by fakes. The fakes hand out a small surface and count
 * their calls, so the tests can tell whether each successful lock was followed by its unlock. The
 * files written are read back with readPng.
 */
#include "host/screenshot.h"

#include "draw/screen_desc.h"
#include "tests/host/png_reader.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {
constexpr PixelFormat16 RGB565{0xF800, 0x07E0, 0x001F};

// A surface the fake lock slot hands out, and what the slots were asked.
struct FakeSurface {
    std::vector<uint16_t> pixels;
    int32_t pitchBytes = 0;
    bool lockFails = false;
    int locks = 0;
    int unlocks = 0;
};
// The fake slots take no arguments, so they find the surface and the screen of the running test
// through these two pointers. SetUp sets them and TearDown clears them.
FakeSurface* g_surface = nullptr;
ScreenDesc* g_screen = nullptr;

int32_t fakeLock() {
    // Counted before the failure is decided, so a refused lock shows up as an attempt too.
    ++g_surface->locks;
    if (g_surface->lockFails)
        return 0;
    // The pixel address and the pitch become known to the screen only by locking.
    g_screen->surfacePixels = g_surface->pixels.data();
    g_screen->lockedPitch = g_surface->pitchBytes;
    return 1;
}

void fakeUnlock() {
    ++g_surface->unlocks;
    // Clearing the address lets a test see that the surface was given back.
    g_screen->surfacePixels = nullptr;
}

class ScreenshotOfSurface : public ::testing::Test {
  protected:
    void SetUp() override {
        screen = std::make_unique<ScreenDesc>();
        screen->width = 4;
        screen->height = 3;
        // A 5-5-5 display whose rows are padded to 6 pixels.
        screen->redMask[0] = 0x7C00;
        screen->greenMask[0] = 0x03E0;
        screen->blueMask[0] = 0x001F;
        // 6 pixels of 2 bytes make 12 bytes a row, of which the 4 pixels of the mode use 8. The
        // index of a pixel therefore counts 6 a row: (2, 1) is 6 * 1 + 2 = 8.
        surface.pitchBytes = 12;
        surface.pixels.assign(6 * 3, 0x7FFF);
        surface.pixels[6 * 1 + 2] = 0x7C00; // red at (2, 1)
        screen->draw.lockPrimarySurface = fakeLock;
        screen->draw.unlockPrimarySurface = fakeUnlock;
        g_surface = &surface;
        g_screen = screen.get();
    }
    void TearDown() override {
        g_surface = nullptr;
        g_screen = nullptr;
    }

    TempFolder folder;
    FakeSurface surface;
    std::unique_ptr<ScreenDesc> screen;
};
} // namespace

TEST(Screenshot, PngHoldsTheConvertedPixelsRowByRow) {
    TempFolder folder;
    // 3 x 2 pixels in rows of 4 (the fourth is padding that must not show).
    const uint16_t pixels[8] = {0xFFFF, 0xF800, 0x07E0, 0x1234, 0x001F, 0x0000, 0x0821, 0x1234};
    std::string error;
    // The pitch is in bytes: 4 pixels of 2 bytes make 8, while only 3 pixels a row are written.
    ASSERT_TRUE(writePng16(folder.file("a.png"), pixels, 8, 3, 2, RGB565, error)) << error;
    RgbImage image;
    ASSERT_TRUE(readPng(folder.file("a.png"), image));
    ASSERT_EQ(image.width, 3u);
    ASSERT_EQ(image.height, 2u);
    EXPECT_EQ(image.pixel(0, 0), 0xF8FCF8u);
    EXPECT_EQ(image.pixel(1, 0), 0xF80000u);
    EXPECT_EQ(image.pixel(2, 0), 0x00FC00u);
    EXPECT_EQ(image.pixel(0, 1), 0x0000F8u);
    EXPECT_EQ(image.pixel(1, 1), 0x000000u);
    // 0x0821 has the value 1 in each channel, which becomes 8, 4 and 8.
    EXPECT_EQ(image.pixel(2, 1), 0x080408u);
}

TEST(Screenshot, ImpossiblePicturesAreRefusedWithoutAFile) {
    TempFolder folder;
    const uint16_t pixels[4] = {};
    struct Case {
        const uint16_t* pixels;
        int32_t pitch, width, height;
    };
    // In order: no pixels, a pitch of 2 bytes where 2 pixels need 4, no width, and a negative
    // height.
    const Case cases[] = {{nullptr, 4, 2, 2}, {pixels, 2, 2, 2}, {pixels, 4, 0, 2}, {pixels, 4, 2, -1}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(writePng16(folder.file("b.png"), c.pixels, c.pitch, c.width, c.height, RGB565, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(std::filesystem::exists(folder.file("b.png")));
    }
}

TEST(Screenshot, UnwritablePathFailsWithAReason) {
    TempFolder folder;
    const uint16_t pixels[4] = {};
    std::string error;
    // The parent folder does not exist and is not created; the reason has to name the file.
    EXPECT_FALSE(writePng16(folder.file("no/such/folder/c.png"), pixels, 4, 2, 2, RGB565, error));
    EXPECT_NE(error.find("c.png"), std::string::npos) << error;
}

TEST_F(ScreenshotOfSurface, LocksWritesInTheScreenFormatAndUnlocks) {
    std::string error;
    ASSERT_TRUE(writeScreenshot(*screen, 4, 3, folder.file("s.png"), error)) << error;
    EXPECT_EQ(surface.locks, 1);
    EXPECT_EQ(surface.unlocks, 1);
    EXPECT_EQ(screen->surfacePixels, nullptr);
    RgbImage image;
    ASSERT_TRUE(readPng(folder.file("s.png"), image));
    EXPECT_EQ(image.width, 4u);
    EXPECT_EQ(image.height, 3u);
    EXPECT_EQ(image.pixel(0, 0), 0xF8F8F8u); // 5-5-5 white, not read as 5-6-5
    EXPECT_EQ(image.pixel(2, 1), 0xF80000u);
    EXPECT_EQ(image.pixel(3, 2), 0xF8F8F8u);
}

TEST_F(ScreenshotOfSurface, SmallerModeWritesOnlyTheTopLeftPart) {
    std::string error;
    ASSERT_TRUE(writeScreenshot(*screen, 3, 2, folder.file("s.png"), error)) << error;
    RgbImage image;
    ASSERT_TRUE(readPng(folder.file("s.png"), image));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    // The red pixel is now the bottom right corner. It is found there only if rows are still
    // stepped by the surface's pitch and not by the smaller width.
    EXPECT_EQ(image.pixel(2, 1), 0xF80000u);
}

TEST_F(ScreenshotOfSurface, FailedLockWritesNothingAndDoesNotUnlock) {
    surface.lockFails = true;
    std::string error;
    EXPECT_FALSE(writeScreenshot(*screen, 4, 3, folder.file("s.png"), error));
    EXPECT_EQ(surface.locks, 1);
    // A lock that failed holds nothing, so an unlock would have no partner.
    EXPECT_EQ(surface.unlocks, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.file("s.png")));
}

TEST_F(ScreenshotOfSurface, FailedWriteStillUnlocks) {
    std::string error;
    // Here the lock succeeds and only the file cannot be written, so the error path has to unlock
    // as well.
    EXPECT_FALSE(writeScreenshot(*screen, 4, 3, folder.file("missing/s.png"), error));
    EXPECT_EQ(surface.locks, 1);
    EXPECT_EQ(surface.unlocks, 1);
}

TEST_F(ScreenshotOfSurface, SizeBeyondTheBuffersIsRefusedBeforeLocking) {
    std::string error;
    // 5 is wider than the screen's 4 pixels and a height of 0 is empty. Both can be judged from
    // the arguments and the screen, so the surface is not touched.
    EXPECT_FALSE(writeScreenshot(*screen, 5, 3, folder.file("s.png"), error));
    EXPECT_FALSE(writeScreenshot(*screen, 4, 0, folder.file("s.png"), error));
    EXPECT_EQ(surface.locks, 0);
}

TEST_F(ScreenshotOfSurface, PitchNarrowerThanTheModeIsRefused) {
    surface.pitchBytes = 6; // the back-end claims 3 pixels a row for a 4-pixel mode
    std::string error;
    EXPECT_FALSE(writeScreenshot(*screen, 4, 3, folder.file("s.png"), error));
    // 4 pixels need 8 bytes but the pitch is 6. That is known only once the surface is locked, so
    // this refusal comes after the lock and must still release it.
    EXPECT_EQ(surface.unlocks, 1);
}
