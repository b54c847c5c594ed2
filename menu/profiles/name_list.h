#pragma once
// NameList: a list of names kept in the settings under a prefix ("Player", "Phone", "HostName"): the
// count under "<prefix>sUpb", entry i under "<prefix><i>". The player list is the profiles, most recent
// first; its entry 0 is the current player, whose folder under the profiles root holds the player's
// savegames and replays.
//
// Trust: profile names reach paths. A name that is empty, ".." or only dots or blanks, or that holds
// "/", "\\", ":" or a control character is refused by every operation that makes, moves or deletes a
// folder (isSafeProfileName), so nothing outside the profiles root is touched.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class MenuStringList;

// The entries are texts of at most this many bytes.
constexpr int32_t NAME_LIST_ENTRY_SIZE = 32;

constexpr const char* NAME_LIST_PLAYERS = "Player";
constexpr const char* NAME_LIST_PHONES = "Phone";
constexpr const char* NAME_LIST_HOSTS = "HostName";

class NameList {
  public:
    // Reads the list of that prefix from the settings.
    void load(const char* prefix);
    // Writes the list back (clearing stale entries of a longer stored list) and unloads it; nothing when
    // the list is not loaded.
    void save();
    bool loaded() const { return loaded_; }
    int32_t count() const { return static_cast<int32_t>(entries_.size()); }
    // Entry i, or an empty text outside.
    const char* nameAt(int32_t index) const;
    void insertFront(const char* name);
    void sort();
    void fillList(MenuStringList& list) const;
    // Removes entry i; with folder, deletes the profile's folder (its plain files, then the folder) first.
    // False when i is outside, or a folder was asked for and the name is not safe.
    bool remove(int32_t index, bool withFolder);
    bool removeByName(const char* name, bool withFolder);
    // The name becomes entry 0 (once), the current player's folder, created. False, and nothing changed,
    // for a name that is not safe.
    bool makeCurrent(const char* name);
    // Entry i takes the new name; its folder moves and becomes the current player's folder. False, and
    // nothing changed, for an index outside or a name that is not safe.
    bool rename(int32_t index, const char* newName);
    void clear();

  private:
    std::string prefix_;
    bool loaded_ = false;
    int32_t storedCount_ = 0; // the count the settings held at the load
    // Each entry a zero-terminated text of at most NAME_LIST_ENTRY_SIZE - 1 bytes.
    using Entry = std::array<char, NAME_LIST_ENTRY_SIZE>;
    std::vector<Entry> entries_;
};

// The list the screens share, loaded by each when activated and saved when deactivated.
extern NameList menuNameList;

// False for a name that may not become a folder name.
bool isSafeProfileName(const char* name);
// The profiles root: the setting of host string 55, or "$XDG_DATA_HOME/<registry key folder>/players/"
// when it is empty. Always ends with a separator.
std::string profilesRoot();
// root + name + separator.
std::string profileFolder(const char* name);
