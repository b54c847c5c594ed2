#pragma once
// Internals of the DirectSound stand-in: the buffer object the mixer adds into its output.
#include "platform/dsound/software_direct_sound.h"

#include <memory>

// Linear amplitude of a volume in hundredths of a decibel: 10^(volume / 2000); the minimum is silence.
float dsVolumeGain(int32_t volume);

// A static secondary buffer, or the primary buffer (no samples; its volume is the master volume).
// Its state is guarded by the owner's mutex.
class SoftwareSoundBuffer final : public IDirectSoundBuffer {
  public:
    // A secondary buffer of the given format over sample memory that duplicates share.
    SoftwareSoundBuffer(SoftwareDirectSound* owner, const WaveFormat& format,
                        std::shared_ptr<std::vector<uint8_t>> samples);
    // The primary buffer.
    explicit SoftwareSoundBuffer(SoftwareDirectSound* owner);

    HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                 DWORD flags) override;
    HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) override;
    HRESULT SetVolume(int32_t volume) override;
    HRESULT GetVolume(int32_t* volume) override;
    HRESULT SetPan(int32_t pan) override;
    HRESULT GetPan(int32_t* pan) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT GetFrequency(DWORD* frequency) override;
    HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) override;
    HRESULT Stop() override;
    HRESULT GetStatus(DWORD* status) override;
    HRESULT SetCurrentPosition(DWORD bytePosition) override;
    HRESULT GetCurrentPosition(DWORD* playByte, DWORD* writeByte) override;
    DWORD AddRef() override;
    DWORD Release() override;

    // A new stopped buffer on the same samples with this one's volume, pan and frequency; the
    // caller holds the owner's mutex.
    SoftwareSoundBuffer* duplicateLocked();
    // Adds this buffer's next frames into the stereo accumulator at the owner's output rate,
    // scaled by master; the caller holds the owner's mutex.
    void mixLocked(float* stereo, uint32_t frames, float master);

    bool isPrimary() const { return primary_; }
    bool playing() const { return playing_; }
    int32_t volume() const { return volume_; }

  private:
    ~SoftwareSoundBuffer() override = default;
    uint32_t frameCount() const;
    float sampleAt(uint32_t frame, uint32_t channel) const; // -1..1

    SoftwareDirectSound* const owner_;
    const bool primary_;
    WaveFormat format_{};
    std::shared_ptr<std::vector<uint8_t>> samples_;
    std::atomic<DWORD> references_{1};
    int32_t volume_ = DSBVOLUME_MAX;
    int32_t pan_ = 0;
    DWORD frequency_ = 0; // the rate playing now
    bool playing_ = false;
    bool looping_ = false;
    uint64_t position_ = 0; // in frames, 32.32 fixed point
};
