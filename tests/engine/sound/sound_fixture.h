/*
 * Builds a fresh device, four idle voices and a primary buffer for each test and registers the
 * device with setSoundDevice. Tests make samples through makeSample, or add their own to samples_,
 * and play them on voices_. TearDown then stops the voices, releases the samples and checks that
 * no fake buffer is left.
 */
#pragma once
// A device record over the recording DirectSound fake, with four voices, handed to the layer.
#include "engine/sound/sound.h"
#include "tests/engine/sound/fake_direct_sound.h"
#include "tests/engine/sound/memory_stream.h"

#include <gtest/gtest.h>

#include <memory>

class SoundFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Made directly, not through the fake device, so it is not in liveBuffers and takes no
        // number: the first sample's buffer is buffer1.
        primary_ = new FakeSoundBuffer(&fake_, "primary", 0);
        device_ = SoundDevice{};
        device_.directSound = &fake_;
        device_.primaryBuffer = primary_;
        device_.voiceCount = VOICES;
        device_.voices = voices_;
        device_.masterVolume = 0;
        device_.cutoffVolume = -10000;
        for (SoundVoice& voice : voices_) {
            voice = SoundVoice{};
            voice.cutoff = -10000;
        }
        setSoundDevice(&device_);
    }
    void TearDown() override {
        // The voices' duplicates go first, then the samples' own buffers; only then can the live
        // count be 0.
        device_.stopAll();
        for (auto& sample : samples_)
            sample->release();
        setSoundDevice(nullptr);
        EXPECT_EQ(fake_.liveBuffers, 0) << "a buffer was not released";
        // Deleted directly because Release would lower liveBuffers for a buffer that was never
        // counted.
        delete primary_;
    }

    // A 16-bit mono sample of the given bytes.
    SoundBuffer* makeSample(std::vector<uint8_t> bytes, uint32_t flags = 0) {
        MemoryStream source(bytes);
        SoundBuffer* sample =
            device_.createSample(source, static_cast<uint32_t>(bytes.size()), 1, 16, 22050, flags);
        if (sample != nullptr)
            samples_.emplace_back(sample);
        // The pointer is only borrowed: samples_ owns the record until the fixture is destroyed.
        return sample;
    }

    static constexpr int VOICES = 4;
    FakeDirectSound fake_;
    FakeSoundBuffer* primary_ = nullptr;
    SoundDevice device_{};
    SoundVoice voices_[VOICES]{};
    std::vector<std::unique_ptr<SoundBuffer>> samples_;
};
