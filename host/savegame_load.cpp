#include "host/savegame_load.h"

#include "engine/settings/settings.h"
#include "exchange/savegame_split.h"
#include "platform/win32/files.h"
#include "platform/win32/profile.h"
#include "platform/win32/registry.h"
#include "platform/win32/win32.h"

#include <filesystem>

namespace {

constexpr uint32_t STR_SETTING_SAVE_FOLDER = 53;
constexpr const char* SINGLE_EXTENSION = ".kss";
constexpr const char* SINGLE_REPLAY_EXTENSION = ".rrs";
constexpr int VALUE_BYTES = 1024;

std::string hostString(ModuleRecords& records, uint32_t id) {
    char text[VALUE_BYTES] = {};
    LoadStringA(records.strings.handle(), id, text, sizeof text);
    return text;
}

} // namespace

std::string savegameFolderSetting(ModuleRecords& records) {
    const std::string key = hostString(records, STR_SETTING_SAVE_FOLDER);
    const char* ini = records.context.iniPath;
    char value[VALUE_BYTES] = {};
    if (GetPrivateProfileIntA(SETTINGS_DEBUG_SECTION, SETTINGS_USE_INI_FILE_KEY, 0, ini) != 0) {
        GetPrivateProfileStringA(hostString(records, STR_SECTION_MAIN).c_str(), key.c_str(), "", value,
                                 sizeof value, ini);
        return value;
    }
    HKEY registry = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, hostString(records, STR_REGISTRY_KEY).c_str(), 0, KEY_READ,
                      &registry) != ERROR_SUCCESS)
        return {};
    DWORD type = 0;
    DWORD size = sizeof value - 1;
    const LONG read =
        RegQueryValueExA(registry, key.c_str(), nullptr, &type, reinterpret_cast<uint8_t*>(value), &size);
    RegCloseKey(registry);
    return read == ERROR_SUCCESS && type == REG_SZ ? std::string(value) : std::string();
}

bool prepareSavegameLoad(ModuleRecords& records, const std::string& name, bool recording, std::string& note,
                         std::string& error) {
    const std::string folder = savegameFolderSetting(records);
    const std::string savegame = folder + name + SINGLE_EXTENSION;
    if (!extractSaveGame(savegame.c_str())) {
        error = "the savegame " + savegame + " cannot be read or is damaged";
        return false;
    }
    records.shared.setup.loadSave = 1;
    if (recording) {
        const std::filesystem::path replay =
            resolveWindowsPath((folder + name + SINGLE_REPLAY_EXTENSION).c_str());
        const std::filesystem::path target = resolveWindowsPath(REPLAY_FILE);
        std::error_code ec;
        std::filesystem::copy_file(replay, target, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            note = "the savegame " + savegame + " has no replay beside it: the loaded game is not recorded";
            records.shared.setup.replayMode = 0;
        }
    }
    return true;
}
