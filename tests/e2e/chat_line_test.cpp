// The chat line in the running game: Enter opens it, the typed text shows at the bottom, Enter sends
// it and the received line appears in the message log at the lower left; Escape drops it unsent.
#include "tests/e2e/demo_screenshot.h"

#include <gtest/gtest.h>

namespace {

// Where the message log's newest line and the open chat line are drawn on the 1024 x 768 screen.
constexpr ScreenPoint MESSAGE_LINE_TOP_LEFT{0, 592};
constexpr ScreenPoint MESSAGE_LINE_BOTTOM_RIGHT{300, 615};
constexpr ScreenPoint CHAT_LINE_TOP_LEFT{400, 700};
constexpr ScreenPoint CHAT_LINE_BOTTOM_RIGHT{700, 730};

constexpr const char* OPEN_AND_TYPE = "3 keydown Return\n4 keyup Return\n6 text HELLO\n";

int32_t differingPixels(const RgbImage& a, const RgbImage& b, ScreenPoint topLeft, ScreenPoint bottomRight) {
    int32_t differing = 0;
    for (int32_t y = topLeft.y; y <= bottomRight.y; ++y)
        for (int32_t x = topLeft.x; x <= bottomRight.x; ++x)
            if (a.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) !=
                b.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)))
                ++differing;
    return differing;
}

class ChatLineShot : public DemoScreenshotTest {};

TEST_F(ChatLineShot, TypedSentAndCancelledLinesShowWhereTheyBelong) {
    const RgbImage still = shoot("still");
    const RgbImage open = shoot("open", OPEN_AND_TYPE);
    const RgbImage sent = shoot("sent", std::string(OPEN_AND_TYPE) + "9 keydown Return\n10 keyup Return\n");
    const RgbImage dropped =
        shoot("dropped", std::string(OPEN_AND_TYPE) + "9 keydown Escape\n10 keyup Escape\n");
    ASSERT_FALSE(still.rgb.empty());

    // The open line shows its text; nothing is in the message log yet.
    EXPECT_GT(differingPixels(still, open, CHAT_LINE_TOP_LEFT, CHAT_LINE_BOTTOM_RIGHT), 20);
    EXPECT_EQ(differingPixels(still, open, MESSAGE_LINE_TOP_LEFT, MESSAGE_LINE_BOTTOM_RIGHT), 0);
    // Sent: the chat line is gone and the message log shows the received line.
    EXPECT_EQ(differingPixels(still, sent, CHAT_LINE_TOP_LEFT, CHAT_LINE_BOTTOM_RIGHT), 0);
    EXPECT_GT(differingPixels(still, sent, MESSAGE_LINE_TOP_LEFT, MESSAGE_LINE_BOTTOM_RIGHT), 20);
    // Dropped: neither.
    EXPECT_EQ(differingPixels(still, dropped, CHAT_LINE_TOP_LEFT, CHAT_LINE_BOTTOM_RIGHT), 0);
    EXPECT_EQ(differingPixels(still, dropped, MESSAGE_LINE_TOP_LEFT, MESSAGE_LINE_BOTTOM_RIGHT), 0);
}

} // namespace
