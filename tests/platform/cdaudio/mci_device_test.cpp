/*
 * Drives the CD audio device through MCI command strings and mixer calls, and checks its error
 * codes, replies, log lines and rendered samples. The fixture supplies an empty music folder, and
 * the tests write WAV files into it whose numeric names make them tracks. Commands pass through
 * send(), which keeps the last reply for inspection. Playback is followed in one of two ways:
 * without an output the track's end comes from the test's clock, and with a SoftwareDirectSound it
 * comes from rendering blocks. A disc has to be opened under the alias cdx before play, status or
 * stop can reach it.
 */
#include "platform/cdaudio/cdaudio.h"
#include "platform/cdaudio/cdaudio_testing.h"
#include "platform/dsound/software_direct_sound.h"
#include "tests/support/temp_folder.h"
#include "tools/audio/wave_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

// Milliseconds. It sits at namespace scope because the clock hook is a lambda without captures and
// could not reach a fixture member.
DWORD g_now = 0;

// A disc in a temporary music folder, the clock under the test's hand, no audio output.
class MciDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Device, output and clock are set through free functions and outlive a single test, so
        // both SetUp and TearDown put them back.
        cdaudioTestReset();
        mciSetAudioOutput(nullptr);
        g_now = 5000;
        win32SetClock([] { return g_now; });
        music_ = folder_.file("music");
        std::filesystem::create_directory(music_);
        cdaudioTestSetMusicFolder(music_);
    }
    void TearDown() override {
        cdaudioTestReset();
        mciSetAudioOutput(nullptr);
        win32SetClock(nullptr);
    }

    MCIERROR send(const std::string& command) {
        // Spoils the previous reply so that it cannot pass for this command's answer: a leftover
        // "stopped" would read "xtopped".
        reply_[0] = 'x';
        return mciSendStringA(command.c_str(), reply_, sizeof(reply_), nullptr);
    }
    std::string mode() {
        // EXPECT, since an ASSERT cannot be used in a function that returns a value. The result is
        // a copy, so later commands do not change it.
        EXPECT_EQ(send("status cdx mode"), 0u);
        return reply_;
    }
    void openDisc() {
        ASSERT_EQ(send("open cdaudio shareable alias cdx wait"), 0u);
        // With tmsf, positions read track:minute:second:frame, so the "2" in a play command means
        // track 2. A failed ASSERT here leaves only this helper, and the calling test goes on.
        ASSERT_EQ(send("set cdx time format tmsf wait"), 0u);
    }

    TempFolder folder_;
    std::string music_;
    char reply_[256] = {};
};

TEST_F(MciDeviceTest, NoMusicFolderMeansNoDisc) {
    // Works because the folder is still empty; remove() does not delete a directory that has
    // entries. The refused open must also leave no alias behind, which the status command then
    // shows.
    std::filesystem::remove(music_);
    EXPECT_EQ(send("open cdaudio shareable alias cdx wait"), MCIERR_DEVICE_NOT_READY);
    EXPECT_EQ(send("status cdx mode"), MCIERR_INVALID_DEVICE_NAME);
}

TEST_F(MciDeviceTest, CommandsReachOnlyTheOpenAlias) {
    EXPECT_EQ(send("status cdx mode"), MCIERR_INVALID_DEVICE_NAME);
    openDisc();
    EXPECT_EQ(mode(), "stopped");
    EXPECT_EQ(send("open cdaudio alias cdx"), MCIERR_DEVICE_OPEN);
    EXPECT_EQ(send("stop other"), MCIERR_INVALID_DEVICE_NAME);
    // The alias is known here, so the error moves from the device name to the command itself. An
    // unsupported time format and an empty string get the same answer.
    EXPECT_EQ(send("eject cdx"), MCIERR_UNRECOGNIZED_COMMAND);
    EXPECT_EQ(send("set cdx time format frames"), MCIERR_UNRECOGNIZED_COMMAND);
    EXPECT_EQ(send(""), MCIERR_UNRECOGNIZED_COMMAND);
    EXPECT_EQ(send("close cdx wait"), 0u);
    EXPECT_EQ(send("stop cdx"), MCIERR_INVALID_DEVICE_NAME);
}

TEST_F(MciDeviceTest, TrackIsTheFileNamedByItsNumber) {
    // A leading zero and an upper-case extension both still name a track, as the plays from 2 and
    // 3 below show.
    writeBytes(music_ + "/02.wav", waveBytes(oneSecond(0x90)));
    writeBytes(music_ + "/3.WAV", waveBytes(oneSecond(0x90)));
    writeBytes(music_ + "/track4.wav", waveBytes(oneSecond(0x90)));
    writeBytes(music_ + "/5.wav", {'n', 'o', 't'});
    openDisc();
    EXPECT_EQ(send("status cdx number of tracks"), 0u);
    // The reply matches the highest number among the files. The gaps at 1 and 4 do not lower it,
    // and the unreadable track 5 still counts.
    EXPECT_STREQ(reply_, "5");
    struct Case {
        const char* command;
        MCIERROR result;
    };
    // A track without a file is out of range, while a file that exists but cannot be parsed is a
    // read error. The start at 3:00:10:00 lies ten seconds into a one-second track and is still
    // accepted.
    const Case cases[] = {
        {"play cdx from 2 to 3", 0},
        {"play cdx from 3", 0},
        {"play cdx from 3:00:10:00 to 4", 0},
        {"play cdx from 4 to 5", MCIERR_OUTOFRANGE}, // "track4.wav" is not named by a number
        {"play cdx from 5 to 6", MCIERR_FILE_READ},
        {"play cdx from 1 to 2", MCIERR_OUTOFRANGE},
        {"play cdx from x to 2", MCIERR_BAD_INTEGER},
    };
    // The plays follow each other without a stop, so a play is also accepted while an earlier one
    // is still running.
    for (const Case& c : cases)
        EXPECT_EQ(send(c.command), c.result) << c.command;
}

// With no output the clock alone decides the end. Play starts at 5000 and the pause at 5400 leaves
// 400 ms played. The resume comes at 15400, so 599 ms later 999 ms have been played and the track
// still runs; one more millisecond makes 1000 and stops it.
TEST_F(MciDeviceTest, SilentTrackPlaysForItsLengthOnTheClock) {
    writeBytes(music_ + "/2.wav", waveBytes(oneSecond(0x90)));
    openDisc();
    ASSERT_EQ(send("play cdx from 2 to 3"), 0u);
    EXPECT_EQ(mode(), "playing");
    g_now += 400;
    ASSERT_EQ(send("pause cdx"), 0u);
    EXPECT_EQ(mode(), "paused");
    g_now += 10000; // a pause does not count
    ASSERT_EQ(send("resume cdx"), 0u);
    g_now += 599;
    EXPECT_EQ(mode(), "playing");
    g_now += 1;
    EXPECT_EQ(mode(), "stopped");
    ASSERT_EQ(send("play cdx from 2 to 3"), 0u);
    // The clock has not moved since the play, so only the stop command can account for the mode
    // that follows.
    ASSERT_EQ(send("stop cdx"), 0u);
    EXPECT_EQ(mode(), "stopped");
}

TEST_F(MciDeviceTest, TrackIsHeardOnTheOutputAtTheLinesVolume) {
    // 16-bit stereo: left 8000, right -8000, for 100 frames.
    WaveSpec wave;
    wave.channels = 2;
    wave.bits = 16;
    for (int i = 0; i < 100; i++) {
        appendU16(wave.samples, 8000);
        appendU16(wave.samples, static_cast<uint16_t>(-8000));
    }
    writeBytes(music_ + "/2.wav", waveBytes(wave));
    // Reference counted: the test owns one reference and gives it up with Release() at the end,
    // not with delete.
    auto* output = new SoftwareDirectSound(22050);
    mciSetAudioOutput(output);
    openDisc();

    DWORD half[2] = {32768, 32768};
    MixerControlDetails details;
    details.controlId = 1;
    details.channels = 2;
    details.values = half;
    MixerLine line;
    line.componentType = MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;
    // The control id is found in two steps: the component type gives the line id, and the line id
    // with the control type gives the control id. Only then can the volume be set.
    ASSERT_EQ(mixerGetLineInfoA(0, &line), MMSYSERR_NOERROR);
    MixerControl control;
    control.lineId = line.lineId;
    control.controlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    ASSERT_EQ(mixerGetLineControlsA(0, &control), MMSYSERR_NOERROR);
    details.controlId = control.controlId;
    ASSERT_EQ(mixerSetControlDetails(0, &details), MMSYSERR_NOERROR);

    ASSERT_EQ(send("play cdx from 2 to 3"), 0u);
    // Stereo frames are interleaved, so frame n has its left sample at 2 * n. Rendering 120 frames
    // of a 100-frame track leaves frame 110 past the end, where silence is expected.
    std::vector<int16_t> block(2 * 120);
    output->render(block.data(), 120);
    // The expected volume goes through whole hundredths of a decibel. 32768 / 65535 gives about
    // -602.05, cut to -602, and 10^(-602 / 2000) is about 0.50003, so 8000 becomes about 4000.3.
    // The tolerance of 1 covers the rounding to 16 bits.
    double gain = std::pow(10.0, static_cast<int32_t>(20.0 * std::log10(32768.0 / 65535.0) * 100.0) / 2000.0);
    EXPECT_NEAR(block[0], 8000 * gain, 1.0);
    EXPECT_NEAR(block[1], -8000 * gain, 1.0);
    EXPECT_EQ(block[2 * 110], 0);
    EXPECT_EQ(mode(), "stopped"); // the output played it to its end

    ASSERT_EQ(send("close cdx"), 0u);
    mciSetAudioOutput(nullptr);
    EXPECT_EQ(output->Release(), 0u); // the track's buffer went with the close
}

// The file bytes of a one-second 8-bit mono track changed by edit.
template <typename Edit> std::vector<uint8_t> trackWith(Edit edit) {
    // Starts from a valid track, so the edit is the only thing that can get the file refused.
    WaveSpec wave = oneSecond(0x80);
    edit(wave);
    return waveBytes(wave);
}

TEST_F(MciDeviceTest, RefusedTrackFileSaysWhyInTheLog) {
    std::vector<uint8_t> truncated = waveBytes(oneSecond(0x80));
    // The RIFF header takes 12 bytes and the chunk header 8, so a 16-byte format runs from offset
    // 20 to 36. Cutting at 30 ends the file inside it.
    truncated.resize(30);
    std::vector<uint8_t> shortFormat = waveBytes(oneSecond(0x80));
    shortFormat[16] = 14; // the format chunk's size
    std::vector<uint8_t> hugeFormat = waveBytes(oneSecond(0x80));
    // Offset 18 is the third byte of the little-endian chunk size, so the size becomes 0x7F0000
    // plus its old value, over eight million bytes.
    hugeFormat[18] = 0x7F;
    std::vector<uint8_t> shortExtensible = trackWith([](WaveSpec& w) { w.extensible = true; });
    // Offset 36 follows the 16 basic format bytes that begin at 20. The chunk itself keeps its 40
    // bytes, which is why the expected reason names that size.
    shortExtensible[36] = 21; // cbSize below the extensible part's 22 bytes
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Each reason is compared as the start of the logged text, so a row may stop early, as the
    // sample rate one does before the limits.
    const Case cases[] = {
        {"three channels", trackWith([](WaveSpec& w) { w.channels = 3; }), "3 channels, not mono or stereo"},
        {"float samples", trackWith([](WaveSpec& w) { w.formatTag = 3; }), "format tag 0x0003 is not PCM"},
        {"24-bit samples", trackWith([](WaveSpec& w) { w.bits = 24; }), "24 bits per sample, not 8 or 16"},
        {"rate too low", trackWith([](WaveSpec& w) { w.rate = 50; }), "50 samples per second, outside"},
        {"samples first", trackWith([](WaveSpec& w) { w.dataFirst = true; }), "samples before the format"},
        {"no samples", waveBytes(WaveSpec{}), "no samples"},
        {"cut in the format", truncated, "format chunk runs past the end of the file"},
        {"format too short", shortFormat, "format chunk of 14 bytes is too short"},
        {"format past the end", hugeFormat, "format chunk runs past the end of the file"},
        {"RIFF alone", {'R', 'I', 'F', 'F'}, "not a WAV file"},
        {"extensible float", trackWith([](WaveSpec& w) {
             w.extensible = true;
             w.formatTag = 3;
         }),
         "extensible format whose sub-format is not PCM"},
        {"extensible too short", shortExtensible, "extensible format chunk of 40 bytes is too short"},
        {"more valid bits than bits", trackWith([](WaveSpec& w) {
             w.extensible = true;
             w.validBits = 9;
         }),
         "9 valid bits in 8-bit samples"},
        {"extensible three channels", trackWith([](WaveSpec& w) {
             w.extensible = true;
             w.channels = 3;
         }),
         "3 channels, not mono or stereo"},
    };
    openDisc();
    // Static because the log hook is a lambda without captures.
    static std::vector<std::string> s_log;
    mciSetLogOutput([](const char* line) { s_log.emplace_back(line); });
    for (const Case& c : cases) {
        s_log.clear();
        // The same file is rewritten while the disc stays open, so each play has to read it
        // afresh.
        writeBytes(music_ + "/2.wav", c.bytes);
        EXPECT_EQ(send("play cdx from 2 to 3"), MCIERR_FILE_READ) << c.name;
        // Must be an ASSERT: the next check indexes s_log[0], which does not exist when nothing
        // was logged.
        ASSERT_EQ(s_log.size(), 1u) << c.name;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(s_log[0].rfind("CD track refused: " + music_ + "/2.wav: " + c.reason, 0), 0u)
            << c.name << ": " << s_log[0];
    }
    // A track that is not on the disc is no refused file: nothing to explain.
    s_log.clear();
    EXPECT_EQ(send("play cdx from 7 to 8"), MCIERR_OUTOFRANGE);
    EXPECT_TRUE(s_log.empty());
}

TEST_F(MciDeviceTest, ExtraChunksAreSkippedAndACutDataChunkKeepsWhatIsThere) {
    // Extra chunks are skipped, padding included; a data chunk cut short keeps what is there.
    WaveSpec extra = oneSecond(0x80);
    extra.extraChunk = true;
    openDisc();
    writeBytes(music_ + "/2.wav", waveBytes(extra));
    EXPECT_EQ(send("play cdx from 2 to 3"), 0u);
    std::vector<uint8_t> cut = waveBytes(oneSecond(0x80));
    // Drops 11025 of the 22050 sample bytes while the chunk header still claims them all. What is
    // left lasts 500 ms, hence the steps of 499 and 1 below.
    cut.resize(cut.size() - 11025);
    writeBytes(music_ + "/2.wav", cut);
    ASSERT_EQ(send("play cdx from 2 to 3"), 0u);
    g_now += 499;
    EXPECT_EQ(mode(), "playing");
    g_now += 1;
    EXPECT_EQ(mode(), "stopped");
}

TEST_F(MciDeviceTest, ExtensibleHeaderWithPcmSubFormatPlaysAsPlainPcm) {
    // 16-bit stereo with the extensible header: left 8000, right -8000.
    WaveSpec wave;
    wave.channels = 2;
    wave.bits = 16;
    wave.extensible = true;
    for (int i = 0; i < 100; i++) {
        appendU16(wave.samples, 8000);
        appendU16(wave.samples, static_cast<uint16_t>(-8000));
    }
    writeBytes(music_ + "/2.wav", waveBytes(wave));
    WaveSpec twelveBits = oneSecond(0x80);
    twelveBits.bits = 16;
    twelveBits.extensible = true;
    twelveBits.validBits = 12; // the low bits of each sample are zero: still 16-bit PCM
    // One second of 16-bit mono takes 2 * 22050 bytes. resize keeps the 22050 bytes of 0x80 and
    // adds zeros, so the early samples are 0x8080, whose low four bits are zero as 12 valid bits
    // require.
    twelveBits.samples.resize(2 * 22050, 0);
    writeBytes(music_ + "/3.wav", waveBytes(twelveBits));
    auto* output = new SoftwareDirectSound(22050);
    mciSetAudioOutput(output);
    static std::vector<std::string> s_log;
    s_log.clear();
    mciSetLogOutput([](const char* line) { s_log.emplace_back(line); });
    openDisc();

    ASSERT_EQ(send("play cdx from 2 to 3"), 0u);
    std::vector<int16_t> block(2 * 120);
    output->render(block.data(), 120);
    // No mixer volume is set in this test, so the samples are expected back unscaled.
    EXPECT_EQ(block[0], 8000);
    EXPECT_EQ(block[1], -8000);
    // The right sample of frame 99, the last one in the track.
    EXPECT_EQ(block[2 * 99 + 1], -8000);
    EXPECT_EQ(block[2 * 110], 0);
    ASSERT_EQ(send("play cdx from 3 to 4"), 0u);
    EXPECT_EQ(mode(), "playing");
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(s_log.empty()) << s_log.front();

    ASSERT_EQ(send("close cdx"), 0u);
    mciSetAudioOutput(nullptr);
    EXPECT_EQ(output->Release(), 0u);
}

TEST_F(MciDeviceTest, MixerOffersTheCdLineVolume) {
    MixerCaps caps;
    EXPECT_EQ(mixerGetDevCapsA(0, &caps), MMSYSERR_NOERROR);
    EXPECT_EQ(mixerGetDevCapsA(1, &caps), MMSYSERR_BADDEVICEID);
    MixerLine line;
    line.componentType = 0x1004; // not the CD line
    EXPECT_EQ(mixerGetLineInfoA(0, &line), MIXERR_INVALLINE);
    line.componentType = MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;
    ASSERT_EQ(mixerGetLineInfoA(0, &line), MMSYSERR_NOERROR);
    EXPECT_EQ(line.channels, 2u);
    MixerControl control;
    control.lineId = line.lineId;
    control.controlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    ASSERT_EQ(mixerGetLineControlsA(0, &control), MMSYSERR_NOERROR);
    EXPECT_EQ(control.maximum, MIXER_VOLUME_MAX);

    // The second value lies above MIXER_VOLUME_MAX, the first within range, so clamping must work
    // per channel.
    DWORD values[2] = {1000, 70000};
    MixerControlDetails details;
    details.controlId = control.controlId;
    details.channels = 2;
    details.values = values;
    ASSERT_EQ(mixerSetControlDetails(0, &details), MMSYSERR_NOERROR);
    // A separate zeroed array, so the values checked below can only come from the mixer and not
    // from what was passed in.
    DWORD read[2] = {};
    details.values = read;
    ASSERT_EQ(mixerGetControlDetailsA(0, &details), MMSYSERR_NOERROR);
    EXPECT_EQ(read[0], 1000u);
    EXPECT_EQ(read[1], MIXER_VOLUME_MAX); // clamped
    details.channels = 3;
    EXPECT_EQ(mixerGetControlDetailsA(0, &details), MMSYSERR_INVALPARAM);

    // The same request succeeded above; with the line switched off it must fail like an unknown
    // component type.
    cdaudioTestSetMixerLine(false);
    EXPECT_EQ(mixerGetLineInfoA(0, &line), MIXERR_INVALLINE);
}

} // namespace
