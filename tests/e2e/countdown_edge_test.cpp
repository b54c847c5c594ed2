// The mission's countdown in the view's top-left corner is read whole: at the start it shows "10:00",
// all five signs on the screen (the leading digit is not pushed off the left edge) and the colon
// between the minutes and the seconds drawn as two dots.
#include "tests/e2e/demo_screenshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The countdown's grey, and the corner of the view it lies in.
constexpr uint32_t COUNTDOWN_GREY = 0x808080;
constexpr int32_t COUNTDOWN_CORNER = 64;
// The mission's script shows the countdown in the first frames, at ten minutes; the value falls below
// that a few frames later.
constexpr int32_t TEN_MINUTES_FRAME = 3;
// A digit stands at least this many rows high.
constexpr int32_t DIGIT_MIN_ROWS = 5;

// A run of neighbouring pixel columns that hold the countdown's grey: one sign of the text, with the
// rows it covers.
struct Sign {
    int32_t left = 0;
    int32_t right = 0;
    std::vector<bool> rows = std::vector<bool>(COUNTDOWN_CORNER, false);

    int32_t height() const {
        int32_t top = -1, bottom = -1;
        for (int32_t y = 0; y < COUNTDOWN_CORNER; ++y)
            if (rows[static_cast<size_t>(y)]) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        return top < 0 ? 0 : bottom - top + 1;
    }
    // The groups of neighbouring rows the sign's pixels form.
    int32_t pieces() const {
        int32_t count = 0;
        for (int32_t y = 0; y < COUNTDOWN_CORNER; ++y)
            if (rows[static_cast<size_t>(y)] && (y == 0 || !rows[static_cast<size_t>(y - 1)]))
                ++count;
        return count;
    }
};

std::vector<Sign> countdownSigns(const RgbImage& image) {
    std::vector<Sign> signs;
    bool inSign = false;
    for (int32_t x = 0; x < COUNTDOWN_CORNER; ++x) {
        bool grey = false;
        for (int32_t y = 0; y < COUNTDOWN_CORNER; ++y)
            if (image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) == COUNTDOWN_GREY) {
                if (!inSign && !grey)
                    signs.push_back(Sign{.left = x, .right = x});
                signs.back().right = x;
                signs.back().rows[static_cast<size_t>(y)] = true;
                grey = true;
            }
        inSign = grey;
    }
    return signs;
}

class CountdownEdge : public DemoScreenshotTest {};

TEST_F(CountdownEdge, TenMinutesShowWholeWithTheColon) {
    stopWeatherDrops();
    const RgbImage start = shoot("ten-minutes", "", TEN_MINUTES_FRAME);
    const std::vector<Sign> signs = countdownSigns(start);
    ASSERT_EQ(signs.size(), 5u) << "\"10:00\": two digits, the colon, two digits";
    for (const size_t digit : {0u, 1u, 3u, 4u})
        EXPECT_GE(signs[digit].height(), DIGIT_MIN_ROWS) << digit;
    const Sign& colon = signs[2];
    EXPECT_EQ(colon.pieces(), 2) << "two dots, one above the other";
    EXPECT_LT(colon.right - colon.left, signs[1].right - signs[1].left) << "narrower than a digit";
    EXPECT_LT(signs.back().right, COUNTDOWN_CORNER - 1) << "the text ends inside the corner";
}

} // namespace
