#pragma once
// Our stand-in for the DirectSound interface the modules use. The host creates one DirectSound
// object (a software mixer) and hands it over in its sound device record; modules call it only
// through the virtual operations below, so nothing links across the module boundary. Buffers are
// static PCM buffers (mono or stereo, 8 or 16 bits, any rate) that the mixer adds into its output.
#include "platform/win32/win32.h"

#include <cstdint>

using HRESULT = int32_t;

// Our own result codes; every failure is negative.
constexpr HRESULT dsError(uint32_t code) {
    return static_cast<HRESULT>(0x80D50000u | code);
}
constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_GENERIC = dsError(1);
constexpr HRESULT DSERR_INVALIDPARAM = dsError(2);
constexpr HRESULT DSERR_BADFORMAT = dsError(3);
constexpr HRESULT DSERR_OUTOFMEMORY = dsError(4);
constexpr HRESULT DSERR_INVALIDCALL = dsError(5);
constexpr HRESULT DSERR_CONTROLUNAVAIL = dsError(6);

constexpr bool dsFailed(HRESULT result) {
    return result < 0;
}

// Buffer capabilities.
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x0001;
constexpr DWORD DSBCAPS_STATIC = 0x0002;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x0008;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x0020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x0040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x0080;

// Play flags and status bits.
constexpr DWORD DSBPLAY_LOOPING = 0x0001;
constexpr DWORD DSBSTATUS_PLAYING = 0x0001;
constexpr DWORD DSBSTATUS_LOOPING = 0x0004;

// Lock flags.
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x0002;

// Volume in hundredths of a decibel, pan from full left to full right, frequency in samples per
// second (0 restores the buffer's own rate).
constexpr int32_t DSBVOLUME_MIN = -10000;
constexpr int32_t DSBVOLUME_MAX = 0;
constexpr int32_t DSBPAN_LEFT = -10000;
constexpr int32_t DSBPAN_RIGHT = 10000;
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;

// Buffer sizes a secondary buffer may have.
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

constexpr uint16_t WAVE_FORMAT_PCM = 1;

// The sample format of a buffer.
struct WaveFormat {
    uint16_t formatTag = 0; // WAVE_FORMAT_PCM
    uint16_t channels = 0;  // 1 or 2
    DWORD samplesPerSec = 0;
    DWORD avgBytesPerSec = 0;   // blockAlign x samplesPerSec
    uint16_t blockAlign = 0;    // channels x bitsPerSample / 8
    uint16_t bitsPerSample = 0; // 8 (unsigned) or 16 (signed)
    uint16_t extraSize = 0;
};

// Describes a buffer to create. A primary buffer has no bytes and no format.
struct DSBufferDesc {
    DWORD size = sizeof(DSBufferDesc);
    DWORD flags = 0; // DSBCAPS_*
    DWORD bufferBytes = 0;
    DWORD reserved = 0;
    const WaveFormat* format = nullptr;
};

struct IDirectSoundBuffer {
    // Maps bytes of the buffer for writing; the second part is used when the range wraps.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                         DWORD flags) = 0;
    virtual HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) = 0;
    virtual HRESULT SetVolume(int32_t volume) = 0; // DSBVOLUME_MIN..DSBVOLUME_MAX
    virtual HRESULT GetVolume(int32_t* volume) = 0;
    virtual HRESULT SetPan(int32_t pan) = 0; // DSBPAN_LEFT..DSBPAN_RIGHT
    virtual HRESULT GetPan(int32_t* pan) = 0;
    virtual HRESULT SetFrequency(DWORD frequency) = 0;
    virtual HRESULT GetFrequency(DWORD* frequency) = 0;
    // Plays from the current position; reserved1 and priority must be 0.
    virtual HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) = 0;
    // Stops and keeps the position.
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetStatus(DWORD* status) = 0;
    virtual HRESULT SetCurrentPosition(DWORD bytePosition) = 0;
    virtual HRESULT GetCurrentPosition(DWORD* playByte, DWORD* writeByte) = 0;
    virtual DWORD AddRef() = 0;
    virtual DWORD Release() = 0; // answers the references left; the buffer is freed at 0

  protected:
    virtual ~IDirectSoundBuffer() = default;
};

struct IDirectSound {
    // A secondary buffer (format and bytes given) or the primary buffer, whose volume is the
    // master volume of everything mixed.
    virtual HRESULT CreateSoundBuffer(const DSBufferDesc* desc, IDirectSoundBuffer** buffer, void* outer) = 0;
    // A new buffer on the same sample memory, stopped at position 0 with the original's volume,
    // pan and frequency.
    virtual HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
    virtual DWORD AddRef() = 0;
    virtual DWORD Release() = 0;

  protected:
    virtual ~IDirectSound() = default;
};

// Cooperative levels (accepted and kept; the mixer has no exclusive modes).
constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
