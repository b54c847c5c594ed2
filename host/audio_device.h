#pragma once
// The host's sound device: an SDL audio device that pulls mixed blocks from our DirectSound
// object, and the device record the modules get with it. Without audio (headless, or SDL cannot
// open a device) the record has no DirectSound object, which the modules take as "no sound".
#include "engine/frame/host_records.h"

#include <SDL.h>

#include <string>
#include <vector>

class HostLog;
class SoftwareDirectSound;

constexpr int HOST_VOICE_COUNT = 32;   // voices in the record's table
constexpr int HOST_AUDIO_RATE = 44100; // what we ask of the device; SDL converts if it differs
constexpr int HOST_AUDIO_BLOCK = 1024; // frames per block the device pulls

class HostAudio {
  public:
    HostAudio();
    ~HostAudio();
    HostAudio(const HostAudio&) = delete;
    HostAudio& operator=(const HostAudio&) = delete;

    // Opens the audio device and the DirectSound object on it; false, with the reason logged,
    // when there is none (the record then keeps a null interface).
    bool open(HostLog& log);
    // Stops the device and lets the DirectSound object go; the modules must have released their
    // buffers by then (a buffer still held keeps the object alive, unheard).
    void close();

    SoundDevice* record() { return &record_; }
    bool opened() const { return device_ != 0; }

    // The device's callback: fills a block of 16-bit stereo from the mixer given as user data.
    static void SDLCALL feed(void* mixer, Uint8* stream, int length);

  private:
    void resetRecord();

    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    SoftwareDirectSound* mixer_ = nullptr;
    std::vector<SoundVoice> voices_;
    SoundDevice record_{};
};
