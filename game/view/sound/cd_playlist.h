#pragma once
// The battle's music: which CD track plays next, the CD line kept at the player's music volume, and
// the drive followed once a second. The device work runs on the CD player's worker; the playlist only
// posts commands to it and reads the play mode it publishes.
//
// Playlist index t (0..31) is the disc's track t + 2: the first track holds data and is never played.
#include "engine/cdaudio/cd_audio.h"

#include <cstdint>

constexpr int32_t CD_PLAYLIST_SIZE = 32;
constexpr int32_t CD_PLAYLIST_NONE = -1;            // no track is current
constexpr uint32_t CD_PLAYLIST_ALL = 0xFFFFFFFFu;   // every index allowed
constexpr uint32_t CD_PLAYLIST_POLL_MS = 1000;      // how often the drive's mode is read
constexpr int32_t CD_PLAYLIST_REPEAT_DRAWS = 128;   // random draws before a lone track repeats
constexpr uint32_t CD_PLAYLIST_VOLUME_MAX = 65535;  // the CD line's full volume
constexpr int32_t CD_PLAYLIST_FIRST_DISC_TRACK = 2; // the disc track of index 0

struct CdPlaylistState {
    uint32_t random = 0;                // 0 ascending order, otherwise random order
    int32_t current = CD_PLAYLIST_NONE; // index of the track now chosen
    uint32_t mask = 0;                  // bit t set: index t may be played
    uint32_t savedVolume = 0;           // the CD line's volume found at start, given back at stop
    bool volumeSaved = false;           // false: the line's volume could not be read at start
    uint32_t lastPoll = 0;              // clock of the last mode read
    bool running = false;               // between start and stop
};

namespace CdPlaylist {
// Ascending order, no current track, the disc's tracks allowed; starts the player's worker and sets
// the CD line to the music volume. The first track is chosen at the poll one second later.
void start();
// Gives the CD line its volume from before the start back and shuts the player's worker down.
void stop();
// Once a frame: stops the music while the music volume is 0, and once a second reads the drive's
// mode and starts the next track when the drive stopped.
void poll();
// The CD line to the sound system's music volume.
void applyVolume();
// Chooses and starts the next track (stops the music when no index is allowed).
void nextTrack();
// The options page's order switch: 0 ascending, otherwise random.
void setRandom(uint32_t random);
// The indices that may be played from now on.
void setMask(uint32_t mask);
const CdPlaylistState& state();
// The mask of a disc whose last track is trackCount: its audio tracks from track 2 on; every index
// when the count is unknown (-1).
uint32_t maskOfDisc(int32_t trackCount);
// The CD player driven from the next start on and how its worker runs; by default the module's one
// player on its own thread. Tests hand in their own player with a worker they step themselves.
void useCdAudio(CdAudio* cd, CdAudio::Worker worker);
} // namespace CdPlaylist
