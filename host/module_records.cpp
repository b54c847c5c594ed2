/*
 * Fills the linked records a module receives and looks after the replay file on disk. Checking a
 * recording and starting a new one are separate steps, and neither sets the replay mode, which
 * reaches the session setup from the links. The records point into each other, while the log, the
 * screen and an audio device stay the caller's.
 */
#include "host/module_records.h"

#include "platform/dplay/enet_direct_play.h"

#include "platform/win32/files.h"

#include <cstring>
#include <filesystem>
#include <fstream>

std::string iniPathIn(const std::string& gameFolder) {
    if (gameFolder.empty() || gameFolder.back() == '/')
        return gameFolder + "zqhost.ini";
    return gameFolder + "/zqhost.ini";
}

SessionSetup singlePlaySetup() {
    SessionSetup setup{};
    setup.network = 0;
    setup.difficulty = 1;
    setup.loadSave = 0;
    return setup;
}

std::string recordingToPlay(const std::string& gameFolder, std::string& error) {
    // The game finds its files whatever their letter case, and so must this look.
    const std::string path = (std::filesystem::path(gameFolder) / resolveWindowsPath(REPLAY_FILE)).string();
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "no recording to play: " + path + " cannot be read (" + ec.message() + ")";
        return {};
    }
    // A file of exactly the head's size passes: a recording without any records after it.
    if (size < REPLAY_START_RECORD_BYTES) {
        error = "no recording to play: " + path + " holds " + std::to_string(size) +
                " bytes, less than its " + std::to_string(REPLAY_START_RECORD_BYTES) + "-byte head";
        return {};
    }
    return path;
}

// Cuts an existing recording down to a new head. The result of making the folders is not looked
// at, because a missing folder shows up as a stream that fails to open.
bool startReplayFile(const std::string& gameFolder, std::string& error) {
    const std::filesystem::path folder = std::filesystem::path(gameFolder) / "XCHNG" / "STATE";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream file(folder / "replayer", std::ios::binary | std::ios::trunc);
    const std::string head(REPLAY_START_RECORD_BYTES, '\0');
    file.write(head.data(), static_cast<std::streamsize>(head.size()));
    if (!file.good()) {
        error = "cannot start the replay file " + (folder / "replayer").string();
        return false;
    }
    return true;
}

bool prepareModuleRecords(ModuleRecords& records, const RecordLinks& links, std::string& error) {
    std::string iniPath = iniPathIn(links.gameFolder);
    HostContext& context = records.context;
    // The size must be smaller than the field, not equal, so that a terminating NUL remains after
    // the copy.
    if (iniPath.size() >= sizeof(context.iniPath)) {
        error = "the game folder path is too long (" + std::to_string(iniPath.size()) + " characters)";
        return false;
    }
    std::memset(context.iniPath, 0, sizeof(context.iniPath));
    std::memcpy(context.iniPath, iniPath.data(), iniPath.size());
    context.state = HOST_RUNNING;
    context.logPrefix = nullptr;
    context.window = &records.window;
    context.shared = &records.shared;
    context.log = links.log;

    records.commandLine = links.commandLine;
    records.window.instance = &records.instance;
    records.instance.keyboard = links.keyboard ? &records.keyboard : nullptr;
    // The menu makes the session's DirectPlay object through the host, and the game takes it over.
    records.instance.createDirectPlay = createEnetDirectPlay;
    // Points into the string stored just above: the records must stay where they are, and
    // commandLine unchanged, while a module uses them.
    records.window.commandLine = records.commandLine.c_str();
    records.window.hwnd = links.hwnd;
    records.window.active = 1;

    SharedRecord& shared = records.shared;
    shared.setup = singlePlaySetup();
    // Set after the setup is assigned, which would otherwise put the mode back to 0.
    shared.setup.replayMode = links.replayMode;
    shared.outcome = OUTCOME_NONE;
    shared.nextMission = NEXT_MISSION_NONE;
    shared.nextMissionArg = 0;
    records.sound.directSound = nullptr;
    // The sound pointer is never null: without an audio device it leads to the host's own record,
    // whose null directSound tells that there is no sound.
    shared.sound = links.sound != nullptr ? links.sound : &records.sound;
    shared.screen = links.screen;
    shared.resources = records.strings.handle();
    shared.dplay = nullptr;
    return true;
}
