/*
 * Disk streams built on one Win32 file handle, with INVALID_HANDLE_VALUE standing for closed. The
 * open call turns the masked mode into access, sharing and creation flags through a table, and the
 * other calls test the handle before they use it. Reads and writes report the bytes moved, so a
 * failure shows up as a short count, while seek, tell and size answer -1. The factory at the end
 * hands out closed streams and makes the folder when a create finds it missing.
 */
#include "engine/file/file_stream.h"

#include "engine/file/file_local.h"

#include <cstring>

const Win32FileSystem win32FileSystem;

namespace {
// Access, sharing and creation of each open mode.
struct OpenModeFlags {
    DWORD access;
    DWORD share;
    DWORD creation;
};
// The masked open mode is the index, so the order of the rows is tied to the values of the OPEN_
// constants. A share of 0 keeps others from opening the file while the handle is held.
constexpr OpenModeFlags OPEN_MODE_FLAGS[] = {
    {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING},   // OPEN_READ
    {GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING}, // OPEN_READ_WRITE
    {GENERIC_WRITE, 0, CREATE_ALWAYS},                // OPEN_CREATE
    {GENERIC_WRITE, 0, OPEN_EXISTING},                // OPEN_WRITE
};
constexpr uint32_t OPEN_MODE_COUNT = sizeof OPEN_MODE_FLAGS / sizeof OPEN_MODE_FLAGS[0];
} // namespace

// Remembers the last separator and copies what lies before it, so "a\b\c.txt" gives "a\b". A
// folder that does not fit with its terminator is refused, not cut short.
bool folderOfName(const char* name, char* folder, size_t folderSize) {
    if (name == nullptr)
        return false;
    const char* cut = nullptr;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c == '\\' || *c == '/')
            cut = c;
    }
    if (cut == nullptr || static_cast<size_t>(cut - name) >= folderSize)
        return false;
    std::memcpy(folder, name, static_cast<size_t>(cut - name));
    folder[cut - name] = '\0';
    return true;
}

uint32_t FileStream::open(const char* name, uint32_t mode) {
    close();
    uint32_t kind = mode & OPEN_MODE_MASK;
    if (name == nullptr || kind >= OPEN_MODE_COUNT)
        return 0;
    const OpenModeFlags& flags = OPEN_MODE_FLAGS[kind];
    handle_ =
        CreateFileA(name, flags.access, flags.share, nullptr, flags.creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE && kind == OPEN_CREATE && (mode & OPEN_MAKE_FOLDER) != 0) {
        // Only the last folder of the path is made: the folders above it must exist.
        char folder[MAX_PATH];
        if (folderOfName(name, folder, sizeof folder)) {
            // The result is not looked at: the second CreateFileA decides whether the open
            // succeeds.
            fileSystem().makeDirectory(folder);
            handle_ = CreateFileA(name, flags.access, flags.share, nullptr, flags.creation,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        }
    }
    return isOpen();
}

void FileStream::close() {
    if (handle_ != INVALID_HANDLE_VALUE)
        CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

int32_t FileStream::read(void* buffer, uint32_t count) {
    if (!isOpen())
        return 0;
    DWORD done = 0;
    // done stays 0 when the call fails, so a failure and the end of the file look alike. A request
    // above STREAM_MAX_TRANSFER is cut to it, so the caller must go by the returned count.
    ReadFile(handle_, buffer, count > STREAM_MAX_TRANSFER ? STREAM_MAX_TRANSFER : count, &done, nullptr);
    return static_cast<int32_t>(done);
}

int32_t FileStream::write(const void* buffer, uint32_t count) {
    if (!isOpen())
        return 0;
    DWORD done = 0;
    WriteFile(handle_, buffer, count > STREAM_MAX_TRANSFER ? STREAM_MAX_TRANSFER : count, &done, nullptr);
    return static_cast<int32_t>(done);
}

int32_t FileStream::flush() {
    if (!isOpen())
        return -1;
    return FlushFileBuffers(handle_);
}

int32_t FileStream::seek(int32_t offset, uint32_t whence) {
    if (!isOpen() || whence > STREAM_SEEK_END)
        return -1;
    // whence is passed on as it is, so the STREAM_SEEK values must equal FILE_BEGIN, FILE_CURRENT
    // and FILE_END. The failure value 0xFFFFFFFF becomes -1 in the cast.
    return static_cast<int32_t>(SetFilePointer(handle_, offset, nullptr, whence));
}

int32_t FileStream::tell() const {
    if (!isOpen())
        return -1;
    return static_cast<int32_t>(SetFilePointer(handle_, 0, nullptr, FILE_CURRENT));
}

int32_t FileStream::size() const {
    if (!isOpen())
        return -1;
    return static_cast<int32_t>(GetFileSize(handle_, nullptr));
}

const FileSystem& FileStream::fileSystem() const {
    return win32FileSystem;
}

std::unique_ptr<Stream> Win32FileSystem::newStream() const {
    return std::make_unique<FileStream>();
}

std::unique_ptr<DirSearch> Win32FileSystem::newDirSearch() const {
    return std::make_unique<Win32DirSearch>();
}

uint32_t Win32FileSystem::makeDirectory(const char* name) const {
    return CreateDirectoryA(name, nullptr);
}
