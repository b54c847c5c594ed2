/*
 * Checks how the sound device creates samples, applies the master volume and the cut-off, and
 * reaps voices, using the recording fake as its DirectSound. The tests act on the fixture's
 * device_ and voices_, then look at the fake's call list, buffer bytes and live count. Volumes are
 * hundredths of decibels in which each halving of the factor takes off 1000: 0.5 is -1000, 0.25 is
 * -2000. A test that takes directSound away puts it back, since the fixture's TearDown still uses
 * the device.
 */
#include "tests/engine/sound/sound_fixture.h"

#include "platform/win32/win32.h"

#include <numeric>

namespace {

using SoundDeviceTest = SoundFixture;

// Counts up from 1, so that a lost, repeated or swapped byte shows in a comparison. The values
// wrap to 0 after 255.
std::vector<uint8_t> ramp(size_t count) {
    std::vector<uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), uint8_t{1});
    return bytes;
}

TEST_F(SoundDeviceTest, CreateSampleMakesAStaticPcmBufferAndFillsItFromTheStream) {
    MemoryStream source(ramp(64));
    SoundBuffer* sample = device_.createSample(source, 64, 2, 16, 44100, SAMPLE_LOOPING);
    ASSERT_NE(sample, nullptr);
    // Handing the record to samples_ makes TearDown release its buffer and then free it.
    samples_.emplace_back(sample);
    EXPECT_EQ(sample->flags, SAMPLE_LOOPING);
    // 0x02 + 0x08 + 0x40 + 0x80 = 0xCA.
    EXPECT_EQ(fake_.lastDesc.flags, 0xCAu); // static, software, pan and volume control
    EXPECT_EQ(fake_.lastDesc.bufferBytes, 64u);
    EXPECT_EQ(fake_.lastFormat.formatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(fake_.lastFormat.channels, 2);
    EXPECT_EQ(fake_.lastFormat.samplesPerSec, 44100u);
    // Two channels of 16 bits make 2 * 16 / 8 = 4 bytes a frame, and 4 * 44100 = 176400 bytes a
    // second.
    EXPECT_EQ(fake_.lastFormat.blockAlign, 4);
    EXPECT_EQ(fake_.lastFormat.avgBytesPerSec, 4u * 44100u);
    EXPECT_EQ(fake_.lastFormat.bitsPerSample, 16);
    EXPECT_EQ(fake_.lastFormat.extraSize, 0);
    // A new fake buffer is filled with 0xEE, so equality means all 64 bytes were written.
    EXPECT_EQ(static_cast<FakeSoundBuffer*>(sample->buffer)->bytes(), ramp(64));
    EXPECT_EQ(fake_.countCalls("buffer1.Lock 0 64"), 1);
    EXPECT_EQ(fake_.countCalls("buffer1.Unlock"), 1);
}

TEST_F(SoundDeviceTest, CreateSampleFillsBothLockedPartsInOrder) {
    fake_.lockSplit = 24;
    MemoryStream source(ramp(64));
    SoundBuffer* sample = device_.createSample(source, 64, 1, 8, 11025, 0);
    ASSERT_NE(sample, nullptr);
    samples_.emplace_back(sample);
    // One read for each locked part, in the order of the parts: 24 bytes, then the remaining 40.
    EXPECT_EQ(source.reads, (std::vector<uint32_t>{24, 40}));
    EXPECT_EQ(static_cast<FakeSoundBuffer*>(sample->buffer)->bytes(), ramp(64));
}

// The stream holds 10 bytes for a buffer of 32, so 22 bytes are left to fill. Silence depends on
// the width: 16-bit samples are signed and rest at 0, 8-bit samples are unsigned and rest at 0x80.
// Bytes left untouched would show up as the fake's 0xEE.
TEST_F(SoundDeviceTest, ShortStreamLeavesSilenceNotOldMemory) {
    struct Case {
        uint32_t bits;
        uint8_t silence;
    };
    for (Case c : {Case{16, 0x00}, Case{8, 0x80}}) {
        MemoryStream source(ramp(10));
        SoundBuffer* sample = device_.createSample(source, 32, 1, c.bits, 22050, 0);
        ASSERT_NE(sample, nullptr);
        samples_.emplace_back(sample);
        std::vector<uint8_t> expected = ramp(10);
        expected.resize(32, c.silence);
        EXPECT_EQ(static_cast<FakeSoundBuffer*>(sample->buffer)->bytes(), expected) << c.bits << " bits";
    }
}

TEST_F(SoundDeviceTest, CreateSampleFailuresGiveTheirErrorAndLeakNothing) {
    MemoryStream source(ramp(16));
    fake_.failCreate = true;
    EXPECT_EQ(device_.createSample(source, 16, 1, 16, 22050, 0), nullptr);
    EXPECT_EQ(device_.lastError, SOUND_ERROR_CREATE);
    EXPECT_EQ(device_.lastResult, DSERR_GENERIC);
    fake_.failCreate = false;

    fake_.failLock = true;
    // Cleared because the failed creation above left the same DSERR_GENERIC here, which would
    // satisfy the check below by itself.
    device_.lastResult = 0;
    EXPECT_EQ(device_.createSample(source, 16, 1, 16, 22050, 0), nullptr);
    EXPECT_EQ(device_.lastError, SOUND_ERROR_LOCK);
    EXPECT_EQ(device_.lastResult, DSERR_GENERIC);
    // Here the buffer already existed when Lock failed, so createSample has to release it before
    // it returns null.
    EXPECT_EQ(fake_.liveBuffers, 0);
    fake_.failLock = false;

    device_.directSound = nullptr;
    EXPECT_EQ(device_.createSample(source, 16, 1, 16, 22050, 0), nullptr);
    EXPECT_EQ(device_.createBuffer(16, 1, 16, 22050), nullptr);
    EXPECT_EQ(device_.lastError, SOUND_ERROR_NO_DEVICE);
    device_.directSound = &fake_;
}

// release() gives up the DirectSound buffer only. The record stays with samples_, so a voice can
// still be handed it and answers with an error; TearDown calls release() on it once more.
TEST_F(SoundDeviceTest, ReleaseLetsTheBufferGoAndKeepsTheRecord) {
    SoundBuffer* sample = makeSample({1, 2});
    sample->release();
    EXPECT_EQ(sample->buffer, nullptr);
    EXPECT_EQ(fake_.liveBuffers, 0);
    sample->release(); // a second release does nothing
    EXPECT_EQ(voices_[0].play(sample, 1.0f, 0.0f), 0);
    EXPECT_EQ(device_.lastError, SOUND_ERROR_NO_SAMPLE);
}

TEST_F(SoundDeviceTest, MasterVolumeGoesToThePrimaryBufferOncePerChange) {
    device_.setMasterVolume(0.5f);
    device_.setMasterVolume(0.5f);
    EXPECT_EQ(device_.masterVolume, -1000);
    EXPECT_EQ(fake_.countCalls("primary.SetVolume -1000"), 1);
    // The shorter prefix counts the calls with any value, so together with the line above it shows
    // that -1000 was the only volume sent.
    EXPECT_EQ(fake_.countCalls("primary.SetVolume"), 1);
}

// A running voice stops once the master is below the cut-off, whichever of the two moved; at
// equality it goes on.
TEST_F(SoundDeviceTest, MasterBelowTheCutoffStopsEveryVoice) {
    SoundBuffer* sample = makeSample({1, 2, 3, 4});
    ASSERT_EQ(voices_[0].play(sample, 1.0f, 0.0f), 1);
    ASSERT_EQ(voices_[2].play(sample, 1.0f, 0.0f), 1);
    device_.setCutoffVolume(0.25f); // -2000, still below the master
    EXPECT_NE(voices_[0].sample, nullptr);
    device_.setMasterVolume(0.125f); // -3000
    EXPECT_EQ(voices_[0].sample, nullptr);
    EXPECT_EQ(voices_[2].sample, nullptr);
    // The master that fell below the cut-off was not passed on to the primary buffer: the voices
    // were stopped instead.
    EXPECT_EQ(fake_.countCalls("primary.SetVolume"), 0);
    // Both duplicates are gone and the sample's own buffer remains.
    EXPECT_EQ(fake_.liveBuffers, 1);

    // The master has to rise from -3000 first, or play would be refused as muted.
    device_.setMasterVolume(1.0f);
    ASSERT_EQ(voices_[1].play(sample, 1.0f, 0.0f), 1);
    device_.setCutoffVolume(1.0f); // master 0 is not below a cut-off of 0
    EXPECT_NE(voices_[1].sample, nullptr);
    device_.setMasterVolume(0.5f);
    EXPECT_EQ(voices_[1].sample, nullptr);
}

// A voice is reaped when its buffer has stopped and enough time has passed since startTick. The
// ages used put the limit above 200 ms and at no more than 300 ms.
TEST_F(SoundDeviceTest, ReapVoicesStopsOnlyOldVoicesWhoseSoundEnded) {
    // Static, so that the clock lambda can read it without a capture.
    static DWORD now = 0;
    win32SetClock([] { return now; });
    SoundBuffer* sample = makeSample({1, 2, 3, 4});
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(voices_[i].play(sample, 1.0f, 0.0f), 1);
    voices_[0].startTick = 1000; // ended, young
    voices_[1].startTick = 900;  // ended, 300 ms old at 1200
    voices_[2].startTick = 500;  // still playing
    // Set on the fake directly: the sound ends by itself, with no Stop call from the layer.
    static_cast<FakeSoundBuffer*>(voices_[0].buffer)->playing = false;
    static_cast<FakeSoundBuffer*>(voices_[1].buffer)->playing = false;
    now = 1200;
    device_.reapVoices();
    EXPECT_NE(voices_[0].sample, nullptr);
    EXPECT_EQ(voices_[1].sample, nullptr);
    EXPECT_NE(voices_[2].sample, nullptr);
    // Voice 0 is now 1300 - 1000 = 300 ms old and goes; voice 2 is 800 ms old but still playing.
    now = 1300;
    device_.reapVoices();
    EXPECT_EQ(voices_[0].sample, nullptr);
    EXPECT_NE(voices_[2].sample, nullptr);
    // A tick from before the counter wrapped still counts as old.
    voices_[2].startTick = 0xFFFFFF00u;
    static_cast<FakeSoundBuffer*>(voices_[2].buffer)->playing = false;
    // In unsigned 32-bit arithmetic 0x100 - 0xFFFFFF00 is 0x200, an age of 512 ms.
    now = 0x100;
    device_.reapVoices();
    EXPECT_EQ(voices_[2].sample, nullptr);
    // The clock is global and would otherwise stay set after this test.
    win32SetClock(nullptr);
}

TEST_F(SoundDeviceTest, WithoutDirectSoundTheDeviceOperationsDoNothing) {
    device_.directSound = nullptr;
    device_.setMasterVolume(0.5f);
    device_.setCutoffVolume(0.5f);
    device_.reapVoices();
    device_.stopAll();
    // Both values are still those of SetUp, so the setters don't even store the new volume.
    EXPECT_EQ(device_.masterVolume, 0);
    EXPECT_EQ(device_.cutoffVolume, -10000);
    EXPECT_TRUE(fake_.calls.empty());
    device_.directSound = &fake_;
}

} // namespace
