/*
 * Creates the mixer's buffers, keeps track of those alive and sums them into 16-bit stereo blocks.
 * Creation and duplication put plain pointers in buffers_; the references belong to the callers,
 * and a buffer leaves the list through forget when its last one goes. Each buffer in turn holds a
 * reference on the mixer, so the mixer outlives its buffers. render walks the list under the same
 * mutex that forget takes to remove a buffer.
 */
#include "platform/dsound/dsound_local.h"

#include <algorithm>
#include <cmath>

namespace {

// Flags a secondary buffer may ask for. They are checked at creation and not stored, so SetPan
// works even on a buffer made without DSBCAPS_CTRLPAN.
constexpr DWORD SECONDARY_CAPS =
    DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

bool validFormat(const WaveFormat& format) {
    if (format.formatTag != WAVE_FORMAT_PCM || (format.channels != 1 && format.channels != 2))
        return false;
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16)
        return false;
    if (format.samplesPerSec < DSBFREQUENCY_MIN || format.samplesPerSec > DSBFREQUENCY_MAX)
        return false;
    // The derived fields must agree with the basic ones: 16-bit stereo at 22050 needs blockAlign 4
    // and avgBytesPerSec 88200.
    uint32_t blockAlign = format.channels * format.bitsPerSample / 8u;
    return format.blockAlign == blockAlign && format.avgBytesPerSec == blockAlign * format.samplesPerSec;
}

} // namespace

// A volume of -2000 gives 10^-1 = 0.1 and 0 gives 1; values above 0 count as 0, so the gain never
// amplifies.
float dsVolumeGain(int32_t volume) {
    if (volume <= DSBVOLUME_MIN)
        return 0.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(std::min(volume, DSBVOLUME_MAX)) / 2000.0));
}

// mixLocked divides by the output rate, so 0 becomes 1.
SoftwareDirectSound::SoftwareDirectSound(uint32_t outputRate)
    : outputRate_(outputRate == 0 ? 1 : outputRate) {}

SoftwareDirectSound::~SoftwareDirectSound() = default;

HRESULT SoftwareDirectSound::CreateSoundBuffer(const DSBufferDesc* desc, IDirectSoundBuffer** buffer,
                                               void* outer) {
    if (desc == nullptr || buffer == nullptr || outer != nullptr || desc->size != sizeof(DSBufferDesc))
        return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (desc->flags & DSBCAPS_PRIMARYBUFFER) {
        if (desc->bufferBytes != 0 || desc->format != nullptr)
            return DSERR_INVALIDPARAM;
        std::lock_guard lock(mutex_);
        // Callers share one primary buffer; the first takes the reference the object is born with.
        if (primary_ == nullptr) {
            primary_ = new SoftwareSoundBuffer(this);
        } else {
            primary_->AddRef();
        }
        *buffer = primary_;
        return DS_OK;
    }
    if ((desc->flags & ~SECONDARY_CAPS) != 0 || desc->format == nullptr)
        return DSERR_INVALIDPARAM;
    if (!validFormat(*desc->format))
        return DSERR_BADFORMAT;
    if (desc->bufferBytes < DSBSIZE_MIN || desc->bufferBytes > DSBSIZE_MAX)
        return DSERR_INVALIDPARAM;
    std::shared_ptr<std::vector<uint8_t>> samples;
    try {
        // A new buffer holds silence: 0 for signed 16-bit samples, 0x80 for unsigned 8-bit ones.
        uint8_t silence = desc->format->bitsPerSample == 8 ? 0x80 : 0;
        samples = std::make_shared<std::vector<uint8_t>>(desc->bufferBytes, silence);
    } catch (const std::bad_alloc&) {
        return DSERR_OUTOFMEMORY;
    }
    auto* created = new SoftwareSoundBuffer(this, *desc->format, std::move(samples));
    // Taken only now, so allocating and filling the samples does not hold up render.
    std::lock_guard lock(mutex_);
    buffers_.push_back(created);
    *buffer = created;
    return DS_OK;
}

HRESULT SoftwareDirectSound::DuplicateSoundBuffer(IDirectSoundBuffer* original,
                                                  IDirectSoundBuffer** duplicate) {
    if (original == nullptr || duplicate == nullptr)
        return DSERR_INVALIDPARAM;
    *duplicate = nullptr;
    std::lock_guard lock(mutex_);
    // Compares addresses only, so an unknown pointer is refused before anything is read through
    // it.
    auto found = std::find(buffers_.begin(), buffers_.end(), original);
    if (found == buffers_.end())
        return DSERR_INVALIDCALL; // the primary buffer or one of another object
    SoftwareSoundBuffer* copy = (*found)->duplicateLocked();
    buffers_.push_back(copy);
    *duplicate = copy;
    return DS_OK;
}

HRESULT SoftwareDirectSound::SetCooperativeLevel(HWND, DWORD level) {
    return level == DSSCL_NORMAL || level == DSSCL_PRIORITY ? DS_OK : DSERR_INVALIDPARAM;
}

DWORD SoftwareDirectSound::AddRef() {
    return ++references_;
}

DWORD SoftwareDirectSound::Release() {
    DWORD left = --references_;
    if (left == 0)
        delete this;
    return left;
}

void SoftwareDirectSound::forget(SoftwareSoundBuffer* buffer) {
    {
        // This lock must end before the Release below, which may delete this object and the mutex
        // with it.
        std::lock_guard lock(mutex_);
        if (buffer == primary_) {
            primary_ = nullptr;
        } else {
            buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), buffer), buffers_.end());
        }
    }
    Release(); // the reference the buffer held on its owner
}

void SoftwareDirectSound::render(int16_t* stereo, uint32_t frames) {
    std::lock_guard lock(mutex_);
    mix_.assign(static_cast<size_t>(frames) * 2, 0.0f);
    float master = primary_ != nullptr ? dsVolumeGain(primary_->volume()) : 1.0f;
    if (master > 0.0f) {
        for (SoftwareSoundBuffer* buffer : buffers_) {
            if (buffer->playing())
                buffer->mixLocked(mix_.data(), frames, master);
        }
    }
    for (size_t i = 0; i < mix_.size(); i++) {
        // The sum may pass full scale and is clipped here: 1.5 becomes 49152, then 32767.
        float value = std::clamp(mix_[i] * 32768.0f, -32768.0f, 32767.0f);
        stereo[i] = static_cast<int16_t>(std::lrint(value));
    }
}
