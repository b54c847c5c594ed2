#pragma once
// The host's DirectSound object: a software mixer of static buffers. The host's audio thread pulls
// mixed blocks with render; modules reach the object only through IDirectSound. Every operation
// and render take one internal lock, so buffers may be changed while the audio thread mixes.
#include "platform/dsound/dsound.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class SoftwareSoundBuffer;

class SoftwareDirectSound final : public IDirectSound {
  public:
    // A mixer that produces interleaved 16-bit stereo at outputRate samples per second.
    explicit SoftwareDirectSound(uint32_t outputRate);

    HRESULT CreateSoundBuffer(const DSBufferDesc* desc, IDirectSoundBuffer** buffer, void* outer) override;
    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;
    DWORD AddRef() override;
    DWORD Release() override;

    // Mixes every playing buffer into frames of interleaved stereo (left, right), replacing what
    // the block held; buffers that reach their end stop (looping ones wrap).
    void render(int16_t* stereo, uint32_t frames);
    uint32_t outputRate() const { return outputRate_; }

  private:
    friend class SoftwareSoundBuffer;
    ~SoftwareDirectSound() override;

    // Called by a buffer whose last reference went, under no lock.
    void forget(SoftwareSoundBuffer* buffer);

    const uint32_t outputRate_;
    std::atomic<DWORD> references_{1};
    std::mutex mutex_;                          // guards every buffer's state and the lists
    std::vector<SoftwareSoundBuffer*> buffers_; // the secondary buffers alive
    SoftwareSoundBuffer* primary_ = nullptr;    // made on first request; holds the master volume
    std::vector<float> mix_;                    // render's accumulator
};
