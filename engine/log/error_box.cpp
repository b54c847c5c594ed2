#include "engine/log/error_box.h"

#include "engine/frame/module_frame.h"
#include "engine/log/debug_log.h"
#include "engine/log/start_notes.h"

#include <cstdio>

HMODULE errorHostStrings = nullptr;

namespace {
// Module-global like the log's own buffers: error boxes are shown from the host's thread only.
char g_message[ERROR_TEXT_SIZE];
char g_format[ERROR_TEXT_SIZE];
// The innermost live limit; each one links to the limit that was innermost when it began.
ErrorBoxLimit* g_boxLimit = nullptr;
} // namespace

ErrorBoxLimit::ErrorBoxLimit(int boxes) : left_(boxes > 0 ? boxes : 0), outer_(g_boxLimit) {
    g_boxLimit = this;
}

ErrorBoxLimit::~ErrorBoxLimit() {
    if (g_boxLimit == this) {
        g_boxLimit = outer_;
        return;
    }
    // An outer limit that ends first is unlinked from the chain of the newer ones.
    for (ErrorBoxLimit* inner = g_boxLimit; inner != nullptr; inner = inner->outer_)
        if (inner->outer_ == this) {
            inner->outer_ = outer_;
            return;
        }
}

bool ErrorBoxLimit::takeBox() {
    if (g_boxLimit == nullptr)
        return true;
    if (g_boxLimit->left_ == 0)
        return false;
    --g_boxLimit->left_;
    return true;
}

int errorBox(const char* title, const char* format, va_list args) {
    // Names from data end up in these texts, so every expansion is bounded.
    va_list forMessage;
    va_copy(forMessage, args);
    std::vsnprintf(g_message, sizeof g_message, format, forMessage);
    va_end(forMessage);
    if (debugLog != nullptr) {
        debugLog->write("---------Error---------\n");
        // The title is written as text, never used as a format.
        debugLog->printf("%s: %s", title, g_message);
        debugLog->write("---------*****---------\n");
    }
    // An error the start goes on past is told to the player again when the battle begins. (No
    // std::string here: its shared instances would pull this file into programs that never show a box.)
    StartNotes::add(title, g_message);
    if (!ErrorBoxLimit::takeBox())
        return IDOK;
    HWND owner = currentWindow != nullptr ? currentWindow->hwnd : nullptr;
    return MessageBoxA(owner, g_message, title, MB_ICONHAND);
}

int errorBoxId(const char* title, UINT id, va_list args) {
    LoadStringA(errorHostStrings, id, g_format, sizeof g_format);
    return errorBox(title, g_format, args);
}

int showError(const char* title, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int result = errorBox(title, format, args);
    va_end(args);
    return result;
}

int showErrorById(const char* title, UINT id, ...) {
    va_list args;
    va_start(args, id);
    int result = errorBoxId(title, id, args);
    va_end(args);
    return result;
}
