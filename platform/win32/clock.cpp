/*
 * Gives the program its millisecond time from one of three sources: an installed clock callback if
 * there is one, else a frame counter that moves only when it is advanced, else the steady clock.
 * The frame step is read from the environment on first use, unless win32SetFrameClock stored one
 * before. Debug text goes to an installed sink and is dropped without one.
 */
#include "platform/win32/win32.h"

#include <atomic>
#include <chrono>
#include <cstdlib>

namespace {
std::atomic<Win32Clock> g_clock{nullptr};
// The frame clock's step; FRAME_STEP_UNREAD until the environment was read.
constexpr uint32_t FRAME_STEP_UNREAD = 0xFFFFFFFFu;
std::atomic<uint32_t> g_frameStep{FRAME_STEP_UNREAD};
std::atomic<uint32_t> g_frameTime{0};

// A whole number of ms 1..WIN32_FRAME_MS_MAX, nothing before or after it; 0 for anything else.
uint32_t stepFromEnvironment() {
    const char* text = std::getenv(WIN32_FRAME_CLOCK_VARIABLE);
    if (text == nullptr || *text == '\0')
        return 0;
    uint32_t value = 0;
    for (const char* at = text; *at != '\0'; ++at) {
        if (*at < '0' || *at > '9')
            return 0;
        value = value * 10 + static_cast<uint32_t>(*at - '0');
        // Testing after every digit rejects a long number at the first digit that takes it past
        // the limit.
        if (value > WIN32_FRAME_MS_MAX)
            return 0;
    }
    return value;
}

uint32_t frameStep() {
    uint32_t step = g_frameStep.load();
    if (step != FRAME_STEP_UNREAD)
        return step;
    uint32_t unread = FRAME_STEP_UNREAD;
    // Stores the environment's step only if the value is still unread, so a step set meanwhile
    // wins; the reload returns whichever was kept.
    g_frameStep.compare_exchange_strong(unread, stepFromEnvironment());
    return g_frameStep.load();
}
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
    if (clock)
        return clock();
    return frameStep() != 0 ? g_frameTime.load() : monotonicMilliseconds();
}

void win32SetFrameClock(uint32_t step) {
    // A step of 0 switches timeGetTime to the steady clock. With 16, three advances after this
    // reset make it return 48.
    g_frameStep.store(step <= WIN32_FRAME_MS_MAX ? step : WIN32_FRAME_MS_MAX);
    g_frameTime.store(0);
}

uint32_t win32FrameClockStep() {
    return frameStep();
}

void win32AdvanceFrameClock() {
    const uint32_t step = frameStep();
    if (step != 0)
        g_frameTime.fetch_add(step);
}

DWORD GetTickCount() {
    return timeGetTime();
}

UINT GetDoubleClickTime() {
    return 500;
}

void win32SetDebugSink(Win32DebugSink sink) {
    g_debugSink.store(sink);
}

void OutputDebugStringA(const char* text) {
    Win32DebugSink sink = g_debugSink.load();
    if (sink && text)
        sink(text);
}
