/*
 * Builds save and replay paths by joining a folder prefix, read from the settings on each call,
 * with a name and an extension, and cuts the savegame extensions off again.
 */
#include "game/flow/savegame_names.h"

#include "engine/settings/settings.h"

namespace {
constexpr const char* SINGLE_EXTENSION = ".kss";
constexpr const char* NETWORK_EXTENSION = ".kms";
constexpr const char* SINGLE_REPLAY_EXTENSION = ".rrs";
constexpr const char* NETWORK_REPLAY_EXTENSION = ".rrm";
} // namespace

std::string savegameFolder() {
    return readSettingStr(Str::fromResource(STR_SETTING_SAVE_FOLDER), Str::format("%s", "")).c_str();
}

std::string savegamePath(const char* name, bool network) {
    // No separator is added, so the setting must end in one; name must not be null.
    return savegameFolder() + name + (network ? NETWORK_EXTENSION : SINGLE_EXTENSION);
}

std::string replayPath(const char* name, bool network) {
    return savegameFolder() + name + (network ? NETWORK_REPLAY_EXTENSION : SINGLE_REPLAY_EXTENSION);
}

std::string savegameStem(const std::string& fileName) {
    for (const char* extension : {SINGLE_EXTENSION, NETWORK_EXTENSION}) {
        const std::string suffix = extension;
        // The strict comparison keeps the subtraction from wrapping and leaves a bare ".kss"
        // whole; case counts, so "A.KSS" stays uncut.
        if (fileName.size() > suffix.size() &&
            fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) == 0)
            return fileName.substr(0, fileName.size() - suffix.size());
    }
    return fileName;
}
