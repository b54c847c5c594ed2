#pragma once
// A menu sound manager on a software mixer: a host whose ini file names the bank folder "bank\" (path
// setting 51), the test's folder as the working folder, a device of four voices over a
// SoftwareDirectSound at 22050 Hz, so that what plays can be heard by rendering it. Banks are written by
// the game's sound data writer; each sample of the test banks holds one constant value, so that the
// rendered level tells which sample plays.
#include "engine/frame/module_frame.h"
#include "engine/settings/settings.h"
#include "engine/sound/sound.h"
#include "menu/sound/menu_sound.h"
#include "platform/dsound/software_direct_sound.h"
#include "platform/win32/string_table.h"
#include "tests/engine/file/file_fixture.h"
#include "tools/audio/sound_data_files.h"

#include <filesystem>
#include <string>
#include <vector>

constexpr uint32_t MIXER_RATE = 22050;
constexpr const char* BANK_FOLDER = "bank\\";

// The level sample i of a test bank holds.
inline int16_t levelOf(uint32_t sample) {
    return static_cast<int16_t>(1000 * (sample + 1));
}

// `values` 16-bit little-endian values, all at one level: what plays tells which sound it is.
inline std::vector<uint8_t> levelPcm(int16_t level, size_t values) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < values; i++) {
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(level) & 0xFF));
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(level) >> 8));
    }
    return bytes;
}

// Raw stereo music of `frames` frames at one level on both sides.
inline std::vector<uint8_t> stereoAt(int16_t level, size_t frames) {
    return levelPcm(level, 2 * frames);
}

// A bank sample of `frames` 16-bit frames at one level.
inline SoundSampleRecord levelSample(int16_t level, size_t frames = 64) {
    SoundSampleRecord sample;
    sample.pcm = levelPcm(level, frames);
    return sample;
}

// A device of `count` voices over a new software mixer with its primary buffer, as the host makes it.
inline void openSoftwareDevice(SoftwareDirectSound*& mixer, IDirectSoundBuffer*& primary, SoundVoice* voices,
                               int count, SoundDevice& device) {
    mixer = new SoftwareDirectSound(MIXER_RATE);
    DSBufferDesc primaryDesc;
    primaryDesc.flags = DSBCAPS_PRIMARYBUFFER;
    (void)mixer->CreateSoundBuffer(&primaryDesc, &primary, nullptr);
    for (int i = 0; i < count; i++) {
        voices[i] = SoundVoice{};
        voices[i].cutoff = SOUND_SILENCE;
    }
    device.directSound = mixer;
    device.primaryBuffer = primary;
    device.voiceCount = count;
    device.voices = voices;
    device.cutoffVolume = SOUND_SILENCE;
}

// A pack of n samples, sample i at levelOf(i).
inline SoundPackFile levelPack(uint32_t n) {
    SoundPackFile pack;
    for (uint32_t i = 0; i < n; i++)
        pack.samples.push_back(levelSample(levelOf(i)));
    return pack;
}

class MenuSoundTest : public FileTest {
  protected:
    static constexpr int VOICES = 4;

    MenuSoundTest() : previous_(std::filesystem::current_path()) {
        strings_.parse("155 = Paths\n51 = MenuSoundBank\n");
        shared_.resources = strings_.handle();
        context_.shared = &shared_;
        std::snprintf(context_.iniPath, sizeof context_.iniPath, "%s", path("zqhost.ini").c_str());
        saved_ = hostContext;
        hostContext = &context_;
        std::filesystem::current_path(root_);
        writeFile("zqhost.ini", "[debug]\nuseinifile=1\n[Paths]\nMenuSoundBank=bank\\\n");
        readUseIniFile();

        openSoftwareDevice(mixer_, primary_, voices_, VOICES, device_);
    }
    ~MenuSoundTest() override {
        sound_.release();
        setSoundDevice(&device_);
        device_.stopAll();
        setSoundDevice(nullptr);
        win32SetFrameClock(0);
        if (primary_ != nullptr)
            primary_->Release();
        EXPECT_EQ(mixer_->Release(), 0u) << "a buffer was not released";
        std::filesystem::current_path(previous_);
        useIniFile = 0;
        hostContext = saved_;
    }

    // Writes "hdr" and "rus" into the bank folder.
    void writeBank(const SoundPackFile& pack, const SoundTableFile& table) {
        std::string error;
        ASSERT_TRUE(writeSoundData(root_, BANK_FOLDER, pack, table, error)) << error;
    }
    // The bank's file as bytes written directly.
    void writeBankFile(const char* name, const std::vector<uint8_t>& bytes) {
        writeFile(std::string("bank/") + name, bytes);
    }

    // The left channel of the next frames the mixer gives.
    std::vector<int16_t> render(uint32_t frames) {
        std::vector<int16_t> stereo(2 * frames);
        mixer_->render(stereo.data(), frames);
        std::vector<int16_t> left(frames);
        for (uint32_t i = 0; i < frames; i++)
            left[i] = stereo[2 * i];
        return left;
    }
    // The voices holding a sample.
    int busyVoices() const {
        int busy = 0;
        for (const SoundVoice& voice : voices_)
            busy += voice.sample != nullptr ? 1 : 0;
        return busy;
    }

    std::filesystem::path previous_;
    StringTable strings_;
    SharedRecord shared_{};
    HostContext context_{};
    HostContext* saved_ = nullptr;
    SoftwareDirectSound* mixer_ = nullptr;
    IDirectSoundBuffer* primary_ = nullptr;
    SoundVoice voices_[VOICES]{};
    SoundDevice device_{};
    MenuSound sound_;
};
