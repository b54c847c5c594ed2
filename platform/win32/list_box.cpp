/*
 * Answers the LB_ messages by working directly on the lines and the selection of a ListBox. The
 * constructor ties the embedded window to listBoxProc and to its box, which is how a message that
 * carries only the window reaches the data.
 */
#include "platform/win32/list_box.h"

#include <cstring>

namespace {
LRESULT listBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* box = static_cast<ListBox*>(window->owner);
    switch (message) {
    case LB_ADDSTRING:
        if (box->lines.size() >= box->capacity)
            return LB_ERR;
        box->lines.emplace_back(reinterpret_cast<const char*>(lParam));
        // The new line's index: the first string added returns 0.
        return static_cast<LRESULT>(box->lines.size() - 1);
    case LB_DELETESTRING:
        if (wParam >= box->lines.size())
            return LB_ERR;
        box->lines.erase(box->lines.begin() + static_cast<std::ptrdiff_t>(wParam));
        return static_cast<LRESULT>(box->lines.size());
    case LB_SETCURSEL:
        if (wParam >= box->lines.size())
            return LB_ERR;
        box->selected = static_cast<int>(wParam);
        return box->selected;
    case LB_GETCURSEL:
        return box->selected < 0 ? LB_ERR : box->selected;
    case LB_GETCOUNT:
        return static_cast<LRESULT>(box->lines.size());
    case LB_GETTEXT:
        if (wParam >= box->lines.size())
            return LB_ERR;
        // The caller's buffer must hold the line and its terminating null; the returned length
        // leaves the null out.
        std::strcpy(reinterpret_cast<char*>(lParam), box->lines[wParam].c_str());
        return static_cast<LRESULT>(box->lines[wParam].size());
    default:
        return 0;
    }
}
} // namespace

ListBox::ListBox(size_t maxLines) : capacity(maxLines) {
    window.proc = listBoxProc;
    window.owner = this;
}
