/*
 * Feeds SDL events through an InputFeed and checks both results: the window messages it returns
 * and what it writes into the attached Win32Instance, namely the cursor position and the keyboard
 * record. The fixture puts a 1600x1200 window over an 800x600 screen, so positions come out
 * halved. The feed keeps its translation state between calls, so the order of events within a test
 * matters.
 */
#include "host/input_feed.h"

#include "host/debug_log.h"
#include "platform/dinput/dinput.h"
#include "tests/host/window_message_print.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace {
SDL_Event motion(int32_t x, int32_t y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event press(int32_t x, int32_t y) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event keyEvent(uint32_t type, SDL_Keycode sym, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    return event;
}

SDL_Event windowEvent(uint8_t kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    return event;
}

class InputFeedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The record ignores key presses while unfocused, so the tests start with the focus.
        keyboard.focused = 1;
        instance.keyboard = &keyboard;
        // The feed is given a pointer: what a test later changes in the instance counts from the
        // next delivery on.
        feed.attach(&instance);
        InputState& state = feed.translation();
        state.windowWidth = 1600;
        state.windowHeight = 1200;
        state.screenWidth = 800;
        state.screenHeight = 600;
    }

    std::vector<WindowMessage> deliver(const SDL_Event& event) {
        std::vector<WindowMessage> out;
        feed.deliver(event, out);
        return out;
    }

    // Declared before the feed, so that the feed is destroyed first and does not outlive what it
    // points to.
    KeyboardHost keyboard{};
    Win32Instance instance{};
    InputFeed feed;
};
} // namespace

TEST_F(InputFeedTest, CursorFollowsTheMouseInTheGamesScreenPixels) {
    deliver(motion(300, 500));
    EXPECT_EQ(instance.cursorX, 150);
    EXPECT_EQ(instance.cursorY, 250);
    deliver(press(1700, -20)); // outside the window while the button is held
    // 1700 halves to 850, beyond the last column, and is held at 799; -20 is held at 0.
    EXPECT_EQ(instance.cursorX, 799);
    EXPECT_EQ(instance.cursorY, 0);
    deliver(keyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A)); // a key moves nothing
    EXPECT_EQ(instance.cursorX, 799);
}

TEST_F(InputFeedTest, AClipHoldsTheCursorOnlyWhereItIsEnforced) {
    instance.cursorClipped = true;
    instance.cursorClip = RECT{100, 50, 200, 80};
    // Headless: the clip is recorded but the mouse goes where it goes.
    deliver(motion(20, 1000));
    EXPECT_EQ(instance.cursorX, 10);
    EXPECT_EQ(instance.cursorY, 500);
    EXPECT_TRUE(instance.cursorClipped);

    feed.setClipEnforced(true);
    // (20, 1000) scales to (10, 500). The clip moves it to its left edge, 100, and to 79, because
    // the bottom edge 80 is exclusive. Message and instance must agree.
    std::vector<WindowMessage> out = deliver(motion(20, 1000));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].lParam, MAKELPARAM(100, 79));
    EXPECT_EQ(instance.cursorX, 100);
    EXPECT_EQ(instance.cursorY, 79);

    instance.cursorClipped = false; // freed
    // Enforcement is still on and the rectangle still set, but without the clipped flag neither
    // has an effect.
    deliver(motion(20, 1000));
    EXPECT_EQ(instance.cursorX, 10);
    EXPECT_EQ(instance.cursorY, 500);
}

TEST_F(InputFeedTest, MessagesAreThoseOfTheTranslation) {
    // A copy, because translating changes the state: the feed's own must go through the event just
    // once.
    InputState copy = feed.translation();
    SDL_Event event = keyEvent(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT);
    EXPECT_EQ(deliver(event), translateEvent(event, copy));
    EXPECT_EQ(deliver(motion(2, 4)), (std::vector<WindowMessage>{{WM_MOUSEMOVE, 0, MAKELPARAM(1, 2)}}));
}

TEST_F(InputFeedTest, KeyboardRecordFollowsKeysAndFocus) {
    deliver(keyEvent(SDL_KEYDOWN, SDLK_RCTRL, SDL_SCANCODE_RCTRL));
    EXPECT_EQ(keyboard.keys[DIK_RCONTROL], DI_KEY_DOWN);
    std::vector<WindowMessage> lost = deliver(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(lost.front().message, WM_ACTIVATEAPP);
    EXPECT_EQ(keyboard.focused, 0u);
    // The serial starts at 0 in the zeroed record, and one loss makes it 1.
    EXPECT_EQ(keyboard.focusSerial, 1u);
    EXPECT_EQ(keyboard.keys[DIK_RCONTROL], 0);
    deliver(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(keyboard.focused, 1u);
}

TEST_F(InputFeedTest, WithoutKeyboardOrInstanceOnlyMessagesComeOut) {
    instance.keyboard = nullptr;
    EXPECT_EQ(deliver(keyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A)).size(), 1u);
    EXPECT_EQ(keyboard.keys[DIK_A], 0);
    InputFeed detached;
    std::vector<WindowMessage> out;
    // Just the number of messages is checked, as this feed was given no window or screen size.
    detached.deliver(motion(1, 1), out);
    EXPECT_EQ(out.size(), 1u);
}

TEST_F(InputFeedTest, TraceLogsEachChangeOfTheKeyboardRecord) {
    TempFolder folder;
    HostLog log;
    log.setMirrorToStderr(false);
    ASSERT_TRUE(log.openFile(folder.file("trace.log")));
    feed.setTrace(&log);
    // The left arrow is scan code 0x4B with the extended bit 0x80, hence 0xCB in the log.
    deliver(keyEvent(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT));
    deliver(keyEvent(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT)); // no change: no line
    deliver(keyEvent(SDL_KEYUP, SDLK_LEFT, SDL_SCANCODE_LEFT));
    deliver(motion(1, 1));
    deliver(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    deliver(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    // The log is still open here, so its lines must reach the file without waiting for it to
    // close.
    EXPECT_EQ(readTextFile(folder.file("trace.log")), "zqhost: keyboard 0xCB down\n"
                                                      "zqhost: keyboard 0xCB up\n"
                                                      "zqhost: keyboard focus lost, keys up, serial 1\n"
                                                      "zqhost: keyboard focus gained\n");
}
