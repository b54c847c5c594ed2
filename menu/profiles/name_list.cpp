#include "menu/profiles/name_list.h"

#include "engine/file/file_stream.h"
#include "engine/font/utf8.h"
#include "engine/log/debug_log.h"
#include "engine/settings/settings.h"
#include "menu/profiles/profiles_local.h"
#include "menu/widgets/menu_string_list.h"
#include "platform/win32/files.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

// Empty from the module's load: a screen loads it with its prefix before use.
NameList menuNameList;

namespace {
constexpr char COUNT_SETTING[] = "%ssUpb"; // prefix
constexpr char ENTRY_SETTING[] = "%s%d";   // prefix, entry number from 0
// A stored count is cut to what a list box can show, so a damaged setting cannot ask for millions.
constexpr int32_t NAME_LIST_MOST = MENU_STRING_LIST_MAX;
constexpr char COUNT_CUT[] = "profiles: the list \"%s\" counts %d entries; %d are read\n";
constexpr int COMPUTER_NAME_SIZE = 256;

using Entry = std::array<char, NAME_LIST_ENTRY_SIZE>;

// The text cut to what an entry holds, on a character boundary.
Entry entryOf(const char* text) {
    Entry entry{};
    if (text != nullptr)
        std::memcpy(entry.data(), text, utf8CutLength(text, std::strlen(text), NAME_LIST_ENTRY_SIZE - 1));
    return entry;
}

bool sameEntry(const Entry& a, const Entry& b) {
    return std::strcmp(a.data(), b.data()) == 0;
}

std::string computerName() {
    char name[COMPUTER_NAME_SIZE] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

// Makes the folder and every folder above it that is missing: the default root lies in the user's
// data folder, which does not hold the game's folders before the first profile.
void makeFolders(const std::string& folder) {
    for (size_t at = 1; at < folder.size(); ++at) {
        if (folder[at] == '\\' || folder[at] == '/')
            win32FileSystem.makeDirectory(folder.substr(0, at).c_str());
    }
    win32FileSystem.makeDirectory(folder.c_str());
}

// Deletes the plain files of the profile's folder, then the folder; a sub-folder and what it holds
// stay, and so does the folder then.
void deleteProfileFolder(const char* name) {
    const std::string folder = profilesRoot() + name;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((folder + "\\*.*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if ((found.fileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                DeleteFileA((folder + '\\' + found.fileName).c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

void writeCurrentPlayerFolder(const std::string& folder) {
    writeSetting(Str::fromResource(STR_SETTING_SAVE_FOLDER), Str::format("%s", folder.c_str()));
}
} // namespace

void NameList::load(const char* prefix) {
    clear();
    prefix_ = prefix != nullptr ? prefix : "";
    loaded_ = true;
    int32_t stored = readSettingInt(Str::format(COUNT_SETTING, prefix_.c_str()), 0);
    if (stored < 0 || stored > NAME_LIST_MOST) {
        const int32_t kept = std::clamp(stored, 0, NAME_LIST_MOST);
        logf(COUNT_CUT, prefix_.c_str(), stored, kept);
        stored = kept;
    }
    storedCount_ = stored;
    if (stored == 0) {
        // A first start: the player is named after the computer.
        if (prefix_ == NAME_LIST_PLAYERS)
            entries_.push_back(entryOf(computerName().c_str()));
        return;
    }
    for (int32_t i = 0; i < stored; ++i)
        entries_.push_back(
            entryOf(readSettingStr(Str::format(ENTRY_SETTING, prefix_.c_str(), i), Str()).c_str()));
}

void NameList::save() {
    if (!loaded_)
        return;
    writeSetting(Str::format(COUNT_SETTING, prefix_.c_str()), Str::format("%d", count()));
    // Entries past the count are cleared, so that a shorter list leaves no stale names behind.
    const int32_t last = std::max(count(), storedCount_);
    for (int32_t i = 0; i < last; ++i)
        writeSetting(Str::format(ENTRY_SETTING, prefix_.c_str(), i), Str::format("%s", nameAt(i)));
    clear();
}

const char* NameList::nameAt(int32_t index) const {
    return index >= 0 && index < count() ? entries_[static_cast<size_t>(index)].data() : "";
}

void NameList::insertFront(const char* name) {
    entries_.insert(entries_.begin(), entryOf(name));
}

void NameList::sort() {
    // Byte order: strcmp compares the bytes as unsigned.
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return std::strcmp(a.data(), b.data()) < 0; });
}

void NameList::fillList(MenuStringList& list) const {
    list.clear();
    for (const Entry& entry : entries_)
        list.add(entry.data());
}

bool NameList::remove(int32_t index, bool withFolder) {
    if (index < 0 || index >= count())
        return false;
    const char* name = entries_[static_cast<size_t>(index)].data();
    if (withFolder) {
        if (!acceptProfileName(name, "removing a profile"))
            return false;
        deleteProfileFolder(name);
    }
    entries_.erase(entries_.begin() + index);
    return true;
}

bool NameList::removeByName(const char* name, bool withFolder) {
    const Entry wanted = entryOf(name);
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const Entry& entry) { return sameEntry(entry, wanted); });
    if (found == entries_.end())
        return false;
    return remove(static_cast<int32_t>(found - entries_.begin()), withFolder);
}

bool NameList::makeCurrent(const char* name) {
    const Entry entry = entryOf(name);
    if (!acceptProfileName(entry.data(), "making a profile current"))
        return false;
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const Entry& other) { return sameEntry(other, entry); });
    if (found != entries_.end())
        entries_.erase(found);
    entries_.insert(entries_.begin(), entry);
    const std::string folder = profileFolder(entry.data());
    writeCurrentPlayerFolder(folder);
    makeFolders(folder);
    return true;
}

bool NameList::rename(int32_t index, const char* newName) {
    if (index < 0 || index >= count())
        return false;
    Entry& entry = entries_[static_cast<size_t>(index)];
    const Entry renamed = entryOf(newName);
    if (!acceptProfileName(entry.data(), "renaming a profile") ||
        !acceptProfileName(renamed.data(), "renaming a profile"))
        return false;
    const std::string root = profilesRoot();
    const std::string newFolder = root + renamed.data() + '\\';
    writeCurrentPlayerFolder(newFolder);
    // A folder that cannot move (none yet, or the new name taken) leaves the list to go on.
    MoveFileA((root + entry.data() + '\\').c_str(), newFolder.c_str());
    entry = renamed;
    return true;
}

void NameList::clear() {
    entries_.clear();
    storedCount_ = 0;
    prefix_.clear();
    loaded_ = false;
}
