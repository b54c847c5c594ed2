#include "platform/win32/files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace {
// A running directory search: the matching names, read once at the start, and the next to report.
struct Win32Find final : Win32Handle {
    DWORD wait(DWORD) override { return WAIT_OBJECT_0; }
    BOOL release() override { return 0; }
    std::string folder; // disk path with a trailing slash, or empty for the working folder
    std::vector<std::string> names;
    size_t next = 0;
};

Win32Find* findOf(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return dynamic_cast<Win32Find*>(handle);
}

bool sameLetter(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Wildcard match: '*' any run of characters, '?' any one character; backtracks only to the last '*'.
bool matchWildcards(const char* pattern, const char* name) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern != '\0' && (*pattern == '?' || sameLetter(*pattern, *name))) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

FILETIME fileTime(const timespec& time) {
    // Seconds between 1601-01-01 and 1970-01-01.
    constexpr int64_t EPOCH_DIFFERENCE = 11644473600;
    int64_t ticks = (static_cast<int64_t>(time.tv_sec) + EPOCH_DIFFERENCE) * 10000000 + time.tv_nsec / 100;
    if (ticks < 0)
        ticks = 0;
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32)};
}

// Fills the find data of one name; false when the entry vanished since the search started.
bool describe(const std::string& folder, const std::string& name, WIN32_FIND_DATAA* data) {
    std::string path = folder + name;
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0)
        return false;
    struct stat info = link;
    bool isLink = S_ISLNK(link.st_mode);
    if (isLink && stat(path.c_str(), &info) != 0)
        info = link; // a dangling link is reported as what it is
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if ((info.st_mode & S_IWUSR) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (isLink)
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    if (attributes == 0)
        attributes = FILE_ATTRIBUTE_NORMAL;
    *data = WIN32_FIND_DATAA{};
    data->fileAttributes = attributes;
    data->creationTime = fileTime(info.st_ctim);
    data->lastAccessTime = fileTime(info.st_atim);
    data->lastWriteTime = fileTime(info.st_mtim);
    uint64_t size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
    data->fileSizeHigh = static_cast<DWORD>(size >> 32);
    data->fileSizeLow = static_cast<DWORD>(size);
    std::memcpy(data->fileName, name.c_str(), name.size() + 1);
    return true;
}

// Reports the next match that still exists; false at the end.
bool reportNext(Win32Find* search, WIN32_FIND_DATAA* data) {
    while (search->next < search->names.size()) {
        const std::string& name = search->names[search->next++];
        if (describe(search->folder, name, data))
            return true;
    }
    return false;
}
} // namespace

bool matchFilePattern(const char* pattern, const char* name) {
    if (pattern == nullptr || name == nullptr)
        return false;
    if (matchWildcards(pattern, name))
        return true;
    // As on Windows, a pattern ending in ".*" also takes names without an extension: "*.*" is all.
    size_t length = std::strlen(pattern);
    if (length >= 2 && std::strcmp(pattern + length - 2, ".*") == 0 && std::strchr(name, '.') == nullptr) {
        std::string stem(pattern, length - 2);
        return matchWildcards(stem.c_str(), name);
    }
    return false;
}

HANDLE FindFirstFileA(const char* mask, WIN32_FIND_DATAA* data) {
    if (mask == nullptr || data == nullptr)
        return INVALID_HANDLE_VALUE;
    std::string text = mask;
    size_t cut = text.find_last_of("\\/");
    std::string folderName = cut == std::string::npos ? std::string() : text.substr(0, cut + 1);
    std::string pattern = cut == std::string::npos ? text : text.substr(cut + 1);
    if (pattern.empty())
        return INVALID_HANDLE_VALUE;
    auto* search = new Win32Find;
    search->folder = resolveWindowsPath(folderName.c_str());
    if (!search->folder.empty() && search->folder.back() != '/')
        search->folder += '/';
    DIR* dir = opendir(search->folder.empty() ? "." : search->folder.c_str());
    if (dir != nullptr) {
        while (dirent* entry = readdir(dir)) {
            // Names that do not fit the find data cannot be reported.
            if (std::strlen(entry->d_name) < MAX_PATH && matchFilePattern(pattern.c_str(), entry->d_name))
                search->names.emplace_back(entry->d_name);
        }
        closedir(dir);
    }
    std::sort(search->names.begin(), search->names.end());
    if (!reportNext(search, data)) {
        delete search;
        return INVALID_HANDLE_VALUE;
    }
    return search;
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data) {
    Win32Find* search = findOf(handle);
    if (search == nullptr || data == nullptr)
        return 0;
    return reportNext(search, data);
}

BOOL FindClose(HANDLE handle) {
    Win32Find* search = findOf(handle);
    delete search;
    return search != nullptr;
}
