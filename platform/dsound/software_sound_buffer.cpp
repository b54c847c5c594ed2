/*
 * Holds one buffer's playback state and turns its samples into the mixer's output. Modules set
 * volume, pan, rate, position and looping through the interface; mixLocked, called from render,
 * reads them for each block and moves position_ on. The owner's mutex guards both sides, and the
 * methods named Locked expect it to be held already. Positions are kept in frames with 32 fraction
 * bits and converted to and from bytes at the interface. The primary buffer has no samples, and
 * only its volume reaches the mix.
 */
#include "platform/dsound/dsound_local.h"

#include "engine/bytes/little_endian.h"

#include <algorithm>
#include <mutex>

// The reference taken on the owner keeps it alive while this buffer exists; forget gives it back.
SoftwareSoundBuffer::SoftwareSoundBuffer(SoftwareDirectSound* owner, const WaveFormat& format,
                                         std::shared_ptr<std::vector<uint8_t>> samples)
    : owner_(owner), primary_(false), format_(format), samples_(std::move(samples)),
      frequency_(format.samplesPerSec) {
    owner_->AddRef();
}

// samples_ stays null and blockAlign 0 here, which is why frameCount tests blockAlign before it
// touches samples_.
SoftwareSoundBuffer::SoftwareSoundBuffer(SoftwareDirectSound* owner) : owner_(owner), primary_(true) {
    owner_->AddRef();
}

uint32_t SoftwareSoundBuffer::frameCount() const {
    return format_.blockAlign == 0 ? 0 : static_cast<uint32_t>(samples_->size() / format_.blockAlign);
}

HRESULT SoftwareSoundBuffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2,
                                  DWORD* bytes2, DWORD flags) {
    if (part1 == nullptr || bytes1 == nullptr)
        return DSERR_INVALIDPARAM;
    if (primary_)
        return DSERR_INVALIDCALL;
    std::lock_guard lock(owner_->mutex_);
    DWORD size = static_cast<DWORD>(samples_->size());
    if (flags & DSBLOCK_ENTIREBUFFER) {
        offset = 0;
        bytes = size;
    }
    // In a buffer of 100 bytes, offset 80 with 30 bytes gives part1 20 bytes at 80 and part2 10
    // bytes at the start.
    if (offset >= size || bytes == 0 || bytes > size)
        return DSERR_INVALIDPARAM;
    // A range past the end wraps to the start, as in a ring.
    DWORD first = std::min(bytes, size - offset);
    *part1 = samples_->data() + offset;
    *bytes1 = first;
    if (part2 != nullptr)
        *part2 = bytes > first ? samples_->data() : nullptr;
    if (bytes2 != nullptr)
        *bytes2 = bytes - first;
    else if (bytes > first)
        return DSERR_INVALIDPARAM;
    return DS_OK;
}

// Lock hands out pointers straight into the sample memory, so there is nothing to write back and
// the arguments are ignored.
HRESULT SoftwareSoundBuffer::Unlock(void*, DWORD, void*, DWORD) {
    return primary_ ? DSERR_INVALIDCALL : DS_OK;
}

// Allowed on the primary buffer too, where render reads the value as the master volume.
HRESULT SoftwareSoundBuffer::SetVolume(int32_t volume) {
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(owner_->mutex_);
    volume_ = volume;
    return DS_OK;
}

HRESULT SoftwareSoundBuffer::GetVolume(int32_t* volume) {
    if (volume == nullptr)
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(owner_->mutex_);
    *volume = volume_;
    return DS_OK;
}

HRESULT SoftwareSoundBuffer::SetPan(int32_t pan) {
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    if (primary_)
        return DSERR_CONTROLUNAVAIL;
    std::lock_guard lock(owner_->mutex_);
    pan_ = pan;
    return DS_OK;
}

HRESULT SoftwareSoundBuffer::GetPan(int32_t* pan) {
    if (pan == nullptr)
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(owner_->mutex_);
    *pan = pan_;
    return DS_OK;
}

HRESULT SoftwareSoundBuffer::SetFrequency(DWORD frequency) {
    if (primary_)
        return DSERR_CONTROLUNAVAIL;
    if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(owner_->mutex_);
    // Storing the format's rate in place of 0 lets GetFrequency answer the real rate and keeps the
    // step in mixLocked above 0.
    frequency_ = frequency == DSBFREQUENCY_ORIGINAL ? format_.samplesPerSec : frequency;
    return DS_OK;
}

HRESULT SoftwareSoundBuffer::GetFrequency(DWORD* frequency) {
    if (frequency == nullptr)
        return DSERR_INVALIDPARAM;
    if (primary_)
        return DSERR_CONTROLUNAVAIL;
    std::lock_guard lock(owner_->mutex_);
    *frequency = frequency_;
    return DS_OK;
}

HRESULT SoftwareSoundBuffer::Play(DWORD reserved1, DWORD priority, DWORD flags) {
    if (reserved1 != 0 || priority != 0 || (flags & ~DSBPLAY_LOOPING) != 0)
        return DSERR_INVALIDPARAM;
    if (primary_)
        return DS_OK; // the primary buffer always plays here
    std::lock_guard lock(owner_->mutex_);
    // position_ is left alone, so playing after Stop resumes where it stopped. A sound that ran
    // out starts over, because mixLocked put its position back to 0.
    looping_ = (flags & DSBPLAY_LOOPING) != 0;
    playing_ = frameCount() > 0;
    return DS_OK;
}

HRESULT SoftwareSoundBuffer::Stop() {
    std::lock_guard lock(owner_->mutex_);
    playing_ = false;
    return DS_OK;
}

HRESULT SoftwareSoundBuffer::GetStatus(DWORD* status) {
    if (status == nullptr)
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(owner_->mutex_);
    *status = primary_ ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING
                       : (playing_ ? DSBSTATUS_PLAYING : 0) | (playing_ && looping_ ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

HRESULT SoftwareSoundBuffer::SetCurrentPosition(DWORD bytePosition) {
    if (primary_)
        return DSERR_INVALIDCALL;
    std::lock_guard lock(owner_->mutex_);
    if (bytePosition >= samples_->size())
        return DSERR_INVALIDPARAM;
    // Rounds down to a whole frame: byte 7 with blockAlign 4 becomes frame 1, fraction 0.
    position_ = static_cast<uint64_t>(bytePosition / format_.blockAlign) << 32;
    return DS_OK;
}

HRESULT SoftwareSoundBuffer::GetCurrentPosition(DWORD* playByte, DWORD* writeByte) {
    if (primary_)
        return DSERR_INVALIDCALL;
    std::lock_guard lock(owner_->mutex_);
    // Drops the fraction, so the answer is the first byte of the current frame, given as both play
    // and write position.
    DWORD byte = static_cast<DWORD>((position_ >> 32) * format_.blockAlign);
    if (playByte != nullptr)
        *playByte = byte;
    if (writeByte != nullptr)
        *writeByte = byte;
    return DS_OK;
}

DWORD SoftwareSoundBuffer::AddRef() {
    return ++references_;
}

DWORD SoftwareSoundBuffer::Release() {
    DWORD left = --references_;
    if (left == 0) {
        SoftwareDirectSound* owner = owner_;
        // forget must come before delete: it takes the buffer off the owner's list under the lock,
        // so render no longer finds it. It may also delete the owner, so owner_ must not be used
        // afterwards.
        owner->forget(this);
        delete this;
    }
    return left;
}

// The copy shares samples_, so bytes written through either buffer are heard in both. Position and
// play state keep their defaults, and the copy's first reference goes to the caller, who also adds
// it to the owner's list.
SoftwareSoundBuffer* SoftwareSoundBuffer::duplicateLocked() {
    auto* copy = new SoftwareSoundBuffer(owner_, format_, samples_);
    copy->volume_ = volume_;
    copy->pan_ = pan_;
    copy->frequency_ = frequency_;
    return copy;
}

float SoftwareSoundBuffer::sampleAt(uint32_t frame, uint32_t channel) const {
    const uint8_t* at = samples_->data() + static_cast<size_t>(frame) * format_.blockAlign;
    // Unsigned 8-bit samples are centred on 128: 0 gives -1, 128 gives 0 and 255 about 0.992.
    if (format_.bitsPerSample == 8)
        return (static_cast<int>(at[channel]) - 128) / 128.0f;
    const uint8_t* word = at + channel * 2;
    return loadI16LE(word) / 32768.0f;
}

void SoftwareSoundBuffer::mixLocked(float* stereo, uint32_t frames, float master) {
    uint32_t count = frameCount();
    if (count == 0) {
        playing_ = false;
        return;
    }
    // A positive pan lowers the left side by as many hundredths of a decibel, a negative the right.
    float gain = master * dsVolumeGain(volume_);
    // A pan of 2000 leaves the left side a tenth of its amplitude, since dsVolumeGain(-2000) is
    // 0.1, and the right side whole.
    float left = gain * (pan_ > 0 ? dsVolumeGain(-pan_) : 1.0f);
    float right = gain * (pan_ < 0 ? dsVolumeGain(pan_) : 1.0f);
    // Source frames per output frame in 32.32 fixed point: 22050 played at 44100 gives 0x80000000,
    // half a frame.
    uint64_t step = (static_cast<uint64_t>(frequency_) << 32) / owner_->outputRate_;
    uint64_t end = static_cast<uint64_t>(count) << 32;
    // This is 0 for mono, so the one channel feeds both sides.
    uint32_t lastChannel = format_.channels - 1u;
    for (uint32_t i = 0; i < frames; i++) {
        auto frame = static_cast<uint32_t>(position_ >> 32);
        // Linear interpolation towards the next frame: the first again when looping, else the last.
        uint32_t next = frame + 1 < count ? frame + 1 : (looping_ ? 0 : frame);
        // At position 2.25 the fraction is 0.25, so the result is three quarters of frame 2 and a
        // quarter of frame 3.
        float fraction = static_cast<float>(position_ & 0xFFFFFFFFu) / 4294967296.0f;
        float l0 = sampleAt(frame, 0);
        float r0 = sampleAt(frame, lastChannel);
        float l = l0 + (sampleAt(next, 0) - l0) * fraction;
        float r = r0 + (sampleAt(next, lastChannel) - r0) * fraction;
        stereo[2 * i] += l * left;
        stereo[2 * i + 1] += r * right;
        position_ += step;
        if (position_ >= end) {
            if (!looping_) {
                playing_ = false;
                // Rewound so that the next Play starts at the beginning; the rest of the block
                // keeps what other buffers added.
                position_ = 0;
                return;
            }
            // A remainder, since one step can be longer than a short buffer: with 4 frames,
            // position 3 and step 6 give 9, which wraps to 1, while subtracting the length once
            // would leave 5.
            position_ %= end;
        }
    }
}
