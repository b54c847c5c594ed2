#include "platform/win32/win32.h"

#include <chrono>
#include <mutex>

namespace {
// A recursive mutex like the Win32 one: the owning thread may take it again.
struct Win32Mutex final : Win32Handle {
    std::recursive_timed_mutex mutex;
    DWORD wait(DWORD milliseconds) override {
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
} // namespace

HANDLE CreateMutexA(void*, BOOL initialOwner, const char*) {
    auto* mutex = new Win32Mutex;
    if (initialOwner)
        mutex->mutex.lock();
    return mutex;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return handle ? handle->wait(milliseconds) : WAIT_FAILED;
}

BOOL ReleaseMutex(HANDLE handle) { return handle ? handle->release() : 0; }

BOOL CloseHandle(HANDLE handle) {
    delete handle;
    return handle != nullptr;
}
