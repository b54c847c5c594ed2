/*
 * Routes three Win32 window calls to function pointers held in the window record, so a window
 * without them still works: a message returns 0, a new size is only stored, and a message box
 * becomes text on stderr.
 */
#include "platform/win32/win32.h"

#include <cstdio>

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == nullptr || window->proc == nullptr)
        return 0;
    return window->proc(window, message, wParam, lParam);
}

BOOL SetWindowPos(HWND window, HWND, int, int, int cx, int cy, UINT flags) {
    if (window == nullptr)
        return 0;
    if ((flags & SWP_NOSIZE) == 0) {
        // Stored before the callback runs, so resize already finds the new size in the window.
        window->width = cx;
        window->height = cy;
        if (window->resize)
            window->resize(window, cx, cy);
    }
    return 1;
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style) {
    if (owner != nullptr && owner->messageBox != nullptr)
        return owner->messageBox(owner, text ? text : "", caption ? caption : "", style);
    // No window to own the box: the player cannot be asked, so the text goes to stderr.
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    return IDOK;
}
