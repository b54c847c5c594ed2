/*
 * Lets tests put the shared CdState back to its starting values, read the recorded commands and
 * replace the folder or the mixer line, under the same mutex as the device's own calls.
 */
#include "platform/cdaudio/cdaudio_local.h"
#include "platform/cdaudio/cdaudio_testing.h"

void cdaudioTestReset() {
    CdState& state = cdState();
    std::lock_guard lock(state.mutex);
    // Comes first so that a buffer still playing is released. The audio output is left as it was
    // set.
    stopTrack(state);
    state.open = false;
    state.alias.clear();
    state.track = 0;
    state.musicFolder.clear();
    state.mixerLine = true;
    state.lineVolume[0] = MIXER_VOLUME_MAX;
    state.lineVolume[1] = MIXER_VOLUME_MAX;
    state.commands.clear();
    state.log = nullptr;
}

std::vector<std::string> cdaudioTestCommands() {
    CdState& state = cdState();
    std::lock_guard lock(state.mutex);
    // The list is copied while the lock is held, so later commands do not change the result.
    return state.commands;
}

void cdaudioTestSetMusicFolder(const std::string& folder) {
    CdState& state = cdState();
    std::lock_guard lock(state.mutex);
    state.musicFolder = folder;
}

void cdaudioTestSetMixerLine(bool present) {
    CdState& state = cdState();
    std::lock_guard lock(state.mutex);
    state.mixerLine = present;
}
