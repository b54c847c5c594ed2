// The host's input as the game module's own input code receives it: SDL events go through the
// host's feed, the messages through the module's handle chain, and the module's DirectInput
// keyboard reads the host's key state. The events the module makes of them are checked here, since
// the module shows them nowhere.
#include "engine/frame/module_chain.h"
#include "engine/frame/module_frame.h"
#include "engine/input/input.h"
#include "host/input_feed.h"
#include "platform/dinput/dinput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

// Equality over all four fields lets EXPECT_EQ compare whole event lists. It stands outside the
// unnamed namespace, beside the event type, so that the vector's own comparison finds it by
// argument-dependent lookup.
inline bool operator==(const InputEvent& a, const InputEvent& b) {
    return a.source == b.source && a.code == b.code && a.x == b.x && a.y == b.y;
}

// gtest picks this up to show events when a comparison fails. Source and code are printed in hex,
// and std::dec has to come before the coordinates or they would be in hex too.
inline void PrintTo(const InputEvent& e, std::ostream* out) {
    *out << std::hex << "{0x" << e.source << ", 0x" << e.code << std::dec << ", " << e.x << ", " << e.y
         << "}";
}

namespace {
using Events = std::vector<InputEvent>;

SDL_Event text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the field holds. The event was zeroed above, so the text
    // stays terminated even when the input is cut.
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

SDL_Event keyEvent(uint32_t type, SDL_Keycode sym, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = KMOD_NUM;
    return event;
}

// The position is in window pixels, as SDL reports it. The fixture's window is twice the screen's
// size, so the module sees half of each value.
SDL_Event motion(int32_t x, int32_t y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// `clicks` is SDL's running click count: 1 is a single press, 2 the second press of a double
// click.
SDL_Event button(uint32_t type, int32_t x, int32_t y, uint8_t clicks) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event focus(uint8_t kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    return event;
}

// A host of a 1600 by 1200 window on an 800 by 600 screen, with the module's input set up as a
// session does it.
class HostInputInModule : public ::testing::Test {
  protected:
    // The module reaches the keyboard through globals: currentWindow leads to the window, its
    // instance and then the keyboard record. The whole chain has to be linked before a test calls
    // KeyboardInput::init.
    void SetUp() override {
        keyboard.focused = 1;
        instance.keyboard = &keyboard;
        window.instance = &instance;
        window.hwnd = &hwnd;
        savedWindow = currentWindow;
        currentWindow = &window;
        feed.attach(&instance);
        // These sizes give a scale of one half on both axes: window position 220, 240 becomes
        // screen position 110, 120.
        InputState& state = feed.translation();
        state.windowWidth = 1600;
        state.windowHeight = 1200;
        state.screenWidth = 800;
        state.screenHeight = 600;
        resetModule();
    }

    // The module's state is static and outlives the fixture, so it is cleared here as well as in
    // SetUp. currentWindow must not go on pointing at a window record that dies with the test.
    void TearDown() override {
        resetModule();
        KeyboardInput::release();
        currentWindow = savedWindow;
    }

    static void resetModule() {
        // The mode is switched off first, and the queue emptied after it, so that no earlier event
        // reaches the next test.
        InputEvents::setMouseMode(0);
        InputEvents::clear();
        HotRegions::clear();
        mouseInput = MouseInput{};
    }

    // The SDL event, as the host hands it to the module.
    void deliver(const SDL_Event& event) {
        // One SDL event can become several messages or none. They go through the chain in the
        // feed's order, and the results are dropped because the tests look only at queued events
        // and module state.
        std::vector<WindowMessage> messages;
        feed.deliver(event, messages);
        for (const WindowMessage& message : messages) {
            LRESULT result = 0;
            VModule_Handle(&hwnd, message.message, message.wParam, message.lParam, &result);
        }
    }

    // Pops until the queue reports nothing left, so each call returns only what was queued since
    // the last one.
    static Events drain() {
        Events events;
        InputEvent event{};
        while (InputEvents::pop(&event, 1) != 0)
            events.push_back(event);
        return events;
    }

    // These records are linked by plain pointers and must live as long as the module uses them.
    // The feed is declared last and so destroyed first, before the instance it is attached to.
    KeyboardHost keyboard{};
    Win32Instance instance{};
    Win32Window hwnd{};
    AppWindow window{};
    AppWindow* savedWindow = nullptr;
    InputFeed feed;
};
} // namespace

// The motion comes before the mouse mode is set, so it leaves no event of its own in the first
// case's list, only the position that the typed characters then carry.
TEST_F(HostInputInModule, TypedCharactersBecomeKeyboardAndCodePointEvents) {
    deliver(motion(40, 60)); // the cursor at 20, 30 of the screen
    InputEvents::setMouseMode(MOUSE_MODE_MOUSE | MOUSE_MODE_KEYBOARD);
    struct Case {
        const char* what;
        const char* utf8;
        Events events;
    };
    // A character in the code page gives two events, its byte first and its code point second. For
    // the euro these are 0x80 and 0x20AC. A character without a byte gives only the code point,
    // and the emoji arrives as one whole value, not as two surrogate halves.
    const Case cases[] = {
        {"ASCII", "a", {{SOURCE_KEYBOARD, 'a', 20, 30}, {SOURCE_UNICODE, 'a', 20, 30}}},
        {"a umlaut, a byte of the code page",
         "\xC3\xA4",
         {{SOURCE_KEYBOARD, 0xE4, 20, 30}, {SOURCE_UNICODE, 0xE4, 20, 30}}},
        {"euro, byte 0x80 of Windows-1252",
         "\xE2\x82\xAC",
         {{SOURCE_KEYBOARD, 0x80, 20, 30}, {SOURCE_UNICODE, 0x20AC, 20, 30}}},
        {"L with stroke, outside the code page", "\xC5\x81", {{SOURCE_UNICODE, 0x141, 20, 30}}},
        {"emoji, beyond 16 bits", "\xF0\x9F\x98\x80", {{SOURCE_UNICODE, 0x1F600, 20, 30}}},
    };
    for (const Case& c : cases) {
        deliver(text(c.utf8));
        EXPECT_EQ(drain(), c.events) << c.what;
    }
}

// Each key change is reported twice, as the virtual key plus an offset that depends on the source
// and on down or up. The cursor was never moved here, so the positions are 0, 0.
TEST_F(HostInputInModule, KeysBecomeKeyDownAndUpEventsOfTheirVirtualKeys) {
    InputEvents::setMouseMode(MOUSE_MODE_KEYBOARD);
    deliver(keyEvent(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT));
    deliver(keyEvent(SDL_KEYUP, SDLK_LEFT, SDL_SCANCODE_LEFT));
    // Return also yields the character '\r' in both sources without any SDL text event, whereas
    // the arrow key gives no character.
    deliver(keyEvent(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN));
    EXPECT_EQ(drain(), (Events{{SOURCE_KEYBOARD, VK_LEFT + KBD_KEY_DOWN, 0, 0},
                               {SOURCE_UNICODE, VK_LEFT + UTF_KEY_DOWN, 0, 0},
                               {SOURCE_KEYBOARD, VK_LEFT + KBD_KEY_UP, 0, 0},
                               {SOURCE_UNICODE, VK_LEFT + UTF_KEY_UP, 0, 0},
                               {SOURCE_KEYBOARD, VK_RETURN + KBD_KEY_DOWN, 0, 0},
                               {SOURCE_UNICODE, VK_RETURN + UTF_KEY_DOWN, 0, 0},
                               {SOURCE_KEYBOARD, '\r', 0, 0},
                               {SOURCE_UNICODE, '\r', 0, 0}}));
}

TEST_F(HostInputInModule, ClicksInTheWindowHitRegionsInScreenPixels) {
    InputEvents::setMouseMode(MOUSE_MODE_MOUSE);
    // Events of a region carry its id as source, the flag that fired as code, and a position
    // relative to its corner: 110, 120 on the screen is 10, 20 inside this one.
    const uint32_t id = HotRegions::add(
        100, 100, 50, 50, REGION_ENTER | REGION_LEFT_DOWN | REGION_LEFT_UP | REGION_LEFT_DOUBLE, 0, 1);
    deliver(motion(220, 240)); // screen 110, 120
    deliver(button(SDL_MOUSEBUTTONDOWN, 220, 240, 1));
    deliver(button(SDL_MOUSEBUTTONUP, 220, 240, 1));
    // The second press is reported as a double click in place of another REGION_LEFT_DOWN. No
    // release follows, so the button still counts as held at the end.
    deliver(button(SDL_MOUSEBUTTONDOWN, 220, 240, 2));
    EXPECT_EQ(drain(), (Events{{id, REGION_ENTER, 10, 20},
                               {id, REGION_LEFT_DOWN, 10, 20},
                               {id, REGION_LEFT_UP, 10, 20},
                               {id, REGION_LEFT_DOUBLE, 10, 20}}));
    EXPECT_EQ(mouseInput.leftButton, 1u);
}

// The motion arrives while the mouse mode is still 0. Switching the mode on must pick up that
// position, 1000, 500 halved to 500, 250, without waiting for another motion.
TEST_F(HostInputInModule, SessionStartFindsTheCursorWhereTheHostLastSawIt) {
    deliver(motion(1000, 500));
    InputEvents::setMouseMode(MOUSE_MODE_MOUSE | MOUSE_MODE_KEYBOARD);
    EXPECT_EQ(mouseInput.x, 500);
    EXPECT_EQ(mouseInput.y, 250);
}

TEST_F(HostInputInModule, ModulesKeyboardReadsTheKeysHeldAndNothingWithoutFocus) {
    ASSERT_EQ(KeyboardInput::init(), 1u);
    deliver(keyEvent(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT));
    deliver(keyEvent(SDL_KEYDOWN, SDLK_LCTRL, SDL_SCANCODE_LCTRL));
    // keyState is a snapshot that changes on poll, so each check follows a poll made after the
    // events were delivered.
    KeyboardInput::poll();
    EXPECT_EQ(KeyboardInput::keyState[DIK_RIGHT], DI_KEY_DOWN);
    EXPECT_EQ(KeyboardInput::keyState[DIK_LCONTROL], DI_KEY_DOWN);
    // Only Ctrl is released. Right stays held, so that the focus loss below has a key to clear.
    deliver(keyEvent(SDL_KEYUP, SDLK_LCTRL, SDL_SCANCODE_LCTRL));
    KeyboardInput::poll();
    EXPECT_EQ(KeyboardInput::keyState[DIK_LCONTROL], 0);

    deliver(focus(SDL_WINDOWEVENT_FOCUS_LOST));
    deliver(keyEvent(SDL_KEYDOWN, SDLK_UP, SDL_SCANCODE_UP)); // pressed in the background
    KeyboardInput::poll();
    for (uint8_t key : KeyboardInput::keyState)
        EXPECT_EQ(key, 0);

    deliver(focus(SDL_WINDOWEVENT_FOCUS_GAINED));
    deliver(keyEvent(SDL_KEYDOWN, SDLK_DOWN, SDL_SCANCODE_DOWN));
    KeyboardInput::poll(); // acquires again and reads in the same poll
    EXPECT_EQ(KeyboardInput::keyState[DIK_DOWN], DI_KEY_DOWN);
    // The press of Up made without focus must not turn up once the focus is back.
    EXPECT_EQ(KeyboardInput::keyState[DIK_UP], 0);
    EXPECT_EQ(KeyboardInput::keyState[DIK_RIGHT], 0); // released by the focus loss
}

// SetUp has already linked the keyboard, so the link is cut here. init takes no argument and finds
// the keyboard through the records, reporting 0 when there is none.
TEST_F(HostInputInModule, ModuleCannotStartWithoutTheHostsKeyboard) {
    instance.keyboard = nullptr;
    EXPECT_EQ(KeyboardInput::init(), 0u);
}
