/*
 * Holds the pointer to the current device record and does the work that concerns the device as a
 * whole: creating buffers, filling samples from a stream, applying the master volume and cut-off,
 * and ending voices. Failed creation returns null with the reason in lastError. Voices are ended
 * through SoundVoice::stop, which looks the device up with soundDevice, so the record must have
 * been passed to setSoundDevice before stopAll or reapVoices can end anything.
 */
#include "engine/file/stream.h"
#include "engine/sound/sound.h"
#include "platform/dsound/dsound.h"

#include <cstring>

namespace {
// Static, software, with pan and volume control.
constexpr DWORD SAMPLE_BUFFER_CAPS =
    DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

SoundDevice* g_device = nullptr;

// Fills one locked part from the stream; what the stream cannot give becomes silence, so a short
// file never plays whatever the buffer held before.
void fillFrom(Stream& source, void* part, DWORD bytes, uint32_t bitsPerSample) {
    if (part == nullptr || bytes == 0)
        return;
    int32_t got = source.read(part, bytes);
    // A zero or negative count means nothing was read, and the whole part becomes silence.
    DWORD filled = got > 0 ? static_cast<DWORD>(got) : 0;
    // 8-bit PCM is unsigned with its middle at 0x80, while 16-bit PCM is signed around 0. With 600
    // of 1000 bytes read, the last 400 are filled.
    if (filled < bytes)
        std::memset(static_cast<uint8_t*>(part) + filled, bitsPerSample == 8 ? 0x80 : 0, bytes - filled);
}
} // namespace

void setSoundDevice(SoundDevice* device) {
    g_device = device;
}

SoundDevice* soundDevice() {
    return g_device;
}

IDirectSoundBuffer* SoundDevice::createBuffer(uint32_t bytes, uint32_t channels, uint32_t bitsPerSample,
                                              uint32_t samplesPerSecond) {
    if (directSound == nullptr) {
        lastError = SOUND_ERROR_NO_DEVICE;
        return nullptr;
    }
    WaveFormat format;
    format.formatTag = WAVE_FORMAT_PCM;
    format.channels = static_cast<uint16_t>(channels);
    format.samplesPerSec = samplesPerSecond;
    // Bytes for one sample of all channels: 2 channels of 16 bits give 4, and at 22050 samples per
    // second that makes 88200 bytes per second.
    format.blockAlign = static_cast<uint16_t>(channels * bitsPerSample / 8);
    format.avgBytesPerSec = format.blockAlign * samplesPerSecond;
    format.bitsPerSample = static_cast<uint16_t>(bitsPerSample);
    format.extraSize = 0;
    DSBufferDesc desc;
    desc.flags = SAMPLE_BUFFER_CAPS;
    desc.bufferBytes = bytes;
    desc.format = &format;
    IDirectSoundBuffer* buffer = nullptr;
    lastResult = directSound->CreateSoundBuffer(&desc, &buffer, nullptr);
    if (dsFailed(lastResult) || buffer == nullptr) {
        lastError = SOUND_ERROR_CREATE;
        return nullptr;
    }
    return buffer;
}

SoundBuffer* SoundDevice::createSample(Stream& source, uint32_t bytes, uint32_t channels,
                                       uint32_t bitsPerSample, uint32_t samplesPerSecond, uint32_t flags) {
    if (directSound == nullptr) {
        lastError = SOUND_ERROR_NO_DEVICE;
        return nullptr;
    }
    IDirectSoundBuffer* buffer = createBuffer(bytes, channels, bitsPerSample, samplesPerSecond);
    // createBuffer has already set lastError.
    if (buffer == nullptr)
        return nullptr;
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    // Lock can return the range in two parts because the buffer is circular; filling them in order
    // lets the stream run on from the first into the second.
    lastResult = buffer->Lock(0, bytes, &part1, &bytes1, &part2, &bytes2, 0);
    if (dsFailed(lastResult)) {
        buffer->Release();
        lastError = SOUND_ERROR_LOCK;
        return nullptr;
    }
    fillFrom(source, part1, bytes1, bitsPerSample);
    fillFrom(source, part2, bytes2, bitsPerSample);
    buffer->Unlock(part1, bytes1, part2, bytes2);
    // The new object takes over the buffer reference, which the failure path above had to release
    // itself.
    return new SoundBuffer(buffer, flags);
}

void SoundDevice::stopAll() {
    if (directSound == nullptr)
        return;
    for (int32_t i = 0; i < voiceCount; i++)
        voices[i].stop();
}

void SoundDevice::setMasterVolume(float volume) {
    if (directSound == nullptr)
        return;
    int32_t hundredths = volumeToHundredths(volume);
    if (hundredths == masterVolume)
        return;
    masterVolume = hundredths;
    // Sounding voices end only below the cut-off, whereas SoundVoice::play also refuses to start
    // at equality.
    if (masterVolume < cutoffVolume) {
        stopAll();
    } else if (primaryBuffer != nullptr) {
        primaryBuffer->SetVolume(masterVolume);
    }
}

void SoundDevice::setCutoffVolume(float volume) {
    if (directSound == nullptr)
        return;
    int32_t hundredths = volumeToHundredths(volume);
    if (hundredths == cutoffVolume)
        return;
    cutoffVolume = hundredths;
    if (masterVolume < cutoffVolume)
        stopAll();
}

void SoundDevice::reapVoices() {
    if (directSound == nullptr)
        return;
    DWORD now = GetTickCount();
    for (int32_t i = 0; i < voiceCount; i++) {
        SoundVoice& voice = voices[i];
        // Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFFF0 to 0x100 is
        // 272 ms, still too young to reap.
        if (voice.sample == nullptr || now - voice.startTick < VOICE_REAP_AGE_MS)
            continue;
        // Starting from 0 makes a voice that has a sample but no buffer count as ended.
        DWORD status = 0;
        if (voice.buffer != nullptr)
            voice.buffer->GetStatus(&status);
        if ((status & DSBSTATUS_PLAYING) == 0)
            voice.stop();
    }
}
