#include "menu/menu_host.h"
#include "menu/widgets/jpeg_picture.h"
#include "tests/menu/widgets/widget_fixture.h"
#include "tools/jpeg/jpeg_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr uint32_t RED = 0xE02010;
constexpr uint32_t GREEN = 0x10D030;
constexpr uint32_t BLUE = 0x2040E0;

struct Rgb {
    int r, g, b;
};

// A picture whose colour at (x, y) is `at(x, y)` (0xRRGGBB).
template <typename Colour> Bytes jpegOf(int32_t width, int32_t height, Colour at) {
    JpegWriterPicture picture;
    picture.width = static_cast<uint32_t>(width);
    picture.height = static_cast<uint32_t>(height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t rgb = at(x, y);
            picture.pixels.push_back(static_cast<uint8_t>(rgb >> 16));
            picture.pixels.push_back(static_cast<uint8_t>(rgb >> 8));
            picture.pixels.push_back(static_cast<uint8_t>(rgb));
        }
    }
    Bytes out;
    EXPECT_TRUE(writeJpeg(picture, JpegWriterOptions{}, out));
    return out;
}

Bytes solid(uint32_t rgb) {
    return jpegOf(64, 48, [rgb](int32_t, int32_t) { return rgb; });
}

class JpegPictureTest : public WidgetTest {
  protected:
    // A display pixel back in 8-bit channels, through the screen's masks.
    Rgb channels(uint16_t pixel) const {
        const auto channel = [](uint16_t value, uint16_t mask) {
            int shift = 0;
            while (((mask >> shift) & 1) == 0)
                ++shift;
            const int bits = __builtin_popcount(mask);
            const int v = (value & mask) >> shift;
            return (v << (8 - bits)) | (v >> (2 * bits - 8));
        };
        return {channel(pixel, screen_->redMask[0]), channel(pixel, screen_->greenMask[0]),
                channel(pixel, screen_->blueMask[0])};
    }
    // The colour shown at (x, y) is within JPEG's and the display's error of rgb.
    void expectNear(int32_t x, int32_t y, uint32_t rgb) const {
        const Rgb shown = channels(pixel(x, y));
        const Rgb wanted = {static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                            static_cast<int>(rgb & 0xFF)};
        EXPECT_NEAR(shown.r, wanted.r, 14) << x << "," << y;
        EXPECT_NEAR(shown.g, wanted.g, 14) << x << "," << y;
        EXPECT_NEAR(shown.b, wanted.b, 14) << x << "," << y;
    }
    // Activates and draws the picture on a cleared screen; the colour at the middle of the picture's
    // 64 x 48 corner, 0 when nothing was drawn.
    uint16_t shown(JpegPicture& picture) {
        clearScreen();
        picture.activate();
        picture.draw();
        return pixel(32, 24);
    }
};

TEST_F(JpegPictureTest, PicturesAreCountedUpToTheFirstMissingNumber) {
    data("mainbk000.jpg", solid(RED));
    data("mainbk001.jpg", solid(GREEN));
    data("mainbk003.jpg", solid(BLUE));
    data("loadbk001.jpg", solid(BLUE));
    mount();
    openScreen(MASKS_565);
    JpegPicture main("mainbk");
    EXPECT_EQ(main.pictureCount(), 2);
    JpegPicture load("loadbk");
    EXPECT_EQ(load.pictureCount(), 0);
    EXPECT_EQ(shown(load), 0);
    EXPECT_EQ(load.pictureIndex(), JPEG_PICTURE_NONE);
    // Counted once: a file added later is not seen while the phase lasts.
    data("mainbk002.jpg", solid(BLUE));
    mount();
    EXPECT_EQ(JpegPicture("mainbk").pictureCount(), 2);
    resetJpegPictures();
    EXPECT_EQ(JpegPicture("mainbk").pictureCount(), 4);
}

TEST_F(JpegPictureTest, TheSamePageKeepsItsPictureAndAnotherPageInBetweenMakesItChooseAgain) {
    data("pa000.jpg", solid(RED));
    data("pa001.jpg", solid(GREEN));
    data("pb000.jpg", solid(BLUE));
    mount();
    openScreen(MASKS_565);
    JpegPicture a("pa");
    JpegPicture b("pb");
    const uint16_t first = shown(a);
    ASSERT_NE(first, 0);
    const uint32_t firstRgb = a.pictureIndex() == 0 ? RED : GREEN;
    expectNear(32, 24, firstRgb);
    // Coming back to the same page reads nothing: its pictures may be gone by now.
    removeData("pa000.jpg");
    removeData("pa001.jpg");
    a.deactivate();
    EXPECT_EQ(shown(a), first);
    // Another page's picture takes the buffer; back on the first page a picture is read again.
    EXPECT_NE(shown(b), 0);
    expectNear(32, 24, BLUE);
    EXPECT_EQ(shown(a), 0);
    EXPECT_EQ(a.pictureIndex(), JPEG_PICTURE_NONE);
    data("pa000.jpg", solid(RED));
    data("pa001.jpg", solid(GREEN));
    EXPECT_NE(shown(b), 0);
    EXPECT_NE(shown(a), 0);
    expectNear(32, 24, a.pictureIndex() == 0 ? RED : GREEN);
}

TEST_F(JpegPictureTest, AKnownPictureComesBackUprightOnBothDisplayFormats) {
    // Red grows to the right, blue downwards, green marks the top left quarter.
    const auto at = [](int32_t x, int32_t y) {
        const uint32_t r = static_cast<uint32_t>(x * 255 / 799);
        const uint32_t g = x < 400 && y < 300 ? 200u : 30u;
        const uint32_t b = static_cast<uint32_t>(y * 255 / 599);
        return (r << 16) | (g << 8) | b;
    };
    data("known000.jpg", jpegOf(800, 600, at));
    mount();
    for (const DisplayMasks& masks : {MASKS_565, MASKS_555}) {
        SCOPED_TRACE(masks.green);
        openScreen(masks);
        ASSERT_EQ(screen_->greenMask[0], masks.green);
        resetJpegPictures();
        JpegPicture picture("known");
        ASSERT_NE(shown(picture), 0);
        for (int32_t y : {5, 150, 290, 310, 450, 594}) {
            for (int32_t x : {5, 200, 390, 410, 600, 794})
                expectNear(x, y, at(x, y));
        }
        screen_->draw.closeDirectDraw();
        screen_ = nullptr;
    }
}

TEST_F(JpegPictureTest, APictureLargerThanTheScreenIsCutAndADamagedOneDrawsNothing) {
    data("big000.jpg",
         jpegOf(900, 700, [](int32_t x, int32_t y) { return x >= 800 || y >= 600 ? RED : BLUE; }));
    Bytes damaged = solid(GREEN);
    damaged.resize(damaged.size() / 2);
    data("bad000.jpg", damaged);
    data("text000.jpg", std::string("not a picture at all"));
    mount();
    openScreen(MASKS_565);
    JpegPicture big("big");
    ASSERT_NE(shown(big), 0);
    expectNear(799, 599, BLUE);
    expectNear(0, 0, BLUE);
    for (const char* prefix : {"bad", "text"}) {
        JpegPicture broken(prefix);
        EXPECT_EQ(broken.pictureCount(), 1);
        EXPECT_EQ(shown(broken), 0) << prefix;
        EXPECT_EQ(broken.pictureIndex(), JPEG_PICTURE_NONE);
    }
}

} // namespace
