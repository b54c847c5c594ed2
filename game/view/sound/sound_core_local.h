#pragma once
// The sound core's own helpers, shared by its sources: sample uses and loading, channel reset and
// the start of a voice on a channel.
#include "game/view/sound/sound_system.h"

struct SoundVoice;

namespace SoundCore {
// The device's voice that channel i drives.
SoundVoice& voiceOf(int32_t channel);
// One more use of the sample, loading its buffer from the pack when it has none.
void addSampleUse(int32_t sample);
// One use less; at 0 the sample's release clock starts.
void dropSampleUse(int32_t sample);
// Makes the sample's buffer from the pack when it has none; false when it cannot be made.
[[nodiscard]] bool loadSample(int32_t sample);
// Releases and deletes the sample's buffer.
void unloadSample(int32_t sample);
// Takes a playing channel off the channel's variant and gives its sample's use back.
void releaseVariant(SoundChannel& channel);
// Empties a channel: no scheme, no variant, a start clock a little in the future.
void resetChannel(SoundChannel& channel);
// Stops what played on the channel and starts the held variant's sample there at that loudness and
// pan; false, with the hold given back and the channel free, when the voice stays silent.
[[nodiscard]] bool startVoice(int32_t channel, SoundScheme& scheme, int32_t variant, float loudness,
                              float pan);
} // namespace SoundCore

namespace SoundFiles {
// Opens the sample pack for the session, reads its sample headers and the scheme table, and finds
// every scheme's "_finish" partner; false after the "SOUND" error box.
[[nodiscard]] bool read();
// Releases every loaded sample, closes the pack and frees the samples and schemes.
void free();
} // namespace SoundFiles

namespace SoundVoices {
// The end of the frame's update: forgets a voice channel that no longer plays its phrase and starts
// the oldest queued phrase when no voice plays.
void serve();
} // namespace SoundVoices
