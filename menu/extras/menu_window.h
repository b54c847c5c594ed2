#pragma once
// The menu module's own application window record and its window procedure. The module makes the
// record at load; no module creates the window it describes (the host supplies the real one), so the
// record only carries the registration. The engine's AppWindow is the part shared with the engine; the
// window class, title and creation values are the menu's own.
#include "engine/frame/host_records.h"
#include "platform/win32/win32.h"

#include <cstdint>

constexpr int32_t MENU_WINDOW_TITLE_SIZE = 256;
constexpr int32_t NULL_BRUSH = 5; // the stock object painted as the window's background

struct MenuWindowClass {
    uint32_t style = 0;
    WNDPROC procedure = nullptr;
    int32_t classExtraBytes = 0;
    int32_t windowExtraBytes = 0;
    void* icon = nullptr;
    void* cursor = nullptr;
    int32_t background = NULL_BRUSH;
    const char* menuName = nullptr;
    const char* className = "ZORKOCLASS";
};

struct MenuWindowCreation {
    uint32_t style = 0x80000000;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 200;
    int32_t height = 200;
    HWND parent = nullptr;
};

class MenuAppWindow {
  public:
    // Instance, command line and window handle 0, the active flag 1; becomes the current window record.
    MenuAppWindow();
    // Stops being the current window record when it still is.
    ~MenuAppWindow();
    MenuAppWindow(const MenuAppWindow&) = delete;
    MenuAppWindow& operator=(const MenuAppWindow&) = delete;

    AppWindow& record() { return record_; }
    const MenuWindowClass& windowClass() const { return class_; }
    const char* title() const { return title_; }
    const MenuWindowCreation& creation() const { return creation_; }

  private:
    AppWindow record_{};
    MenuWindowClass class_;
    char title_[MENU_WINDOW_TITLE_SIZE] = "Just a simple ZORKO window :-)";
    MenuWindowCreation creation_;
};

// The window procedure: WM_DESTROY asks the program to quit, WM_SETFOCUS and WM_KILLFOCUS set and
// clear the current window record's active flag; then every handle-chain callback sees the message in
// order, and the first that answers 0 ends it with its result. A callback may remove itself. When
// every callback lets the message pass, the default handling answers 0.
LRESULT menuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// True once a WM_DESTROY went through the procedure (the quit message it would post); false again
// after the reset.
bool menuQuitRequested();
void resetMenuQuitRequest();
