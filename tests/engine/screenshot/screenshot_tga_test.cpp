/*
 * Checks saveScreenshotTga with both of its ends replaced: the screen is a surface in memory and
 * the output is a stream that records each write. The function writes an 18-byte header, then the
 * rows from the bottom up as blue, green and red bytes. It locks the surface when no pixels are
 * available yet, and gives back only a lock it took itself. The lock callbacks reach their surface
 * through ScreenFixture::current, so a test may have just one fixture alive at a time.
 */
#include "draw/screen_desc.h"
#include "engine/file/file_stream.h"
#include "engine/file/stream.h"
#include "engine/screenshot/screenshot.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A stream that keeps what is written, piece by piece, and refuses writes past a byte budget.
class RecordingStream final : public Stream {
  public:
    uint32_t isOpen() const override { return 1; }
    uint32_t open(const char*, uint32_t) override { return 0; }
    void close() override {}
    int32_t read(void*, uint32_t) override { return 0; }
    // The piece is noted before the budget is checked, so a refused write still appears in pieces.
    // It adds nothing to bytes and returns 0, never a partial count.
    int32_t write(const void* data, uint32_t count) override {
        pieces.push_back(count);
        if (bytes.size() + count > budget)
            return 0;
        const auto* at = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), at, at + count);
        return static_cast<int32_t>(count);
    }
    int32_t flush() override { return 0; }
    int32_t seek(int32_t, uint32_t) override { return -1; }
    int32_t tell() const override { return static_cast<int32_t>(bytes.size()); }
    int32_t size() const override { return static_cast<int32_t>(bytes.size()); }
    const FileSystem& fileSystem() const override { return win32FileSystem; }

    std::vector<uint8_t> bytes;
    std::vector<uint32_t> pieces;
    size_t budget = SIZE_MAX;
};

// A screen descriptor over a surface in memory, 5-6-5 unless a test changes the masks; the lock
// slot hands out that surface and counts the locks.
struct ScreenFixture {
    // The callbacks below capture nothing, so this pointer is how they find the fixture.
    static inline ScreenFixture* current = nullptr;

    // Padding is in bytes, as is the pitch, while pixels holds 16-bit units. A width of 3 with
    // padding 4 gives a pitch of 10, or 5 units per row.
    ScreenFixture(int32_t width, int32_t height, int32_t padding = 0)
        : screen(std::make_unique<ScreenDesc>()), pitch(width * 2 + padding) {
        pixels.assign(static_cast<size_t>(pitch / 2) * height, 0);
        screen->width = width;
        screen->height = height;
        setMasks(0xF800, 0x07E0, 0x001F, 0, 5, 11);
        screen->draw.lockPrimarySurface = [] {
            // Counted before the refusal, so locks tells how often a lock was tried, not how often
            // it succeeded.
            current->locks++;
            if (current->refuseLock)
                return 0;
            current->screen->surfacePixels = current->pixels.data();
            current->screen->lockedPitch = current->pitch;
            return 1;
        };
        screen->draw.unlockPrimarySurface = [] {
            current->unlocks++;
            current->screen->surfacePixels = nullptr;
        };
        current = this;
    }
    ~ScreenFixture() { current = nullptr; }

    // Both entries of a mask pair get the same value. With the values used here, a shift moves its
    // channel left to the top of a 16-bit word, whose high byte is the output: green 0x07E0
    // shifted by 5 is 0xFC00, giving 252.
    void setMasks(uint16_t red, uint16_t green, uint16_t blue, uint16_t redShift, uint16_t greenShift,
                  uint16_t blueShift) {
        screen->redMask[0] = screen->redMask[1] = red;
        screen->greenMask[0] = screen->greenMask[1] = green;
        screen->blueMask[0] = screen->blueMask[1] = blue;
        screen->redShift = redShift;
        screen->greenShift = greenShift;
        screen->blueShift = blueShift;
    }
    uint16_t& at(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * (pitch / 2) + x]; }

    std::unique_ptr<ScreenDesc> screen;
    int32_t pitch;
    std::vector<uint16_t> pixels;
    int locks = 0;
    int unlocks = 0;
    bool refuseLock = false;
};

// The pixel data is 640 * 480 * 3 = 921600 bytes. In the header, 0x80 0x02 is 640 and 0xE0 0x01 is
// 480, low byte first, followed by 24 bits per pixel.
TEST(ScreenshotTga, FullScreenGivesHeaderAndThreeBytesPerPixel) {
    ScreenFixture fixture(640, 480);
    RecordingStream out;
    ASSERT_TRUE(saveScreenshotTga(*fixture.screen, out));
    ASSERT_EQ(out.bytes.size(), 18u + 921600u);
    const std::vector<uint8_t> header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x02, 0xE0, 0x01, 24, 0};
    EXPECT_EQ(std::vector<uint8_t>(out.bytes.begin(), out.bytes.begin() + 18), header);
    // The header in six pieces, then one write per row.
    ASSERT_EQ(out.pieces.size(), 6u + 480u);
    EXPECT_EQ(std::vector<uint32_t>(out.pieces.begin(), out.pieces.begin() + 6),
              (std::vector<uint32_t>{2, 2, 8, 2, 2, 2}));
    EXPECT_EQ(out.pieces[6], 1920u);
    EXPECT_EQ(fixture.locks, 1);
    EXPECT_EQ(fixture.unlocks, 1);
}

TEST(ScreenshotTga, BottomRowComesFirstAsBlueGreenRed) {
    ScreenFixture fixture(3, 2, 4); // rows padded past the pixels
    fixture.at(0, 1) = 0xFFFF;      // white, lower left
    fixture.at(1, 1) = 0xF800;      // red
    fixture.at(2, 1) = 0x001F;      // blue
    fixture.at(0, 0) = 0x07E0;      // green, upper left
    RecordingStream out;
    ASSERT_TRUE(saveScreenshotTga(*fixture.screen, out));
    // Two rows of three pixels give 18 bytes, so the 4 padding bytes of a surface row must not
    // reach the file.
    const std::vector<uint8_t> pixels(out.bytes.begin() + 18, out.bytes.end());
    const std::vector<uint8_t> expected = {
        248, 252, 248, 0, 0, 248, 248, 0, 0, // bottom row: white keeps the display's precision
        0,   252, 0,   0, 0, 0,   0,   0, 0, // top row
    };
    EXPECT_EQ(pixels, expected);
}

TEST(ScreenshotTga, ChannelsComeFromTheDisplayMasks) {
    // 5-5-5 with red and blue swapped: blue in the top bits.
    ScreenFixture fixture(1, 1);
    fixture.setMasks(0x001F, 0x03E0, 0x7C00, 11, 6, 1);
    // Red 0x0010 shifted by 11 is 0x8000, giving 128. Blue 0x7C00 shifted by 1 is 0xF800, giving
    // 248.
    fixture.at(0, 0) = 0x7C00 | 0x0010; // full blue, half red
    RecordingStream out;
    ASSERT_TRUE(saveScreenshotTga(*fixture.screen, out));
    EXPECT_EQ(std::vector<uint8_t>(out.bytes.begin() + 18, out.bytes.end()),
              (std::vector<uint8_t>{248, 0, 128}));
}

TEST(ScreenshotTga, SurfaceLockedAlreadyIsReadAndLeftLocked) {
    ScreenFixture fixture(2, 2);
    fixture.at(1, 1) = 0xFFFF;
    // A non-null surfacePixels means the surface is locked already, so the pointer must still be
    // there afterwards for whoever holds that lock.
    fixture.screen->surfacePixels = fixture.pixels.data();
    fixture.screen->lockedPitch = fixture.pitch;
    RecordingStream out;
    ASSERT_TRUE(saveScreenshotTga(*fixture.screen, out));
    EXPECT_EQ(fixture.locks, 0);
    EXPECT_EQ(fixture.unlocks, 0);
    EXPECT_EQ(fixture.screen->surfacePixels, fixture.pixels.data());
    // The bottom row is written first, so the second pixel in the file is the white one at (1, 1).
    EXPECT_EQ(out.bytes[18 + 3], 248);
}

// The header is already in the stream when the lock is refused, so a caller can be left with an
// 18-byte file. No unlock may follow a lock that was not granted.
TEST(ScreenshotTga, RefusedLockLeavesTheHeaderOnlyAndReportsFailure) {
    ScreenFixture fixture(4, 4);
    fixture.refuseLock = true;
    RecordingStream out;
    EXPECT_FALSE(saveScreenshotTga(*fixture.screen, out));
    EXPECT_EQ(out.bytes.size(), 18u);
    EXPECT_EQ(fixture.unlocks, 0);
}

TEST(ScreenshotTga, FailedWriteIsReportedAndTheSurfaceUnlocked) {
    // With 5 bytes the third header piece fails, as 2 + 2 + 8 is over the budget. With 33 the
    // header and the first 12-byte row fit and the second row fails, while the surface is in use.
    for (size_t budget : {size_t{5}, size_t{18 + 12 + 3}}) {
        ScreenFixture fixture(4, 4);
        RecordingStream out;
        out.budget = budget;
        EXPECT_FALSE(saveScreenshotTga(*fixture.screen, out)) << "budget " << budget;
        EXPECT_EQ(fixture.locks, fixture.unlocks) << "budget " << budget;
    }
}

TEST(ScreenshotTga, ScreenWiderThanTheOldRowBufferIsWrittenWhole) {
    ScreenFixture fixture(1280, 2);
    fixture.at(1279, 1) = 0xFFFF;
    RecordingStream out;
    ASSERT_TRUE(saveScreenshotTga(*fixture.screen, out));
    ASSERT_EQ(out.bytes.size(), 18u + 3u * 1280u * 2u);
    // The last pixel of the bottom row is white, and the byte after it belongs to the black top
    // row, so a cut or overlapping row would show here.
    EXPECT_EQ(out.bytes[18 + 3 * 1279], 248);
    EXPECT_EQ(out.bytes[18 + 3 * 1280], 0);
}

} // namespace
