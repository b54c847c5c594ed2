/*
 * Translates SDL keys into the codes Windows programs expect, from one constant table indexed by
 * nothing but a linear search on the scancode. windowsKeyOf starts from the table entry of the
 * physical key, then lets the layout's meaning, a missing Num Lock and Ctrl+Pause change it, in
 * that order. directInputKeyOf uses the table alone, so the layout and modifiers have no effect on
 * it. No state is kept between calls.
 */
#include "host/key_table.h"

#include "platform/dinput/dinput.h"

namespace {
// A key whose DirectInput number is its scan code, plus 0x80 when it is extended.
constexpr PcKey key(SDL_Scancode scancode, UINT virtualKey, uint8_t scanCode) {
    return {scancode, virtualKey, scanCode, false, scanCode};
}
// The high bit keeps the two keys of a shared scan code apart: left Ctrl is 0x1D and right Ctrl
// 0x1D | 0x80 = 0x9D. The cast is needed because the | yields an int, which may not be narrowed
// silently inside braces.
constexpr PcKey extendedKey(SDL_Scancode scancode, UINT virtualKey, uint8_t scanCode) {
    return {scancode, virtualKey, scanCode, true, static_cast<uint8_t>(scanCode | 0x80)};
}

// Takes capital letters only, as the offset is counted from 'A': 'C' gives VK_KEY_A + 2.
constexpr UINT vkLetter(char letter) {
    return VK_KEY_A + static_cast<UINT>(letter - 'A');
}
constexpr UINT vkDigit(int digit) {
    return VK_KEY_0 + static_cast<UINT>(digit);
}
// Function keys count from 1, so F1 itself is offset 0 and F12 is VK_F1 + 11.
constexpr UINT vkFunction(int number) {
    return VK_F1 + static_cast<UINT>(number - 1);
}
constexpr UINT vkPad(int digit) {
    return VK_NUMPAD0 + static_cast<UINT>(digit);
}

// Each scancode has one entry; pcKeyOf would never reach a second. The other columns may repeat:
// both Shift keys share VK_SHIFT, and the two backslash entries share every code. Keys whose
// DirectInput number does not follow from the scan code and extended flag, Pause and Num Lock, are
// written out in full instead of going through the helpers.
constexpr PcKey PC_KEYS[] = {
    // Letters, by position.
    key(SDL_SCANCODE_A, vkLetter('A'), 0x1E),
    key(SDL_SCANCODE_B, vkLetter('B'), 0x30),
    key(SDL_SCANCODE_C, vkLetter('C'), 0x2E),
    key(SDL_SCANCODE_D, vkLetter('D'), 0x20),
    key(SDL_SCANCODE_E, vkLetter('E'), 0x12),
    key(SDL_SCANCODE_F, vkLetter('F'), 0x21),
    key(SDL_SCANCODE_G, vkLetter('G'), 0x22),
    key(SDL_SCANCODE_H, vkLetter('H'), 0x23),
    key(SDL_SCANCODE_I, vkLetter('I'), 0x17),
    key(SDL_SCANCODE_J, vkLetter('J'), 0x24),
    key(SDL_SCANCODE_K, vkLetter('K'), 0x25),
    key(SDL_SCANCODE_L, vkLetter('L'), 0x26),
    key(SDL_SCANCODE_M, vkLetter('M'), 0x32),
    key(SDL_SCANCODE_N, vkLetter('N'), 0x31),
    key(SDL_SCANCODE_O, vkLetter('O'), 0x18),
    key(SDL_SCANCODE_P, vkLetter('P'), 0x19),
    key(SDL_SCANCODE_Q, vkLetter('Q'), 0x10),
    key(SDL_SCANCODE_R, vkLetter('R'), 0x13),
    key(SDL_SCANCODE_S, vkLetter('S'), 0x1F),
    key(SDL_SCANCODE_T, vkLetter('T'), 0x14),
    key(SDL_SCANCODE_U, vkLetter('U'), 0x16),
    key(SDL_SCANCODE_V, vkLetter('V'), 0x2F),
    key(SDL_SCANCODE_W, vkLetter('W'), 0x11),
    key(SDL_SCANCODE_X, vkLetter('X'), 0x2D),
    key(SDL_SCANCODE_Y, vkLetter('Y'), 0x15),
    key(SDL_SCANCODE_Z, vkLetter('Z'), 0x2C),
    // The digit row.
    key(SDL_SCANCODE_1, vkDigit(1), 0x02),
    key(SDL_SCANCODE_2, vkDigit(2), 0x03),
    key(SDL_SCANCODE_3, vkDigit(3), 0x04),
    key(SDL_SCANCODE_4, vkDigit(4), 0x05),
    key(SDL_SCANCODE_5, vkDigit(5), 0x06),
    key(SDL_SCANCODE_6, vkDigit(6), 0x07),
    key(SDL_SCANCODE_7, vkDigit(7), 0x08),
    key(SDL_SCANCODE_8, vkDigit(8), 0x09),
    key(SDL_SCANCODE_9, vkDigit(9), 0x0A),
    key(SDL_SCANCODE_0, vkDigit(0), 0x0B),
    // The main block's other keys.
    key(SDL_SCANCODE_RETURN, VK_RETURN, 0x1C),
    key(SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01),
    key(SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E),
    key(SDL_SCANCODE_TAB, VK_TAB, 0x0F),
    key(SDL_SCANCODE_SPACE, VK_SPACE, 0x39),
    key(SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C),
    key(SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D),
    key(SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A),
    key(SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B),
    key(SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B),
    key(SDL_SCANCODE_NONUSHASH, VK_OEM_5, 0x2B), // the same key as reported by ISO keyboards
    key(SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27),
    key(SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28),
    key(SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29),
    key(SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33),
    key(SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34),
    key(SDL_SCANCODE_SLASH, VK_OEM_2, 0x35),
    key(SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56),
    key(SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A),
    // Modifiers: key messages name both sides alike; the scan code tells them apart.
    key(SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A),
    key(SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36),
    key(SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D),
    extendedKey(SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D),
    key(SDL_SCANCODE_LALT, VK_MENU, 0x38),
    extendedKey(SDL_SCANCODE_RALT, VK_MENU, 0x38),
    extendedKey(SDL_SCANCODE_LGUI, VK_LWIN, 0x5B),
    extendedKey(SDL_SCANCODE_RGUI, VK_RWIN, 0x5C),
    extendedKey(SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D),
    // Function keys.
    key(SDL_SCANCODE_F1, vkFunction(1), 0x3B),
    key(SDL_SCANCODE_F2, vkFunction(2), 0x3C),
    key(SDL_SCANCODE_F3, vkFunction(3), 0x3D),
    key(SDL_SCANCODE_F4, vkFunction(4), 0x3E),
    key(SDL_SCANCODE_F5, vkFunction(5), 0x3F),
    key(SDL_SCANCODE_F6, vkFunction(6), 0x40),
    key(SDL_SCANCODE_F7, vkFunction(7), 0x41),
    key(SDL_SCANCODE_F8, vkFunction(8), 0x42),
    key(SDL_SCANCODE_F9, vkFunction(9), 0x43),
    key(SDL_SCANCODE_F10, vkFunction(10), 0x44),
    key(SDL_SCANCODE_F11, vkFunction(11), 0x57),
    key(SDL_SCANCODE_F12, vkFunction(12), 0x58),
    key(SDL_SCANCODE_F13, vkFunction(13), 0x64),
    key(SDL_SCANCODE_F14, vkFunction(14), 0x65),
    key(SDL_SCANCODE_F15, vkFunction(15), 0x66),
    key(SDL_SCANCODE_F16, vkFunction(16), 0x67),
    key(SDL_SCANCODE_F17, vkFunction(17), 0x68),
    key(SDL_SCANCODE_F18, vkFunction(18), 0x69),
    key(SDL_SCANCODE_F19, vkFunction(19), 0x6A),
    key(SDL_SCANCODE_F20, vkFunction(20), 0x6B),
    key(SDL_SCANCODE_F21, vkFunction(21), 0x6C),
    key(SDL_SCANCODE_F22, vkFunction(22), 0x6D),
    key(SDL_SCANCODE_F23, vkFunction(23), 0x6E),
    key(SDL_SCANCODE_F24, vkFunction(24), 0x76),
    // Above the cursor keys. Print Screen is E0 37; Pause sends E1 1D 45, which key messages
    // report as the plain scan code 0x45 and DirectInput as 0xC5, while Num Lock (a plain 0x45)
    // carries the extended bit in key messages but not in DirectInput.
    extendedKey(SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37),
    key(SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0x46),
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false, DIK_PAUSE},
    // The cursor block.
    extendedKey(SDL_SCANCODE_INSERT, VK_INSERT, 0x52),
    extendedKey(SDL_SCANCODE_DELETE, VK_DELETE, 0x53),
    extendedKey(SDL_SCANCODE_HOME, VK_HOME, 0x47),
    extendedKey(SDL_SCANCODE_END, VK_END, 0x4F),
    extendedKey(SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49),
    extendedKey(SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51),
    extendedKey(SDL_SCANCODE_LEFT, VK_LEFT, 0x4B),
    extendedKey(SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D),
    extendedKey(SDL_SCANCODE_UP, VK_UP, 0x48),
    extendedKey(SDL_SCANCODE_DOWN, VK_DOWN, 0x50),
    // The numeric pad.
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true, DIK_NUMLOCK},
    extendedKey(SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35),
    key(SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37),
    key(SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A),
    key(SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E),
    extendedKey(SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C),
    key(SDL_SCANCODE_KP_7, vkPad(7), 0x47),
    key(SDL_SCANCODE_KP_8, vkPad(8), 0x48),
    key(SDL_SCANCODE_KP_9, vkPad(9), 0x49),
    key(SDL_SCANCODE_KP_4, vkPad(4), 0x4B),
    key(SDL_SCANCODE_KP_5, vkPad(5), 0x4C),
    key(SDL_SCANCODE_KP_6, vkPad(6), 0x4D),
    key(SDL_SCANCODE_KP_1, vkPad(1), 0x4F),
    key(SDL_SCANCODE_KP_2, vkPad(2), 0x50),
    key(SDL_SCANCODE_KP_3, vkPad(3), 0x51),
    key(SDL_SCANCODE_KP_0, vkPad(0), 0x52),
    key(SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53),
    // Multimedia keys.
    extendedKey(SDL_SCANCODE_MUTE, VK_VOLUME_MUTE, 0x20),
    extendedKey(SDL_SCANCODE_AUDIOMUTE, VK_VOLUME_MUTE, 0x20),
    extendedKey(SDL_SCANCODE_VOLUMEDOWN, VK_VOLUME_DOWN, 0x2E),
    extendedKey(SDL_SCANCODE_VOLUMEUP, VK_VOLUME_UP, 0x30),
    extendedKey(SDL_SCANCODE_AUDIONEXT, VK_MEDIA_NEXT_TRACK, 0x19),
    extendedKey(SDL_SCANCODE_AUDIOPREV, VK_MEDIA_PREV_TRACK, 0x10),
    extendedKey(SDL_SCANCODE_AUDIOSTOP, VK_MEDIA_STOP, 0x24),
    extendedKey(SDL_SCANCODE_AUDIOPLAY, VK_MEDIA_PLAY_PAUSE, 0x22),
    extendedKey(SDL_SCANCODE_MEDIASELECT, VK_LAUNCH_MEDIA_SELECT, 0x6D),
    extendedKey(SDL_SCANCODE_MAIL, VK_LAUNCH_MAIL, 0x6C),
    extendedKey(SDL_SCANCODE_CALCULATOR, VK_LAUNCH_APP2, 0x21),
    extendedKey(SDL_SCANCODE_COMPUTER, VK_LAUNCH_APP1, 0x6B),
    extendedKey(SDL_SCANCODE_AC_SEARCH, VK_BROWSER_SEARCH, 0x65),
    extendedKey(SDL_SCANCODE_AC_HOME, VK_BROWSER_HOME, 0x32),
    extendedKey(SDL_SCANCODE_AC_BACK, VK_BROWSER_BACK, 0x6A),
    extendedKey(SDL_SCANCODE_AC_FORWARD, VK_BROWSER_FORWARD, 0x69),
    extendedKey(SDL_SCANCODE_AC_STOP, VK_BROWSER_STOP, 0x68),
    extendedKey(SDL_SCANCODE_AC_REFRESH, VK_BROWSER_REFRESH, 0x67),
    extendedKey(SDL_SCANCODE_AC_BOOKMARKS, VK_BROWSER_FAVORITES, 0x66),
    extendedKey(SDL_SCANCODE_POWER, 0, 0x5E), // no key message: the system powers off
    extendedKey(SDL_SCANCODE_SLEEP, VK_SLEEP, 0x5F),
};

// The keys of the numeric pad without Num Lock: the cursor key each digit and the point stand for.
struct PadKey {
    UINT withNumLock;
    UINT withoutNumLock;
};
// No code on the right also stands on the left, so a code replaced once is not replaced again as
// the search goes on. The 5 has no cursor key and becomes VK_CLEAR.
constexpr PadKey PAD_KEYS[] = {
    {vkPad(0), VK_INSERT}, {vkPad(1), VK_END},   {vkPad(2), VK_DOWN},     {vkPad(3), VK_NEXT},
    {vkPad(4), VK_LEFT},   {vkPad(5), VK_CLEAR}, {vkPad(6), VK_RIGHT},    {vkPad(7), VK_HOME},
    {vkPad(8), VK_UP},     {vkPad(9), VK_PRIOR}, {VK_DECIMAL, VK_DELETE},
};

// Break: the Pause key with Ctrl reports itself as an extended Scroll Lock.
constexpr uint8_t BREAK_SCAN_CODE = 0x46;

// The virtual key of a character the layout gives a key, 0 where the key's position decides.
// SDL names the keys of control characters by those characters.
UINT characterVirtualKey(SDL_Keycode character) {
    // SDL's letter symbols are the lower-case characters, while the virtual keys follow the
    // capitals; both run without gaps, so the offset carries over: 'c' is 2 past 'a' and gives
    // VK_KEY_A + 2.
    if (character >= SDLK_a && character <= SDLK_z)
        return VK_KEY_A + static_cast<UINT>(character - SDLK_a);
    // Only a digit typed without Shift arrives here as a digit. On a French layout the key of the
    // 1 has the symbol '&', which falls to the default below and so keeps the 1 of its position.
    if (character >= SDLK_0 && character <= SDLK_9)
        return VK_KEY_0 + static_cast<UINT>(character - SDLK_0);
    switch (character) {
    case SDLK_RETURN:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_SPACE:
        return VK_SPACE;
    // SDL gives Delete the character 0x7F and not a scancode-based symbol, so it is handled here
    // and not through the table like the other cursor block keys.
    case SDLK_DELETE:
        return VK_DELETE;
    // These four go by character wherever the layout puts them: a '+' on the key right of P's
    // neighbour becomes VK_OEM_PLUS, not the bracket code of that position.
    case SDLK_PLUS:
        return VK_OEM_PLUS;
    case SDLK_COMMA:
        return VK_OEM_COMMA;
    case SDLK_MINUS:
        return VK_OEM_MINUS;
    case SDLK_PERIOD:
        return VK_OEM_PERIOD;
    // Other characters, such as ';' or an accented letter, leave the choice to the position.
    // SDLK_UNKNOWN ends here too.
    default:
        return 0;
    }
}
} // namespace

PcKey pcKeyOf(SDL_Scancode scancode) {
    for (const PcKey& entry : PC_KEYS)
        if (entry.scancode == scancode)
            return entry;
    // A key outside the table keeps its scancode and gets zeros, so callers test the code they
    // need for 0 and have no separate failure to handle.
    return {scancode, 0, 0, false, 0};
}

// With pcKeysEnd this forms a half-open range over static data, valid for the whole run and not
// owned by the caller.
const PcKey* pcKeysBegin() {
    return PC_KEYS;
}

// Points one past the last entry and must not be read. The size comes from the array, so new
// entries are included without a change here.
const PcKey* pcKeysEnd() {
    return PC_KEYS + sizeof PC_KEYS / sizeof PC_KEYS[0];
}

WindowsKey windowsKeyOf(const SDL_Keysym& key) {
    const PcKey physical = pcKeyOf(key.scancode);
    // The scan code and extended flag stay those of the physical key through the layout and Num
    // Lock steps; only the virtual key changes there.
    WindowsKey result{physical.virtualKey, physical.scanCode, physical.extended};
    // A key the layout gives another meaning (a remapped Caps Lock, a letter elsewhere on the
    // keyboard) is named by that meaning.
    if ((key.sym & SDLK_SCANCODE_MASK) != 0) {
        // A symbol without a character is a scancode with a marker bit, and clearing the bit gives
        // the key it stands for. Caps Lock mapped to left Ctrl has the symbol SDLK_LCTRL, so it
        // gets VK_CONTROL but keeps its own scan code 0x3A.
        UINT meant = pcKeyOf(static_cast<SDL_Scancode>(key.sym & ~SDLK_SCANCODE_MASK)).virtualKey;
        // A meaning without a virtual key, or one outside the table, leaves the code of the
        // position in place.
        if (meant != 0)
            result.virtualKey = meant;
    } else if (UINT meant = characterVirtualKey(key.sym); meant != 0) {
        // On a German layout the key at the US Y position has the symbol 'z': it gets the virtual
        // key of Z with the scan code 0x15 of its place.
        result.virtualKey = meant;
    }
    // Runs after the layout step because it compares the final virtual key. Pad 7 turns from
    // VK_NUMPAD7 into VK_HOME but stays scan code 0x47 without the extended flag, which still
    // tells it from the Home key of the cursor block.
    if ((key.mod & KMOD_NUM) == 0) {
        for (const PadKey& pad : PAD_KEYS)
            if (result.virtualKey == pad.withNumLock)
                result.virtualKey = pad.withoutNumLock;
    }
    // Either Ctrl key will do. Unlike the steps above, this one replaces the scan code and
    // extended flag as well.
    if (result.virtualKey == VK_PAUSE && (key.mod & KMOD_CTRL) != 0)
        result = {VK_CANCEL, BREAK_SCAN_CODE, true};
    return result;
}

// Takes the scancode and no symbol, so a key keeps its number under any layout: the US Y position
// gives 0x15 even where it types a z.
uint8_t directInputKeyOf(SDL_Scancode scancode) {
    return pcKeyOf(scancode).directInputKey;
}
