/*
 * Checks updateKeyboard(), which applies one SDL event to a KeyboardHost record and returns what
 * changed. The record has a byte for each DirectInput key number, a focus flag and a serial that
 * counts focus losses. Key events take effect only while the record is focused, and losing the
 * focus releases all keys. The tests look at the returned change and at the record, since both
 * must agree.
 */
#include "host/keyboard_state.h"

#include <gtest/gtest.h>

namespace {
// The symbol is left at zero, because the record goes by the physical key and not by what the key
// types.
SDL_Event keyEvent(uint32_t type, SDL_Scancode scancode, uint8_t repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.repeat = repeat;
    return event;
}

SDL_Event focusEvent(uint8_t kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    return event;
}

// Counts all nonzero bytes, so a key stored under a wrong number is noticed as well.
int keysDown(const KeyboardHost& keyboard) {
    int count = 0;
    for (uint8_t key : keyboard.keys)
        count += key != 0;
    return count;
}

// A zeroed record is unfocused and would ignore the presses, so the flag has to be set.
KeyboardHost focusedKeyboard() {
    KeyboardHost keyboard{};
    keyboard.focused = 1;
    return keyboard;
}
} // namespace

TEST(KeyboardState, KeysGoDownAndUpByTheirDirectInputNumbers) {
    struct Case {
        SDL_Scancode scancode;
        uint8_t key;
    };
    const Case cases[] = {
        {SDL_SCANCODE_A, DIK_A},
        {SDL_SCANCODE_LCTRL, DIK_LCONTROL}, // plain keys
        {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
        {SDL_SCANCODE_LEFT, DIK_LEFT}, // extended: 0x80 added
        {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
        {SDL_SCANCODE_PAUSE, DIK_PAUSE},
        {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, so that a count of 1 means this key and no other.
        KeyboardHost keyboard = focusedKeyboard();
        KeyboardUpdate down = updateKeyboard(keyboard, keyEvent(SDL_KEYDOWN, c.scancode));
        EXPECT_EQ(down.change, KeyboardChange::KEY_DOWN) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(down.key, c.key);
        EXPECT_EQ(keyboard.keys[c.key], DI_KEY_DOWN);
        EXPECT_EQ(keysDown(keyboard), 1) << SDL_GetScancodeName(c.scancode);
        KeyboardUpdate up = updateKeyboard(keyboard, keyEvent(SDL_KEYUP, c.scancode));
        EXPECT_EQ(up.change, KeyboardChange::KEY_UP);
        EXPECT_EQ(up.key, c.key);
        EXPECT_EQ(keysDown(keyboard), 0);
    }
}

TEST(KeyboardState, LeftAndRightModifiersAreSeparateKeys) {
    KeyboardHost keyboard = focusedKeyboard();
    updateKeyboard(keyboard, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT));
    updateKeyboard(keyboard, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT));
    updateKeyboard(keyboard, keyEvent(SDL_KEYUP, SDL_SCANCODE_LSHIFT));
    EXPECT_EQ(keyboard.keys[DIK_LSHIFT], 0);
    EXPECT_EQ(keyboard.keys[DIK_RSHIFT], DI_KEY_DOWN);
}

TEST(KeyboardState, RepeatsAndUnknownKeysChangeNothing) {
    KeyboardHost keyboard = focusedKeyboard();
    updateKeyboard(keyboard, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_UP));
    // The repeat reports no change, yet the key must stay down.
    EXPECT_EQ(updateKeyboard(keyboard, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_UP, 1)).change,
              KeyboardChange::NONE);
    EXPECT_EQ(keyboard.keys[DIK_UP], DI_KEY_DOWN);
    EXPECT_EQ(updateKeyboard(keyboard, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_CUT)).change, KeyboardChange::NONE);
    EXPECT_EQ(updateKeyboard(keyboard, keyEvent(SDL_KEYUP, SDL_SCANCODE_UNKNOWN)).change,
              KeyboardChange::NONE);
    EXPECT_EQ(keysDown(keyboard), 1);
    // Unknown keys have the number 0. Without a check for it, they would mark byte 0 as a pressed
    // key.
    EXPECT_EQ(keyboard.keys[0], 0);
}

TEST(KeyboardState, LosingTheFocusReleasesEveryKeyAndAdvancesTheSerial) {
    KeyboardHost keyboard = focusedKeyboard();
    // Starting from 7 shows that a loss adds one and does not just set the serial to 1.
    keyboard.focusSerial = 7;
    updateKeyboard(keyboard, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT));
    updateKeyboard(keyboard, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LCTRL));
    KeyboardUpdate lost = updateKeyboard(keyboard, focusEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(lost.change, KeyboardChange::FOCUS_LOST);
    EXPECT_EQ(keyboard.focused, 0u);
    EXPECT_EQ(keyboard.focusSerial, 8u);
    EXPECT_EQ(keysDown(keyboard), 0);

    // Keys pressed in the background read up; their release changes nothing either.
    EXPECT_EQ(updateKeyboard(keyboard, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A)).change, KeyboardChange::NONE);
    EXPECT_EQ(keysDown(keyboard), 0);
    // The left arrow was released by the focus loss, so its real release finds it up already.
    EXPECT_EQ(updateKeyboard(keyboard, keyEvent(SDL_KEYUP, SDL_SCANCODE_LEFT)).change, KeyboardChange::NONE);

    EXPECT_EQ(updateKeyboard(keyboard, focusEvent(SDL_WINDOWEVENT_FOCUS_GAINED)).change,
              KeyboardChange::FOCUS_GAINED);
    EXPECT_EQ(keyboard.focused, 1u);
    EXPECT_EQ(keyboard.focusSerial, 8u); // only a loss advances it
    updateKeyboard(keyboard, keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A));
    EXPECT_EQ(keyboard.keys[DIK_A], DI_KEY_DOWN);
}

TEST(KeyboardState, OtherEventsChangeNothing) {
    KeyboardHost keyboard = focusedKeyboard();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    EXPECT_EQ(updateKeyboard(keyboard, motion).change, KeyboardChange::NONE);
    // A window event of another kind must not be taken for a focus change: flag and serial stay as
    // they are.
    EXPECT_EQ(updateKeyboard(keyboard, focusEvent(SDL_WINDOWEVENT_MOVED)).change, KeyboardChange::NONE);
    EXPECT_EQ(keyboard.focused, 1u);
    EXPECT_EQ(keyboard.focusSerial, 0u);
}
