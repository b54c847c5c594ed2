#pragma once
// Window message numbers, virtual-key codes, mouse key flags and the packing of wParam and lParam,
// as the window procedures of the modules expect them. The host builds these messages from its own
// input events; nothing here depends on a windowing system.
#include "platform/win32/win32.h"

#include <cstdint>

using WORD = uint16_t;

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_USER = 0x0400;

// WM_SIZE kinds in wParam.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;

// Key flags in the wParam of mouse messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Virtual-key codes. Digits and letters are their upper-case ASCII codes.
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_MBUTTON = 0x04;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12; // Alt
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21; // Page Up
constexpr UINT VK_NEXT = 0x22;  // Page Down
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_SNAPSHOT = 0x2C;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_KEY_0 = 0x30;   // '0' .. '9' follow in order
constexpr UINT VK_KEY_A = 0x41;   // 'A' .. 'Z' follow in order
constexpr UINT VK_NUMPAD0 = 0x60; // numeric pad 0 .. 9 follow in order
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
constexpr UINT VK_F1 = 0x70; // F1 .. F24 follow in order
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_F12 = 0x7B;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;
constexpr UINT VK_OEM_1 = 0xBA;      // ';:' on a US keyboard
constexpr UINT VK_OEM_PLUS = 0xBB;   // '=+'
constexpr UINT VK_OEM_COMMA = 0xBC;  // ',<'
constexpr UINT VK_OEM_MINUS = 0xBD;  // '-_'
constexpr UINT VK_OEM_PERIOD = 0xBE; // '.>'
constexpr UINT VK_OEM_2 = 0xBF;      // '/?'
constexpr UINT VK_OEM_3 = 0xC0;      // '`~'
constexpr UINT VK_OEM_4 = 0xDB;      // '[{'
constexpr UINT VK_OEM_5 = 0xDC;      // '\|'
constexpr UINT VK_OEM_6 = 0xDD;      // ']}'
constexpr UINT VK_OEM_7 = 0xDE;      // ''"'

// The 16-bit halves of a packed parameter.
constexpr WORD LOWORD(uintptr_t value) {
    return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HIWORD(uintptr_t value) {
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}

// Two 16-bit values packed into the low 32 bits of a parameter; the upper bits stay zero.
constexpr LPARAM MAKELPARAM(uint32_t low, uint32_t high) {
    return static_cast<LPARAM>(static_cast<uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
constexpr WPARAM MAKEWPARAM(uint32_t low, uint32_t high) {
    return static_cast<WPARAM>(static_cast<uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}

// Signed client coordinates of a mouse message (a position left of or above the window is negative).
constexpr int GET_X_LPARAM(LPARAM value) {
    return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(value)));
}
constexpr int GET_Y_LPARAM(LPARAM value) {
    return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(value)));
}

// The lParam of a key message: repeat count (bits 0-15), scan code (16-23), extended key (24),
// Alt held (29), key was down before (30), key is being released (31).
struct KeyLParam {
    uint32_t repeatCount = 1;
    uint32_t scanCode = 0;
    bool extended = false;
    bool altDown = false;
    bool wasDown = false;
    bool releasing = false;
};

constexpr LPARAM makeKeyLParam(const KeyLParam& key) {
    uint32_t value = (key.repeatCount & 0xFFFF) | ((key.scanCode & 0xFF) << 16) |
                     (key.extended ? 1u << 24 : 0) | (key.altDown ? 1u << 29 : 0) |
                     (key.wasDown ? 1u << 30 : 0) | (key.releasing ? 1u << 31 : 0);
    return static_cast<LPARAM>(value);
}

// A typed character as a code point (wParam), for characters the ANSI code page cannot carry in
// WM_CHAR; wParam UNICODE_NOCHAR only asks whether the window takes the message.
constexpr UINT WM_UNICHAR = 0x0109;
constexpr WPARAM UNICODE_NOCHAR = 0xFFFF;

// Virtual-key codes of the keys the tables above leave out.
constexpr UINT VK_CANCEL = 0x03; // Ctrl+Break
constexpr UINT VK_CLEAR = 0x0C;  // 5 on the numeric pad without Num Lock
constexpr UINT VK_LWIN = 0x5B;
constexpr UINT VK_RWIN = 0x5C;
constexpr UINT VK_APPS = 0x5D;
constexpr UINT VK_SLEEP = 0x5F;
constexpr UINT VK_F13 = 0x7C; // F13 .. F24 follow in order
constexpr UINT VK_F24 = 0x87;
constexpr UINT VK_BROWSER_BACK = 0xA6;
constexpr UINT VK_BROWSER_FORWARD = 0xA7;
constexpr UINT VK_BROWSER_REFRESH = 0xA8;
constexpr UINT VK_BROWSER_STOP = 0xA9;
constexpr UINT VK_BROWSER_SEARCH = 0xAA;
constexpr UINT VK_BROWSER_FAVORITES = 0xAB;
constexpr UINT VK_BROWSER_HOME = 0xAC;
constexpr UINT VK_VOLUME_MUTE = 0xAD;
constexpr UINT VK_VOLUME_DOWN = 0xAE;
constexpr UINT VK_VOLUME_UP = 0xAF;
constexpr UINT VK_MEDIA_NEXT_TRACK = 0xB0;
constexpr UINT VK_MEDIA_PREV_TRACK = 0xB1;
constexpr UINT VK_MEDIA_STOP = 0xB2;
constexpr UINT VK_MEDIA_PLAY_PAUSE = 0xB3;
constexpr UINT VK_LAUNCH_MAIL = 0xB4;
constexpr UINT VK_LAUNCH_MEDIA_SELECT = 0xB5;
constexpr UINT VK_LAUNCH_APP1 = 0xB6; // "My Computer"
constexpr UINT VK_LAUNCH_APP2 = 0xB7; // calculator
constexpr UINT VK_OEM_102 = 0xE2;     // the extra key left of Z on non-US keyboards
