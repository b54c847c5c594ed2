#pragma once
// Playing a sample on the first idle voice of the host's sound device. The device is the record the
// host shares with the modules (its fields are pinned by the host records), so these are free functions
// taking it rather than members of it. The device must be the one handed to setSoundDevice: the voices
// play through the buffer layer's device.
#include <cstdint>

struct SoundDevice;
class SoundBuffer;

// SoundDevice::lastError when the device has no voices or every voice is busy.
constexpr int32_t SOUND_ERROR_NO_FREE_VOICE = 11;
// What findFreeVoice and playOnFreeVoice answer when nothing plays.
constexpr int32_t NO_FREE_VOICE = -1;

// The index of the first voice whose buffer is empty; NO_FREE_VOICE with lastError 7 when the device
// has no DirectSound object, 11 when it has no voices or none is free.
int32_t findFreeVoice(SoundDevice& device);
// Starts the sample on the first free voice at the volume (1.0 full) and pan (-1 left .. 1 right),
// looped when the sample is, and notes the start for reaping: the voice's index, or NO_FREE_VOICE with
// lastError 7, 11 or the voice's own failure.
int32_t playOnFreeVoice(SoundDevice& device, SoundBuffer* sample, float volume, float pan);
