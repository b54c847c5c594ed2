// WaitForVerticalBlank: a window's host waits for its display; without one nothing waits.
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/ddraw_testing.h"

#include <gtest/gtest.h>

namespace {

// Counts calls of the host's hook. The hook is a plain function pointer without a context
// argument, so the count has to be global.
int g_waits = 0;
void countWait(HWND) {
    ++g_waits;
}

class VerticalBlankTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Clears the platform's own counters too, as the tests compare verticalBlankWaits with
        // absolute numbers.
        ddrawTestReset();
        g_waits = 0;
        window.width = 64;
        window.height = 32;
        ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw, nullptr), DD_OK);
    }
    void TearDown() override {
        // TearDown also runs after a failed ASSERT in SetUp, when no object was created.
        if (directDraw != nullptr)
            directDraw->Release();
    }

    Win32Window window{};
    IDirectDraw* directDraw = nullptr;
};

TEST_F(VerticalBlankTest, AWindowWithADisplayWaitsOncePerCall) {
    window.waitVerticalBlank = countWait;
    ASSERT_EQ(directDraw->SetCooperativeLevel(&window, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(directDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
    EXPECT_EQ(directDraw->WaitForVerticalBlank(DDWAITVB_BLOCKEND, nullptr), DD_OK);
    // Two counters are compared: g_waits shows that the host was really asked, verticalBlankWaits
    // that the call was accepted.
    EXPECT_EQ(g_waits, 2);
    EXPECT_EQ(ddrawTestCounts().verticalBlankWaits, 2);
}

TEST_F(VerticalBlankTest, HeadlessItAnswersAtOnce) {
    struct Case {
        const char* name;
        bool cooperativeLevel; // false: the object knows no window yet
    };
    for (const Case& c : {Case{"headless window", true}, Case{"no window", false}}) {
        SCOPED_TRACE(c.name);
        if (c.cooperativeLevel) {
            ASSERT_EQ(directDraw->SetCooperativeLevel(&window, DDSCL_NORMAL), DD_OK);
        }
        EXPECT_EQ(directDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
    }
    // The window has no hook here, so the host is not asked, yet both accepted calls still count
    // in verticalBlankWaits.
    EXPECT_EQ(g_waits, 0);
    EXPECT_EQ(ddrawTestCounts().verticalBlankWaits, 2);
}

TEST_F(VerticalBlankTest, AnEventOrAnUnknownFlagIsRefusedWithoutWaiting) {
    window.waitVerticalBlank = countWait;
    ASSERT_EQ(directDraw->SetCooperativeLevel(&window, DDSCL_NORMAL), DD_OK);
    // A real event handle, so the refusal cannot be put down to a bad handle. The window has a
    // working hook, and both counters staying at zero shows that refusal comes before waiting and
    // counting.
    Win32Handle* event = CreateEventA(nullptr, 0, 0, nullptr);
    EXPECT_EQ(directDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, event), DDERR_INVALIDPARAMS);
    EXPECT_EQ(directDraw->WaitForVerticalBlank(0, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(directDraw->WaitForVerticalBlank(0x0002, nullptr), DDERR_INVALIDPARAMS); // an event wait
    CloseHandle(event);
    EXPECT_EQ(g_waits, 0);
    EXPECT_EQ(ddrawTestCounts().verticalBlankWaits, 0);
}

} // namespace
