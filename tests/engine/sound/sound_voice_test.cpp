/*
 * Checks a single voice: how it starts a sample, reacts to volume, pan and cut-off, and ends. A
 * voice plays a duplicate of the sample's buffer, so the sample itself stays free for other voices
 * and one live buffer remains once the voice stops. Most checks compare the voice's own record
 * with what the fake logged. The cut-off has two rules: play refuses a volume equal to it, while a
 * voice already playing goes on until it is below.
 */
#include "tests/engine/sound/sound_fixture.h"

namespace {

using SoundVoiceTest = SoundFixture;

TEST_F(SoundVoiceTest, PlayDuplicatesTheSampleAndSetsVolumeAndPanBeforePlaying) {
    SoundBuffer* sample = makeSample({1, 2, 3, 4});
    // Drops the entries from making the sample, so the list below holds the calls of play alone.
    fake_.calls.clear();
    SoundVoice& voice = voices_[0];
    ASSERT_EQ(voice.play(sample, 0.5f, 0.25f), 1);
    // The duplicate is dup2 because the sample's buffer took number 1. Volume and pan come before
    // Play, so no part of the sound is heard with the wrong settings.
    EXPECT_EQ(fake_.calls, (std::vector<std::string>{"DuplicateSoundBuffer buffer1", "dup2.SetVolume -1000",
                                                     "dup2.SetPan 2500", "dup2.Play 0"}));
    EXPECT_EQ(voice.sample, sample);
    EXPECT_EQ(voice.volume, -1000);
    EXPECT_EQ(voice.pan, 2500);
    EXPECT_NE(voice.buffer, nullptr);
}

TEST_F(SoundVoiceTest, LoopingSamplePlaysLoopingAndSwappedPanIsNegated) {
    SoundBuffer* sample = makeSample({1, 2, 3, 4}, SAMPLE_LOOPING);
    // With panSwap set, 0.25 becomes -2500 instead of 2500.
    device_.panSwap = 1;
    ASSERT_EQ(voices_[1].play(sample, 1.0f, 0.25f), 1);
    auto* buffer = static_cast<FakeSoundBuffer*>(voices_[1].buffer);
    EXPECT_EQ(buffer->playFlags, DSBPLAY_LOOPING);
    EXPECT_EQ(buffer->pan, -2500);
}

// Each row arranges one reason for play to fail, in a voice that is already playing. The old sound
// has to end, both pointers have to be null, and a duplicate made before the failure has to be
// released.
TEST_F(SoundVoiceTest, FailedPlayLeavesTheVoiceIdleWithItsError) {
    SoundBuffer* sample = makeSample({1, 2, 3, 4});
    struct Case {
        const char* what;
        void (*arrange)(SoundDevice&, SoundVoice&, FakeDirectSound&);
        bool giveSample;
        float volume;
        int32_t error;
    };
    const Case cases[] = {
        {"no sample", [](SoundDevice&, SoundVoice&, FakeDirectSound&) {}, false, 1.0f, SOUND_ERROR_NO_SAMPLE},
        {"master at the cut-off",
         [](SoundDevice& d, SoundVoice&, FakeDirectSound&) {
             // Equal values are enough for a refusal here.
             d.masterVolume = -3000;
             d.cutoffVolume = -3000;
         },
         true, 1.0f, SOUND_ERROR_MUTED},
        {"volume at the voice's cut-off",
         [](SoundDevice&, SoundVoice& v, FakeDirectSound&) { v.cutoff = -1000; }, true, 0.5f,
         SOUND_ERROR_MUTED},
        {"silent volume", [](SoundDevice&, SoundVoice&, FakeDirectSound&) {}, true, 0.0f, SOUND_ERROR_MUTED},
        {"duplicate refused", [](SoundDevice&, SoundVoice&, FakeDirectSound& f) { f.failDuplicate = true; },
         true, 1.0f, SOUND_ERROR_DUPLICATE},
        {"play refused", [](SoundDevice&, SoundVoice&, FakeDirectSound& f) { f.failPlay = true; }, true, 1.0f,
         SOUND_ERROR_PLAY},
    };
    for (const Case& c : cases) {
        SoundVoice& voice = voices_[0];
        // Something plays first: a failed play ends it all the same.
        ASSERT_EQ(voice.play(sample, 1.0f, 0.0f), 1) << c.what;
        c.arrange(device_, voice, fake_);
        // Cleared so that an error left by the row before can't pass for this one.
        device_.lastError = 0;
        EXPECT_EQ(voice.play(c.giveSample ? sample : nullptr, c.volume, 0.0f), 0) << c.what;
        EXPECT_EQ(device_.lastError, c.error) << c.what;
        EXPECT_EQ(voice.sample, nullptr) << c.what;
        EXPECT_EQ(voice.buffer, nullptr) << c.what;
        EXPECT_EQ(fake_.liveBuffers, 1) << c.what << ": only the sample's own buffer is left";
        // SetUp runs once for the whole test, so the loop undoes each arrangement itself;
        // otherwise the first play of the next row would fail.
        fake_.failDuplicate = fake_.failPlay = false;
        device_.masterVolume = 0;
        device_.cutoffVolume = -10000;
        voice.cutoff = -10000;
    }
}

TEST_F(SoundVoiceTest, WithoutDirectSoundPlayFailsWithErrorSevenAndCallsNothing) {
    SoundBuffer* sample = makeSample({1, 2, 3, 4});
    fake_.calls.clear();
    // Taken away only now, because makeSample needs the device to create the buffer.
    device_.directSound = nullptr;
    EXPECT_EQ(voices_[0].play(sample, 1.0f, 0.0f), 0);
    EXPECT_EQ(device_.lastError, SOUND_ERROR_NO_DEVICE);
    // On an idle voice and without DirectSound these calls must return without touching a buffer.
    voices_[0].setVolume(0.5f);
    voices_[0].setCutoff(0.5f);
    voices_[0].stop();
    EXPECT_TRUE(fake_.calls.empty());
    device_.directSound = &fake_;
}

TEST_F(SoundVoiceTest, EqualVolumeOrPanSetTwiceCallsDirectSoundOnce) {
    SoundBuffer* sample = makeSample({1, 2, 3, 4});
    SoundVoice& voice = voices_[0];
    ASSERT_EQ(voice.play(sample, 1.0f, 0.0f), 1);
    // The second equal value is compared with the one stored in the voice and sends nothing.
    voice.setVolume(0.5f);
    voice.setVolume(0.5f);
    voice.updatePan(-0.5f);
    // -0.5 of the full 10000 units is -5000.
    voice.updatePan(-0.5f);
    EXPECT_EQ(fake_.countCalls("dup2.SetVolume -1000"), 1);
    EXPECT_EQ(fake_.countCalls("dup2.SetPan -5000"), 1);
    EXPECT_EQ(voice.volume, -1000);
    EXPECT_EQ(voice.pan, -5000);
}

TEST_F(SoundVoiceTest, VolumeAtTheCutoffKeepsPlayingAndBelowItStops) {
    SoundBuffer* sample = makeSample({1, 2, 3, 4});
    SoundVoice& voice = voices_[0];
    // Set before play, which takes 1.0 as volume 0 and so starts well above the cut-off.
    voice.cutoff = -2000;
    ASSERT_EQ(voice.play(sample, 1.0f, 0.0f), 1);
    voice.setVolume(0.25f); // -2000: equal to the cut-off
    EXPECT_EQ(voice.sample, sample);
    EXPECT_EQ(static_cast<FakeSoundBuffer*>(voice.buffer)->volume, -2000);
    voice.setVolume(0.125f); // -3000
    EXPECT_EQ(voice.sample, nullptr);
    EXPECT_EQ(voice.buffer, nullptr);
    // Play at the cut-off fails where setVolume kept the voice.
    EXPECT_EQ(voice.play(sample, 0.25f, 0.0f), 0);
    EXPECT_EQ(device_.lastError, SOUND_ERROR_MUTED);
}

TEST_F(SoundVoiceTest, RaisingTheCutoffAboveTheVolumeStopsTheVoice) {
    SoundBuffer* sample = makeSample({1, 2, 3, 4});
    SoundVoice& voice = voices_[0];
    ASSERT_EQ(voice.play(sample, 0.5f, 0.0f), 1);
    voice.setCutoff(0.5f); // equal: still heard
    EXPECT_EQ(voice.sample, sample);
    EXPECT_EQ(voice.cutoff, -1000);
    // 0.75 is about -415, so the voice's -1000 is now below the cut-off.
    voice.setCutoff(0.75f);
    EXPECT_EQ(voice.sample, nullptr);
    // The voice released its duplicate; what is left is the sample's buffer.
    EXPECT_EQ(fake_.liveBuffers, 1);
}

} // namespace
