/*
 * Prepares a load in a fixed order: split the savegame, set the load flag, then bring its replay
 * over when recording. A failed split returns false before the setup is changed; a failed replay
 * copy only costs the recording.
 */
#include "host/savegame_load.h"

#include "exchange/savegame_split.h"
#include "host/host_settings.h"
#include "platform/win32/files.h"

#include <filesystem>

namespace {

constexpr uint32_t STR_SETTING_SAVE_FOLDER = 53;
constexpr const char* SINGLE_EXTENSION = ".kss";
constexpr const char* SINGLE_REPLAY_EXTENSION = ".rrs";

} // namespace

std::string savegameFolderSetting(ModuleRecords& records) {
    return hostSetting(records, hostString(records, STR_SETTING_SAVE_FOLDER));
}

bool prepareSavegameLoad(ModuleRecords& records, const std::string& name, bool recording, std::string& note,
                         std::string& error) {
    const std::string folder = savegameFolderSetting(records);
    // No separator is put between folder and name, so a folder setting that is not empty has to
    // end in one.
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
        // With ec the copy reports a file error instead of throwing, and the load goes on with
        // replayMode 0.
        std::error_code ec;
        std::filesystem::copy_file(replay, target, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            note = "the savegame " + savegame + " has no replay beside it: the loaded game is not recorded";
            records.shared.setup.replayMode = 0;
        }
    }
    return true;
}
