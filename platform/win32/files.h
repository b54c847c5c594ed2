#pragma once
// Windows-style file names on the Linux disk: backslashes are folder separators and every
// component is matched against the disk without regard to letter case, one component at a time.
// A component that is not on disk keeps the case given, so files and folders are created with the
// case the program names them with. Relative names are relative to the game folder, the host's
// working directory.
#include "platform/win32/win32.h"

#include <string>

using LONG = int32_t;

constexpr int MAX_PATH = 260;

// The failure value of CreateFileA and FindFirstFileA.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~uintptr_t{0});

// Access rights.
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
// Sharing (accepted; the disk does not enforce it).
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
// Creation dispositions.
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;
// File attributes.
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400; // a symbolic link
// SetFilePointer origins and failure values.
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

// A point in time: 100-nanosecond intervals since 1601-01-01 UTC, in two 32-bit halves.
struct FILETIME {
    DWORD lowDateTime;
    DWORD highDateTime;
};

// One match of a directory search.
struct WIN32_FIND_DATAA {
    DWORD fileAttributes;
    FILETIME creationTime;
    FILETIME lastAccessTime;
    FILETIME lastWriteTime;
    DWORD fileSizeHigh;
    DWORD fileSizeLow;
    char fileName[MAX_PATH];
};

// What identifies a file or folder on disk whatever name reaches it: a folder walk keeps the
// identities of the folders it entered, so a symbolic link that leads back is not followed forever.
struct FileIdentity {
    uint64_t volume;
    uint64_t index;
    bool operator==(const FileIdentity&) const = default;
};

// The disk path of a Windows-style name; components not found on disk keep the case given.
std::string resolveWindowsPath(const char* name);

HANDLE CreateFileA(const char* name, DWORD access, DWORD shareMode, void* security, DWORD creation,
                   DWORD flagsAndAttributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, void* buffer, DWORD toRead, DWORD* read, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD toWrite, DWORD* written, void* overlapped);
// Moves the file position; with `distanceHigh` null the distance is a signed 32-bit value. Returns
// the low 32 bits of the new position (the high ones into `distanceHigh`), INVALID_SET_FILE_POINTER
// on failure, which also refuses a position before the start.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD origin);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
BOOL FlushFileBuffers(HANDLE file);
// Files are closed with CloseHandle.

// Creates one folder; its parent must exist. Fails when the name exists already.
BOOL CreateDirectoryA(const char* name, void* security);
BOOL DeleteFileA(const char* name);
// Removes one empty folder; fails for a file, a link or a folder that holds anything.
BOOL RemoveDirectoryA(const char* name);
// Renames or moves a file or folder; fails when the new name exists already (in any letter case), as
// it never replaces anything.
BOOL MoveFileA(const char* existingName, const char* newName);

// Starts a directory search: the mask is a folder path followed by a file pattern with the
// wildcards * and ?, matched in any letter case ("*.*" matches every name). Matches come in byte
// order of their names, "." and ".." included. INVALID_HANDLE_VALUE when nothing matches.
HANDLE FindFirstFileA(const char* mask, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);
// True when the Windows-style file pattern matches the name (letter case ignored).
bool matchFilePattern(const char* pattern, const char* name);

// The disk identity of a file or folder (links followed); false when it does not exist.
BOOL GetFileIdentityA(const char* name, FileIdentity* identity);
