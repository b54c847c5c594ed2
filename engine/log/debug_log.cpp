/*
 * Formats a line into a bounded stack buffer and, while holding the log's mutex, passes it to the
 * host's write routine, the debugger output and a list box. The printf-style calls all end in
 * write, which skips the routine or the list box when the host gave none.
 */
#include "engine/log/debug_log.h"

#include "engine/frame/module_frame.h"

#include <cstdio>
#include <cstring>

namespace {
// Adds a line to the log's list box; a full box gives up its oldest line for each new one.
void addToListBox(HWND listBox, const char* text) {
    LPARAM line = reinterpret_cast<LPARAM>(text);
    LRESULT index = SendMessageA(listBox, LB_ADDSTRING, 0, line);
    while (index == LB_ERR) {
        // Deleting fails once the box is empty, so a line that even an empty box refuses ends the
        // loop.
        if (SendMessageA(listBox, LB_DELETESTRING, 0, 0) == LB_ERR)
            return;
        index = SendMessageA(listBox, LB_ADDSTRING, 0, line);
    }
    SendMessageA(listBox, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}
} // namespace

uint32_t DebugLog::write(const char* text) {
    DWORD waited = WaitForSingleObject(mutex, LOG_MUTEX_WAIT_MS);
    // Without the mutex the line is dropped and the caller gets the wait code.
    if (waited != WAIT_OBJECT_0)
        return waited;
    if (ops != nullptr && ops->isOpen != nullptr && ops->write != nullptr && ops->isOpen(this))
        ops->write(this, text, static_cast<uint32_t>(std::strlen(text)));
    OutputDebugStringA(text);
    if (listBox != nullptr)
        addToListBox(listBox, text);
    return static_cast<uint32_t>(ReleaseMutex(mutex));
}

uint32_t DebugLog::vprintf(const char* format, va_list args) {
    char line[LOG_LINE_SIZE];
    // Longer text is cut to 1023 characters plus the terminating zero.
    std::vsnprintf(line, sizeof line, format, args);
    return write(line);
}

uint32_t DebugLog::printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    uint32_t result = vprintf(format, args);
    va_end(args);
    return result;
}

void logf(const char* format, ...) {
    if (debugLog == nullptr)
        return;
    va_list args;
    va_start(args, format);
    debugLog->vprintf(format, args);
    va_end(args);
}
