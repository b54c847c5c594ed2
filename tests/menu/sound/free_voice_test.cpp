// Playing on a free voice: the first voice whose buffer is empty; error 11 when the device has no voices
// or all are busy, error 7 without a DirectSound object; the start is noted for reaping.
#include "engine/file/memory_stream.h"
#include "menu/extras/free_voice.h"
#include "tests/menu/sound/menu_sound_fixture.h"

#include <memory>

namespace {

// Plays one short sample through findFreeVoice() and playOnFreeVoice() and checks the voice index
// and the device's lastError. The tests create the busy, missing and muted states by changing
// device_ directly, and put replaced pointers back before the fixture is torn down. lastError is
// cleared between calls, since an old value would hide a call that sets none. A started voice
// counts as busy until it is stopped or reaped, even after its sample has ended.
class FreeVoiceTest : public MenuSoundTest {
  protected:
    FreeVoiceTest() {
        setSoundDevice(&device_);
        // 200 bytes of 16-bit mono are 100 frames.
        MemoryStream source(Bytes(200, 0x10));
        sample_.reset(device_.createSample(source, 200, 1, 16, MIXER_RATE, 0));
    }
    // The voices are stopped first because they may still refer to the sample.
    ~FreeVoiceTest() override {
        device_.stopAll();
        // This is the buffer's own release(), not the pointer's: sample_ still owns the object and
        // deletes it afterwards.
        if (sample_ != nullptr)
            sample_->release();
    }

    std::unique_ptr<SoundBuffer> sample_;
};

TEST_F(FreeVoiceTest, TheFirstIdleVoicePlays) {
    ASSERT_NE(sample_, nullptr);
    // Voices 0 and 2 are taken directly, which leaves a gap at 1; the search has to fill it before
    // it goes on to 3.
    ASSERT_EQ(voices_[0].play(sample_.get(), 1.0f, 0.0f), 1);
    ASSERT_EQ(voices_[2].play(sample_.get(), 1.0f, 0.0f), 1);
    EXPECT_EQ(findFreeVoice(device_), 1);
    EXPECT_EQ(playOnFreeVoice(device_, sample_.get(), 1.0f, 0.0f), 1);
    EXPECT_EQ(voices_[1].sample, sample_.get());
    EXPECT_EQ(playOnFreeVoice(device_, sample_.get(), 1.0f, 0.0f), 3);
}

TEST_F(FreeVoiceTest, WithEveryVoiceBusyPlayingFailsWithError11) {
    for (int i = 0; i < VOICES; i++)
        ASSERT_EQ(playOnFreeVoice(device_, sample_.get(), 1.0f, 0.0f), i);
    device_.lastError = 0;
    EXPECT_EQ(findFreeVoice(device_), NO_FREE_VOICE);
    EXPECT_EQ(device_.lastError, SOUND_ERROR_NO_FREE_VOICE);
    device_.lastError = 0;
    EXPECT_EQ(playOnFreeVoice(device_, sample_.get(), 1.0f, 0.0f), NO_FREE_VOICE);
    EXPECT_EQ(device_.lastError, SOUND_ERROR_NO_FREE_VOICE);
}

TEST_F(FreeVoiceTest, ADeviceWithoutVoicesFailsWithError11) {
    device_.voiceCount = 0;
    EXPECT_EQ(playOnFreeVoice(device_, sample_.get(), 1.0f, 0.0f), NO_FREE_VOICE);
    EXPECT_EQ(device_.lastError, SOUND_ERROR_NO_FREE_VOICE);
    device_.voiceCount = VOICES;
    // The second way to have no voices: the count is right but there is no array.
    device_.voices = nullptr;
    device_.lastError = 0;
    EXPECT_EQ(findFreeVoice(device_), NO_FREE_VOICE);
    EXPECT_EQ(device_.lastError, SOUND_ERROR_NO_FREE_VOICE);
    // The destructor's stopAll() runs on this device, so the array is put back.
    device_.voices = voices_;
}

TEST_F(FreeVoiceTest, WithoutDirectSoundPlayingFailsWithError7) {
    device_.directSound = nullptr;
    EXPECT_EQ(findFreeVoice(device_), NO_FREE_VOICE);
    EXPECT_EQ(device_.lastError, SOUND_ERROR_NO_DEVICE);
    device_.lastError = 0;
    EXPECT_EQ(playOnFreeVoice(device_, sample_.get(), 1.0f, 0.0f), NO_FREE_VOICE);
    EXPECT_EQ(device_.lastError, SOUND_ERROR_NO_DEVICE);
    device_.directSound = mixer_;
    EXPECT_EQ(busyVoices(), 0);
}

TEST_F(FreeVoiceTest, AVoiceThatDoesNotStartIsNotTaken) {
    device_.masterVolume = SOUND_SILENCE; // at the cut-off: nothing is heard
    EXPECT_EQ(playOnFreeVoice(device_, sample_.get(), 1.0f, 0.0f), NO_FREE_VOICE);
    EXPECT_EQ(device_.lastError, SOUND_ERROR_MUTED);
    // The failed start leaves voice 0 free for the next caller.
    EXPECT_EQ(findFreeVoice(device_), 0);
}

TEST_F(FreeVoiceTest, TheStartIsNotedSoThatReapingWaitsForIt) {
    // Each advance adds 250 ms, so the start falls on tick 250.
    win32SetFrameClock(250);
    win32AdvanceFrameClock();
    ASSERT_EQ(playOnFreeVoice(device_, sample_.get(), 1.0f, 0.0f), 0);
    EXPECT_EQ(voices_[0].startTick, 250u);
    (void)render(200); // the sample ends
    win32AdvanceFrameClock();
    // The clock reads 500. The sample is over, but an age of exactly 250 ms is not enough to free
    // the voice.
    device_.reapVoices(); // 250 ms after the start
    EXPECT_EQ(busyVoices(), 1);
    win32AdvanceFrameClock();
    // At 750 the start lies 500 ms back and the voice is given up.
    device_.reapVoices();
    EXPECT_EQ(busyVoices(), 0);
    EXPECT_EQ(findFreeVoice(device_), 0);
}

} // namespace
