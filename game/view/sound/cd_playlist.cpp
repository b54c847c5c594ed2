#include "game/view/sound/cd_playlist.h"
#include "engine/random/random.h"
#include "game/view/sound/sound_system.h"
#include "platform/win32/win32.h"

#include <algorithm>

namespace {

constexpr uint32_t INDEX_BITS = 0x1F; // five bits of a draw pick an index
constexpr int32_t DRAW_SHIFT = 16;    // the effects generator is read from bit 16 up

CdPlaylistState g_playlist;
CdAudio* g_cd = &cdAudio;
CdAudio::Worker g_worker = CdAudio::Worker::THREAD;

bool allowed(uint32_t mask, int32_t index) {
    return index >= 0 && index < CD_PLAYLIST_SIZE && (mask >> index & 1u) != 0;
}

// An index drawn from the effects generator: music never touches the battle's generator.
int32_t drawIndex() {
    return static_cast<int32_t>(nextRandom(localRandom) >> DRAW_SHIFT & INDEX_BITS);
}

// Nothing is current any more: the drive stops and its mode is no longer asked.
void stopMusic() {
    g_playlist.current = CD_PLAYLIST_NONE;
    g_cd->stop();
    g_cd->setPollOff(1);
}

} // namespace

namespace CdPlaylist {

uint32_t maskOfDisc(int32_t trackCount) {
    if (trackCount < 0)
        return CD_PLAYLIST_ALL;
    int32_t audioTracks = trackCount - (CD_PLAYLIST_FIRST_DISC_TRACK - 1);
    if (audioTracks <= 0)
        return 0;
    if (audioTracks >= CD_PLAYLIST_SIZE)
        return CD_PLAYLIST_ALL;
    return (1u << audioTracks) - 1u;
}

void start() {
    g_playlist = CdPlaylistState{}; // ascending order, nothing current
    // The disc is asked before the worker holds the device, so that a disc of two tracks plays them
    // back to back instead of walking through thirty missing ones between them.
    g_playlist.mask = maskOfDisc(g_cd->discTrackCount());
    g_cd->start(g_worker);
    g_playlist.volumeSaved = g_cd->getVolume(&g_playlist.savedVolume) == 1;
    g_playlist.lastPoll = timeGetTime();
    g_playlist.running = true;
    applyVolume();
}

void stop() {
    if (!g_playlist.running)
        return;
    // A line whose volume could not be read keeps the one the player itself restores.
    if (g_playlist.volumeSaved)
        g_cd->setVolume(g_playlist.savedVolume);
    g_cd->shutdown();
    g_playlist.current = CD_PLAYLIST_NONE;
    g_playlist.running = false;
}

void applyVolume() {
    if (!g_playlist.running)
        return; // outside a session the line keeps the volume the player found
    float music = soundState().musicVolume;
    music = music > 0.0f ? std::min(music, 1.0f) : 0.0f; // a damaged setting never wraps the line
    g_cd->setVolume(static_cast<uint32_t>(music * static_cast<float>(CD_PLAYLIST_VOLUME_MAX)));
}

void nextTrack() {
    if (g_playlist.mask == 0) {
        if (g_playlist.current != CD_PLAYLIST_NONE)
            stopMusic();
        return;
    }
    int32_t t = 0;
    if (g_playlist.random != 0) {
        // The current track comes up again only when it is the one allowed, after 128 draws; any
        // other allowed index ends the draws, and every index comes up within one period of the
        // generator's low 21 bits.
        bool alone =
            g_playlist.mask == (allowed(g_playlist.mask, g_playlist.current) ? 1u << g_playlist.current : 0u);
        int32_t draws = 0;
        do {
            t = drawIndex();
            draws++;
        } while (!allowed(g_playlist.mask, t) ||
                 (t == g_playlist.current && (!alone || draws < CD_PLAYLIST_REPEAT_DRAWS)));
    } else {
        t = g_playlist.current != CD_PLAYLIST_NONE ? (g_playlist.current + 1) % CD_PLAYLIST_SIZE
                                                   : drawIndex();
        while (!allowed(g_playlist.mask, t))
            t = (t + 1) % CD_PLAYLIST_SIZE;
    }
    g_playlist.current = t;
    g_cd->setPollOff(0);
    g_cd->play(static_cast<uint32_t>(t));
}

void poll() {
    if (!g_playlist.running)
        return; // without a sound device no music starts
    if (soundState().musicVolume <= 0.0f) {
        if (g_playlist.current != CD_PLAYLIST_NONE)
            stopMusic();
        return;
    }
    uint32_t now = timeGetTime();
    if (now - g_playlist.lastPoll < CD_PLAYLIST_POLL_MS)
        return;
    g_playlist.lastPoll = now;
    switch (g_cd->mode()) {
    case CD_MODE_QUERY_FAILED:
        g_playlist.current = CD_PLAYLIST_NONE;
        break;
    case CD_MODE_PAUSED:
        break; // the player paused it; it stays so
    case CD_MODE_PLAYING:
        // With no current track what plays is not ours (the mode is not asked while the music is
        // stopped, so it may still say playing): choose one.
        if (!allowed(g_playlist.mask, g_playlist.current))
            nextTrack();
        break;
    default:
        nextTrack();
        break;
    }
}

void setRandom(uint32_t random) {
    g_playlist.random = random;
}

void setMask(uint32_t mask) {
    g_playlist.mask = mask;
}

const CdPlaylistState& state() {
    return g_playlist;
}

void useCdAudio(CdAudio* cd, CdAudio::Worker worker) {
    g_cd = cd != nullptr ? cd : &cdAudio;
    g_worker = worker;
}

} // namespace CdPlaylist
