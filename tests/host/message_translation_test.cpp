/*
 * Checks translateEvent(), which turns one SDL event into a list of window messages, possibly
 * empty, and updates the InputState passed to it. That state holds the window and screen sizes,
 * the mouse buttons and modifiers held, whether the window is focused and minimised, and the
 * cursor clip. Results therefore depend on earlier events: text becomes system characters after a
 * key pressed with Alt, for example. Tables of independent cases use a new state per case, while
 * tables of steps share one. The first test fixes how lParam is packed, on which the later
 * expectations rely.
 */
#include "host/message_translation.h"

#include "host/key_table.h"
#include "tests/host/window_message_print.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// Window and screen have the same size, so positions pass through unchanged unless a test sets
// another window size.
InputState screen800() {
    InputState state;
    state.windowWidth = 800;
    state.windowHeight = 600;
    state.screenWidth = 800;
    state.screenHeight = 600;
    return state;
}

// The held buttons are given as SDL's button mask, which the translation turns into the MK_ flags
// of Windows.
SDL_Event mouseMotion(int32_t x, int32_t y, uint32_t held) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.state = held;
    return event;
}

SDL_Event mouseButton(uint32_t type, uint8_t button, int32_t x, int32_t y, uint8_t clicks = 1) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.clicks = clicks;
    return event;
}

// The modifiers matter beyond this one event: the translation remembers them for the mouse and
// text events that follow.
SDL_Event key(uint32_t type, SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod = KMOD_NONE,
              uint8_t repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    event.key.repeat = repeat;
    return event;
}

// The copy stops one byte short of the array, and the zeroed event supplies the closing zero, so
// the text is terminated even at full length.
SDL_Event text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

// For a size change the two data values are the new width and height.
SDL_Event windowEvent(uint8_t kind, int32_t data1 = 0, int32_t data2 = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

using Messages = std::vector<WindowMessage>;
} // namespace

TEST(MessagePacking, HalvesAndSignedCoordinates) {
    LPARAM packed = MAKELPARAM(799, 599);
    // The low half holds x and the high half y: 599 * 65536 + 799.
    EXPECT_EQ(packed, (599 << 16) | 799);
    EXPECT_EQ(LOWORD(packed), 799);
    EXPECT_EQ(HIWORD(packed), 599);
    // -3 becomes 0xFFFD in the low half and -4 becomes 0xFFFC in the high half, together
    // 0xFFFCFFFD. The GET_ macros read each half back as a signed 16-bit number, while LOWORD
    // would give 65533.
    LPARAM negative = MAKELPARAM(static_cast<uint32_t>(-3), static_cast<uint32_t>(-4));
    EXPECT_GT(negative, 0); // only the low 32 bits are used
    EXPECT_EQ(GET_X_LPARAM(negative), -3);
    EXPECT_EQ(GET_Y_LPARAM(negative), -4);
    // The fields in order are the repeat count, scan code, extended flag, Alt flag, whether the
    // key was down before, and whether it is being released.
    EXPECT_EQ(makeKeyLParam({1, 0x1E, false, false, false, false}), 0x001E0001);
    // With all flags set, bits 29, 30 and 31 make 0xE0000000, the extended bit 24 adds 0x01000000,
    // and scan code 0x4B and count 1 fill the rest. The unsigned literal keeps the value positive
    // in the wider LPARAM.
    EXPECT_EQ(makeKeyLParam({1, 0x4B, true, true, true, true}), static_cast<LPARAM>(0xE14B0001u));
}

TEST(MessageTranslation, MouseMotionCarriesPositionAndHeldButtons) {
    InputState state = screen800();
    Messages messages = translateEvent(mouseMotion(10, 20, SDL_BUTTON_LMASK | SDL_BUTTON_RMASK), state);
    EXPECT_EQ(messages, (Messages{{WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(10, 20)}}));
    // The state takes its buttons from the motion event itself, without a press seen before, and
    // stores them as MK_ flags.
    EXPECT_EQ(state.buttons, MK_LBUTTON | MK_RBUTTON);
}

TEST(MessageTranslation, MousePositionsAreScaledAndKeptInsideTheScreen) {
    struct Case {
        int32_t windowWidth, windowHeight, x, y;
        int32_t screenX, screenY;
    };
    // A position is multiplied by the screen size and divided by the window size, rounding down:
    // 1599 * 800 / 1600 is 799.5 and gives 799. What falls outside is held between 0 and the
    // screen size less one.
    const Case cases[] = {
        {800, 600, 799, 599, 799, 599},    // same size: unchanged
        {1600, 1200, 1599, 600, 799, 300}, // a window twice the screen: halved
        {400, 300, 100, 299, 200, 598},    // a smaller window: doubled
        {800, 600, -5, 700, 0, 599},       // dragged outside: held at the edges
        {800, 600, 900, -1, 799, 0},
    };
    for (const Case& c : cases) {
        InputState state = screen800();
        state.windowWidth = c.windowWidth;
        state.windowHeight = c.windowHeight;
        Messages messages = translateEvent(mouseMotion(c.x, c.y, 0), state);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(GET_X_LPARAM(messages[0].lParam), c.screenX) << c.x << "," << c.y;
        EXPECT_EQ(GET_Y_LPARAM(messages[0].lParam), c.screenY) << c.x << "," << c.y;
    }
}

TEST(MessageTranslation, ButtonFlagsTellTheButtonsHeldAfterTheChange) {
    // One state runs through all the steps, because the flags of each message depend on the
    // presses and releases before it.
    InputState state = screen800();
    struct Step {
        SDL_Event event;
        WindowMessage expected;
    };
    // A press already counts its own button and a release no longer does: the left release shows
    // the right button alone, and the right release shows 0.
    const Step steps[] = {
        {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2),
         {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 2)}},
        {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3, 4),
         {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(3, 4)}},
        {mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 6), {WM_LBUTTONUP, MK_RBUTTON, MAKELPARAM(5, 6)}},
        {mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 7, 8), {WM_RBUTTONUP, 0, MAKELPARAM(7, 8)}},
        {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 9, 9),
         {WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(9, 9)}},
    };
    for (const Step& step : steps)
        EXPECT_EQ(translateEvent(step.event, state), Messages{step.expected}) << step.expected.message;
}

TEST(MessageTranslation, EverySecondClickOfASeriesIsADoubleClick) {
    struct Case {
        uint8_t button;
        uint8_t clicks;
        UINT message;
    };
    // An even click count gives a double click, so a third quick click is a plain press again and
    // a fourth a double click. A count of 0 is even too but counts as a single press.
    const Case cases[] = {
        {SDL_BUTTON_LEFT, 1, WM_LBUTTONDOWN},     {SDL_BUTTON_LEFT, 2, WM_LBUTTONDBLCLK},
        {SDL_BUTTON_LEFT, 3, WM_LBUTTONDOWN},     {SDL_BUTTON_LEFT, 4, WM_LBUTTONDBLCLK},
        {SDL_BUTTON_LEFT, 0, WM_LBUTTONDOWN},     {SDL_BUTTON_RIGHT, 2, WM_RBUTTONDBLCLK},
        {SDL_BUTTON_MIDDLE, 2, WM_MBUTTONDBLCLK},
    };
    for (const Case& c : cases) {
        InputState state = screen800();
        Messages down = translateEvent(mouseButton(SDL_MOUSEBUTTONDOWN, c.button, 5, 6, c.clicks), state);
        ASSERT_EQ(down.size(), 1u);
        EXPECT_EQ(down[0].message, c.message) << int(c.button) << " clicks " << int(c.clicks);
        EXPECT_EQ(down[0].lParam, MAKELPARAM(5, 6));
        // The release of a double click is a plain button-up.
        Messages up = translateEvent(mouseButton(SDL_MOUSEBUTTONUP, c.button, 5, 6, c.clicks), state);
        ASSERT_EQ(up.size(), 1u);
        // The only button held was the one just released, so no flag is left.
        EXPECT_EQ(up[0].wParam, 0u);
    }
    InputState state = screen800();
    // The loop looks at the flags of a release; this checks its message, for a state that saw no
    // press.
    EXPECT_EQ(translateEvent(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1, 2), state)[0].message,
              WM_LBUTTONUP);
}

TEST(MessageTranslation, ShiftAndControlShowInMouseKeyFlags) {
    InputState state = screen800();
    // Mouse events of SDL carry no modifiers, so the flags come from the latest key event. Left
    // and right keys are not told apart in them: the right Ctrl gives MK_CONTROL as the left one
    // would.
    translateEvent(key(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT | KMOD_RCTRL), state);
    EXPECT_EQ(translateEvent(mouseMotion(0, 0, SDL_BUTTON_LMASK), state)[0].wParam,
              MK_LBUTTON | MK_SHIFT | MK_CONTROL);
    // The left button is still held from the motion above, so the middle one is added to it.
    EXPECT_EQ(translateEvent(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 0, 0), state)[0].wParam,
              MK_LBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL);
    // This event reports the right Ctrl alone, which takes Shift out of the remembered modifiers.
    translateEvent(key(SDL_KEYUP, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_RCTRL), state);
    EXPECT_EQ(translateEvent(mouseMotion(0, 0, SDL_BUTTON_LMASK), state)[0].wParam, MK_LBUTTON | MK_CONTROL);
}

TEST(MessageTranslation, KeysBecomeVirtualKeysWithTheirScanCodes) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        UINT virtualKey;
        uint32_t scan;
        bool extended;
    };
    // Keys that share a virtual key differ in the other columns: the two Shift keys by scan code,
    // the two Enter keys by the extended flag. The F keys run in order, so VK_F1 + 4 is F5. Pause
    // and Num Lock share 0x45 and differ by the flag.
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 'A', 0x1E, false},
        {SDLK_q, SDL_SCANCODE_Q, 'Q', 0x10, false},
        {SDLK_z, SDL_SCANCODE_Z, 'Z', 0x2C, false},
        {SDLK_0, SDL_SCANCODE_0, '0', 0x0B, false},
        {SDLK_1, SDL_SCANCODE_1, '1', 0x02, false},
        {SDLK_9, SDL_SCANCODE_9, '9', 0x0A, false},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
        {SDLK_UP, SDL_SCANCODE_UP, VK_UP, 0x48, true},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
        {SDLK_F1, SDL_SCANCODE_F1, VK_F1, 0x3B, false},
        {SDLK_F5, SDL_SCANCODE_F5, VK_F1 + 4, 0x3F, false},
        {SDLK_F12, SDL_SCANCODE_F12, VK_F12, 0x58, false},
        {SDLK_F13, SDL_SCANCODE_F13, VK_F13, 0x64, false},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52, false},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, 0x47, false},
        {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
        {SDLK_PAUSE, SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
        {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true},
        {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
        {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true},
        {SDLK_LGUI, SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true},
        {SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, VK_MEDIA_PLAY_PAUSE, 0x22, true},
    };
    for (const Case& c : cases) {
        InputState state = screen800();
        LPARAM down = makeKeyLParam({1, c.scan, c.extended, false, false, false});
        // A release reports that the key was down before and is now going up, which sets bits 30
        // and 31.
        LPARAM up = makeKeyLParam({1, c.scan, c.extended, false, true, true});
        // Num Lock on, as on most keyboards: the numeric pad types digits.
        Messages pressed = translateEvent(key(SDL_KEYDOWN, c.sym, c.scancode, KMOD_NUM), state);
        ASSERT_FALSE(pressed.empty()) << c.sym;
        // Only the first message is compared, since keys such as Return and Escape add a character
        // message after it. The release below must be a single message.
        EXPECT_EQ(pressed[0], (WindowMessage{WM_KEYDOWN, c.virtualKey, down})) << c.sym;
        EXPECT_EQ(translateEvent(key(SDL_KEYUP, c.sym, c.scancode, KMOD_NUM), state),
                  (Messages{{WM_KEYUP, c.virtualKey, up}}))
            << c.sym;
    }
}

TEST(MessageTranslation, KeyLParamPacksRepeatScanCodeExtendedPreviousStateAndTransition) {
    struct Case {
        const char* what;
        SDL_Event event;
        WindowMessage expected;
    };
    // The numbers are written out, not built with makeKeyLParam(), so an error in that function
    // cannot hide on both sides. For Alt+F4, scan code 0x3E gives 0x003E0000, Alt adds 0x20000000
    // and the count 1: 0x203E0001. Its release adds 0xC0000000 and gives 0xE03E0001.
    const Case cases[] = {
        {"A down", key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A), {WM_KEYDOWN, 'A', 0x001E0001}},
        {"A repeated", key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 1), {WM_KEYDOWN, 'A', 0x401E0001}},
        {"A up", key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A), {WM_KEYUP, 'A', static_cast<LPARAM>(0xC01E0001u)}},
        {"Left down", key(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT), {WM_KEYDOWN, VK_LEFT, 0x014B0001}},
        {"Left up",
         key(SDL_KEYUP, SDLK_LEFT, SDL_SCANCODE_LEFT),
         {WM_KEYUP, VK_LEFT, static_cast<LPARAM>(0xC14B0001u)}},
        {"Alt+F4 down",
         key(SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT),
         {WM_SYSKEYDOWN, VK_F1 + 3, 0x203E0001}},
        {"Alt+F4 up",
         key(SDL_KEYUP, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT),
         {WM_SYSKEYUP, VK_F1 + 3, static_cast<LPARAM>(0xE03E0001u)}},
        {"right Alt down",
         key(SDL_KEYDOWN, SDLK_RALT, SDL_SCANCODE_RALT, KMOD_RALT),
         {WM_SYSKEYDOWN, VK_MENU, 0x21380001}},
    };
    for (const Case& c : cases) {
        InputState state = screen800();
        Messages messages = translateEvent(c.event, state);
        // A failed ASSERT leaves the test at once, so the first message is not read from an empty
        // list.
        ASSERT_FALSE(messages.empty()) << c.what;
        EXPECT_EQ(messages[0], c.expected) << c.what;
    }
}

TEST(MessageTranslation, NumericPadWithoutNumLockIsTheCursorKeys) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        UINT virtualKey;
        uint32_t scan;
    };
    // The events carry no modifiers, which here means that Num Lock is off. The scan codes are
    // those the pad has with Num Lock on; the virtual key is all that changes. The 5 has no cursor
    // function and gives VK_CLEAR.
    const Case cases[] = {
        {SDLK_KP_7, SDL_SCANCODE_KP_7, VK_HOME, 0x47},
        {SDLK_KP_8, SDL_SCANCODE_KP_8, VK_UP, 0x48},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, VK_PRIOR, 0x49},
        {SDLK_KP_4, SDL_SCANCODE_KP_4, VK_LEFT, 0x4B},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, VK_CLEAR, 0x4C},
        {SDLK_KP_6, SDL_SCANCODE_KP_6, VK_RIGHT, 0x4D},
        {SDLK_KP_1, SDL_SCANCODE_KP_1, VK_END, 0x4F},
        {SDLK_KP_2, SDL_SCANCODE_KP_2, VK_DOWN, 0x50},
        {SDLK_KP_3, SDL_SCANCODE_KP_3, VK_NEXT, 0x51},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, VK_INSERT, 0x52},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, VK_DELETE, 0x53},
    };
    for (const Case& c : cases) {
        InputState state = screen800();
        // Unlike the cursor block's keys, these are not extended.
        EXPECT_EQ(
            translateEvent(key(SDL_KEYDOWN, c.sym, c.scancode), state),
            (Messages{{WM_KEYDOWN, c.virtualKey, makeKeyLParam({1, c.scan, false, false, false, false})}}))
            << c.sym;
    }
    // The pad's operator keys have no second meaning, so + stays VK_ADD with Num Lock off.
    InputState state = screen800();
    EXPECT_EQ(translateEvent(key(SDL_KEYDOWN, SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS), state)[0].wParam, VK_ADD);
}

TEST(MessageTranslation, KeysAreNamedByTheLayoutsLettersAndDigitsElseByPosition) {
    struct Case {
        const char* what;
        SDL_Keycode sym;
        SDL_Scancode scancode;
        UINT virtualKey;
    };
    // The symbol decides where it has a virtual key of its own: + typed at the position of ] is
    // VK_OEM_PLUS. Symbols without one, such as &, an umlaut or a Cyrillic letter, fall back on
    // the key's place in the US layout, so that every such key still has a usable number.
    const Case cases[] = {
        {"AZERTY: A where US has Q", SDLK_a, SDL_SCANCODE_Q, 'A'},
        {"AZERTY: digit row types &", SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},
        {"German: o umlaut where US has ;", 0xF6, SDL_SCANCODE_SEMICOLON, VK_OEM_1},
        {"German: + where US has ]", SDLK_PLUS, SDL_SCANCODE_RIGHTBRACKET, VK_OEM_PLUS},
        {"Russian: a Cyrillic letter where US has F", 0x0430, SDL_SCANCODE_F, 'F'},
        {"Caps Lock remapped to Escape", SDLK_ESCAPE, SDL_SCANCODE_CAPSLOCK, VK_ESCAPE},
        {"Caps Lock remapped to Ctrl", SDLK_LCTRL, SDL_SCANCODE_CAPSLOCK, VK_CONTROL},
        {"unknown symbol", SDLK_UNKNOWN, SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    };
    for (const Case& c : cases) {
        InputState state = screen800();
        Messages messages = translateEvent(key(SDL_KEYDOWN, c.sym, c.scancode), state);
        ASSERT_FALSE(messages.empty()) << c.what;
        // In the first case this is 'A', though the scan code checked next is 0x10, that of the
        // key at Q.
        EXPECT_EQ(messages[0].wParam, c.virtualKey) << c.what;
        // The scan code is always the physical key's.
        EXPECT_EQ((messages[0].lParam >> 16) & 0xFF, pcKeyOf(c.scancode).scanCode) << c.what;
    }
}

TEST(MessageTranslation, HeldKeyRepeatsAsKeyDownThatWasDown) {
    InputState state = screen800();
    // The repeat shows as the previous-state bit. The count stays 1, because each repeat event of
    // SDL gives a message of its own.
    Messages messages = translateEvent(key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 1), state);
    EXPECT_EQ(messages, (Messages{{WM_KEYDOWN, 'A', makeKeyLParam({1, 0x1E, false, false, true, false})}}));
}

TEST(MessageTranslation, KeysWithoutVirtualKeySendNothing) {
    InputState state = screen800();
    EXPECT_TRUE(translateEvent(key(SDL_KEYDOWN, SDLK_CUT, SDL_SCANCODE_CUT), state).empty());
    // The power key has a DirectInput number in the key table but no virtual key, so a row in that
    // table is not enough for a message.
    EXPECT_TRUE(translateEvent(key(SDL_KEYDOWN, SDLK_POWER, SDL_SCANCODE_POWER), state).empty());
    EXPECT_TRUE(translateEvent(key(SDL_KEYDOWN, SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN), state).empty());
}

TEST(MessageTranslation, ControlKeysAlsoTypeTheirCharacters) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        uint16_t mod;
        UINT charMessage; // WM_NULL: the key types nothing
        WPARAM character;
    };
    // Ctrl with a letter types the letter's place in the alphabet: V is the 22nd, so 0x16. The
    // brackets and the backslash continue after Z, from 0x1B to 0x1D. Ctrl changes Return from
    // 0x0D to 0x0A and Backspace from 0x08 to 0x7F. Alt alone turns the message into WM_SYSCHAR,
    // while Ctrl and Alt together count as AltGr and type nothing here.
    const Case cases[] = {
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, WM_CHAR, 0x0D},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, WM_CHAR, 0x0D},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, WM_CHAR, 0x1B},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, WM_CHAR, 0x08},
        {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, WM_CHAR, 0x09},
        {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, WM_CHAR, 0x09},
        {SDLK_v, SDL_SCANCODE_V, KMOD_LCTRL, WM_CHAR, 0x16},
        {SDLK_a, SDL_SCANCODE_A, KMOD_RCTRL, WM_CHAR, 0x01},
        {SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL | KMOD_LSHIFT, WM_CHAR, 0x1A},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL, WM_CHAR, 0x0A},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_LCTRL, WM_CHAR, 0x7F},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_LCTRL, WM_CHAR, 0x1B},
        {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL, WM_CHAR, 0x1B},
        {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, KMOD_LCTRL, WM_CHAR, 0x1C},
        {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, KMOD_LCTRL, WM_CHAR, 0x1D},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, WM_SYSCHAR, 0x0D},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_RALT, WM_SYSCHAR, 0x08},
        {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LCTRL, WM_NULL, 0},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LCTRL | KMOD_RALT, WM_NULL, 0}, // AltGr
        {SDLK_a, SDL_SCANCODE_A, KMOD_NONE, WM_NULL, 0},                        // types by text input
    };
    for (const Case& c : cases) {
        InputState state = screen800();
        Messages messages = translateEvent(key(SDL_KEYDOWN, c.sym, c.scancode, c.mod), state);
        ASSERT_FALSE(messages.empty()) << c.sym;
        // A key that types nothing gives its key message alone. For a plain letter the character
        // arrives later as a text event, so sending one here would type it twice.
        if (c.charMessage == WM_NULL) {
            EXPECT_EQ(messages.size(), 1u) << c.sym << " with " << c.mod;
            continue;
        }
        ASSERT_EQ(messages.size(), 2u) << c.sym << " with " << c.mod;
        // The character carries the key message's lParam.
        EXPECT_EQ(messages[1], (WindowMessage{c.charMessage, c.character, messages[0].lParam}))
            << c.sym << " with " << c.mod;
        // The character belongs to the press; the release must not type it again.
        EXPECT_EQ(translateEvent(key(SDL_KEYUP, c.sym, c.scancode, c.mod), state).size(), 1u) << c.sym;
    }
}

TEST(MessageTranslation, CtrlPauseIsBreak) {
    InputState state = screen800();
    Messages messages = translateEvent(key(SDL_KEYDOWN, SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_LCTRL), state);
    // Break has scan code 0x46 with the extended flag, not the 0x45 of Pause alone. It also types
    // 0x03, the same character as Ctrl+C.
    LPARAM lParam = makeKeyLParam({1, 0x46, true, false, false, false});
    EXPECT_EQ(messages, (Messages{{WM_KEYDOWN, VK_CANCEL, lParam}, {WM_CHAR, 0x03, lParam}}));
}

TEST(MessageTranslation, AltKeysAndF10AreSystemKeys) {
    InputState state = screen800();
    Messages altX = translateEvent(key(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X, KMOD_LALT), state);
    // The whole list is compared to show that no character follows: with Alt held, a letter still
    // comes as text.
    EXPECT_EQ(altX, (Messages{{WM_SYSKEYDOWN, 'X', makeKeyLParam({1, 0x2D, false, true, false, false})}}));
    EXPECT_EQ(translateEvent(key(SDL_KEYUP, SDLK_x, SDL_SCANCODE_X, KMOD_LALT), state)[0].message,
              WM_SYSKEYUP);
    // F10 is a system key without Alt, as in Windows, where it opens the menu bar.
    EXPECT_EQ(translateEvent(key(SDL_KEYDOWN, SDLK_F10, SDL_SCANCODE_F10), state)[0].message, WM_SYSKEYDOWN);
    EXPECT_EQ(translateEvent(key(SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT), state)[0],
              (WindowMessage{WM_SYSKEYDOWN, VK_MENU, makeKeyLParam({1, 0x38, false, true, false, false})}));
    // The modifiers no longer include Alt when Alt itself is released, yet the message must be the
    // system one.
    EXPECT_EQ(translateEvent(key(SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT), state)[0].message, WM_SYSKEYUP);
    // With AltGr (Ctrl+Alt) keys are plain keys.
    EXPECT_EQ(
        translateEvent(key(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_RALT), state)[0].message,
        WM_KEYDOWN);
}

TEST(MessageTranslation, AsciiTypesCharactersAndEverythingElseItsCodePoint) {
    struct Case {
        const char* what;
        const char* utf8;
        WindowMessage expected;
    };
    // The line runs between ASCII and the rest: ~ is still WM_CHAR, while the Latin-1 letters
    // already go as WM_UNICHAR with their full code point. For a umlaut, bytes C3 A4 give 3 * 64 +
    // 0x24 = 0xE4. The lParam is the count 1 alone, since no key belongs to the text.
    const Case cases[] = {
        {"letter", "a", {WM_CHAR, 'a', 1}},
        {"blank", " ", {WM_CHAR, ' ', 1}},
        {"tilde", "~", {WM_CHAR, '~', 1}},
        {"a umlaut, in Latin-1", "\xC3\xA4", {WM_UNICHAR, 0xE4, 1}},
        {"no-break space", "\xC2\xA0", {WM_UNICHAR, 0xA0, 1}},
        {"euro, in Windows-1252 but not in Latin-1", "\xE2\x82\xAC", {WM_UNICHAR, 0x20AC, 1}},
        {"L with stroke, in neither", "\xC5\x81", {WM_UNICHAR, 0x141, 1}},
        {"emoji, beyond 16 bits", "\xF0\x9F\x98\x80", {WM_UNICHAR, 0x1F600, 1}},
    };
    for (const Case& c : cases) {
        InputState state = screen800();
        EXPECT_EQ(translateEvent(text(c.utf8), state), Messages{c.expected}) << c.what;
    }
}

TEST(MessageTranslation, TextInputTypesOneCharacterPerCodePoint) {
    InputState state = screen800();
    // Eight bytes give five messages, in the order of the text: three of one byte, one of two and
    // one of three.
    Messages messages = translateEvent(text("aZ \xC3\xA9\xE2\x82\xAC"), state); // "aZ é€"
    EXPECT_EQ(messages, (Messages{{WM_CHAR, 'a', 1},
                                  {WM_CHAR, 'Z', 1},
                                  {WM_CHAR, ' ', 1},
                                  {WM_UNICHAR, 0xE9, 1},
                                  {WM_UNICHAR, 0x20AC, 1}}));
}

TEST(MessageTranslation, TextTypedWithAltIsSystemCharacters) {
    InputState state = screen800();
    // A text event carries no modifiers, so whether Alt is held is known from the key event before
    // it.
    translateEvent(key(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X, KMOD_LALT), state);
    EXPECT_EQ(translateEvent(text("x"), state), (Messages{{WM_SYSCHAR, 'x', 1}}));
    // There is no system variant of a code point.
    EXPECT_EQ(translateEvent(text("\xC3\xA4"), state), (Messages{{WM_UNICHAR, 0xE4, 1}}));
    // Ctrl and Alt together are AltGr, used to type characters on many layouts, so the text counts
    // as ordinary.
    translateEvent(key(SDL_KEYDOWN, SDLK_e, SDL_SCANCODE_E, KMOD_RALT | KMOD_LCTRL), state); // AltGr
    EXPECT_EQ(translateEvent(text("e"), state), (Messages{{WM_CHAR, 'e', 1}}));
    // A release updates the remembered modifiers just as a press does; here it clears them.
    translateEvent(key(SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE), state);
    EXPECT_EQ(translateEvent(text("x"), state), (Messages{{WM_CHAR, 'x', 1}}));
}

TEST(MessageTranslation, MalformedTextTypesReplacementCharacters) {
    constexpr WindowMessage REPLACEMENT{WM_UNICHAR, 0xFFFD, 1};
    struct Case {
        const char* text;
        Messages expected;
    };
    // A bad byte gives one replacement and decoding goes on with the next byte, so the x after a
    // lone C3 is still typed and a bad sequence of three bytes gives three replacements. ED A0 80
    // would be U+D800, a surrogate, and F4 90 80 80 would be 0x110000, one past the last code
    // point. In the second literal the escape ends before x, which is no hex digit.
    const Case cases[] = {
        {"\xC3", {REPLACEMENT}},                                                    // cut short
        {"\xC3x", {REPLACEMENT, {WM_CHAR, 'x', 1}}},                                // bad trail byte
        {"\xE0\x80\x80", {REPLACEMENT, REPLACEMENT, REPLACEMENT}},                  // overlong
        {"\xED\xA0\x80", {REPLACEMENT, REPLACEMENT, REPLACEMENT}},                  // a surrogate
        {"\xF4\x90\x80\x80", {REPLACEMENT, REPLACEMENT, REPLACEMENT, REPLACEMENT}}, // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80", Messages(5, REPLACEMENT)},
        {"\x80", {REPLACEMENT}},
    };
    for (const Case& c : cases) {
        InputState state = screen800();
        EXPECT_EQ(translateEvent(text(c.text), state), c.expected) << c.text;
    }
}

TEST(MessageTranslation, FocusChangesActivateTheApplication) {
    InputState state = screen800();
    // WM_ACTIVATEAPP comes before the focus message. It is sent although the state starts out
    // active, because a focus event reports the activation whether or not it changed.
    EXPECT_EQ(translateEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), state),
              (Messages{{WM_ACTIVATEAPP, 1, 0}, {WM_SETFOCUS, 0, 0}}));
    EXPECT_EQ(translateEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), state),
              (Messages{{WM_ACTIVATEAPP, 0, 0}, {WM_KILLFOCUS, 0, 0}}));
}

// The application is active while focused and not minimised; each step names the messages it gives.
TEST(MessageTranslation, MinimisingDeactivatesAndRestoringReactivatesWhileFocused) {
    struct Step {
        const char* name;
        uint8_t event;
        Messages expected;
        bool active;
    };
    // The width and height that go with a restored window; a minimised one reports 0.
    const LPARAM size = MAKELPARAM(800, 600);
    // Order matters, because each step starts from the state the last one left. Minimising or
    // restoring twice gives nothing the second time. Leaving the minimised state by maximising
    // reports SIZE_RESTORED as well, while maximising a normal window reports nothing.
    const Step steps[] = {
        {"minimised",
         SDL_WINDOWEVENT_MINIMIZED,
         {{WM_SIZE, SIZE_MINIMIZED, 0}, {WM_ACTIVATEAPP, 0, 0}},
         false},
        {"minimised again", SDL_WINDOWEVENT_MINIMIZED, {}, false},
        {"restored",
         SDL_WINDOWEVENT_RESTORED,
         {{WM_SIZE, SIZE_RESTORED, size}, {WM_ACTIVATEAPP, 1, 0}},
         true},
        {"restored again", SDL_WINDOWEVENT_RESTORED, {}, true},
        {"maximised from normal", SDL_WINDOWEVENT_MAXIMIZED, {}, true},
        // Minimised and then the focus goes: restoring alone does not make it active.
        {"minimised",
         SDL_WINDOWEVENT_MINIMIZED,
         {{WM_SIZE, SIZE_MINIMIZED, 0}, {WM_ACTIVATEAPP, 0, 0}},
         false},
        {"focus lost", SDL_WINDOWEVENT_FOCUS_LOST, {{WM_ACTIVATEAPP, 0, 0}, {WM_KILLFOCUS, 0, 0}}, false},
        {"restored unfocused", SDL_WINDOWEVENT_RESTORED, {{WM_SIZE, SIZE_RESTORED, size}}, false},
        {"focus gained", SDL_WINDOWEVENT_FOCUS_GAINED, {{WM_ACTIVATEAPP, 1, 0}, {WM_SETFOCUS, 0, 0}}, true},
        // Focus that arrives while minimised keeps the application inactive until restored.
        {"minimised",
         SDL_WINDOWEVENT_MINIMIZED,
         {{WM_SIZE, SIZE_MINIMIZED, 0}, {WM_ACTIVATEAPP, 0, 0}},
         false},
        {"focus lost", SDL_WINDOWEVENT_FOCUS_LOST, {{WM_ACTIVATEAPP, 0, 0}, {WM_KILLFOCUS, 0, 0}}, false},
        {"focus gained minimised",
         SDL_WINDOWEVENT_FOCUS_GAINED,
         {{WM_ACTIVATEAPP, 0, 0}, {WM_SETFOCUS, 0, 0}},
         false},
        {"maximised",
         SDL_WINDOWEVENT_MAXIMIZED,
         {{WM_SIZE, SIZE_RESTORED, size}, {WM_ACTIVATEAPP, 1, 0}},
         true},
    };
    InputState state = screen800();
    // A new state counts as focused and not minimised, so it is active before the first event.
    EXPECT_TRUE(state.active());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(translateEvent(windowEvent(step.event), state), step.expected);
        EXPECT_EQ(state.active(), step.active);
    }
}

TEST(MessageTranslation, MousePositionsStayInsideTheCursorClip) {
    struct Case {
        int32_t x, y;
        LPARAM expected;
    };
    // The clip is x from 10 to 199 and y from 100 to 149, in screen pixels. Each coordinate is
    // held on its own, so (700, 0) moves to the nearest corner.
    const Case cases[] = {
        {50, 120, MAKELPARAM(50, 120)}, // inside
        {5, 500, MAKELPARAM(10, 149)},  // left and below: right and bottom are exclusive
        {700, 0, MAKELPARAM(199, 100)}, // right and above
    };
    InputState state = screen800();
    state.clipCursor = true;
    state.cursorClip = RECT{10, 100, 200, 150};
    for (const Case& c : cases) {
        EXPECT_EQ(translateEvent(mouseMotion(c.x, c.y, 0), state)[0].lParam, c.expected) << c.x << "," << c.y;
    }
    state.cursorClip = RECT{30, 40, 30, 40}; // empty: the pointer stays on its corner
    // The last column allowed would be 30 - 1 = 29, which lies left of the rectangle. The left and
    // top edges must win over it to give (30, 40).
    EXPECT_EQ(translateEvent(mouseMotion(0, 599, 0), state)[0].lParam, MAKELPARAM(30, 40));
    // The rectangle is left as it was: the flag alone decides whether it applies.
    state.clipCursor = false;
    EXPECT_EQ(translateEvent(mouseMotion(0, 599, 0), state)[0].lParam, MAKELPARAM(0, 599));
}

TEST(MessageTranslation, ClosingTheWindowOrQuittingSendsClose) {
    InputState state = screen800();
    // Closing the window and quitting both arrive as WM_CLOSE, so the receiver has one request to
    // handle.
    EXPECT_EQ(translateEvent(windowEvent(SDL_WINDOWEVENT_CLOSE), state), (Messages{{WM_CLOSE, 0, 0}}));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(translateEvent(quit, state), (Messages{{WM_CLOSE, 0, 0}}));
}

TEST(MessageTranslation, ResizedWindowChangesTheMouseScale) {
    InputState state = screen800();
    // The new size is stored and no message is sent. The screen keeps its 800x600 pixels; only the
    // scale of later mouse positions changes.
    EXPECT_TRUE(translateEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1600, 1200), state).empty());
    EXPECT_EQ(state.windowWidth, 1600);
    EXPECT_EQ(state.windowHeight, 1200);
    // With the window now twice the screen, 800 * 800 / 1600 is 400 and 600 * 600 / 1200 is 300.
    EXPECT_EQ(translateEvent(mouseMotion(800, 600, 0), state)[0].lParam, MAKELPARAM(400, 300));
}

TEST(MessageTranslation, OtherEventsSendNothing) {
    InputState state = screen800();
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    EXPECT_TRUE(translateEvent(wheel, state).empty());
    // The data of a move are a position, and nothing is sent for it.
    EXPECT_TRUE(translateEvent(windowEvent(SDL_WINDOWEVENT_MOVED, 5, 5), state).empty());
}
