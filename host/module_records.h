#pragma once
// The records the host owns and hands to a module in VModule_Init: HostContext, AppWindow,
// SharedRecord, the sound device, the keyboard and the string table. They live as long as the host.
#include "engine/frame/host_records.h"
#include "platform/dinput/dinput.h"
#include "platform/win32/string_table.h"

#include <string>

struct ModuleRecords {
    HostContext context{};
    AppWindow window{};
    SharedRecord shared{};
    SoundDevice sound{}; // the device without DirectSound, handed over when the host has no audio
    Win32Instance instance{};
    KeyboardHost keyboard{}; // what the module's DirectInput keyboard reads
    StringTable strings;
    std::string commandLine;
};

// What the records point at.
struct RecordLinks {
    std::string gameFolder;  // absolute; the ini file lies in it
    std::string commandLine; // the program's command line
    HWND hwnd = nullptr;
    DebugLog* log = nullptr;
    ScreenDesc* screen = nullptr;
    bool keyboard = true;         // false: the instance offers no keyboard device (a test hook)
    SoundDevice* sound = nullptr; // the host's audio device record; null: no sound
    uint32_t replayMode = 0;      // the session's replay: 0 none, 1 record, 2 play back
};

// The ini file of the host in a game folder.
std::string iniPathIn(const std::string& gameFolder);

// The session a host without a menu starts: single play, normal difficulty, a new game.
SessionSetup singlePlaySetup();

// The replay file in the game folder, and the mission start record ahead of its records.
constexpr const char* REPLAY_FILE = "XCHNG\\STATE\\replayer";
constexpr size_t REPLAY_START_RECORD_BYTES = 805;

// The replay file of the game folder (the working directory) to play back; empty with the reason in
// error when there is none to play.
std::string recordingToPlay(const std::string& gameFolder, std::string& error);

// A new recording: the game folder's replay file starts with the mission start record that a menu
// would write (zeros: the host has no menu), which the game skips and appends its records to.
bool startReplayFile(const std::string& gameFolder, std::string& error);

// Fills the records as a module expects them before VModule_Init. False when the ini path does
// not fit its field.
bool prepareModuleRecords(ModuleRecords& records, const RecordLinks& links, std::string& error);
