#pragma once
// The records the host hands to a module: HostContext, AppWindow, DebugLog and SharedRecord. They
// belong to the host and live as long as it; a module reads and writes only the fields named here.
// Field order and the widths of all non-pointer fields are an interface; pointers are native and
// the x86-64 offsets are pinned below. Bytes the modules never touch are kept as host-owned room.
#include "platform/win32/win32.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

struct ScreenDesc;
struct SoundDevice;
struct DirectPlayInterface;

// The state word at the head of HostContext.
enum HostState : int32_t {
    HOST_RUNNING = 0,
    HOST_GAME_OVER = 1,
    HOST_START_GAME = 2,
    HOST_QUIT = -1,
};

// The game's result code.
enum GameOutcome : int32_t {
    OUTCOME_NONE = 0,
    OUTCOME_VICTORY = 1,
    OUTCOME_DEFEAT = 2,
    OUTCOME_NO_RESULT = 3,
    OUTCOME_LOAD_SAVE = 4,
    OUTCOME_QUIT = 5,
    OUTCOME_RESTART = 6,
};

constexpr int32_t NEXT_MISSION_NONE = 258;
constexpr int PLAYER_RESULT_COUNT = 12;
constexpr size_t HOST_INI_ROOM = 0x114c - 12; // iniPath and the host bytes after it

struct AppWindow {
    HINSTANCE instance;           // handed to DirectInput
    const char* commandLine;      // the program's command line
    HWND hwnd;                    // owner of message boxes, cooperative window of the keyboard
    uint8_t hostRoom[0x14c - 12]; // window class, title and creation values: the host's
    uint32_t active;              // 1 while the main window has the input focus
};

struct DebugLog;

// Operations of the host's log in the order of the stream interface; the modules call isOpen and
// write, the others belong to the host and may be null.
struct DebugLogOps {
    void (*destroy)(DebugLog*);
    int32_t (*isOpen)(DebugLog*);
    void* open;
    void* close;
    void* read;
    uint32_t (*write)(DebugLog*, const void* data, uint32_t length);
    void* flush;
    void* seek;
    void* tell;
    void* size;
    void* readLine;
    void* printf;
    void* fileSystem;
};

struct DebugLog {
    const DebugLogOps* ops;
    uint32_t fileHandle; // the host's
    HWND listBox;        // a list box that shows the log, or null
    HANDLE mutex;        // serialises log lines

    // The module side (engine/log): appends one line under the mutex; the wait result when the
    // mutex was not obtained, else the result of releasing it.
    uint32_t write(const char* text);
    // Formats into a 1024-character line and writes it.
    uint32_t printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    uint32_t vprintf(const char* format, va_list args);
};

struct HostContext {
    int32_t state;               // HostState
    const char* logPrefix;       // written by VModule_Init: the module's log-line prefix
    uint32_t hostWord8;          // the host's
    char iniPath[HOST_INI_ROOM]; // zero-terminated ini file path, then host bytes
    AppWindow* window;
    struct SharedRecord* shared;
    uint32_t hostWord0x1154; // the host's
    DebugLog* log;           // or null: then the modules write no log lines
};

// One player's result, written at session end (124 bytes, all 32-bit words).
struct PlayerResult {
    char name[32];
    uint32_t identity;
    uint32_t menuPlaySeconds;
    uint32_t menuOutcome;
    uint32_t tableByte3;
    uint32_t tableByte4;
    uint32_t kills[8];
    uint32_t losses[8];
    uint32_t score;
    uint32_t rank;
};

// The first 60 bytes of the SharedRecord: what the menu chose for the game.
struct SessionSetup {
    uint32_t reserved;
    int32_t network;
    uint32_t difficulty;
    uint32_t flagsOptions[6];
    uint32_t loadSave;
    uint32_t replayMode;
    uint32_t tickMs;
    uint32_t turnTicks;
    uint32_t seed;
    uint32_t scrambleNetSaves;
};

struct SharedRecord {
    SessionSetup setup;
    int32_t outcome; // GameOutcome
    int32_t nextMission;
    int32_t nextMissionArg;
    PlayerResult results[PLAYER_RESULT_COUNT];
    uint32_t playSeconds;
    char saveName[256];
    SoundDevice* sound;
    ScreenDesc* screen;
    HMODULE resources; // the host string table
    DirectPlayInterface* dplay;
};

static_assert(sizeof(PlayerResult) == 124);
static_assert(sizeof(SessionSetup) == 60);
static_assert(offsetof(SessionSetup, loadSave) == 0x24);
static_assert(offsetof(SessionSetup, tickMs) == 0x2c);
static_assert(offsetof(SessionSetup, scrambleNetSaves) == 0x38);
static_assert(offsetof(SharedRecord, outcome) == 0x3c);
static_assert(offsetof(SharedRecord, results) == 0x48);
static_assert(offsetof(SharedRecord, playSeconds) == 0x618);
static_assert(offsetof(SharedRecord, saveName) == 0x61c);
static_assert(offsetof(SharedRecord, sound) == 0x720);
static_assert(offsetof(SharedRecord, screen) == 0x728);
static_assert(offsetof(SharedRecord, resources) == 0x730);
static_assert(offsetof(SharedRecord, dplay) == 0x738);
static_assert(offsetof(HostContext, logPrefix) == 8);
static_assert(offsetof(HostContext, iniPath) == 20);
static_assert(offsetof(HostContext, window) == 20 + HOST_INI_ROOM + 4);
static_assert(offsetof(HostContext, shared) == 20 + HOST_INI_ROOM + 12);
static_assert(offsetof(HostContext, log) == 20 + HOST_INI_ROOM + 28);
static_assert(offsetof(AppWindow, hwnd) == 16);
static_assert(offsetof(AppWindow, active) == 24 + 0x14c - 12);
static_assert(offsetof(DebugLog, listBox) == 16);
static_assert(offsetof(DebugLog, mutex) == 24);
static_assert(sizeof(DebugLogOps) == 13 * sizeof(void*));

struct IDirectSound;
struct IDirectSoundBuffer;
class SoundBuffer;
class Stream;

// One voice of the host's voice table: the sample it plays on a duplicate of the sample's buffer.
// The module side (engine/sound) plays and stops it through the device handed to setSoundDevice.
struct SoundVoice {
    SoundBuffer* sample;        // playing, or null when idle
    int32_t volume;             // hundredths of a decibel
    int32_t pan;                // -10000..10000
    int32_t cutoff;             // hundredths of a decibel; below it the voice is not heard
    IDirectSoundBuffer* buffer; // the duplicate playing, or null when idle
    uint32_t startTick;         // GetTickCount when the voice started, kept by whoever starts it

    // 1 when the sample plays; 0 with the device's lastError set (the voice is then idle).
    int32_t play(SoundBuffer* sample, float volume, float pan);
    void stop();
    void updatePan(float pan);
    void setVolume(float volume);
    void setCutoff(float cutoff);
};

// The sound device record the host supplies; a null directSound means no sound. The module side
// (engine/sound) makes samples on it and keeps its master volume and cut-off.
struct SoundDevice {
    IDirectSound* directSound;         // null when there is no sound
    IDirectSoundBuffer* primaryBuffer; // its volume is the master volume
    int32_t lastError;                 // SoundError of the last failure
    int32_t lastResult;                // HRESULT of the last call that creates, duplicates, plays or locks
    int32_t voiceCount;
    SoundVoice* voices;   // voiceCount of them
    int32_t panSwap;      // non-zero exchanges left and right
    int32_t masterVolume; // hundredths of a decibel
    int32_t cutoffVolume; // hundredths of a decibel

    // A static PCM buffer of that format with pan and volume control, or null (error 7 or 9).
    IDirectSoundBuffer* createBuffer(uint32_t bytes, uint32_t channels, uint32_t bitsPerSample,
                                     uint32_t samplesPerSecond);
    // A sample whose bytes come from source, or null (error 7, 9 or 10).
    SoundBuffer* createSample(Stream& source, uint32_t bytes, uint32_t channels, uint32_t bitsPerSample,
                              uint32_t samplesPerSecond, uint32_t flags);
    void stopAll();
    void setMasterVolume(float volume);
    void setCutoffVolume(float volume);
    // Stops the voices that started at least 300 ms ago and whose buffer no longer plays.
    void reapVoices();
};

static_assert(offsetof(SoundVoice, volume) == 8);
static_assert(offsetof(SoundVoice, cutoff) == 16);
static_assert(offsetof(SoundVoice, buffer) == 24);
static_assert(offsetof(SoundVoice, startTick) == 32);
static_assert(sizeof(SoundVoice) == 40);
static_assert(offsetof(SoundDevice, primaryBuffer) == 8);
static_assert(offsetof(SoundDevice, lastError) == 16);
static_assert(offsetof(SoundDevice, lastResult) == 20);
static_assert(offsetof(SoundDevice, voiceCount) == 24);
static_assert(offsetof(SoundDevice, voices) == 32);
static_assert(offsetof(SoundDevice, panSwap) == 40);
static_assert(offsetof(SoundDevice, masterVolume) == 44);
static_assert(offsetof(SoundDevice, cutoffVolume) == 48);
static_assert(sizeof(SoundDevice) == 56);

// The module exports, as the host finds them.
extern "C" {
using VModuleInitFn = uint32_t (*)(HostContext*);
using VModulePlayFn = uint32_t (*)();
using VModuleDoneFn = uint32_t (*)();
using VModuleHandleFn = int32_t (*)(HWND, UINT, WPARAM, LPARAM, LRESULT*);
}
