/*
 * Carries out Windows-style file calls on the Linux disk. A name first goes through
 * resolveWindowsPath, which looks its components up with findEntry, and the resulting path is
 * handed to the POSIX call. CreateFileA wraps the open descriptor in a Win32File, and the calls
 * that take a handle get that record back through fileOf. Failures are reported through the return
 * value alone: 0, INVALID_HANDLE_VALUE or the call's own invalid value.
 */
#include "platform/win32/files.h"

#include "platform/win32/file_handle.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The entry of `folder` whose name equals `component` in any letter case; empty when none. An exact
// match wins; among names that differ only in case the first in byte order wins, so the choice does
// not depend on the order the disk lists them in.
std::string findEntry(const std::string& folder, const std::string& component) {
    // The exact name wins anyway: one look-up instead of reading the whole folder.
    struct stat info {};
    // lstat does not follow links, so a symbolic link whose target is gone still counts as an
    // entry.
    if (lstat(((folder.empty() ? std::string(".") : folder) + "/" + component).c_str(), &info) == 0)
        return component;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return {};
    std::string found;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == component) {
            found = name;
            break;
        }
        // With "Save" and "save" on disk, a request for "SAVE" yields "Save", because 'S' sorts
        // before 's' in byte order.
        if (strcasecmp(name.c_str(), component.c_str()) == 0 && (found.empty() || name < found))
            found = name;
    }
    closedir(dir);
    return found;
}

// The invalid value is not the address of an object, so it must be ruled out before the cast. The
// dynamic_cast then turns a handle of another kind, such as a directory search, into null.
Win32File* fileOf(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return dynamic_cast<Win32File*>(handle);
}
} // namespace

Win32File::~Win32File() {
    ::close(fd);
}

// Rebuilds the name from left to right, looking each component up in the path built so far. If the
// disk holds data/maps, then "DATA\Maps\New.txt" becomes "data/maps/New.txt", the last part
// keeping its case when no such file exists. A null name gives an empty path.
std::string resolveWindowsPath(const char* name) {
    std::string path;
    std::string component;
    std::string text = name ? name : "";
    bool absolute = !text.empty() && (text[0] == '\\' || text[0] == '/');
    if (absolute)
        path.push_back('/');
    bool onDisk = true; // below a missing component nothing can be found any more
    auto append = [&](const std::string& part) {
        // Doubled or trailing separators produce empty components; these and "." add nothing to
        // the path.
        if (part.empty() || part == ".")
            return;
        std::string found = part;
        // ".." is passed on as written and left for the system to follow.
        if (onDisk && part != "..") {
            found = findEntry(path, part);
            if (found.empty()) {
                found = part;
                onDisk = false;
            }
        }
        if (!path.empty() && path.back() != '/')
            path += '/';
        path += found;
    };
    for (char c : text) {
        if (c == '\\' || c == '/') {
            append(component);
            component.clear();
        } else {
            component += c;
        }
    }
    // The last component has no separator after it to trigger the append in the loop.
    append(component);
    return path;
}

HANDLE CreateFileA(const char* name, DWORD access, DWORD, void*, DWORD creation, DWORD, HANDLE) {
    if (name == nullptr || name[0] == '\0')
        return INVALID_HANDLE_VALUE;
    int flags = O_CLOEXEC;
    bool reads = (access & GENERIC_READ) != 0;
    bool writes = (access & GENERIC_WRITE) != 0;
    // A request with neither access right opens the file for reading.
    flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    switch (creation) {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        // Truncating needs write access, so the request is refused before the file is touched.
        if (!writes)
            return INVALID_HANDLE_VALUE;
        flags |= O_TRUNC;
        break;
    default:
        return INVALID_HANDLE_VALUE;
    }
    std::string path = resolveWindowsPath(name);
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0)
        return INVALID_HANDLE_VALUE;
    // A folder is not a file: opening one fails as it does on Windows.
    struct stat info {};
    // Linux lets a folder be opened for reading, so the kind is checked on the descriptor after
    // the open.
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    return new Win32File(fd);
}

// Reads until the request is filled or the file ends, since a single read may return less than
// asked. The count is stored on failure too, so the caller learns how much arrived before the
// error.
BOOL ReadFile(HANDLE handle, void* buffer, DWORD toRead, DWORD* read, void*) {
    if (read != nullptr)
        *read = 0;
    Win32File* file = fileOf(handle);
    if (file == nullptr || (buffer == nullptr && toRead > 0))
        return 0;
    auto* bytes = static_cast<char*>(buffer);
    DWORD done = 0;
    while (done < toRead) {
        ssize_t got = ::read(file->fd, bytes + done, toRead - done);
        // A signal interrupted the read before any byte was transferred; the same request is
        // simply repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            if (read != nullptr)
                *read = done;
            return 0;
        }
        if (got == 0)
            break; // the end of the file: a short read that succeeds
        done += static_cast<DWORD>(got);
    }
    if (read != nullptr)
        *read = done;
    return 1;
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD toWrite, DWORD* written, void*) {
    if (written != nullptr)
        *written = 0;
    Win32File* file = fileOf(handle);
    if (file == nullptr || (buffer == nullptr && toWrite > 0))
        return 0;
    const auto* bytes = static_cast<const char*>(buffer);
    DWORD done = 0;
    while (done < toWrite) {
        ssize_t put = ::write(file->fd, bytes + done, toWrite - done);
        if (put < 0 && errno == EINTR)
            continue;
        // A write that accepts nothing counts as a failure too, otherwise the loop could repeat
        // forever.
        if (put <= 0) {
            if (written != nullptr)
                *written = done;
            return 0;
        }
        done += static_cast<DWORD>(put);
    }
    if (written != nullptr)
        *written = done;
    return 1;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD origin) {
    Win32File* file = fileOf(handle);
    if (file == nullptr)
        return INVALID_SET_FILE_POINTER;
    int whence = origin == FILE_BEGIN     ? SEEK_SET
                 : origin == FILE_CURRENT ? SEEK_CUR
                 : origin == FILE_END     ? SEEK_END
                                          : -1;
    if (whence < 0)
        return INVALID_SET_FILE_POINTER;
    int64_t move = distance;
    // The low half goes through uint32_t so that a negative distance does not spread its sign over
    // the high half. High 1 with low 0 moves by 4294967296, while high -1 with low -1 moves by -1.
    if (distanceHigh != nullptr)
        move = static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32 |
                                    static_cast<uint32_t>(distance));
    off_t position = lseek(file->fd, static_cast<off_t>(move), whence);
    if (position < 0)
        return INVALID_SET_FILE_POINTER;
    if (distanceHigh != nullptr)
        *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(position) >> 32);
    return static_cast<DWORD>(position);
}

DWORD GetFileSize(HANDLE handle, DWORD* sizeHigh) {
    Win32File* file = fileOf(handle);
    struct stat info {};
    if (file == nullptr || fstat(file->fd, &info) != 0)
        return INVALID_FILE_SIZE;
    // The size is split into two halves: 5368709120 bytes give a high half of 1 and a low half of
    // 1073741824.
    uint64_t size = static_cast<uint64_t>(info.st_size);
    if (sizeHigh != nullptr)
        *sizeHigh = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size);
}

BOOL FlushFileBuffers(HANDLE handle) {
    Win32File* file = fileOf(handle);
    // fdatasync waits for the data and the metadata needed to read it back, but may leave out
    // others such as timestamps.
    return file != nullptr && fdatasync(file->fd) == 0;
}

// A name that matches an existing entry in another letter case resolves to that entry, so mkdir
// fails instead of making a second folder beside it.
BOOL CreateDirectoryA(const char* name, void*) {
    if (name == nullptr || name[0] == '\0')
        return 0;
    return mkdir(resolveWindowsPath(name).c_str(), 0777) == 0;
}

BOOL DeleteFileA(const char* name) {
    if (name == nullptr || name[0] == '\0')
        return 0;
    // unlink removes a symbolic link itself and leaves its target alone.
    return unlink(resolveWindowsPath(name).c_str()) == 0;
}

BOOL RemoveDirectoryA(const char* name) {
    if (name == nullptr || name[0] == '\0')
        return 0;
    return rmdir(resolveWindowsPath(name).c_str()) == 0;
}

BOOL MoveFileA(const char* existingName, const char* newName) {
    if (existingName == nullptr || existingName[0] == '\0' || newName == nullptr || newName[0] == '\0')
        return 0;
    // Both names are resolved first, so a new name that differs only in letter case from an
    // existing entry counts as taken.
    const std::string from = resolveWindowsPath(existingName);
    const std::string to = resolveWindowsPath(newName);
    struct stat info {};
    // The disk's rename would replace a file or an empty folder of the new name: the move must not.
    if (lstat(from.c_str(), &info) != 0 || lstat(to.c_str(), &info) == 0)
        return 0;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

BOOL GetFileIdentityA(const char* name, FileIdentity* identity) {
    if (name == nullptr || identity == nullptr)
        return 0;
    std::string path = resolveWindowsPath(name);
    struct stat info {};
    // An empty path stands for the working folder. stat follows links, so a link and its target
    // give the same identity.
    if (stat(path.empty() ? "." : path.c_str(), &info) != 0)
        return 0;
    // Inode numbers are unique only within one file system, so the device number is needed as
    // well.
    identity->volume = static_cast<uint64_t>(info.st_dev);
    identity->index = static_cast<uint64_t>(info.st_ino);
    return 1;
}
