/*
 * Checks the table that gives each PC key, found by its SDL scancode, its Windows scan code,
 * extended flag, virtual key and DirectInput number. Two tests walk all rows from pcKeysBegin() to
 * pcKeysEnd() and check rules that tie the columns together. The others look keys up with
 * directInputKeyOf() and pcKeyOf() and compare them with the platform's named constants, which
 * catches a row that keeps the rules but has the wrong number.
 */
#include "host/key_table.h"

#include "platform/dinput/dinput.h"

#include <gtest/gtest.h>

#include <set>

TEST(KeyTable, EveryScancodeIsListedOnce) {
    // insert() reports false in second when the scancode is already in the set, so the second row
    // of a pair fails and is named.
    std::set<SDL_Scancode> seen;
    for (const PcKey* key = pcKeysBegin(); key != pcKeysEnd(); ++key)
        EXPECT_TRUE(seen.insert(key->scancode).second) << SDL_GetScancodeName(key->scancode);
}

TEST(KeyTable, DirectInputNumberIsTheScanCodeWithTheExtendedBitButForPauseAndNumLock) {
    for (const PcKey* key = pcKeysBegin(); key != pcKeysEnd(); ++key) {
        const char* name = SDL_GetScancodeName(key->scancode);
        // Zero is what a lookup gives for a key without a number, so a listed key must not have
        // it.
        ASSERT_NE(key->scanCode, 0) << name;
        // The scan code must leave the top bit free, because the DirectInput number uses that bit
        // for the extended flag.
        ASSERT_LT(key->scanCode, 0x80) << name;
        // For example, the left arrow is 0x4B and extended, giving 0xCB, while the keypad's 4 has
        // the same 0x4B without the flag and stays 0x4B.
        uint8_t expected = static_cast<uint8_t>(key->scanCode | (key->extended ? 0x80 : 0));
        // Key messages report Pause (E1 1D 45) as a plain 0x45 and Num Lock as an extended one;
        // DirectInput the other way round.
        if (key->scancode == SDL_SCANCODE_PAUSE)
            expected = 0xC5;
        // The general rule would give 0x45 | 0x80 = 0xC5 for Num Lock and 0x45 for Pause, which is
        // each one's number on the other key.
        if (key->scancode == SDL_SCANCODE_NUMLOCKCLEAR)
            expected = 0x45;
        EXPECT_EQ(key->directInputKey, expected) << name;
    }
}

TEST(KeyTable, DirectInputKeyNumbersOfNamedKeys) {
    struct Case {
        SDL_Scancode scancode;
        uint8_t key;
    };
    // Keys that share a scan code, such as Home and the keypad's 7, must come out as different
    // numbers here. The reverse does not hold: both of SDL's mute scancodes give DIK_MUTE, so a
    // DirectInput number does not always lead back to one scancode.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
        {SDL_SCANCODE_1, DIK_1},
        {SDL_SCANCODE_0, DIK_0},
        {SDL_SCANCODE_MINUS, DIK_MINUS},
        {SDL_SCANCODE_EQUALS, DIK_EQUALS},
        {SDL_SCANCODE_BACKSPACE, DIK_BACK},
        {SDL_SCANCODE_TAB, DIK_TAB},
        {SDL_SCANCODE_Q, DIK_Q},
        {SDL_SCANCODE_P, DIK_P},
        {SDL_SCANCODE_LEFTBRACKET, DIK_LBRACKET},
        {SDL_SCANCODE_RIGHTBRACKET, DIK_RBRACKET},
        {SDL_SCANCODE_RETURN, DIK_RETURN},
        {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
        {SDL_SCANCODE_A, DIK_A},
        {SDL_SCANCODE_L, DIK_L},
        {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON},
        {SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE},
        {SDL_SCANCODE_GRAVE, DIK_GRAVE},
        {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
        {SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH},
        {SDL_SCANCODE_Z, DIK_Z},
        {SDL_SCANCODE_M, DIK_M},
        {SDL_SCANCODE_COMMA, DIK_COMMA},
        {SDL_SCANCODE_PERIOD, DIK_PERIOD},
        {SDL_SCANCODE_SLASH, DIK_SLASH},
        {SDL_SCANCODE_RSHIFT, DIK_RSHIFT},
        {SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY},
        {SDL_SCANCODE_LALT, DIK_LMENU},
        {SDL_SCANCODE_SPACE, DIK_SPACE},
        {SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL},
        {SDL_SCANCODE_F1, DIK_F1},
        {SDL_SCANCODE_F10, DIK_F10},
        {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK},
        {SDL_SCANCODE_SCROLLLOCK, DIK_SCROLL},
        {SDL_SCANCODE_KP_7, DIK_NUMPAD7},
        {SDL_SCANCODE_KP_8, DIK_NUMPAD8},
        {SDL_SCANCODE_KP_9, DIK_NUMPAD9},
        {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT},
        {SDL_SCANCODE_KP_4, DIK_NUMPAD4},
        {SDL_SCANCODE_KP_5, DIK_NUMPAD5},
        {SDL_SCANCODE_KP_6, DIK_NUMPAD6},
        {SDL_SCANCODE_KP_PLUS, DIK_ADD},
        {SDL_SCANCODE_KP_1, DIK_NUMPAD1},
        {SDL_SCANCODE_KP_2, DIK_NUMPAD2},
        {SDL_SCANCODE_KP_3, DIK_NUMPAD3},
        {SDL_SCANCODE_KP_0, DIK_NUMPAD0},
        {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL},
        {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102},
        {SDL_SCANCODE_F11, DIK_F11},
        {SDL_SCANCODE_F12, DIK_F12},
        {SDL_SCANCODE_F13, DIK_F13},
        {SDL_SCANCODE_F14, DIK_F14},
        {SDL_SCANCODE_F15, DIK_F15},
        {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
        {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
        {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE},
        {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ},
        {SDL_SCANCODE_RALT, DIK_RMENU},
        {SDL_SCANCODE_PAUSE, DIK_PAUSE},
        {SDL_SCANCODE_HOME, DIK_HOME},
        {SDL_SCANCODE_UP, DIK_UP},
        {SDL_SCANCODE_PAGEUP, DIK_PRIOR},
        {SDL_SCANCODE_LEFT, DIK_LEFT},
        {SDL_SCANCODE_RIGHT, DIK_RIGHT},
        {SDL_SCANCODE_END, DIK_END},
        {SDL_SCANCODE_DOWN, DIK_DOWN},
        {SDL_SCANCODE_PAGEDOWN, DIK_NEXT},
        {SDL_SCANCODE_INSERT, DIK_INSERT},
        {SDL_SCANCODE_DELETE, DIK_DELETE},
        {SDL_SCANCODE_LGUI, DIK_LWIN},
        {SDL_SCANCODE_RGUI, DIK_RWIN},
        {SDL_SCANCODE_APPLICATION, DIK_APPS},
        {SDL_SCANCODE_AUDIOPREV, DIK_PREVTRACK},
        {SDL_SCANCODE_AUDIONEXT, DIK_NEXTTRACK},
        {SDL_SCANCODE_MUTE, DIK_MUTE},
        {SDL_SCANCODE_AUDIOMUTE, DIK_MUTE},
        {SDL_SCANCODE_CALCULATOR, DIK_CALCULATOR},
        {SDL_SCANCODE_AUDIOPLAY, DIK_PLAYPAUSE},
        {SDL_SCANCODE_AUDIOSTOP, DIK_MEDIASTOP},
        {SDL_SCANCODE_VOLUMEDOWN, DIK_VOLUMEDOWN},
        {SDL_SCANCODE_VOLUMEUP, DIK_VOLUMEUP},
        {SDL_SCANCODE_AC_HOME, DIK_WEBHOME},
        {SDL_SCANCODE_POWER, DIK_POWER},
        {SDL_SCANCODE_SLEEP, DIK_SLEEP},
        {SDL_SCANCODE_AC_SEARCH, DIK_WEBSEARCH},
        {SDL_SCANCODE_AC_BOOKMARKS, DIK_WEBFAVORITES},
        {SDL_SCANCODE_AC_REFRESH, DIK_WEBREFRESH},
        {SDL_SCANCODE_AC_STOP, DIK_WEBSTOP},
        {SDL_SCANCODE_AC_FORWARD, DIK_WEBFORWARD},
        {SDL_SCANCODE_AC_BACK, DIK_WEBBACK},
        {SDL_SCANCODE_COMPUTER, DIK_MYCOMPUTER},
        {SDL_SCANCODE_MAIL, DIK_MAIL},
        {SDL_SCANCODE_MEDIASELECT, DIK_MEDIASELECT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(directInputKeyOf(c.scancode), c.key) << SDL_GetScancodeName(c.scancode);
    // Digits and function keys between the named ones follow in order.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(directInputKeyOf(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i)), DIK_1 + i);
    // The run stops at F10. F1 is 0x3B, so F10 is 0x44, but the keys from F11 on do not continue
    // from there and are listed by name above.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(directInputKeyOf(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i)), DIK_F1 + i);
}

TEST(KeyTable, KeysWindowsDoesNotKnowHaveNoNumbers) {
    // A lookup that finds nothing is not an error: it returns a key whose numbers are all zero.
    // Users of the table must therefore treat zero as no key, or such keys would all look like key
    // number 0.
    for (SDL_Scancode scancode : {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_CUT, SDL_SCANCODE_AGAIN}) {
        PcKey key = pcKeyOf(scancode);
        EXPECT_EQ(key.virtualKey, 0u);
        EXPECT_EQ(key.scanCode, 0);
        EXPECT_EQ(key.directInputKey, 0);
    }
}

TEST(KeyTable, VirtualKeysOfPositionsFollowTheUsLayout) {
    // This is the virtual key by position alone. The message translation prefers the symbol the
    // user's layout gives and falls back on this one when the symbol decides nothing.
    struct Case {
        SDL_Scancode scancode;
        UINT virtualKey;
    };
    // The virtual keys of letters and digits equal their ASCII codes, which is why character
    // constants stand for them. Those of the numeric pad run in order, so VK_NUMPAD0 + 9 is the
    // pad's 9.
    const Case cases[] = {
        {SDL_SCANCODE_A, 'A'},
        {SDL_SCANCODE_Z, 'Z'},
        {SDL_SCANCODE_5, '5'},
        {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
        {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
        {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
        {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
        {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
        {SDL_SCANCODE_SLASH, VK_OEM_2},
        {SDL_SCANCODE_GRAVE, VK_OEM_3},
        {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
        {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
        {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
        {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
        {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
        {SDL_SCANCODE_F24, VK_F24},
        {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9},
        {SDL_SCANCODE_RGUI, VK_RWIN},
        {SDL_SCANCODE_SLEEP, VK_SLEEP},
        {SDL_SCANCODE_VOLUMEUP, VK_VOLUME_UP},
        {SDL_SCANCODE_AC_BACK, VK_BROWSER_BACK},
        {SDL_SCANCODE_CALCULATOR, VK_LAUNCH_APP2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pcKeyOf(c.scancode).virtualKey, c.virtualKey) << SDL_GetScancodeName(c.scancode);
}
