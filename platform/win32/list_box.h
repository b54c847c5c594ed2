#pragma once
// A list box control: a window that keeps lines up to a capacity and answers the LB_ messages.
#include "platform/win32/win32.h"

#include <string>
#include <vector>

struct ListBox {
    Win32Window window;
    std::vector<std::string> lines;
    size_t capacity = 0;
    int selected = -1;

    explicit ListBox(size_t maxLines);
    HWND handle() { return &window; }
};
