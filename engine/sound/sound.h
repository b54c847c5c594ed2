#pragma once
// The DirectSound buffer layer on the host's sound device: samples in static buffers, voices that
// play them on duplicates, volumes and pans in DirectSound units, a master volume and a cut-off.
// The device record and the voice operations are declared with the host records.
#include "engine/frame/host_records.h"

#include <cstdint>

// Codes in SoundDevice::lastError.
enum SoundError : int32_t {
    SOUND_ERROR_DUPLICATE = 4, // DuplicateSoundBuffer failed
    SOUND_ERROR_PLAY = 5,      // Play failed
    SOUND_ERROR_NO_SAMPLE = 6,
    SOUND_ERROR_NO_DEVICE = 7, // no DirectSound object
    SOUND_ERROR_MUTED = 8,     // the volume is at or below the cut-off (voice or master)
    SOUND_ERROR_CREATE = 9,    // CreateSoundBuffer failed
    SOUND_ERROR_LOCK = 10,     // Lock failed
};

constexpr int32_t SOUND_SILENCE = -10000; // hundredths of a decibel
constexpr uint32_t SAMPLE_LOOPING = 1;    // SoundBuffer::flags bit 0
// How long a voice plays before reapVoices may find it ended.
constexpr uint32_t VOICE_REAP_AGE_MS = 300;

// A PCM sample in a static DirectSound buffer; its owner releases and then deletes it.
class SoundBuffer {
  public:
    SoundBuffer(IDirectSoundBuffer* buffer, uint32_t flags) : flags(flags), buffer(buffer) {}
    virtual ~SoundBuffer() = default;
    // Releases the DirectSound buffer; the object stays for its owner to delete.
    void release();

    uint32_t flags;             // SAMPLE_LOOPING
    IDirectSoundBuffer* buffer; // null after release
};

// A linear volume factor (1.0 full) in hundredths of a decibel: 1000 x log2(factor) toward zero,
// SOUND_SILENCE at 1/1024 and below, and never above full volume.
int32_t volumeToHundredths(float factor);
// A pan factor (-1 left .. 1 right) in DirectSound pan units, negated when swapped, clamped.
int32_t panToUnits(float pan, bool swapped);

// Hands the host's device record to the buffer layer; the voice operations work on it.
void setSoundDevice(SoundDevice* device);
// The device handed over last, or null.
SoundDevice* soundDevice();
