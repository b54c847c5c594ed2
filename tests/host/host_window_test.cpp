// The headless host window: no vertical sync to wait for, and a cursor clip that is recorded but
// does not hold the pointer.
#include "host/host_window.h"

#include "host/debug_log.h"
#include "platform/ddraw/ddraw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class HeadlessHostWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        log.setMirrorToStderr(false);
        window.create(DisplayMode::HEADLESS, 800, 600, log);
        window.attachInstance(&instance);
    }
    void TearDown() override { win32SetCursorHost(nullptr); }

    HostLog log;
    Win32Instance instance{};
    HostWindow window;
};

TEST_F(HeadlessHostWindow, OffersNoVerticalSyncAndDirectDrawDoesNotWait) {
    ASSERT_TRUE(window.headless());
    EXPECT_EQ(window.hwnd()->waitVerticalBlank, nullptr);
    IDirectDraw* directDraw = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw, nullptr), DD_OK);
    ASSERT_EQ(directDraw->SetCooperativeLevel(window.hwnd(), DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(directDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
    directDraw->Release();
}

TEST_F(HeadlessHostWindow, ClipIsRecordedButScriptedMovesLeaveIt) {
    EXPECT_EQ(instance.applyCursorClip, nullptr);
    win32SetCursorHost(&instance);
    const RECT clip{100, 100, 250, 150};
    ASSERT_EQ(ClipCursor(&clip), 1);
    EXPECT_TRUE(instance.cursorClipped);

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 700;
    motion.motion.y = 20;
    window.setInputScript(InputScript({{0, motion}}));
    std::vector<WindowMessage> out;
    window.pollMessages(out);
    // The pointer is first put at the screen's centre, then moved by the script, outside the clip.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].lParam, MAKELPARAM(400, 300));
    EXPECT_EQ(out[1].lParam, MAKELPARAM(700, 20));
    EXPECT_EQ(instance.cursorX, 700);

    // Only the first frame places the pointer.
    out.clear();
    window.pollMessages(out);
    EXPECT_TRUE(out.empty());
}

TEST_F(HeadlessHostWindow, DetachingTheInstanceDropsTheHostsHold) {
    window.attachInstance(nullptr);
    EXPECT_EQ(instance.owner, nullptr);
    EXPECT_EQ(instance.applyCursorClip, nullptr);
}

} // namespace

namespace {
size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}
} // namespace

TEST(HeadlessMessageBox, ShowsItsTextOnStderrOnceEvenAfterTheLogShowedIt) {
    HostLog log;
    HostWindow window;
    window.create(DisplayMode::HEADLESS, 800, 600, log);
    const char* prefix = "KIBGame: ";
    log.setPrefixSource(&prefix);
    DebugLog* record = log.record();
    ::testing::internal::CaptureStderr();
    // The module frames an error in the log, which mirrors it to stderr, then shows the box.
    for (const char* line :
         {"---------Error---------\n", "KZFILE: File not found apc.pck\n", "---------*****---------\n"})
        record->ops->write(record, line, static_cast<uint32_t>(std::strlen(line)));
    EXPECT_EQ(MessageBoxA(window.hwnd(), "File not found apc.pck\n", "KZFILE", MB_ICONHAND), IDOK);
    // A box whose text no log line carried is shown.
    EXPECT_EQ(MessageBoxA(window.hwnd(), "Can't open savegame.", "SAVER", MB_ICONHAND), IDOK);
    const std::string shown = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(countOf(shown, "KZFILE: File not found apc.pck"), 1u) << shown;
    EXPECT_EQ(countOf(shown, "SAVER: Can't open savegame."), 1u) << shown;
}
