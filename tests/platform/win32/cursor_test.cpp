// ClipCursor: the clip lands in the cursor host's instance and reaches the host's service, which a
// headless host does not have (the clip is then only recorded).
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<RECT> g_applied; // the clip each host service call saw ({0,0,0,0}: freed)

void recordApplied(Win32Instance* instance) {
    g_applied.push_back(instance->cursorClipped ? instance->cursorClip : RECT{});
}

bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class ClipCursorTest : public ::testing::Test {
  protected:
    void SetUp() override { g_applied.clear(); }
    void TearDown() override { win32SetCursorHost(nullptr); }
    Win32Instance instance{};
};

TEST_F(ClipCursorTest, WithoutACursorHostNothingIsConfinedAndTheCallFails) {
    win32SetCursorHost(nullptr);
    const RECT clip{10, 20, 30, 40};
    EXPECT_EQ(ClipCursor(&clip), 0);
    EXPECT_EQ(ClipCursor(nullptr), 0);
    EXPECT_FALSE(instance.cursorClipped);
}

TEST_F(ClipCursorTest, HeadlessTheClipIsRecordedAsGiven) {
    win32SetCursorHost(&instance);
    const RECT clip{-5, 96, 255, 152}; // right and bottom exclusive, kept as they are
    EXPECT_EQ(ClipCursor(&clip), 1);
    EXPECT_TRUE(instance.cursorClipped);
    EXPECT_TRUE(instance.cursorClip == clip);
    EXPECT_EQ(ClipCursor(nullptr), 1);
    EXPECT_FALSE(instance.cursorClipped);
    EXPECT_TRUE(instance.cursorClip == RECT{});
}

TEST_F(ClipCursorTest, TheHostsServiceSeesEveryClipAndEveryRelease) {
    instance.applyCursorClip = recordApplied;
    win32SetCursorHost(&instance);
    const RECT first{0, 0, 100, 50};
    const RECT second{16, 8, 17, 9}; // a single pixel
    ASSERT_EQ(ClipCursor(&first), 1);
    ASSERT_EQ(ClipCursor(&second), 1);
    ASSERT_EQ(ClipCursor(nullptr), 1);
    ASSERT_EQ(g_applied.size(), 3u);
    EXPECT_TRUE(g_applied[0] == first);
    EXPECT_TRUE(g_applied[1] == second);
    EXPECT_TRUE(g_applied[2] == RECT{});
}

} // namespace
