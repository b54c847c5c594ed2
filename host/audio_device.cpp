/*
 * Runs the sound output: opening makes a mixer, hands it to an SDL device as callback data, and
 * publishes it with its primary buffer in the shared record. From then on SDL pulls blocks through
 * the callback, which renders them from the mixer. Closing undoes this in reverse and returns the
 * record to its silent defaults.
 */
#include "host/audio_device.h"
#include "host/debug_log.h"
#include "platform/dsound/software_direct_sound.h"

namespace {
// DirectSound volumes are hundredths of a decibel, so this is -100 dB and 0 is full volume.
constexpr int32_t SILENCE = -10000;
constexpr int STEREO_FRAME_BYTES = 4;
} // namespace

HostAudio::HostAudio() : voices_(HOST_VOICE_COUNT) {
    resetRecord();
}

HostAudio::~HostAudio() {
    close();
}

void HostAudio::resetRecord() {
    record_ = SoundDevice{};
    for (SoundVoice& voice : voices_) {
        voice = SoundVoice{};
        voice.cutoff = SILENCE; // everything above silence is heard
    }
    // The table keeps its size after construction, so the pointer stored in the record stays valid
    // across resets.
    record_.voiceCount = static_cast<int32_t>(voices_.size());
    record_.voices = voices_.data();
    record_.masterVolume = 0; // full
    record_.cutoffVolume = SILENCE;
}

bool HostAudio::open(HostLog& log) {
    if (device_ != 0)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.hostLine(std::string("no audio (") + SDL_GetError() + "), running without sound");
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = HOST_AUDIO_RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = HOST_AUDIO_BLOCK;
    wanted.callback = feed;
    // The mixer is made before the device can call back; its rate is the one asked for, and SDL
    // converts to whatever the device has.
    mixer_ = new SoftwareDirectSound(HOST_AUDIO_RATE);
    wanted.userdata = mixer_;
    SDL_AudioSpec obtained{};
    // The device starts paused, so no block is pulled until the record is filled in below.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        log.hostLine(std::string("cannot open an audio device (") + SDL_GetError() +
                     "), running without sound");
        // With no device yet, this releases the mixer and shuts the audio subsystem down again.
        close();
        return false;
    }
    DSBufferDesc primaryDesc;
    primaryDesc.flags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    mixer_->CreateSoundBuffer(&primaryDesc, &primary, nullptr);
    record_.directSound = mixer_;
    record_.primaryBuffer = primary;
    SDL_PauseAudioDevice(device_, 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    log.hostLine("audio: " + std::to_string(obtained.freq) + " Hz, " + std::to_string(obtained.channels) +
                 " channels through " + (driver != nullptr ? driver : "?"));
    return true;
}

void HostAudio::close() {
    if (device_ != 0) {
        // Must come before the mixer is released, since the callback uses it through a raw
        // pointer.
        SDL_CloseAudioDevice(device_); // waits for a block being mixed
        device_ = 0;
    }
    if (record_.primaryBuffer != nullptr)
        record_.primaryBuffer->Release();
    if (mixer_ != nullptr)
        mixer_->Release();
    mixer_ = nullptr;
    resetRecord();
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

void SDLCALL HostAudio::feed(void* mixer, Uint8* stream, int length) {
    // A block of 4096 bytes is 1024 frames of two 16-bit samples.
    auto frames = static_cast<uint32_t>(length / STEREO_FRAME_BYTES);
    static_cast<SoftwareDirectSound*>(mixer)->render(reinterpret_cast<int16_t*>(stream), frames);
}
