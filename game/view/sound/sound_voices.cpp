// Spoken phrases never talk over each other: a phrase asked for while a non-positional sound plays
// waits in a queue of 16 and starts in the first frame after that sound ended.
#include "game/view/sound/sound_core_local.h"

void SoundSystem::playVoice(SoundScheme* scheme, float volume, uint32_t delay) {
    SoundSystemState& state = soundState();
    if (scheme == nullptr)
        return; // no sound; an empty entry would read as a free slot anyway
    if (state.voiceChannel == -1) {
        (void)play(scheme, volume, delay);
        return;
    }
    for (QueuedVoice& queued : state.voiceQueue) {
        if (queued.scheme == nullptr) {
            queued = QueuedVoice{.scheme = scheme, .volume = volume, .minDelay = delay};
            return;
        }
    }
    // A full queue drops the phrase.
}

void SoundVoices::serve() {
    SoundSystemState& state = soundState();
    if (state.voiceChannel >= 0 && (state.voiceChannel >= state.channelCount ||
                                    state.channels[state.voiceChannel].state != CHANNEL_PLAIN))
        state.voiceChannel = -1;
    QueuedVoice& first = state.voiceQueue[0];
    if (first.scheme == nullptr || state.voiceChannel != -1)
        return;
    const QueuedVoice next = first;
    // The entry is consumed even when nothing could be played.
    for (int32_t i = 1; i < SOUND_VOICE_QUEUE; i++)
        state.voiceQueue[i - 1] = state.voiceQueue[i];
    state.voiceQueue[SOUND_VOICE_QUEUE - 1] = QueuedVoice{};
    (void)SoundSystem::play(next.scheme, next.volume, next.minDelay);
}
