/*
 * Plays a sample on a voice through a duplicate buffer that the voice owns, and later adjusts or
 * ends that duplicate. While it sounds, the voice holds both the duplicate and a pointer to the
 * sample; stop releases the first and clears the second. Volume, pan and cut-off are kept in
 * DirectSound units, so a new factor that converts to the stored value changes nothing.
 */
#include "engine/sound/sound.h"
#include "platform/dsound/dsound.h"

namespace {
// The device whose voices these are, when it has a DirectSound object.
SoundDevice* liveDevice() {
    SoundDevice* device = soundDevice();
    return device != nullptr && device->directSound != nullptr ? device : nullptr;
}
} // namespace

int32_t SoundVoice::play(SoundBuffer* sampleToPlay, float volumeFactor, float panFactor) {
    SoundDevice* device = soundDevice();
    if (device == nullptr)
        return 0;
    if (device->directSound == nullptr) {
        device->lastError = SOUND_ERROR_NO_DEVICE;
        return 0;
    }
    stop(); // whatever the voice played ends, even if the rest fails
    if (sampleToPlay == nullptr || sampleToPlay->buffer == nullptr) {
        device->lastError = SOUND_ERROR_NO_SAMPLE;
        return 0;
    }
    if (device->masterVolume <= device->cutoffVolume) {
        device->lastError = SOUND_ERROR_MUTED;
        return 0;
    }
    volume = volumeToHundredths(volumeFactor);
    // Both sides are hundredths of a decibel: a factor of 0.5 gives -1000, which a cut-off of
    // -1000 already refuses.
    if (volume <= cutoff) {
        device->lastError = SOUND_ERROR_MUTED;
        return 0;
    }
    pan = panToUnits(panFactor, device->panSwap != 0);
    // A duplicate shares the sample's memory but has its own position, volume and pan, so one
    // sample can sound on several voices at once.
    device->lastResult = device->directSound->DuplicateSoundBuffer(sampleToPlay->buffer, &buffer);
    if (dsFailed(device->lastResult) || buffer == nullptr) {
        buffer = nullptr;
        device->lastError = SOUND_ERROR_DUPLICATE;
        return 0;
    }
    buffer->SetVolume(volume);
    buffer->SetPan(pan);
    DWORD flags = (sampleToPlay->flags & SAMPLE_LOOPING) ? DSBPLAY_LOOPING : 0;
    device->lastResult = buffer->Play(0, 0, flags);
    if (dsFailed(device->lastResult)) {
        // The duplicate must go here, since the voice would otherwise hold a buffer without a
        // sample.
        buffer->Release();
        buffer = nullptr;
        device->lastError = SOUND_ERROR_PLAY;
        return 0;
    }
    // Set only once Play has succeeded, because reapVoices takes a null sample for an idle voice.
    sample = sampleToPlay;
    return 1;
}

void SoundVoice::stop() {
    if (liveDevice() == nullptr)
        return;
    if (buffer != nullptr) {
        buffer->Stop();
        buffer->Release();
        buffer = nullptr;
    }
    sample = nullptr;
}

void SoundVoice::updatePan(float panFactor) {
    SoundDevice* device = liveDevice();
    if (device == nullptr || buffer == nullptr)
        return;
    int32_t units = panToUnits(panFactor, device->panSwap != 0);
    if (units != pan) {
        buffer->SetPan(units);
        pan = units;
    }
}

void SoundVoice::setVolume(float volumeFactor) {
    if (liveDevice() == nullptr || buffer == nullptr)
        return;
    int32_t hundredths = volumeToHundredths(volumeFactor);
    if (hundredths == volume)
        return;
    volume = hundredths;
    // stop also releases the buffer, so raising the volume again does not resume the sound; it
    // takes a new play.
    if (volume < cutoff) {
        stop();
    } else {
        buffer->SetVolume(volume);
    }
}

void SoundVoice::setCutoff(float cutoffFactor) {
    if (liveDevice() == nullptr)
        return;
    int32_t hundredths = volumeToHundredths(cutoffFactor);
    if (hundredths == cutoff)
        return;
    cutoff = hundredths;
    if (volume < cutoff)
        stop();
}
