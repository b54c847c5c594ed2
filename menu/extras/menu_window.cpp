/*
 * Registers the menu's window record as the current one and runs the messages of its window
 * procedure. The procedure first updates the quit flag or the active flag, then offers the message
 * to the handle chain. The quit flag is shared by the whole program and not tied to one record.
 */
#include "menu/extras/menu_window.h"

#include "engine/frame/module_chain.h"
#include "engine/frame/module_frame.h"
#include "platform/win32/messages.h"

namespace {
bool g_quitRequested = false;
constexpr LRESULT DEFAULT_RESULT = 0;
} // namespace

MenuAppWindow::MenuAppWindow() {
    record_.active = 1;
    class_.procedure = menuWindowProc;
    currentWindow = &record_;
}

MenuAppWindow::~MenuAppWindow() {
    // Another record may have become current since construction, and that one must stay
    // registered.
    if (currentWindow == &record_)
        currentWindow = nullptr;
}

LRESULT menuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY)
        g_quitRequested = true;
    else if (message == WM_SETFOCUS && currentWindow != nullptr)
        currentWindow->active = 1;
    else if (message == WM_KILLFOCUS && currentWindow != nullptr)
        currentWindow->active = 0;
    ChainNode* node = moduleChains.handleChain;
    while (node != nullptr) {
        // Taken before the call: the callback may unlink and free its own node.
        ChainNode* following = node->next;
        // Fresh for each callback, so a value left by one that let the message pass is not
        // returned for a later one.
        LRESULT result = 0;
        auto callback = reinterpret_cast<HandleCallback>(node->callback);
        if (callback != nullptr && callback(window, message, wParam, lParam, &result) == 0)
            return result;
        node = following;
    }
    return DEFAULT_RESULT;
}

bool menuQuitRequested() {
    return g_quitRequested;
}

void resetMenuQuitRequest() {
    g_quitRequested = false;
}
