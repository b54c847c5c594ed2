/*
 * Exercises a software DirectSound mixer by rendering short blocks into memory and checking the
 * samples. The fixture owns one mixer; its helpers create buffers, fill them through Lock and
 * Unlock, and record them for release at the end. Tests then set volume, pan or frequency, call
 * Play and read the interleaved stereo output. Play positions carry over from one render to the
 * next, so the order of Play, Stop and render calls decides what a block contains.
 */
#include "platform/dsound/software_direct_sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t OUTPUT_RATE = 22050;

// Fills the derived fields to agree with the arguments: 16-bit stereo at 22050 gives a blockAlign
// of 4 and 88200 bytes per second. Tests of a bad format can then spoil a single field.
WaveFormat pcmFormat(uint16_t channels, uint16_t bits, uint32_t rate) {
    WaveFormat format;
    format.formatTag = WAVE_FORMAT_PCM;
    format.channels = channels;
    format.samplesPerSec = rate;
    format.bitsPerSample = bits;
    format.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    format.avgBytesPerSec = format.blockAlign * rate;
    return format;
}

// The amplitude a volume in hundredths of a decibel gives.
double gainOf(int32_t hundredths) {
    // Amplitude changes tenfold per 20 dB, which is 2000 hundredths: -2000 gives 0.1 and -600
    // about 0.501.
    return std::pow(10.0, hundredths / 2000.0);
}

// A mixer at OUTPUT_RATE with helpers to make filled buffers and render blocks into memory.
class SoftwareDirectSoundTest : public ::testing::Test {
  protected:
    void SetUp() override { sound_ = new SoftwareDirectSound(OUTPUT_RATE); }
    void TearDown() override {
        // Buffers go before the mixer, or its count could not reach zero below. A test that
        // releases a buffer itself must also take it out of buffers_, or it is released twice
        // here.
        for (IDirectSoundBuffer* buffer : buffers_)
            buffer->Release();
        EXPECT_EQ(sound_->Release(), 0u); // buffers hold the object until they go
    }

    // Creates a buffer as large as bytes and copies them in. If creation fails it returns null and
    // records nothing, so TearDown has no null pointer to release.
    IDirectSoundBuffer* makeBuffer(const WaveFormat& format, const std::vector<uint8_t>& bytes) {
        DSBufferDesc desc;
        desc.flags = DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
        desc.bufferBytes = static_cast<DWORD>(bytes.size());
        desc.format = &format;
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(sound_->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        if (buffer == nullptr)
            return nullptr;
        void* part1 = nullptr;
        DWORD bytes1 = 0;
        void* part2 = nullptr;
        DWORD bytes2 = 0;
        // A lock of the whole buffer from offset 0 never reaches the wrap, so it comes back as one
        // piece and a single copy fills it.
        EXPECT_EQ(buffer->Lock(0, desc.bufferBytes, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
        EXPECT_EQ(bytes1, desc.bufferBytes);
        EXPECT_EQ(bytes2, 0u);
        std::memcpy(part1, bytes.data(), bytes1);
        buffer->Unlock(part1, bytes1, part2, bytes2);
        buffers_.push_back(buffer);
        return buffer;
    }

    // A 16-bit mono buffer holding count copies of value.
    IDirectSoundBuffer* constantMono16(int16_t value, size_t count, uint32_t rate = OUTPUT_RATE) {
        std::vector<uint8_t> bytes;
        // Samples are stored low byte first: -5000 is 0xEC78 and goes in as 0x78, 0xEC.
        for (size_t i = 0; i < count; i++) {
            bytes.push_back(static_cast<uint8_t>(value));
            bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
        }
        return makeBuffer(pcmFormat(1, 16, rate), bytes);
    }

    // Returns two samples per frame, left at even indexes and right at odd ones. Playing buffers
    // move on by the frames rendered, so a second call continues where the first ended.
    std::vector<int16_t> render(uint32_t frames) {
        std::vector<int16_t> block(frames * 2, 12345); // render must overwrite what was there
        sound_->render(block.data(), frames);
        return block;
    }

    SoftwareDirectSound* sound_ = nullptr;
    // Holds the references TearDown must release. Tests that obtain a buffer without makeBuffer
    // add it themselves.
    std::vector<IDirectSoundBuffer*> buffers_;
};

TEST_F(SoftwareDirectSoundTest, NothingPlayingRendersSilence) {
    // The samples are loud but Play is never called, so a mixer that included stopped buffers
    // would show up at once.
    constantMono16(10000, 64);
    for (int16_t sample : render(32))
        EXPECT_EQ(sample, 0);
}

TEST_F(SoftwareDirectSoundTest, VolumeAndPanScaleEachSideAsHundredthsOfDecibels) {
    struct Case {
        int32_t volume;
        int32_t pan;
    };
    // For volume -600 and pan 2000 the right side is about 8019 and the left a tenth of that,
    // about 802.
    const Case cases[] = {{0, 0}, {-600, 2000}, {-1000, -3000}, {-2500, 10000}, {0, -10000}};
    for (const Case& c : cases) {
        IDirectSoundBuffer* buffer = constantMono16(16000, 256);
        ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(buffer->SetPan(c.pan), DS_OK);
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        std::vector<int16_t> block = render(64);
        // A pan to the right lowers the left side by as much, and the other way round.
        double left = c.pan >= 10000 ? 0.0 : 16000 * gainOf(c.volume) * (c.pan > 0 ? gainOf(-c.pan) : 1.0);
        // A full pan expects plain silence on the far side. The formula would give at most 0.16
        // from 16000, within the tolerance anyway.
        double right = c.pan <= -10000 ? 0.0 : 16000 * gainOf(c.volume) * (c.pan < 0 ? gainOf(c.pan) : 1.0);
        for (size_t i = 0; i < 64; i++) {
            EXPECT_NEAR(block[2 * i], left, 1.0) << "volume " << c.volume << " pan " << c.pan;
            EXPECT_NEAR(block[2 * i + 1], right, 1.0) << "volume " << c.volume << " pan " << c.pan;
        }
        // Only 64 of the 256 frames have been played, so without this the sound would mix into the
        // next case.
        buffer->Stop();
    }
}

TEST_F(SoftwareDirectSoundTest, PrimaryBufferVolumeIsTheMasterVolume) {
    DSBufferDesc desc;
    desc.flags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(sound_->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    buffers_.push_back(primary);
    ASSERT_EQ(primary->SetVolume(-1000), DS_OK);
    IDirectSoundBuffer* buffer = constantMono16(20000, 64);
    // The two volumes add up in decibels: -1000 here and -1000 on the primary make -2000, which
    // turns 20000 into 2000.
    buffer->SetVolume(-1000);
    buffer->Play(0, 0, 0);
    std::vector<int16_t> block = render(16);
    EXPECT_NEAR(block[0], 20000 * gainOf(-2000), 1.0);
    EXPECT_NEAR(block[1], 20000 * gainOf(-2000), 1.0);
}

TEST_F(SoftwareDirectSoundTest, EightBitStereoKeepsItsChannelsApart) {
    // Unsigned 8-bit: 0x80 is silence, 0xC0 half way up, 0x40 half way down.
    IDirectSoundBuffer* buffer =
        makeBuffer(pcmFormat(2, 8, OUTPUT_RATE), {0xC0, 0x40, 0xC0, 0x40, 0xC0, 0x40});
    // Looping is needed because the buffer has three frames and eight are rendered.
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    std::vector<int16_t> block = render(8);
    // An 8-bit sample is centred on 0x80 and scaled by 256: 0xC0 is 64 above, giving 16384, and
    // 0x40 gives -16384.
    for (size_t i = 0; i < 8; i++) {
        EXPECT_EQ(block[2 * i], 16384);
        EXPECT_EQ(block[2 * i + 1], -16384);
    }
}

TEST_F(SoftwareDirectSoundTest, SoundsAddUpAndClipAtTheSampleRange) {
    IDirectSoundBuffer* first = constantMono16(20000, 64);
    IDirectSoundBuffer* second = constantMono16(20000, 64);
    IDirectSoundBuffer* third = constantMono16(-5000, 64);
    first->Play(0, 0, 0);
    std::vector<int16_t> one = render(4);
    second->Play(0, 0, 0);
    std::vector<int16_t> clipped = render(4);
    // The sum must be clipped once, after all sounds are added. Clipping after the second sound
    // would give 32767 - 5000 = 27767 instead.
    third->Play(0, 0, 0);
    std::vector<int16_t> three = render(4);
    EXPECT_EQ(one[0], 20000);
    EXPECT_EQ(clipped[0], 32767);
    EXPECT_EQ(three[0], 32767); // 35000 is still above the range
    first->Stop();
    // With the first sound stopped, 20000 - 5000 is back in range, which shows that earlier
    // clipping left nothing behind.
    std::vector<int16_t> two = render(4);
    EXPECT_EQ(two[0], 15000);
}

TEST_F(SoftwareDirectSoundTest, SoundStopsAtItsEndAndLoopingSoundWraps) {
    IDirectSoundBuffer* once = constantMono16(8000, 10);
    once->Play(0, 0, 0);
    // Sixteen frames are asked of a ten-frame sound, so the end falls inside the block and the
    // rest must be silent.
    std::vector<int16_t> block = render(16);
    for (size_t i = 0; i < 16; i++)
        EXPECT_EQ(block[2 * i], i < 10 ? 8000 : 0) << "frame " << i;
    // Starts at a value that is not expected, so a GetStatus that wrote nothing would fail the
    // check.
    DWORD status = 99;
    ASSERT_EQ(once->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);

    IDirectSoundBuffer* loop = constantMono16(8000, 10);
    loop->Play(0, 0, DSBPLAY_LOOPING);
    // Thirty-five frames cross the end of the ten-frame loop three times. The first sound has
    // already stopped and adds nothing.
    block = render(35);
    for (size_t i = 0; i < 35; i++)
        EXPECT_EQ(block[2 * i], 8000) << "frame " << i;
    ASSERT_EQ(loop->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(SoftwareDirectSoundTest, FrequencySetsHowFastTheSamplesPass) {
    // A ramp at half the output rate: every source frame spans two output frames, the ones between
    // interpolated.
    std::vector<uint8_t> bytes;
    for (int16_t value : {0, 1000, 2000, 3000, 4000}) {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    IDirectSoundBuffer* buffer = makeBuffer(pcmFormat(1, 16, OUTPUT_RATE / 2), bytes);
    buffer->Play(0, 0, 0);
    std::vector<int16_t> block = render(10);
    // Frame 3 lies halfway between 1000 and 2000 and gives 1500. The tenth frame is left out
    // because it falls past the last source sample, where there is no next one to blend with.
    for (size_t i = 0; i < 9; i++)
        EXPECT_NEAR(block[2 * i], 500.0 * static_cast<double>(i), 1.0) << "frame " << i;
    EXPECT_EQ(block[18], 4000); // the last frame held, not blended with the start

    ASSERT_EQ(buffer->SetFrequency(OUTPUT_RATE), DS_OK);
    DWORD frequency = 0;
    buffer->GetFrequency(&frequency);
    EXPECT_EQ(frequency, OUTPUT_RATE);
    // This value restores the rate of the buffer's own format, 11025, and not the mixer's output
    // rate.
    ASSERT_EQ(buffer->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
    buffer->GetFrequency(&frequency);
    EXPECT_EQ(frequency, OUTPUT_RATE / 2);
    EXPECT_EQ(buffer->SetFrequency(DSBFREQUENCY_MAX + 1), DSERR_INVALIDPARAM);
}

TEST_F(SoftwareDirectSoundTest, DuplicatesShareSamplesAndPlayOnTheirOwn) {
    IDirectSoundBuffer* original = constantMono16(3000, 100);
    // Set before duplicating, so that the copy can be seen to take over the current volume.
    original->SetVolume(-1000);
    IDirectSoundBuffer* copy = nullptr;
    ASSERT_EQ(sound_->DuplicateSoundBuffer(original, &copy), DS_OK);
    buffers_.push_back(copy);
    int32_t volume = 0;
    copy->GetVolume(&volume);
    EXPECT_EQ(volume, -1000);
    // Changes the copy alone; if the volume were shared, the original would be affected as well.
    copy->SetVolume(0);
    copy->Play(0, 0, 0);
    std::vector<int16_t> block = render(4);
    EXPECT_EQ(block[0], 3000);
    DWORD status = 0;
    original->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    // The original may go first: the copy keeps the samples.
    original->Release();
    // The original was the first buffer recorded. Its entry goes because its reference has just
    // been given up.
    buffers_.erase(buffers_.begin());
    block = render(4);
    EXPECT_EQ(block[0], 3000);
}

TEST_F(SoftwareDirectSoundTest, RefusesWhatItCannotPlay) {
    struct Case {
        WaveFormat format;
        DWORD bytes;
        HRESULT expected;
    };
    WaveFormat wrongAlign = pcmFormat(2, 16, 22050);
    // A 16-bit stereo frame takes 4 bytes, so 2 contradicts the other fields.
    wrongAlign.blockAlign = 2;
    WaveFormat notPcm = pcmFormat(1, 16, 22050);
    notPcm.formatTag = 3;
    const Case cases[] = {
        {pcmFormat(3, 16, 22050), 64, DSERR_BADFORMAT},
        {pcmFormat(1, 24, 22050), 64, DSERR_BADFORMAT},
        {pcmFormat(1, 16, 50), 64, DSERR_BADFORMAT},
        {wrongAlign, 64, DSERR_BADFORMAT},
        {notPcm, 64, DSERR_BADFORMAT},
        {pcmFormat(1, 16, 22050), 2, DSERR_INVALIDPARAM},
        {pcmFormat(1, 16, 22050), DSBSIZE_MAX + 1, DSERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        DSBufferDesc desc;
        desc.flags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME;
        desc.bufferBytes = c.bytes;
        desc.format = &c.format;
        // Starts as a non-null dummy, so the check below proves that a refused call sets the
        // pointer to null.
        IDirectSoundBuffer* buffer = reinterpret_cast<IDirectSoundBuffer*>(1);
        EXPECT_EQ(sound_->CreateSoundBuffer(&desc, &buffer, nullptr), c.expected);
        EXPECT_EQ(buffer, nullptr);
    }
    IDirectSoundBuffer* buffer = constantMono16(1, 8);
    EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetPan(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Play(0, 0, 0x100), DSERR_INVALIDPARAM);
    void* part = nullptr;
    DWORD bytes = 0;
    // The buffer is 16 bytes long, so offset 16 is the first one out of range.
    EXPECT_EQ(buffer->Lock(16, 1, &part, &bytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
}

TEST_F(SoftwareDirectSoundTest, LockPastTheEndWrapsToTheStart) {
    IDirectSoundBuffer* buffer = constantMono16(0, 8); // 16 bytes
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    // Eight bytes from offset 12 of 16 split into 4 up to the end and 4 from the start.
    ASSERT_EQ(buffer->Lock(12, 8, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    EXPECT_EQ(bytes1, 4u);
    EXPECT_EQ(bytes2, 4u);
    // Both parts point into the same memory, the second at its start, so the first lies 12 bytes
    // further on.
    EXPECT_EQ(static_cast<uint8_t*>(part1) - static_cast<uint8_t*>(part2), 12);
    buffer->Unlock(part1, bytes1, part2, bytes2);
}

} // namespace
