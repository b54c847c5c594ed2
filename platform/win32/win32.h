#pragma once
// Our stand-in for the few Win32 types, constants and calls the system uses. Every handle is a
// pointer to a record of our own; host services are reached through function pointers in those
// records, so no module links against the host.
#include <cstddef>
#include <cstdint>

using UINT = uint32_t;
using DWORD = uint32_t;
using BOOL = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

struct Win32Window;
struct Win32Instance;
struct Win32StringTable;
struct Win32Handle;
using HWND = Win32Window*;
using HINSTANCE = Win32Instance*;
using HMODULE = Win32StringTable*;
using HANDLE = Win32Handle*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// A rectangle of screen pixels; right and bottom are exclusive.
struct RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Message box styles and answers.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_ICONHAND = 0x10;
constexpr int IDOK = 1;

// List box messages.
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr LRESULT LB_ERR = -1;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;

// Wait results.
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD INFINITE = 0xFFFFFFFF;

// A window: the host's main window, or a control such as a list box.
struct Win32Window {
    WNDPROC proc = nullptr; // answers SendMessageA
    void* owner = nullptr;  // the object behind the window (host, control)
    int32_t width = 0;      // client size in pixels
    int32_t height = 0;
    // Channel masks of the display a DirectDraw surface of this window gets; 0 means 5-6-5.
    uint32_t displayRedMask = 0;
    uint32_t displayGreenMask = 0;
    uint32_t displayBlueMask = 0;
    // Host services; any may be null (a headless window shows nothing).
    int (*messageBox)(HWND, const char* text, const char* caption, UINT style) = nullptr;
    void (*resize)(HWND, int32_t width, int32_t height) = nullptr;
    // Shows a 16-bit surface; the masks give its pixel format.
    void (*present)(HWND, const uint16_t* pixels, int32_t pitchBytes, int32_t width, int32_t height,
                    uint32_t redMask, uint32_t greenMask, uint32_t blueMask) = nullptr;
    // Returns at the display's next vertical blank.
    void (*waitVerticalBlank)(HWND) = nullptr;
};

// The program instance handed to DirectInput.
struct Win32Instance {
    void* owner = nullptr;
    // The host's keyboard that DirectInput devices read (platform/dinput); null: no keyboard device.
    struct KeyboardHost* keyboard = nullptr;
    // Where the mouse cursor is, in the game's screen pixels; the host keeps it current.
    int32_t cursorX = 0;
    int32_t cursorY = 0;
    // The rectangle ClipCursor confines the cursor to, in the game's screen pixels (right and bottom
    // exclusive), while cursorClipped is set.
    bool cursorClipped = false;
    RECT cursorClip{};
    // The host's service that confines the real pointer to cursorClip (or frees it when not
    // clipped); null when headless, where the clip is only recorded.
    void (*applyCursorClip)(Win32Instance*) = nullptr;
    // The host's maker of DirectPlay objects (our stand-in for creating the COM object): the object's
    // code lives in the host, so one that a module makes outlives the module. Null: no DirectPlay.
    struct DirectPlayInterface* (*createDirectPlay)() = nullptr;
};

// A string table module: texts by numeric id.
struct Win32StringTable {
    const char* (*find)(const Win32StringTable*, UINT id) = nullptr; // null when the id is absent
    void* owner = nullptr;
};

// A waitable kernel object (mutex, event).
struct Win32Handle {
    virtual ~Win32Handle() = default;
    virtual DWORD wait(DWORD milliseconds) = 0;
    virtual BOOL release() = 0; // ReleaseMutex / SetEvent
};

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style);
// Confines the cursor to the rectangle (game screen pixels, right and bottom exclusive), or frees
// it when rect is null. The clip goes to the cursor host's instance; 0 when there is none.
BOOL ClipCursor(const RECT* rect);
// The program instance whose cursor this binary's ClipCursor confines; null: none. A module sets
// the instance of the records it was handed, the host its own.
void win32SetCursorHost(HINSTANCE instance);
int LoadStringA(HMODULE module, UINT id, char* buffer, int bufferMax);
void OutputDebugStringA(const char* text);

HANDLE CreateMutexA(void* attributes, BOOL initialOwner, const char* name);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL ReleaseMutex(HANDLE handle);
BOOL CloseHandle(HANDLE handle);
// An event that one wait clears (manualReset 0) or that stays set until ResetEvent. Names are
// accepted and not shared: every call makes a new event.
HANDLE CreateEventA(void* attributes, BOOL manualReset, BOOL initialState, const char* name);
BOOL SetEvent(HANDLE handle);
BOOL ResetEvent(HANDLE handle);

DWORD timeGetTime();
DWORD GetTickCount();
// The longest time in ms between the two clicks of a double click: a constant 500 ms here.
UINT GetDoubleClickTime();

// Test hooks of this binary's copy of the platform layer.
using Win32Clock = DWORD (*)();
void win32SetClock(Win32Clock clock); // null restores the monotonic clock
// The frame clock, for pictures that repeat from run to run: while on, timeGetTime (unless a clock
// was set above) answers 0 until the first win32AdvanceFrameClock and `step` ms more after each. It
// starts on when the environment variable below holds a whole number of ms 1..WIN32_FRAME_MS_MAX as
// this binary's clock is first read (the host sets it for the modules it loads); otherwise off.
constexpr const char* WIN32_FRAME_CLOCK_VARIABLE = "ZQ_FRAME_MS";
constexpr uint32_t WIN32_FRAME_MS_MAX = 1000;
void win32SetFrameClock(uint32_t step); // 0 turns it off; any call restarts the time at 0
uint32_t win32FrameClockStep();         // 0 while off
void win32AdvanceFrameClock();          // the end of a frame; nothing while off
using Win32DebugSink = void (*)(const char* text);
void win32SetDebugSink(Win32DebugSink sink); // receiver of OutputDebugStringA, null = none
