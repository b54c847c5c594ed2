#pragma once
// Internals of the CD audio stand-in: the one device's state, shared by the command strings and
// the mixer (they may be called from different threads), and the track files.
#include "platform/cdaudio/cdaudio.h"

#include <mutex>
#include <string>
#include <vector>

// A track file's PCM samples and their format.
struct WaveData {
    WaveFormat format;
    std::vector<uint8_t> samples;
};

// Reads a PCM WAV file (mono or stereo, 8 or 16 bits); false with a reason for anything else.
bool readWaveFile(const std::string& path, WaveData& wave, std::string& error);

// The disc: the track files of the music folder, by number.
struct TrackFile {
    uint32_t number;
    std::string path;
};
// Every numbered WAV file of the folder, in number order; none when the folder does not exist.
std::vector<TrackFile> findTracks(const std::string& folder);
// False when the folder does not exist.
bool discPresent(const std::string& folder);

constexpr uint32_t CD_CHANNELS = 2;

struct CdState {
    std::recursive_mutex mutex;
    std::string musicFolder; // empty: the game folder's "music"
    bool open = false;
    std::string alias;
    IDirectSound* output = nullptr;
    MciLogOutput log = nullptr;
    IDirectSoundBuffer* trackBuffer = nullptr; // the track being heard
    uint32_t track = 0;                        // playing or paused track, 0 none
    bool playing = false;                      // silent play: by the clock
    bool paused = false;
    DWORD startTick = 0; // silent play: when the track would have started
    DWORD lengthMs = 0;  // silent play: the track's length
    DWORD pausedMs = 0;  // silent play: how far the track had played when paused
    DWORD lineVolume[CD_CHANNELS] = {MIXER_VOLUME_MAX, MIXER_VOLUME_MAX};
    bool mixerLine = true;
    std::vector<std::string> commands; // for the tests
};

CdState& cdState();
// The track folder's disk path.
std::string musicFolderPath(const CdState& state);
// Applies the CD line's volume to the track being heard; the caller holds the mutex.
void applyLineVolume(CdState& state);
// Stops and forgets the track being heard; the caller holds the mutex.
void stopTrack(CdState& state);
