#include "platform/win32/win32.h"

#include <atomic>
#include <chrono>

namespace {
std::atomic<Win32Clock> g_clock{nullptr};
std::atomic<Win32DebugSink> g_debugSink{nullptr};

DWORD monotonicMilliseconds() {
    using namespace std::chrono;
    auto now = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<DWORD>(now); // wraps like the original 32-bit counter
}
} // namespace

void win32SetClock(Win32Clock clock) {
    g_clock.store(clock);
}

DWORD timeGetTime() {
    Win32Clock clock = g_clock.load();
    return clock ? clock() : monotonicMilliseconds();
}

DWORD GetTickCount() {
    return timeGetTime();
}

void win32SetDebugSink(Win32DebugSink sink) {
    g_debugSink.store(sink);
}

void OutputDebugStringA(const char* text) {
    Win32DebugSink sink = g_debugSink.load();
    if (sink && text)
        sink(text);
}
