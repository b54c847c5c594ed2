// The buffer layer on the host's software mixer: what a voice plays comes out of a rendered block.
#include "engine/sound/sound.h"
#include "platform/dsound/software_direct_sound.h"
#include "tests/engine/sound/memory_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr uint32_t RATE = 22050;

// Follows a sample through the real mixer: the master volume, the voice's volume and its pan must
// all show in the rendered numbers.
TEST(SoundPlayback, VoiceAtKnownVolumeAndPanRendersTheScaledSamples) {
    auto* mixer = new SoftwareDirectSound(RATE);
    DSBufferDesc primaryDesc;
    primaryDesc.flags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(mixer->CreateSoundBuffer(&primaryDesc, &primary, nullptr), DS_OK);
    SoundVoice voices[2]{};
    for (SoundVoice& voice : voices)
        voice.cutoff = -10000;
    SoundDevice device{};
    device.directSound = mixer;
    device.primaryBuffer = primary;
    device.voiceCount = 2;
    device.voices = voices;
    device.cutoffVolume = -10000;
    setSoundDevice(&device);

    // 100 frames of a 16-bit mono sample at 12000.
    std::vector<uint8_t> bytes;
    // 12000 is 0x2EE0, stored low byte first as E0 2E.
    for (int i = 0; i < 100; i++) {
        bytes.push_back(static_cast<uint8_t>(12000 & 0xFF));
        bytes.push_back(static_cast<uint8_t>(12000 >> 8));
    }
    MemoryStream source(bytes);
    std::unique_ptr<SoundBuffer> sample(device.createSample(source, 200, 1, 16, RATE, 0));
    ASSERT_NE(sample, nullptr);
    device.setMasterVolume(0.5f);                             // -1000
    ASSERT_EQ(voices[0].play(sample.get(), 0.5f, -0.25f), 1); // -1000, pan -2500
    // Interleaved stereo, 28 frames longer than the sound, so that the silence after its end is
    // checked too.
    std::vector<int16_t> block(2 * 128);
    mixer->render(block.data(), 128);
    // Hundredths of decibels add up: master -1000 and voice -1000 make -20 dB, a factor of 0.1, so
    // the left side is 1200. The pan of -2500 takes another 25 dB off the right side only, leaving
    // about 67.5.
    double left = 12000 * std::pow(10.0, -2000 / 2000.0);
    double right = left * std::pow(10.0, -2500 / 2000.0);
    for (int i = 0; i < 128; i++) {
        EXPECT_NEAR(block[2 * i], i < 100 ? left : 0.0, 1.0) << "frame " << i;
        EXPECT_NEAR(block[2 * i + 1], i < 100 ? right : 0.0, 1.0) << "frame " << i;
    }

    // The sound ended: reaping releases its duplicate.
    voices[0].startTick = 0;
    // With startTick 0 the voice is 1000 ms old, well past the age at which ended voices are
    // reaped.
    win32SetClock([] { return DWORD{1000}; });
    device.reapVoices();
    win32SetClock(nullptr);
    EXPECT_EQ(voices[0].buffer, nullptr);

    sample->release();
    primary->Release();
    setSoundDevice(nullptr);
    // The mixer's count reaches 0 only if no reference to it is left, so this also checks that the
    // layer gave back what it took.
    EXPECT_EQ(mixer->Release(), 0u);
}

} // namespace
