#pragma once
// Internal to the file layer: the record behind a file HANDLE. CloseHandle deletes it, which closes
// the descriptor.
#include "platform/win32/win32.h"

struct Win32File final : Win32Handle {
    explicit Win32File(int descriptor) : fd(descriptor) {}
    ~Win32File() override;
    DWORD wait(DWORD) override { return WAIT_OBJECT_0; } // a file is always signalled
    BOOL release() override { return 0; }
    int fd;
};
