// The cursor clip: recorded in the program instance whose cursor the host keeps, and handed to the
// host to enforce on the real pointer (a headless host has no pointer to confine).
#include "platform/win32/win32.h"

namespace {
HINSTANCE g_cursorHost = nullptr;
} // namespace

void win32SetCursorHost(HINSTANCE instance) {
    g_cursorHost = instance;
}

BOOL ClipCursor(const RECT* rect) {
    if (g_cursorHost == nullptr)
        return 0;
    if (rect == nullptr) {
        g_cursorHost->cursorClipped = false;
        g_cursorHost->cursorClip = RECT{};
    } else {
        g_cursorHost->cursorClipped = true;
        g_cursorHost->cursorClip = *rect;
    }
    if (g_cursorHost->applyCursorClip != nullptr)
        g_cursorHost->applyCursorClip(g_cursorHost);
    return 1;
}
