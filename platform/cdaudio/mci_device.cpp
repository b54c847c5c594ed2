/*
 * Interprets the cdaudio command strings against one shared device state. mciSendStringA takes the
 * mutex, splits the command into lower-case words and hands them to run, which requires an open
 * device and its alias for every verb but open. A play command ends in playTrack, which loads the
 * whole WAV file and starts it in a sound buffer or, with no output set, on the clock alone.
 * Whether a track still sounds is decided by trackPlaying, which pause and status rely on. The
 * helpers that work on a CdState expect its mutex to be held.
 */
#include "platform/cdaudio/cdaudio_local.h"
#include "platform/win32/files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <sstream>

namespace {

constexpr const char* DEVICE_TYPE = "cdaudio";
constexpr const char* MUSIC_FOLDER = "music";
constexpr size_t COMMANDS_KEPT = 1024; // the latest command strings, for the tests

// Lower-casing covers the alias too, so openDevice stores and run compares it in the same form. A
// final "wait" is dropped here, so "close cd wait" reaches run as "close cd".
std::vector<std::string> lowerWords(const char* command) {
    std::vector<std::string> words;
    std::istringstream in(command);
    std::string word;
    while (in >> word) {
        std::transform(word.begin(), word.end(), word.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        words.push_back(word);
    }
    if (!words.empty() && words.back() == "wait")
        words.pop_back();
    return words;
}

// Cuts the text to leave room for the zero: "playing" with a replyLength of 4 gives "pla".
void putReply(const std::string& text, char* reply, UINT replyLength) {
    if (reply == nullptr || replyLength == 0)
        return;
    size_t count = std::min<size_t>(text.size(), replyLength - 1);
    std::memcpy(reply, text.data(), count);
    reply[count] = '\0';
}

// The track of a tmsf position ("3" or "3:01:20:00"); 0 when it is not one.
uint32_t trackOfPosition(const std::string& position) {
    uint32_t track = 0;
    size_t i = 0;
    // At most three digits are read, so "1234" stops at the 4, which is not a colon, and gives 0.
    // What follows a colon is not examined.
    for (; i < position.size() && std::isdigit(static_cast<unsigned char>(position[i])) && i < 3; i++)
        track = track * 10 + static_cast<uint32_t>(position[i] - '0');
    if (i == 0 || (i < position.size() && position[i] != ':'))
        return 0;
    return track;
}

MCIERROR openDevice(CdState& state, const std::vector<std::string>& words) {
    if (words.size() < 2 || words[1] != DEVICE_TYPE)
        return MCIERR_INVALID_DEVICE_NAME;
    // Without an alias clause, later commands address the device by its type name.
    std::string alias = DEVICE_TYPE;
    for (size_t i = 2; i < words.size(); i++) {
        if (words[i] == "shareable")
            continue;
        if (words[i] == "alias" && i + 1 < words.size()) {
            alias = words[++i];
            continue;
        }
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
    // The words are checked first, then the open state, then the disc, so a malformed open is
    // reported as such even when the device is already open.
    if (state.open)
        return MCIERR_DEVICE_OPEN;
    if (!discPresent(musicFolderPath(state)))
        return MCIERR_DEVICE_NOT_READY;
    state.open = true;
    state.alias = alias;
    return 0;
}

// Tells the log why a track cannot be heard; the caller holds the mutex.
void logRefusal(const CdState& state, const std::string& path, const std::string& reason) {
    if (state.log == nullptr)
        return;
    std::string line = "CD track refused: " + path + ": " + reason;
    state.log(line.c_str());
}

MCIERROR playTrack(CdState& state, uint32_t track) {
    // The old track ends before the new one is looked up, so a play that fails leaves silence.
    stopTrack(state);
    std::string path;
    for (const TrackFile& file : findTracks(musicFolderPath(state))) {
        // The search runs to the end of the list, so if "2.wav" and "02.wav" both exist, the later
        // one in the list is played.
        if (file.number == track)
            path = file.path;
    }
    if (path.empty())
        return MCIERR_OUTOFRANGE;
    WaveData wave;
    std::string error;
    if (!readWaveFile(path, wave, error)) {
        logRefusal(state, path, error);
        return MCIERR_FILE_READ;
    }
    // Set only once the file has been read, so a missing or refused track leaves the earlier
    // number for the next play without "from".
    state.track = track;
    // Multiplied in 64 bits, because 32 would overflow beyond 4,294,967 bytes, about 24 seconds of
    // 16-bit stereo at 44,100 Hz. For example, 1,764,000 bytes at 176,400 per second give 10,000
    // ms. The divisor is not zero, as readFormat computes it from the checked block align and
    // rate.
    state.lengthMs =
        static_cast<DWORD>(static_cast<uint64_t>(wave.samples.size()) * 1000u / wave.format.avgBytesPerSec);
    // The clock is set even when a buffer will play: pause measures with it, and mciSetAudioOutput
    // may drop the buffer midway and leave the track to the clock.
    state.startTick = GetTickCount();
    state.playing = true;
    if (state.output == nullptr)
        return 0;
    DSBufferDesc desc;
    desc.flags = DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLVOLUME;
    desc.bufferBytes = static_cast<DWORD>(wave.samples.size());
    desc.format = &wave.format;
    IDirectSoundBuffer* buffer = nullptr;
    if (dsFailed(state.output->CreateSoundBuffer(&desc, &buffer, nullptr)) || buffer == nullptr) {
        // playing is already true at this point, so each failure from here on has to go through
        // stopTrack, or status would report a silent track as playing.
        logRefusal(state, path, "the sound output cannot make a buffer for it");
        stopTrack(state);
        return MCIERR_HARDWARE;
    }
    void* part1 = nullptr;
    DWORD bytes1 = 0;
    void* part2 = nullptr;
    DWORD bytes2 = 0;
    if (dsFailed(buffer->Lock(0, desc.bufferBytes, &part1, &bytes1, &part2, &bytes2, 0))) {
        // The buffer is not yet in state, so stopTrack would not release it.
        buffer->Release();
        stopTrack(state);
        return MCIERR_HARDWARE;
    }
    // Lock may hand the region back in two parts; the second copy continues in the samples where
    // the first ended. After this the buffer has its own copy and wave may go out of scope.
    std::memcpy(part1, wave.samples.data(), bytes1);
    if (bytes2 != 0)
        std::memcpy(part2, wave.samples.data() + bytes1, bytes2);
    buffer->Unlock(part1, bytes1, part2, bytes2);
    // From here state owns the buffer, and stopTrack releases it if Play fails.
    state.trackBuffer = buffer;
    // The volume is set before Play, so the track does not begin at the buffer's own level.
    applyLineVolume(state);
    if (dsFailed(buffer->Play(0, 0, 0))) {
        stopTrack(state);
        return MCIERR_HARDWARE;
    }
    return 0;
}

MCIERROR play(CdState& state, const std::vector<std::string>& words) {
    // stopTrack keeps state.track, so a play without "from" after a stop starts the same track
    // again from its beginning. After a close, or before any track has played, it is track 1.
    uint32_t from = state.track != 0 ? state.track : 1;
    for (size_t i = 2; i < words.size(); i++) {
        if ((words[i] == "from" || words[i] == "to") && i + 1 < words.size()) {
            // The "to" position must be well formed too, though its value is not used.
            uint32_t track = trackOfPosition(words[i + 1]);
            if (track == 0)
                return MCIERR_BAD_INTEGER;
            if (words[i] == "from")
                from = track;
            i++; // the end is where the next track starts: the track's file ends there
            continue;
        }
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
    return playTrack(state, from);
}

// Silent play ends when the track's length has passed on the clock.
bool trackPlaying(CdState& state) {
    if (!state.playing || state.paused)
        return false;
    if (state.trackBuffer != nullptr) {
        DWORD status = 0;
        state.trackBuffer->GetStatus(&status);
        return (status & DSBSTATUS_PLAYING) != 0;
    }
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps past zero.
    return GetTickCount() - state.startTick < state.lengthMs;
}

MCIERROR pause(CdState& state) {
    // A second pause returns here; otherwise it would overwrite pausedMs. A track that has already
    // ended cannot be paused either.
    if (!trackPlaying(state))
        return 0;
    state.paused = true;
    state.pausedMs = GetTickCount() - state.startTick;
    if (state.trackBuffer != nullptr)
        state.trackBuffer->Stop();
    return 0;
}

MCIERROR resume(CdState& state) {
    if (!state.paused)
        return 0;
    state.paused = false;
    // Moves the start forward by the length of the pause. A track started at tick 1000 and paused
    // at 5000 has pausedMs 4000; resumed at 9000 it gets startTick 5000, so 4000 ms still count as
    // played.
    state.startTick = GetTickCount() - state.pausedMs;
    // Stop left the play position where it was, so Play goes on from there.
    if (state.trackBuffer != nullptr)
        state.trackBuffer->Play(0, 0, 0);
    return 0;
}

MCIERROR status(CdState& state, const std::vector<std::string>& words, std::string& reply) {
    if (words.size() == 3 && words[2] == "mode") {
        // paused is tested first because trackPlaying is false for a paused track.
        reply = state.paused ? "paused" : trackPlaying(state) ? "playing" : "stopped";
        return 0;
    }
    if (words.size() == 5 && words[2] == "number" && words[3] == "of" && words[4] == "tracks") {
        std::vector<TrackFile> tracks = findTracks(musicFolderPath(state));
        // This is the highest track number, not the count of files: a folder with tracks 2 and 5
        // answers 5.
        reply = std::to_string(tracks.empty() ? 0 : tracks.back().number);
        return 0;
    }
    return MCIERR_UNRECOGNIZED_COMMAND;
}

MCIERROR run(CdState& state, const std::vector<std::string>& words, std::string& reply) {
    if (words.empty())
        return MCIERR_UNRECOGNIZED_COMMAND;
    const std::string& verb = words[0];
    // open comes before the alias check, since no alias is set until it succeeds.
    if (verb == "open")
        return openDevice(state, words);
    if (words.size() < 2)
        return MCIERR_MISSING_PARAMETER;
    if (!state.open || words[1] != state.alias)
        return MCIERR_INVALID_DEVICE_NAME;
    if (verb == "set") {
        bool timeFormat = words.size() == 5 && words[2] == "time" && words[3] == "format";
        // Both formats are accepted but nothing is stored; positions are read the same way after
        // either.
        return timeFormat && (words[4] == "tmsf" || words[4] == "milliseconds") ? 0
                                                                                : MCIERR_UNRECOGNIZED_COMMAND;
    }
    if (verb == "play")
        return play(state, words);
    if (verb == "stop") {
        stopTrack(state);
        return 0;
    }
    if (verb == "pause")
        return pause(state);
    if (verb == "resume")
        return resume(state);
    if (verb == "status")
        return status(state, words, reply);
    if (verb == "close") {
        stopTrack(state);
        // Forgetting the track makes the first play after a new open start at track 1.
        state.track = 0;
        state.open = false;
        return 0;
    }
    return MCIERR_UNRECOGNIZED_COMMAND;
}

} // namespace

CdState& cdState() {
    // Never destroyed: a player's destructor among the module's statics may still close the device
    // after this file's statics are gone.
    static CdState* state = new CdState;
    return *state;
}

std::string musicFolderPath(const CdState& state) {
    return state.musicFolder.empty() ? resolveWindowsPath(MUSIC_FOLDER) : state.musicFolder;
}

void applyLineVolume(CdState& state) {
    if (state.trackBuffer == nullptr)
        return;
    // The buffer takes one volume for both channels, so the louder channel decides.
    DWORD loudest = std::max(state.lineVolume[0], state.lineVolume[1]);
    int32_t hundredths = DSBVOLUME_MIN;
    // Zero has no logarithm, so it stays at DSBVOLUME_MIN. Otherwise the ratio becomes hundredths
    // of a decibel: 32768 of 65535 is about -6.02 dB, giving -602.
    if (loudest > 0) {
        double decibels = 20.0 * std::log10(static_cast<double>(loudest) / MIXER_VOLUME_MAX);
        hundredths = std::max(DSBVOLUME_MIN, static_cast<int32_t>(decibels * 100.0));
    }
    state.trackBuffer->SetVolume(hundredths);
}

void stopTrack(CdState& state) {
    if (state.trackBuffer != nullptr) {
        state.trackBuffer->Stop();
        state.trackBuffer->Release();
        state.trackBuffer = nullptr;
    }
    state.playing = false;
    state.paused = false;
}

MCIERROR mciSendStringA(const char* command, char* reply, UINT replyLength, HWND) {
    // The reply is emptied before anything can fail, so a caller that ignores the result still
    // reads a terminated string.
    putReply("", reply, replyLength);
    if (command == nullptr)
        return MCIERR_MISSING_PARAMETER;
    CdState& state = cdState();
    std::lock_guard lock(state.mutex);
    if (state.commands.size() >= COMMANDS_KEPT)
        state.commands.erase(state.commands.begin());
    state.commands.emplace_back(command);
    std::string answer;
    MCIERROR result = run(state, lowerWords(command), answer);
    putReply(answer, reply, replyLength);
    return result;
}

void mciSetLogOutput(MciLogOutput output) {
    CdState& state = cdState();
    std::lock_guard lock(state.mutex);
    state.log = output;
}

// The pointer is kept without taking a reference, so the host has to set null or another output
// before it frees this one. Setting the same output again leaves the track untouched.
void mciSetAudioOutput(IDirectSound* output) {
    CdState& state = cdState();
    std::lock_guard lock(state.mutex);
    if (output == state.output)
        return;
    // The track heard on the old output cannot move over; it goes on silently by the clock.
    if (state.trackBuffer != nullptr) {
        state.trackBuffer->Stop();
        state.trackBuffer->Release();
        state.trackBuffer = nullptr;
    }
    state.output = output;
}
