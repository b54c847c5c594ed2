/*
 * Collects the matching files with their write times, sorts them and returns only their display
 * names. The times are needed just for the order and are dropped with the local records.
 */
#include "menu/screens/saved_file_list.h"

#include "engine/file/plain_file_name.h"
#include "menu/widgets/menu_string_list.h"
#include "platform/win32/files.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {
struct SavedFile {
    uint64_t time;
    std::string name;
};

uint64_t timeOf(const FILETIME& time) {
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301, so plain comparison orders the times.
    return (uint64_t{time.highDateTime} << 32) | time.lowDateTime;
}

std::string displayName(const char* fileName) {
    std::string name(fileName);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    // The cast to unsigned char matters for letters outside ASCII: toupper is undefined for
    // negative values other than EOF.
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}
} // namespace

std::vector<std::string> listSavedFiles(const std::string& folder, const std::string& mask) {
    std::vector<SavedFile> files;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((folder + mask).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if ((found.fileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !isPlainFileName(found.fileName))
                continue;
            files.push_back({timeOf(found.lastWriteTime), displayName(found.fileName)});
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    std::sort(files.begin(), files.end(), [](const SavedFile& a, const SavedFile& b) {
        return a.time != b.time ? a.time > b.time : a.name < b.name;
    });
    std::vector<std::string> names;
    // The limit is applied after sorting; cutting during the search would keep whichever files
    // were found first, not the newest.
    for (size_t i = 0; i < files.size() && i < static_cast<size_t>(MENU_STRING_LIST_MAX); ++i)
        names.push_back(files[i].name);
    return names;
}
