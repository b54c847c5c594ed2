#pragma once
// A sound system over the real software mixer in a test folder: the sound data written by the tools'
// writers, a fixed map view, a clock the test sets, a stepped CD player and a seeded effects
// generator. Voices are observed through the device's voice records.
#include "engine/cdaudio/cd_audio.h"
#include "engine/random/random.h"
#include "engine/sound/sound.h"
#include "game/view/sound/cd_playlist.h"
#include "game/view/sound/sound_system.h"
#include "platform/dsound/software_direct_sound.h"
#include "platform/win32/win32.h"
#include "tests/support/temp_folder.h"
#include "tools/audio/sound_data_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace sound_test {

constexpr uint32_t MIX_RATE = 22050;
constexpr int16_t PCM_LEVEL = 8000;

inline DWORD g_now = 0;
inline DWORD fakeClock() {
    return g_now;
}

// A 16-bit mono sample of constant level, frames long.
inline SoundSampleRecord levelSample(uint32_t frames, uint32_t flags = 0) {
    SoundSampleRecord sample;
    sample.rate = MIX_RATE;
    sample.bits = 16;
    sample.flags = flags;
    for (uint32_t i = 0; i < frames; i++) {
        sample.pcm.push_back(static_cast<uint8_t>(PCM_LEVEL & 0xFF));
        sample.pcm.push_back(static_cast<uint8_t>(PCM_LEVEL >> 8));
    }
    return sample;
}

class SoundSystemTest : public ::testing::Test {
  protected:
    static constexpr int VOICES = 8;

    SoundSystemTest() : working_(folder_.path()) {}

    void SetUp() override {
        g_now = 1000;
        win32SetClock(fakeClock);
        localRandom = 12345;
        view_ = SoundView{.left = 0, .top = 0, .width = 800, .height = 600};
        soundSetView(&view_);
        CdPlaylist::useCdAudio(&cd_, CdAudio::Worker::STEPPED);
        mixer_ = new SoftwareDirectSound(MIX_RATE);
        DSBufferDesc primaryDesc;
        primaryDesc.flags = DSBCAPS_PRIMARYBUFFER;
        ASSERT_EQ(mixer_->CreateSoundBuffer(&primaryDesc, &primary_, nullptr), DS_OK);
        device_ = SoundDevice{};
        device_.directSound = mixer_;
        device_.primaryBuffer = primary_;
        device_.voiceCount = VOICES;
        device_.voices = voices_;
        device_.masterVolume = 0;
        device_.cutoffVolume = SOUND_SILENCE;
        for (SoundVoice& voice : voices_) {
            voice = SoundVoice{};
            voice.cutoff = SOUND_SILENCE;
        }
        setSoundDevice(&device_);
    }

    void TearDown() override {
        SoundSystem::shutdown();
        device_.stopAll();
        setSoundDevice(nullptr);
        if (primary_ != nullptr)
            primary_->Release();
        mixer_->Release();
        soundSetView(nullptr);
        CdPlaylist::useCdAudio(nullptr, CdAudio::Worker::THREAD);
        win32SetClock(nullptr);
    }

    // Writes the sound data into the test folder.
    void writeData(const SoundPackFile& pack, const SoundTableFile& table) {
        std::string error;
        ASSERT_TRUE(writeSoundData(folder_.path(), "", pack, table, error)) << error;
    }
    void writeFile(const char* name, const std::vector<uint8_t>& bytes) {
        std::string error;
        ASSERT_TRUE(writeSoundFile(folder_.file(name), bytes, ExchangeCut::whole(), error)) << error;
    }

    SoundScheme* scheme(const char* name) {
        SoundScheme* found = nullptr;
        EXPECT_EQ(SoundSystem::findScheme(name, &found, 0, 1), 1) << name;
        return found;
    }

    // The map point whose offset from the view centre is (dx, dy) in the distance's terms (screen
    // pixels, the vertical one doubled); dy must be even when the view's height is even.
    std::pair<int32_t, int32_t> pointAt(int32_t dx, int32_t dy) const {
        const int32_t sx = dx + view_.left + view_.width / 2;
        const int32_t sy = (dy + view_.height) / 2 + view_.top;
        // x - y = sx and (x + y) >> 1 = sy.
        const int32_t sum = 2 * sy + ((sx & 1) != 0 ? 1 : 0);
        return {(sum + sx) / 2, (sum - sx) / 2};
    }
    std::pair<int32_t, int32_t> centre() const { return pointAt(0, 0); }

    // Lets the mixer play frames (the sounds that end stop), then moves the clock on.
    void playOut(uint32_t frames, DWORD ms) {
        std::vector<int16_t> block(2 * static_cast<size_t>(frames));
        mixer_->render(block.data(), frames);
        g_now += ms;
    }
    std::vector<int16_t> render(uint32_t frames) {
        std::vector<int16_t> block(2 * static_cast<size_t>(frames));
        mixer_->render(block.data(), frames);
        return block;
    }

    TempFolder folder_;
    WorkingFolder working_;
    SoundView view_{};
    CdAudio cd_;
    SoftwareDirectSound* mixer_ = nullptr;
    IDirectSoundBuffer* primary_ = nullptr;
    SoundDevice device_{};
    SoundVoice voices_[VOICES]{};
};

} // namespace sound_test
