// zqhost runs the demo battle headless: the pause key pauses the battle, and the blinking pause
// picture shows in the bottom-left corner above the panel until the key is pressed again.
#include "tests/e2e/demo_screenshot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Where the pause picture lies: 10 pixels from the left, 192 above the bottom of the screen.
constexpr int32_t PICTURE_LEFT = 10;
constexpr int32_t PICTURE_TOP = DEMO_SHOT_HEIGHT - 192;
constexpr int32_t PICTURE_SIZE = 24;

// The share of pixels of the picture's corner that two screenshots have alike.
double sameShare(const RgbImage& a, const RgbImage& b) {
    int32_t same = 0;
    int32_t total = 0;
    for (int32_t y = PICTURE_TOP; y < PICTURE_TOP + PICTURE_SIZE; ++y)
        for (int32_t x = PICTURE_LEFT; x < PICTURE_LEFT + PICTURE_SIZE; ++x) {
            ++total;
            if (a.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) ==
                b.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)))
                ++same;
        }
    return static_cast<double>(same) / static_cast<double>(total);
}

class PauseKey : public DemoScreenshotTest {};

} // namespace

TEST_F(PauseKey, PausePictureShowsWhilePausedAndGoesOnResume) {
    const RgbImage running = shoot("running");
    // The demo binds the pause key to the Pause key.
    const RgbImage paused = shoot("paused", "5 keydown Pause\n6 keyup Pause\n");
    const RgbImage resumed =
        shoot("resumed", "5 keydown Pause\n6 keyup Pause\n20 keydown Pause\n21 keyup Pause\n");
    ASSERT_FALSE(running.rgb.empty());
    ASSERT_FALSE(paused.rgb.empty());
    ASSERT_FALSE(resumed.rgb.empty());
    EXPECT_LT(sameShare(running, paused), 0.5);
    EXPECT_GT(sameShare(running, resumed), 0.95);
}
