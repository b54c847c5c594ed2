/*
 * Builds waitable mutexes and events on the standard library behind the one Win32Handle interface.
 * The creating functions return heap records that live until CloseHandle deletes them;
 * WaitForSingleObject, ReleaseMutex and SetEvent forward to the virtual wait and release.
 */
#include "platform/win32/win32.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
// A recursive mutex like the Win32 one: the owning thread may take it again.
struct Win32Mutex final : Win32Handle {
    std::recursive_timed_mutex mutex;
    DWORD wait(DWORD milliseconds) override {
        // INFINITE needs its own path: taken as a number it would be a limit of 4294967295 ms,
        // about 49.7 days.
        if (milliseconds == INFINITE) {
            mutex.lock();
            return WAIT_OBJECT_0;
        }
        return mutex.try_lock_for(std::chrono::milliseconds(milliseconds)) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    }
    BOOL release() override {
        mutex.unlock();
        return 1;
    }
};

// An event: set by SetEvent, cleared by ResetEvent or, when it resets itself, by the one wait it
// releases.
struct Win32Event final : Win32Handle {
    std::mutex mutex;
    std::condition_variable changed;
    bool signalled = false;
    bool manualReset = false;

    DWORD wait(DWORD milliseconds) override {
        std::unique_lock lock(mutex);
        auto isSet = [this] { return signalled; };
        // The isSet check catches a signal set before the wait began and ignores spurious wakeups;
        // 0 ms simply polls.
        if (milliseconds == INFINITE) {
            changed.wait(lock, isSet);
        } else if (!changed.wait_for(lock, std::chrono::milliseconds(milliseconds), isSet)) {
            return WAIT_TIMEOUT;
        }
        // Still under the lock, so two waiters cannot both take one signal. Two SetEvent calls
        // before a wait also release just one.
        if (!manualReset)
            signalled = false;
        return WAIT_OBJECT_0;
    }
    BOOL release() override {
        {
            std::lock_guard lock(mutex);
            signalled = true;
        }
        if (manualReset) {
            changed.notify_all();
        } else {
            changed.notify_one();
        }
        return 1;
    }
    void reset() {
        std::lock_guard lock(mutex);
        signalled = false;
    }
};
} // namespace

HANDLE CreateMutexA(void*, BOOL initialOwner, const char*) {
    auto* mutex = new Win32Mutex;
    // The creating thread becomes the owner and must be the one to release it.
    if (initialOwner)
        mutex->mutex.lock();
    return mutex;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return handle ? handle->wait(milliseconds) : WAIT_FAILED;
}

BOOL ReleaseMutex(HANDLE handle) {
    return handle ? handle->release() : 0;
}

BOOL CloseHandle(HANDLE handle) {
    delete handle;
    return handle != nullptr;
}

HANDLE CreateEventA(void*, BOOL manualReset, BOOL initialState, const char*) {
    auto* event = new Win32Event;
    event->manualReset = manualReset != 0;
    event->signalled = initialState != 0;
    return event;
}

BOOL SetEvent(HANDLE handle) {
    return handle ? handle->release() : 0;
}

BOOL ResetEvent(HANDLE handle) {
    // The cast yields null for a null handle and for a mutex alike, so both answer 0.
    auto* event = dynamic_cast<Win32Event*>(handle);
    if (event == nullptr)
        return 0;
    event->reset();
    return 1;
}
