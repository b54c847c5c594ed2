/*
 * Checks the sound record that the host hands to modules, through the whole life of a device.
 * Before opening and after closing, the record has voices but no DirectSound object; while open,
 * it carries the software mixer and its primary buffer. The record can also be linked into the
 * module records, which otherwise point at a silent record of their own. The last test needs no
 * device: it calls the feed function directly and compares the samples it writes.
 */
#include "host/audio_device.h"
#include "host/debug_log.h"
#include "host/module_records.h"
#include "platform/dsound/software_direct_sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A record without sound still has its full set of voices, so code that walks them needs no
// special case; only the DirectSound pointers are null. The volumes are in hundredths of a
// decibel, where -10000 is DirectSound's silence. A failed ASSERT leaves this helper but not the
// test that called it.
void expectNoSound(SoundDevice* record) {
    EXPECT_EQ(record->directSound, nullptr);
    EXPECT_EQ(record->primaryBuffer, nullptr);
    ASSERT_EQ(record->voiceCount, HOST_VOICE_COUNT);
    ASSERT_NE(record->voices, nullptr);
    EXPECT_EQ(record->masterVolume, 0);
    EXPECT_EQ(record->cutoffVolume, -10000);
    for (int i = 0; i < record->voiceCount; i++) {
        EXPECT_EQ(record->voices[i].sample, nullptr);
        EXPECT_EQ(record->voices[i].cutoff, -10000);
    }
}

TEST(HostAudio, UnopenedDeviceGivesARecordWithoutDirectSound) {
    HostAudio audio;
    EXPECT_FALSE(audio.opened());
    expectNoSound(audio.record());
}

TEST(HostAudio, ModulesGetTheHostsRecordOrTheRecordWithoutSound) {
    HostAudio audio;
    auto records = std::make_unique<ModuleRecords>();
    RecordLinks links;
    links.gameFolder = "/tmp";
    std::string error;
    ASSERT_TRUE(prepareModuleRecords(*records, links, error)) << error;
    // Without a linked sound record, the shared pointer leads into the same ModuleRecords object,
    // so that object has to stay where it is while the pointer is used.
    EXPECT_EQ(records->shared.sound, &records->sound);
    EXPECT_EQ(records->sound.directSound, nullptr);
    links.sound = audio.record();
    ASSERT_TRUE(prepareModuleRecords(*records, links, error)) << error;
    EXPECT_EQ(records->shared.sound, audio.record());
}

TEST(HostAudio, OpenDeviceHandsOutTheMixerAndClosingTakesItBack) {
    // SDL's dummy driver stands in for a sound card: it pulls blocks and throws them away.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    HostLog log;
    log.setMirrorToStderr(false);
    HostAudio audio;
    ASSERT_TRUE(audio.open(log)) << SDL_GetError();
    // The pointer is taken once and read again after close(): the record outlives the open device,
    // and closing resets it in place.
    SoundDevice* record = audio.record();
    ASSERT_NE(record->directSound, nullptr);
    ASSERT_NE(record->primaryBuffer, nullptr);
    EXPECT_EQ(record->primaryBuffer->SetVolume(-1000), DS_OK);

    WaveFormat format;
    format.formatTag = WAVE_FORMAT_PCM;
    format.channels = 1;
    format.samplesPerSec = 22050;
    format.bitsPerSample = 16;
    // One channel of 16 bits makes 2 bytes a frame, and 22050 frames a second make 44100 bytes.
    // The buffer of 4410 bytes below therefore holds a tenth of a second.
    format.blockAlign = 2;
    format.avgBytesPerSec = 44100;
    DSBufferDesc desc;
    desc.flags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN;
    desc.bufferBytes = 4410;
    desc.format = &format;
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(record->directSound->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    EXPECT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // The buffer is given back while the mixer that made it is still open.
    buffer->Release();

    audio.close();
    EXPECT_FALSE(audio.opened());
    expectNoSound(record);
    unsetenv("SDL_AUDIODRIVER");
}

TEST(HostAudio, FeedFillsTheDeviceBlockFromTheMixer) {
    // The mixer is reference counted and is let go through Release, not delete. The count of 0
    // expected at the end shows that no reference is left once the buffer is released.
    auto* mixer = new SoftwareDirectSound(HOST_AUDIO_RATE);
    WaveFormat format;
    format.formatTag = WAVE_FORMAT_PCM;
    format.channels = 2;
    // With the buffer at the mixer's own rate, each source frame gives one output frame, so the
    // expected samples are exact.
    format.samplesPerSec = HOST_AUDIO_RATE;
    format.bitsPerSample = 8;
    format.blockAlign = 2;
    format.avgBytesPerSec = 2 * HOST_AUDIO_RATE;
    DSBufferDesc desc;
    desc.flags = DSBCAPS_STATIC;
    desc.bufferBytes = 64;
    desc.format = &format;
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(mixer->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    void* part = nullptr;
    DWORD bytes = 0;
    ASSERT_EQ(buffer->Lock(0, 64, &part, &bytes, nullptr, nullptr, 0), DS_OK);
    for (DWORD i = 0; i < bytes; i += 2) {
        // 8-bit samples are unsigned with silence at 0x80. 0xC0 lies 64 above it, and 64 * 256
        // gives the 16384 expected in the 16-bit output.
        static_cast<uint8_t*>(part)[i] = 0xC0;     // left half way up
        static_cast<uint8_t*>(part)[i + 1] = 0x80; // right silent
    }
    buffer->Unlock(part, bytes, nullptr, 0);
    buffer->Play(0, 0, DSBPLAY_LOOPING);

    // The block starts at 777 so that a sample the feed leaves untouched cannot pass for silence.
    std::vector<int16_t> block(2 * 16, 777);
    // The length is given in bytes: 32 samples of 2 bytes are 64 bytes, or 16 stereo frames. The
    // source holds 32 frames, so the loop point is not reached.
    HostAudio::feed(mixer, reinterpret_cast<Uint8*>(block.data()), static_cast<int>(block.size() * 2));
    for (size_t i = 0; i < 16; i++) {
        EXPECT_EQ(block[2 * i], 16384);
        EXPECT_EQ(block[2 * i + 1], 0);
    }
    buffer->Release();
    EXPECT_EQ(mixer->Release(), 0u);
}

} // namespace
