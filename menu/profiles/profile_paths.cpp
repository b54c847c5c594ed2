// Where the profiles live: the root folder and each profile's folder below it, and the names that may
// become such a folder.
#include "engine/frame/module_frame.h"
#include "engine/log/debug_log.h"
#include "engine/settings/settings.h"
#include "menu/profiles/name_list.h"
#include "menu/profiles/profiles_local.h"

#include <cstdlib>
#include <string>

namespace {
constexpr char REFUSED_NAME[] = "profiles: %s refused the name \"%s\": it may not become a folder\n";
constexpr char PLAYERS_FOLDER[] = "players";
constexpr int KEY_NAME_SIZE = 64; // host strings of names keep 63 characters

bool isBlankOrDot(char c) {
    return c == ' ' || c == '.';
}

bool breaksPath(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':';
}

// The user's data folder, as the settings store finds the user's configuration folder.
std::string userDataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return data;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.local/share";
}

// The user's data folder, the settings key's folder ("Software\ZQ\Game" as folders) and "players".
std::string defaultProfilesRoot() {
    char key[KEY_NAME_SIZE] = {};
    LoadStringA(hostStringTable(), STR_REGISTRY_KEY, key, sizeof key);
    std::string root = userDataFolder();
    std::string part;
    const std::string text = std::string(key) + '\\';
    for (char c : text) {
        if (c != '\\' && c != '/') {
            part += c;
            continue;
        }
        if (!part.empty() && part != "." && part != "..")
            root += '/' + part;
        part.clear();
    }
    return root + '/' + PLAYERS_FOLDER + '/';
}

// The name as a log can show it: control characters become '?'.
std::string printable(const char* name) {
    std::string text = name != nullptr ? name : "";
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    return text;
}
} // namespace

bool isSafeProfileName(const char* name) {
    if (name == nullptr || name[0] == '\0')
        return false;
    bool onlyBlanksAndDots = true;
    for (const char* c = name; *c != '\0'; ++c) {
        if (breaksPath(static_cast<unsigned char>(*c)))
            return false;
        onlyBlanksAndDots = onlyBlanksAndDots && isBlankOrDot(*c);
    }
    return !onlyBlanksAndDots;
}

bool acceptProfileName(const char* name, const char* operation) {
    if (isSafeProfileName(name))
        return true;
    logf(REFUSED_NAME, operation, printable(name).c_str());
    return false;
}

std::string profilesRoot() {
    std::string root = readSettingStr(Str::fromResource(STR_SETTING_PROFILES_FOLDER), Str()).c_str();
    if (root.empty())
        root = defaultProfilesRoot();
    // The profile's name follows the root directly: a root set without its separator still is a folder.
    if (root.back() != '\\' && root.back() != '/')
        root += '\\';
    return root;
}

std::string profileFolder(const char* name) {
    return profilesRoot() + (name != nullptr ? name : "") + '\\';
}
