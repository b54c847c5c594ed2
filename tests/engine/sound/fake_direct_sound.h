#pragma once
// A DirectSound object that records what the buffer layer asks of it and fails on request.
#include "platform/dsound/dsound.h"

#include <memory>
#include <string>
#include <vector>

class FakeDirectSound;

// A buffer of the fake: keeps its bytes, volume, pan and whether it plays.
class FakeSoundBuffer final : public IDirectSoundBuffer {
  public:
    FakeSoundBuffer(FakeDirectSound* owner, std::string name, DWORD bytes)
        : owner_(owner), name_(std::move(name)), bytes_(bytes, 0xEE) {}

    HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                 DWORD flags) override;
    HRESULT Unlock(void*, DWORD, void*, DWORD) override;
    HRESULT SetVolume(int32_t volume) override;
    HRESULT GetVolume(int32_t* volume) override;
    HRESULT SetPan(int32_t pan) override;
    HRESULT GetPan(int32_t* pan) override;
    HRESULT SetFrequency(DWORD) override { return DS_OK; }
    HRESULT GetFrequency(DWORD* frequency) override;
    HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) override;
    HRESULT Stop() override;
    HRESULT GetStatus(DWORD* status) override;
    HRESULT SetCurrentPosition(DWORD) override { return DS_OK; }
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override;
    DWORD AddRef() override { return ++references_; }
    DWORD Release() override;

    const std::string& name() const { return name_; }
    std::vector<uint8_t>& bytes() { return bytes_; }
    int32_t volume = 0;
    int32_t pan = 0;
    bool playing = false;
    DWORD playFlags = 0;

  private:
    FakeDirectSound* owner_;
    std::string name_;
    std::vector<uint8_t> bytes_;
    DWORD references_ = 1;
};

class FakeDirectSound final : public IDirectSound {
  public:
    HRESULT CreateSoundBuffer(const DSBufferDesc* desc, IDirectSoundBuffer** buffer, void* outer) override;
    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) override;
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DS_OK; }
    DWORD AddRef() override { return 1; }
    DWORD Release() override { return 1; }

    // Every call, as "name.Operation argument".
    std::vector<std::string> calls;
    // Injected failures: the call answers DSERR_GENERIC.
    bool failCreate = false;
    bool failDuplicate = false;
    bool failPlay = false;
    bool failLock = false;
    // When set, Lock hands out the buffer in two parts, split there.
    DWORD lockSplit = 0;
    // The last description CreateSoundBuffer got, and its format.
    DSBufferDesc lastDesc;
    WaveFormat lastFormat;
    int liveBuffers = 0;
    std::vector<FakeSoundBuffer*> buffers; // every buffer still alive

    // Calls recorded that begin with prefix.
    int countCalls(const std::string& prefix) const;
    void forget(FakeSoundBuffer* buffer);

  private:
    int made_ = 0;
};
