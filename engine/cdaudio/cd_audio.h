#pragma once
// The CD audio player: music tracks through the multimedia command strings of the "cdaudio"
// device and the volume of the CD input line. The command strings may block, so they run on a
// worker thread: the owner posts a command and sets the event, and reads back the play mode that
// the worker keeps current.
#include "platform/win32/win32.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

enum CdCommand : int32_t {
    CD_COMMAND_NONE = 0,
    CD_COMMAND_PLAY = 1,
    CD_COMMAND_STOP = 2,
    CD_COMMAND_QUIT = 6,
};

// The play mode the worker saw last.
enum CdMode : int32_t {
    CD_MODE_QUERY_FAILED = -1,
    CD_MODE_PLAYING = 1,
    CD_MODE_STOPPED = 2,
    CD_MODE_PAUSED = 3,
    CD_MODE_OTHER = 4,
};

constexpr DWORD CD_CYCLE_MS = 800;           // how long the worker waits for a command
constexpr DWORD CD_SHUTDOWN_WAIT_MS = 10000; // how long shutdown waits for the worker
constexpr int CD_COMMAND_SIZE = 256;
constexpr int CD_REPLY_SIZE = 256;
constexpr uint32_t CD_NO_MIXER = 0xFFFFFFFF;

class CdAudio {
  public:
    // How start runs the worker: on its own thread, or not at all, the caller driving its steps
    // (workerBegin, workerCycle, workerEnd) itself.
    enum class Worker { THREAD, STEPPED };

    CdAudio() = default;
    // Ends and joins a worker that is still running, so that no thread outlives the module.
    virtual ~CdAudio();
    CdAudio(const CdAudio&) = delete;
    CdAudio& operator=(const CdAudio&) = delete;

    // Creates the event (nothing else happens when it cannot be made), keeps the CD line's volume
    // for the worker to restore, and starts the worker; then the play mode is not polled.
    void start(Worker worker = Worker::THREAD);
    // Finds mixer 0's CD line and its volume control: 1, or 0 when there is none.
    int32_t openMixer();
    // Posts a command for the worker; the latest post wins. Results 1.
    int32_t play(uint32_t track);
    int32_t stop();
    // Posts quit and waits up to CD_SHUTDOWN_WAIT_MS for the worker to end. Result 1.
    int32_t shutdown();
    // The CD line's volume, one value for all channels: 1, or 0 without a control or when the
    // mixer refuses.
    int32_t setVolume(uint32_t volume);
    int32_t getVolume(uint32_t* volume);
    int32_t mode() const { return mode_.load(); }
    // While non-zero the worker does not ask the play mode; the owner clears it before it plays
    // a track and sets it after it stops one.
    void setPollOff(int32_t off) { pollOff_.store(off); }
    int32_t pollOff() const { return pollOff_.load(); }
    int32_t lastResult() const { return lastResult_.load(); }
    // The number of the disc's last track, asked on the caller's thread before the worker runs;
    // -1 when the disc cannot be asked (no drive or disc, or a worker still holds the device).
    int32_t discTrackCount();
    // Formats a command string (cut to 255 characters) and sends it; the reply goes into the
    // object's reply text. 1 when it succeeded.
    int32_t sendMci(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The worker's steps. Begin opens the device (false: the worker ends at once); a cycle waits
    // for the event at most cycleMs, runs the posted command and polls the mode (false once quit
    // was run); end stops the disc, restores the volume and closes the device.
    bool workerBegin();
    bool workerCycle();
    void workerEnd();

    DWORD cycleMs = CD_CYCLE_MS; // tests use 0, so that a cycle never waits for wall time

  private:
    void runWorker();
    void writeVolume(const std::vector<DWORD>& values);

    std::thread thread_;
    HANDLE event_ = nullptr;    // "CDDA_pulse", resets itself
    HANDLE finished_ = nullptr; // set by the worker thread when it ends
    uint32_t mixer_ = CD_NO_MIXER;
    uint32_t volumeControl_ = CD_NO_MIXER;
    uint32_t channels_ = 0;
    std::vector<DWORD> savedVolume_;
    std::atomic<int32_t> track_{0};
    std::atomic<int32_t> mode_{0};
    std::atomic<int32_t> lastResult_{0};
    std::atomic<int32_t> pollOff_{0};
    std::atomic<int32_t> command_{CD_COMMAND_NONE};
    char reply_[CD_REPLY_SIZE] = {};
};

// The module's player, made with its statics and ended (worker joined) when it unloads.
extern CdAudio cdAudio;
