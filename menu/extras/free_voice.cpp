/*
 * Finds an idle voice by scanning the device's voice array from the front, then starts a sample on
 * it and stamps the start tick. Failures of the search leave their reason in lastError.
 */
#include "menu/extras/free_voice.h"

#include "engine/sound/sound.h"
#include "platform/win32/win32.h"

int32_t findFreeVoice(SoundDevice& device) {
    if (device.directSound == nullptr) {
        device.lastError = SOUND_ERROR_NO_DEVICE;
        return NO_FREE_VOICE;
    }
    if (device.voices != nullptr) {
        for (int32_t i = 0; i < device.voiceCount; i++)
            if (device.voices[i].buffer == nullptr)
                return i;
    }
    device.lastError = SOUND_ERROR_NO_FREE_VOICE;
    return NO_FREE_VOICE;
}

int32_t playOnFreeVoice(SoundDevice& device, SoundBuffer* sample, float volume, float pan) {
    const int32_t index = findFreeVoice(device);
    if (index == NO_FREE_VOICE)
        return NO_FREE_VOICE;
    // The index came from the scan, so the voices array is present and the index lies below
    // voiceCount.
    SoundVoice& voice = device.voices[index];
    // A voice that fails to start keeps its old startTick.
    if (voice.play(sample, volume, pan) == 0)
        return NO_FREE_VOICE;
    // reapVoices leaves a voice alone for a while after this, whatever its buffer says.
    voice.startTick = GetTickCount();
    return index;
}
