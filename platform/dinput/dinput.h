#pragma once
// Our stand-in for the DirectInput keyboard. The host owns the keyboard: a KeyboardHost record with
// the 256-byte key state in DirectInput key numbers, reached through the program instance
// (Win32Instance::keyboard). A device of this layer reads that record; in the foreground mode it
// can be acquired only while the host's window has the focus and loses its input when the focus
// goes, so a module in the background reads no keys.
#include "platform/win32/win32.h"

#include <cstdint>

using HRESULT = int32_t;

// Our own result codes; every failure is negative.
constexpr HRESULT diError(uint32_t code) {
    return static_cast<HRESULT>(0x80D10000u | code);
}
constexpr HRESULT DI_OK = 0;
constexpr HRESULT DI_NOEFFECT = 1; // success that changed nothing (acquired twice, unacquired twice)
constexpr HRESULT DIERR_GENERIC = diError(1);
constexpr HRESULT DIERR_INVALIDPARAM = diError(2);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = diError(3);
constexpr HRESULT DIERR_DEVICENOTREG = diError(4);
constexpr HRESULT DIERR_NOTACQUIRED = diError(5);
constexpr HRESULT DIERR_INPUTLOST = diError(6);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = diError(7);
constexpr HRESULT DIERR_ACQUIRED = diError(8);

constexpr bool diFailed(HRESULT result) {
    return result < 0;
}

// Interface versions this layer serves.
constexpr DWORD DIRECTINPUT_VERSION_MIN = 0x0300;
constexpr DWORD DIRECTINPUT_VERSION_MAX = 0x0800;

// Cooperative level flags: one of exclusive / non-exclusive and one of foreground / background.
constexpr DWORD DISCL_EXCLUSIVE = 0x1;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
constexpr DWORD DISCL_FOREGROUND = 0x4;
constexpr DWORD DISCL_BACKGROUND = 0x8;

// Names a device kind.
struct DIGuid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};
constexpr bool operator==(const DIGuid& a, const DIGuid& b) {
    if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.data4[i] != b.data4[i])
            return false;
    return true;
}

// The system keyboard (our own value).
inline constexpr DIGuid GUID_SysKeyboard = {
    0x5A514B42, 0x0001, 0x0300, {'K', 'E', 'Y', 'B', 'O', 'A', 'R', 'D'}};

// What GetDeviceState delivers. Only the keyboard format exists here: dataSize bytes, one per key.
struct DIDataFormat {
    DWORD size;
    DWORD objectSize;
    DWORD flags;
    DWORD dataSize;
};

constexpr int DI_KEY_COUNT = 256;
inline constexpr DIDataFormat c_dfDIKeyboard = {sizeof(DIDataFormat), 0, 0, DI_KEY_COUNT};

// The byte of a key in the key state: bit 7 set while the key is down.
constexpr uint8_t DI_KEY_DOWN = 0x80;

// The keyboard of the host program. The host writes it from its own keyboard events and focus
// changes; devices only read it.
struct KeyboardHost {
    uint8_t keys[DI_KEY_COUNT]; // by DirectInput key number; DI_KEY_DOWN while held, else 0
    uint32_t focused;           // non-zero while the host's window has the input focus
    uint32_t focusSerial;       // advanced each time the focus is lost: foreground devices lose their input
};

// DirectInput key numbers: the keyboard's set-1 scan codes, extended keys with 0x80 added.
constexpr uint8_t DIK_ESCAPE = 0x01;
constexpr uint8_t DIK_1 = 0x02; // DIK_1 .. DIK_9 follow in order, then DIK_0
constexpr uint8_t DIK_0 = 0x0B;
constexpr uint8_t DIK_MINUS = 0x0C;
constexpr uint8_t DIK_EQUALS = 0x0D;
constexpr uint8_t DIK_BACK = 0x0E;
constexpr uint8_t DIK_TAB = 0x0F;
constexpr uint8_t DIK_Q = 0x10;
constexpr uint8_t DIK_W = 0x11;
constexpr uint8_t DIK_E = 0x12;
constexpr uint8_t DIK_R = 0x13;
constexpr uint8_t DIK_T = 0x14;
constexpr uint8_t DIK_Y = 0x15;
constexpr uint8_t DIK_U = 0x16;
constexpr uint8_t DIK_I = 0x17;
constexpr uint8_t DIK_O = 0x18;
constexpr uint8_t DIK_P = 0x19;
constexpr uint8_t DIK_LBRACKET = 0x1A;
constexpr uint8_t DIK_RBRACKET = 0x1B;
constexpr uint8_t DIK_RETURN = 0x1C;
constexpr uint8_t DIK_LCONTROL = 0x1D;
constexpr uint8_t DIK_A = 0x1E;
constexpr uint8_t DIK_S = 0x1F;
constexpr uint8_t DIK_D = 0x20;
constexpr uint8_t DIK_F = 0x21;
constexpr uint8_t DIK_G = 0x22;
constexpr uint8_t DIK_H = 0x23;
constexpr uint8_t DIK_J = 0x24;
constexpr uint8_t DIK_K = 0x25;
constexpr uint8_t DIK_L = 0x26;
constexpr uint8_t DIK_SEMICOLON = 0x27;
constexpr uint8_t DIK_APOSTROPHE = 0x28;
constexpr uint8_t DIK_GRAVE = 0x29;
constexpr uint8_t DIK_LSHIFT = 0x2A;
constexpr uint8_t DIK_BACKSLASH = 0x2B;
constexpr uint8_t DIK_Z = 0x2C;
constexpr uint8_t DIK_X = 0x2D;
constexpr uint8_t DIK_C = 0x2E;
constexpr uint8_t DIK_V = 0x2F;
constexpr uint8_t DIK_B = 0x30;
constexpr uint8_t DIK_N = 0x31;
constexpr uint8_t DIK_M = 0x32;
constexpr uint8_t DIK_COMMA = 0x33;
constexpr uint8_t DIK_PERIOD = 0x34;
constexpr uint8_t DIK_SLASH = 0x35;
constexpr uint8_t DIK_RSHIFT = 0x36;
constexpr uint8_t DIK_MULTIPLY = 0x37; // * on the numeric pad
constexpr uint8_t DIK_LMENU = 0x38;    // left Alt
constexpr uint8_t DIK_SPACE = 0x39;
constexpr uint8_t DIK_CAPITAL = 0x3A;
constexpr uint8_t DIK_F1 = 0x3B; // DIK_F1 .. DIK_F10 follow in order
constexpr uint8_t DIK_F10 = 0x44;
constexpr uint8_t DIK_NUMLOCK = 0x45;
constexpr uint8_t DIK_SCROLL = 0x46;
constexpr uint8_t DIK_NUMPAD7 = 0x47;
constexpr uint8_t DIK_NUMPAD8 = 0x48;
constexpr uint8_t DIK_NUMPAD9 = 0x49;
constexpr uint8_t DIK_SUBTRACT = 0x4A; // - on the numeric pad
constexpr uint8_t DIK_NUMPAD4 = 0x4B;
constexpr uint8_t DIK_NUMPAD5 = 0x4C;
constexpr uint8_t DIK_NUMPAD6 = 0x4D;
constexpr uint8_t DIK_ADD = 0x4E; // + on the numeric pad
constexpr uint8_t DIK_NUMPAD1 = 0x4F;
constexpr uint8_t DIK_NUMPAD2 = 0x50;
constexpr uint8_t DIK_NUMPAD3 = 0x51;
constexpr uint8_t DIK_NUMPAD0 = 0x52;
constexpr uint8_t DIK_DECIMAL = 0x53; // . on the numeric pad
constexpr uint8_t DIK_OEM_102 = 0x56; // the extra key left of Z on non-US keyboards
constexpr uint8_t DIK_F11 = 0x57;
constexpr uint8_t DIK_F12 = 0x58;
constexpr uint8_t DIK_NUMPADENTER = 0x9C;
constexpr uint8_t DIK_RCONTROL = 0x9D;
constexpr uint8_t DIK_DIVIDE = 0xB5; // / on the numeric pad
constexpr uint8_t DIK_SYSRQ = 0xB7;  // Print Screen
constexpr uint8_t DIK_RMENU = 0xB8;  // right Alt
constexpr uint8_t DIK_PAUSE = 0xC5;
constexpr uint8_t DIK_HOME = 0xC7;
constexpr uint8_t DIK_UP = 0xC8;
constexpr uint8_t DIK_PRIOR = 0xC9; // Page Up
constexpr uint8_t DIK_LEFT = 0xCB;
constexpr uint8_t DIK_RIGHT = 0xCD;
constexpr uint8_t DIK_END = 0xCF;
constexpr uint8_t DIK_DOWN = 0xD0;
constexpr uint8_t DIK_NEXT = 0xD1; // Page Down
constexpr uint8_t DIK_INSERT = 0xD2;
constexpr uint8_t DIK_DELETE = 0xD3;
constexpr uint8_t DIK_LWIN = 0xDB;
constexpr uint8_t DIK_RWIN = 0xDC;
constexpr uint8_t DIK_APPS = 0xDD;

// One input device of this layer (only the keyboard exists).
struct IDirectInputDevice {
    // Only c_dfDIKeyboard (a data size of 256); not while acquired.
    virtual HRESULT SetDataFormat(const DIDataFormat* format) = 0;
    // One of DISCL_EXCLUSIVE / DISCL_NONEXCLUSIVE with one of DISCL_FOREGROUND / DISCL_BACKGROUND;
    // the foreground mode needs the window.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    // DIERR_OTHERAPPHASPRIO in the foreground mode while the host's window has no focus.
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // Copies the key state (size must be the data format's); DIERR_NOTACQUIRED before Acquire,
    // DIERR_INPUTLOST (and the device unacquired) when the input went elsewhere since. Writes
    // nothing on failure.
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
    virtual DWORD Release() = 0; // frees the device; answers the references left (0)

  protected:
    virtual ~IDirectInputDevice() = default;
};

struct IDirectInput {
    // GUID_SysKeyboard only, and only when the program instance has a keyboard (DIERR_DEVICENOTREG).
    virtual HRESULT CreateDevice(const DIGuid& guid, IDirectInputDevice** device, void* outer) = 0;
    virtual DWORD Release() = 0; // frees the object; devices it created stay until released

  protected:
    virtual ~IDirectInput() = default;
};

// Creates the DirectInput object of a program instance (its keyboard is Win32Instance::keyboard).
HRESULT DirectInputCreateA(HINSTANCE instance, DWORD version, IDirectInput** directInput, void* outer);

// Key numbers of the keys the list above leaves out: further function keys, and the extended
// (0x80) keys of multimedia keyboards.
constexpr uint8_t DIK_F13 = 0x64;
constexpr uint8_t DIK_F14 = 0x65;
constexpr uint8_t DIK_F15 = 0x66;
constexpr uint8_t DIK_PREVTRACK = 0x90;
constexpr uint8_t DIK_NEXTTRACK = 0x99;
constexpr uint8_t DIK_MUTE = 0xA0;
constexpr uint8_t DIK_CALCULATOR = 0xA1;
constexpr uint8_t DIK_PLAYPAUSE = 0xA2;
constexpr uint8_t DIK_MEDIASTOP = 0xA4;
constexpr uint8_t DIK_VOLUMEDOWN = 0xAE;
constexpr uint8_t DIK_VOLUMEUP = 0xB0;
constexpr uint8_t DIK_WEBHOME = 0xB2;
constexpr uint8_t DIK_POWER = 0xDE;
constexpr uint8_t DIK_SLEEP = 0xDF;
constexpr uint8_t DIK_WEBSEARCH = 0xE5;
constexpr uint8_t DIK_WEBFAVORITES = 0xE6;
constexpr uint8_t DIK_WEBREFRESH = 0xE7;
constexpr uint8_t DIK_WEBSTOP = 0xE8;
constexpr uint8_t DIK_WEBFORWARD = 0xE9;
constexpr uint8_t DIK_WEBBACK = 0xEA;
constexpr uint8_t DIK_MYCOMPUTER = 0xEB;
constexpr uint8_t DIK_MAIL = 0xEC;
constexpr uint8_t DIK_MEDIASELECT = 0xED;
