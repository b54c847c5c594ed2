/*
 * Plays disc tracks by sending MCI command strings from a worker thread, while the owner steers it
 * through atomics and an event. play, stop and shutdown store a command and set event_;
 * workerCycle wakes, swaps the command out, sends the matching string and refreshes mode_ unless
 * polling is off. start has to come first, since it creates the event, finds the mixer control and
 * saves the volume that workerEnd puts back. reply_ is one buffer shared by all sendMci calls, so
 * only one thread at a time may send.
 */
#include "engine/cdaudio/cd_audio.h"
#include "engine/log/debug_log.h"
#include "engine/sound/sound.h"
#include "platform/cdaudio/cdaudio.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr const char* EVENT_NAME = "CDDA_pulse";
constexpr uint32_t MIXER_DEVICE = 0;
constexpr uint32_t FIRST_AUDIO_TRACK = 2; // track 0 of the game is the disc's track 2
constexpr long CD_TRACKS_MAX = 99;        // a disc's table of contents holds at most 99 tracks

// The device's reasons for refusing a track go into the module's log.
void logDeviceLine(const char* line) {
    logf("%s\n", line);
}
} // namespace

CdAudio cdAudio;

CdAudio::~CdAudio() {
    // Unlike shutdown, this join has no time limit: destroying a std::thread that is still
    // joinable would terminate the program.
    if (thread_.joinable()) {
        command_.store(CD_COMMAND_QUIT);
        SetEvent(event_);
        thread_.join();
    }
    CloseHandle(event_);
    CloseHandle(finished_);
}

void CdAudio::start(Worker worker) {
    // A thread stays joinable until it is joined, so this also holds for a worker that ended early
    // because workerBegin failed; shutdown must join it before a new start takes effect.
    if (thread_.joinable())
        return; // a worker still runs
    // Music may start again after a shutdown: each start has fresh events.
    CloseHandle(event_);
    CloseHandle(finished_);
    // Only a threaded start makes a new one, so null keeps a later start or the destructor from
    // closing the old handle again.
    finished_ = nullptr;
    command_.store(CD_COMMAND_NONE);
    event_ = CreateEventA(nullptr, 0, 0, EVENT_NAME);
    if (event_ == nullptr)
        return;
    openMixer();
    // The volume is kept before the worker runs: the owner sets its own volume right after start,
    // and the worker must restore the one from before.
    savedVolume_.assign(channels_, 0);
    if (volumeControl_ != CD_NO_MIXER && channels_ != 0) {
        MixerControlDetails details;
        details.controlId = volumeControl_;
        details.channels = channels_;
        details.values = savedVolume_.data();
        if (mixerGetControlDetailsA(mixer_, &details) != MMSYSERR_NOERROR)
            savedVolume_.clear(); // nothing known to restore
    }
    SoundDevice* device = soundDevice();
    mciSetAudioOutput(device != nullptr ? device->directSound : nullptr);
    mciSetLogOutput(logDeviceLine);
    if (worker == Worker::THREAD) {
        // Manual reset: the signal stays set once the worker has ended, however late shutdown
        // comes to wait for it.
        finished_ = CreateEventA(nullptr, 1, 0, nullptr);
        thread_ = std::thread([this] { runWorker(); });
    }
    pollOff_.store(1);
}

int32_t CdAudio::openMixer() {
    mixer_ = MIXER_DEVICE;
    // Cleared before any query, so that each early return leaves setVolume and getVolume refusing
    // instead of using an old control.
    volumeControl_ = CD_NO_MIXER;
    channels_ = 0;
    MixerCaps caps;
    if (mixerGetDevCapsA(mixer_, &caps) != MMSYSERR_NOERROR)
        return 0;
    MixerLine line;
    line.componentType = MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;
    if (mixerGetLineInfoA(mixer_, &line) != MMSYSERR_NOERROR)
        return 0;
    MixerControl control;
    control.lineId = line.lineId;
    control.controlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    if (mixerGetLineControlsA(mixer_, &control) != MMSYSERR_NOERROR)
        return 0;
    volumeControl_ = control.controlId;
    channels_ = line.channels;
    return 1;
}

int32_t CdAudio::play(uint32_t track) {
    // The track goes first: a worker that sees the command must see its track.
    track_.store(static_cast<int32_t>(track));
    command_.store(CD_COMMAND_PLAY);
    SetEvent(event_);
    return 1;
}

int32_t CdAudio::stop() {
    command_.store(CD_COMMAND_STOP);
    SetEvent(event_);
    return 1;
}

int32_t CdAudio::shutdown() {
    command_.store(CD_COMMAND_QUIT);
    SetEvent(event_);
    // Joining only after finished_ is signalled keeps a worker stuck in a blocking command from
    // holding the owner past the time limit. After a timeout the thread stays joinable and the
    // destructor joins it.
    if (thread_.joinable() && WaitForSingleObject(finished_, CD_SHUTDOWN_WAIT_MS) == WAIT_OBJECT_0)
        thread_.join();
    return 1;
}

void CdAudio::writeVolume(const std::vector<DWORD>& values) {
    MixerControlDetails details;
    details.controlId = volumeControl_;
    details.channels = static_cast<DWORD>(values.size());
    details.values = const_cast<DWORD*>(values.data());
    mixerSetControlDetails(mixer_, &details);
}

int32_t CdAudio::setVolume(uint32_t volume) {
    if (volumeControl_ == CD_NO_MIXER || channels_ == 0)
        return 0;
    std::vector<DWORD> values(channels_, volume);
    MixerControlDetails details;
    details.controlId = volumeControl_;
    details.channels = channels_;
    details.values = values.data();
    return mixerSetControlDetails(mixer_, &details) == MMSYSERR_NOERROR ? 1 : 0;
}

int32_t CdAudio::getVolume(uint32_t* volume) {
    if (volume == nullptr || volumeControl_ == CD_NO_MIXER)
        return 0;
    DWORD value = 0;
    MixerControlDetails details;
    details.controlId = volumeControl_;
    details.channels = 1;
    details.values = &value;
    if (mixerGetControlDetailsA(mixer_, &details) != MMSYSERR_NOERROR)
        return 0;
    *volume = value;
    return 1;
}

int32_t CdAudio::sendMci(const char* format, ...) {
    char command[CD_COMMAND_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(command, sizeof(command), format, args);
    va_end(args);
    // MCI reports success as zero, which is turned into 1 here.
    return mciSendStringA(command, reply_, sizeof(reply_), nullptr) == 0 ? 1 : 0;
}

int32_t CdAudio::discTrackCount() {
    if (thread_.joinable())
        return -1; // the reply text belongs to the worker
    if (!sendMci("open cdaudio shareable alias cdcount wait"))
        return -1;
    int32_t count = -1;
    if (sendMci("status cdcount number of tracks wait")) {
        char* end = nullptr;
        long value = std::strtol(reply_, &end, 10);
        // The whole reply must be a number in range: "12" gives 12, while an empty reply, "12x" or
        // "100" leaves -1.
        if (end != reply_ && *end == '\0' && value >= 0 && value <= CD_TRACKS_MAX)
            count = static_cast<int32_t>(value);
    }
    // Sent even when the status query failed, so that the alias does not stay open.
    sendMci("close cdcount wait");
    return count;
}

bool CdAudio::workerBegin() {
    // In tmsf format a bare number in a play command names a track, which the play string in
    // workerCycle relies on.
    if (!sendMci("open cdaudio shareable alias cdx wait") || !sendMci("set cdx time format tmsf wait"))
        return false;
    mode_.store(CD_MODE_STOPPED);
    return true;
}

bool CdAudio::workerCycle() {
    bool quit = false;
    // A timeout only skips the command part; the poll below still runs, so the mode is refreshed
    // even when nothing is posted.
    if (WaitForSingleObject(event_, cycleMs) == WAIT_OBJECT_0) {
        // Taken and cleared in one step: a command posted while this one runs waits for the next
        // cycle (its post set the event again) instead of being wiped.
        switch (command_.exchange(CD_COMMAND_NONE)) {
        case CD_COMMAND_PLAY: {
            auto track = static_cast<uint32_t>(track_.load());
            // Playing ends where the next track begins: track 0 sends "play cdx from 2 to 3". The
            // modulo keeps both numbers within a byte, so track 254 would give 0 and 1. Without
            // "wait" the command does not hold the worker until the music ends.
            lastResult_.store(sendMci("play cdx from %u to %u", (track + FIRST_AUDIO_TRACK) % 256u,
                                      (track + FIRST_AUDIO_TRACK + 1) % 256u));
            break;
        }
        case CD_COMMAND_STOP:
            lastResult_.store(sendMci("stop cdx"));
            break;
        case CD_COMMAND_QUIT:
            quit = true;
            break;
        default:
            break;
        }
    }
    if (pollOff_.load() == 0) {
        if (!sendMci("status cdx mode")) {
            mode_.store(CD_MODE_QUERY_FAILED);
        } else if (std::strcmp(reply_, "playing") == 0) {
            mode_.store(CD_MODE_PLAYING);
        } else if (std::strcmp(reply_, "stopped") == 0) {
            mode_.store(CD_MODE_STOPPED);
        } else if (std::strcmp(reply_, "paused") == 0) {
            mode_.store(CD_MODE_PAUSED);
        } else {
            mode_.store(CD_MODE_OTHER);
        }
    }
    return !quit;
}

void CdAudio::workerEnd() {
    // Stopping before the volume is restored keeps the change from being heard on a playing track.
    sendMci("stop cdx");
    if (volumeControl_ != CD_NO_MIXER && !savedVolume_.empty())
        writeVolume(savedVolume_);
    sendMci("close cdx");
}

void CdAudio::runWorker() {
    if (workerBegin()) {
        while (workerCycle()) {
        }
        workerEnd();
    }
    // Set even when workerBegin failed; otherwise shutdown would wait its full time for a thread
    // that has already finished.
    SetEvent(finished_);
}
