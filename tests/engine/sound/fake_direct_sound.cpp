/*
 * Answers DirectSound calls from memory and writes the logged ones as text, in order, into the
 * calls list of the FakeDirectSound. The device object makes the buffers, and each buffer logs
 * through its owner_ pointer, so the device has to outlive them. Where a failure switch exists,
 * the call is logged before the switch is looked at, so a refused call still shows up in the list.
 * GetVolume, GetPan, GetFrequency and GetCurrentPosition leave no entry.
 */
#include "tests/engine/sound/fake_direct_sound.h"

#include <algorithm>

HRESULT FakeSoundBuffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2,
                              DWORD* bytes2, DWORD) {
    owner_->calls.push_back(name_ + ".Lock " + std::to_string(offset) + " " + std::to_string(bytes));
    if (owner_->failLock)
        return DSERR_GENERIC;
    // With lockSplit 24, a lock of 64 bytes gives parts of 24 and 40 bytes. A split of zero, or
    // one not smaller than the request, gives a single part and a null second pointer of length 0.
    // The two parts adjoin in bytes_, so a test can compare the content in one piece.
    DWORD split = owner_->lockSplit != 0 && owner_->lockSplit < bytes ? owner_->lockSplit : bytes;
    *part1 = bytes_.data() + offset;
    *bytes1 = split;
    *part2 = split < bytes ? bytes_.data() + offset + split : nullptr;
    *bytes2 = bytes - split;
    return DS_OK;
}

HRESULT FakeSoundBuffer::Unlock(void*, DWORD, void*, DWORD) {
    owner_->calls.push_back(name_ + ".Unlock");
    return DS_OK;
}

HRESULT FakeSoundBuffer::SetVolume(int32_t value) {
    owner_->calls.push_back(name_ + ".SetVolume " + std::to_string(value));
    volume = value;
    return DS_OK;
}

HRESULT FakeSoundBuffer::GetVolume(int32_t* value) {
    *value = volume;
    return DS_OK;
}

HRESULT FakeSoundBuffer::SetPan(int32_t value) {
    owner_->calls.push_back(name_ + ".SetPan " + std::to_string(value));
    pan = value;
    return DS_OK;
}

HRESULT FakeSoundBuffer::GetPan(int32_t* value) {
    *value = pan;
    return DS_OK;
}

HRESULT FakeSoundBuffer::GetFrequency(DWORD* frequency) {
    *frequency = 22050;
    return DS_OK;
}

HRESULT FakeSoundBuffer::Play(DWORD, DWORD, DWORD flags) {
    owner_->calls.push_back(name_ + ".Play " + std::to_string(flags));
    // A refused Play leaves playing and playFlags as they were.
    if (owner_->failPlay)
        return DSERR_GENERIC;
    playing = true;
    playFlags = flags;
    return DS_OK;
}

HRESULT FakeSoundBuffer::Stop() {
    owner_->calls.push_back(name_ + ".Stop");
    playing = false;
    return DS_OK;
}

HRESULT FakeSoundBuffer::GetStatus(DWORD* status) {
    owner_->calls.push_back(name_ + ".GetStatus");
    *status = playing ? DSBSTATUS_PLAYING : 0;
    return DS_OK;
}

HRESULT FakeSoundBuffer::GetCurrentPosition(DWORD* play, DWORD* write) {
    *play = 0;
    *write = 0;
    return DS_OK;
}

DWORD FakeSoundBuffer::Release() {
    owner_->calls.push_back(name_ + ".Release");
    // The count goes into a local because the object may be gone by the time it is returned. The
    // owner drops its pointer before the delete, so its buffers list never holds a deleted buffer.
    DWORD left = --references_;
    if (left == 0) {
        owner_->forget(this);
        delete this;
    }
    return left;
}

HRESULT FakeDirectSound::CreateSoundBuffer(const DSBufferDesc* desc, IDirectSoundBuffer** buffer, void*) {
    calls.push_back("CreateSoundBuffer " + std::to_string(desc->bufferBytes));
    lastDesc = *desc;
    // The format is copied by value, since the pointer kept in lastDesc may not outlive the
    // caller's description.
    if (desc->format != nullptr)
        lastFormat = *desc->format;
    *buffer = nullptr;
    if (failCreate)
        return DSERR_GENERIC;
    // made_ also numbers the duplicates, so the first buffer and its first duplicate are buffer1
    // and dup2. A refused creation uses up no number.
    auto* made = new FakeSoundBuffer(this, "buffer" + std::to_string(++made_), desc->bufferBytes);
    buffers.push_back(made);
    liveBuffers++;
    *buffer = made;
    return DS_OK;
}

HRESULT FakeDirectSound::DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) {
    auto* source = static_cast<FakeSoundBuffer*>(original);
    calls.push_back("DuplicateSoundBuffer " + source->name());
    *duplicate = nullptr;
    if (failDuplicate)
        return DSERR_GENERIC;
    // Only the size comes from the source: the duplicate's bytes hold the 0xEE fill, and its
    // volume and pan start at 0.
    auto* made = new FakeSoundBuffer(this, "dup" + std::to_string(++made_),
                                     static_cast<DWORD>(source->bytes().size()));
    buffers.push_back(made);
    liveBuffers++;
    *duplicate = made;
    return DS_OK;
}

int FakeDirectSound::countCalls(const std::string& prefix) const {
    // Only the start has to match: "primary.SetVolume" counts the calls with any value, and
    // "buffer1" would match buffer10 too.
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
        return call.compare(0, prefix.size(), prefix) == 0;
    }));
}

void FakeDirectSound::forget(FakeSoundBuffer* buffer) {
    buffers.erase(std::remove(buffers.begin(), buffers.end(), buffer), buffers.end());
    liveBuffers--;
}
