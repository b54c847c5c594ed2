// The menu's own window record and its procedure over the handle chain.
#include "engine/frame/module_chain.h"
#include "engine/frame/module_frame.h"
#include "menu/extras/menu_window.h"
#include "platform/win32/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The callbacks note their numbers here, which shows both who was called and in what order.
std::vector<int> g_calls;

// Lets messages pass with 1, except for WM_USER + 1: there it answers 0, which ends the walk and
// makes its result the procedure's return value.
uint32_t first(HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
    g_calls.push_back(1);
    if (message == WM_USER + 1) {
        *result = 77;
        return 0;
    }
    return 1;
}

// Takes itself off the chain while the chain is being walked; the walk must still go on to the
// callback behind it.
uint32_t leaving(HWND, UINT, WPARAM, LPARAM, LRESULT*) {
    g_calls.push_back(2);
    removeHandleCallback(leaving);
    return 1;
}

uint32_t last(HWND, UINT, WPARAM, LPARAM, LRESULT*) {
    g_calls.push_back(3);
    return 1;
}

class MenuWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // Building a MenuAppWindow changes the global currentWindow. The earlier value is kept
        // here and put back in TearDown, when the test's own window is already gone.
        before_ = currentWindow;
        g_calls.clear();
        resetMenuQuitRequest();
    }
    void TearDown() override {
        // All three are removed whether or not a test added them, so removing an absent callback
        // has to be harmless.
        removeHandleCallback(first);
        removeHandleCallback(leaving);
        removeHandleCallback(last);
        currentWindow = before_;
    }
    AppWindow* before_ = nullptr;
};

TEST_F(MenuWindow, TheRecordCarriesTheMenusRegistrationAndBecomesCurrent) {
    MenuAppWindow window;
    EXPECT_EQ(currentWindow, &window.record());
    EXPECT_EQ(window.record().instance, nullptr);
    EXPECT_EQ(window.record().commandLine, nullptr);
    EXPECT_EQ(window.record().hwnd, nullptr);
    EXPECT_EQ(window.record().active, 1u);
    EXPECT_STREQ(window.windowClass().className, "ZORKOCLASS");
    EXPECT_EQ(window.windowClass().procedure, menuWindowProc);
    EXPECT_EQ(window.windowClass().background, 5);
    EXPECT_STREQ(window.title(), "Just a simple ZORKO window :-)");
    // This is the WS_POPUP style: a window without a caption or frame.
    EXPECT_EQ(window.creation().style, 0x80000000u);
    EXPECT_EQ(window.creation().width, 200);
    EXPECT_EQ(window.creation().height, 200);
}

TEST_F(MenuWindow, FocusMessagesSetAndClearTheActiveFlagAndDestroyAsksToQuit) {
    MenuAppWindow window;
    // No window handle is passed, yet the flag changes in the record that is current.
    EXPECT_EQ(menuWindowProc(nullptr, WM_KILLFOCUS, 0, 0), 0);
    EXPECT_EQ(window.record().active, 0u);
    EXPECT_EQ(menuWindowProc(nullptr, WM_SETFOCUS, 0, 0), 0);
    EXPECT_EQ(window.record().active, 1u);
    // Checked before WM_DESTROY, so that the request seen afterwards can only come from that
    // message.
    EXPECT_FALSE(menuQuitRequested());
    (void)menuWindowProc(nullptr, WM_DESTROY, 0, 0);
    EXPECT_TRUE(menuQuitRequested());
}

TEST_F(MenuWindow, EveryCallbackSeesTheMessageUntilOneAnswersZeroAndOneMayLeaveOnTheWay) {
    addHandleCallback(10, first);
    addHandleCallback(20, leaving);
    addHandleCallback(30, last);
    EXPECT_EQ(menuWindowProc(nullptr, WM_USER, 0, 0), 0);
    EXPECT_EQ(g_calls, (std::vector<int>{1, 2, 3}));
    g_calls.clear();
    // The second callback removed itself during the first message, so only the first and the last
    // see this one.
    EXPECT_EQ(menuWindowProc(nullptr, WM_USER, 0, 0), 0);
    EXPECT_EQ(g_calls, (std::vector<int>{1, 3}));
    g_calls.clear();
    // The first callback answers 0, so the last one is not called and 77 is returned.
    EXPECT_EQ(menuWindowProc(nullptr, WM_USER + 1, 0, 0), 77);
    EXPECT_EQ(g_calls, (std::vector<int>{1}));
}

} // namespace
