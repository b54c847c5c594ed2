/*
 * Checks the CD music player against the platform layer's test device, which records the command
 * strings and plays wave files from a temporary folder as its tracks. Most tests start the player
 * STEPPED and take the worker's part themselves: workerBegin opens the device, then a post such as
 * play or stop takes effect at the next workerCycle. The others let start() run a real thread and
 * read the commands once shutdown or the destructor has ended it. The command log, the mixer and
 * the clock are shared by the whole process, so the fixture resets them around each test.
 */
#include "engine/cdaudio/cd_audio.h"
#include "engine/frame/module_frame.h"
#include "platform/cdaudio/cdaudio.h"
#include "platform/cdaudio/cdaudio_testing.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/audio/wave_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// The time in milliseconds that the platform clock reports; it moves only when a test changes it.
// At namespace scope the clock lambda can read it without capturing anything.
DWORD g_now = 0;

// A disc of three one-second tracks (2, 3 and 4) and a clock under the test's hand. The worker is
// driven step by step with cycles that never wait, unless a test starts it on its thread.
class CdAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cdaudioTestReset();
        g_now = 1000;
        win32SetClock([] { return g_now; });
        std::string music = folder_.file("music");
        std::filesystem::create_directory(music);
        for (const char* name : {"2.wav", "3.wav", "4.wav"})
            writeBytes(music + "/" + name, waveBytes(oneSecond(0x90)));
        cdaudioTestSetMusicFolder(music);
        cd_.cycleMs = 0;
    }
    // Runs before the members are destroyed, so cd_'s destructor comes after this reset. Taking
    // the clock away keeps later tests off a time that stands still.
    void TearDown() override {
        cdaudioTestReset();
        win32SetClock(nullptr);
    }

    // The command strings sent since the worker opened the device.
    std::vector<std::string> sentAfterOpen() {
        // Opening the device sends two commands, the open and the time format, and these are
        // dropped. EXPECT_GE records a failure but goes on, so the min keeps the start iterator
        // inside a shorter list.
        std::vector<std::string> all = cdaudioTestCommands();
        EXPECT_GE(all.size(), 2u);
        return std::vector<std::string>(all.begin() + std::min<size_t>(2, all.size()), all.end());
    }
    // The CD line's volume, read straight from the mixer.
    static DWORD lineVolume() {
        // A second player with only its mixer open does the reading, so the value cannot be one
        // that cd_ merely remembers.
        CdAudio probe;
        probe.openMixer();
        uint32_t volume = 0;
        EXPECT_EQ(probe.getVolume(&volume), 1);
        return volume;
    }

    // Declared before cd_ and therefore destroyed after it: the wave files outlast the player.
    TempFolder folder_;
    CdAudio cd_;
};

TEST_F(CdAudioTest, PlayAsksForTheTrackTwoFurtherOnToTheNextOne) {
    cd_.start(CdAudio::Worker::STEPPED);
    ASSERT_TRUE(cd_.workerBegin());
    EXPECT_EQ(cdaudioTestCommands(), (std::vector<std::string>{"open cdaudio shareable alias cdx wait",
                                                               "set cdx time format tmsf wait"}));
    struct Case {
        uint32_t track;
        const char* command;
        int32_t result;
    };
    // The numbers are (track + 2) and (track + 3) modulo 256: track 253 gives 255 and 256 % 256 =
    // 0.
    const Case cases[] = {
        {0, "play cdx from 2 to 3", 1},
        {1, "play cdx from 3 to 4", 1},
        {7, "play cdx from 9 to 10", 0}, // no such track on the disc
        {253, "play cdx from 255 to 0", 0},
        {254, "play cdx from 0 to 1", 0}, // each number is taken modulo 256
    };
    for (const Case& c : cases) {
        // Each case begins with an empty command log. The worker opened its device before this
        // reset, so the test opens the alias itself, and that open becomes entry 0 of the log.
        cdaudioTestReset();
        cdaudioTestSetMusicFolder(folder_.file("music"));
        ASSERT_EQ(mciSendStringA("open cdaudio alias cdx", nullptr, 0, nullptr), 0u);
        // play only posts the request and returns 1 even for a track the disc lacks; the outcome
        // shows in lastResult after the cycle.
        EXPECT_EQ(cd_.play(c.track), 1);
        EXPECT_TRUE(cd_.workerCycle());
        std::vector<std::string> sent = cdaudioTestCommands();
        ASSERT_EQ(sent.size(), 2u) << c.command; // the open above and the play
        EXPECT_EQ(sent[1], c.command);
        EXPECT_EQ(cd_.lastResult(), c.result) << c.command;
    }
}

TEST_F(CdAudioTest, PlayThenStopBeforeTheWorkerWakesRunsOnlyTheStop) {
    cd_.start(CdAudio::Worker::STEPPED);
    ASSERT_TRUE(cd_.workerBegin());
    // No cycle runs between the two posts, so the stop takes the place of the play, which never
    // reaches the device.
    cd_.play(0);
    cd_.stop();
    EXPECT_TRUE(cd_.workerCycle());
    EXPECT_EQ(sentAfterOpen(), (std::vector<std::string>{"stop cdx"}));
    // The event was used up: the next cycle runs nothing.
    EXPECT_TRUE(cd_.workerCycle());
    EXPECT_EQ(sentAfterOpen().size(), 1u);
}

TEST_F(CdAudioTest, CommandsPostedOneAfterAnotherAllRun) {
    cd_.start(CdAudio::Worker::STEPPED);
    ASSERT_TRUE(cd_.workerBegin());
    cd_.play(1);
    EXPECT_TRUE(cd_.workerCycle());
    cd_.stop();
    EXPECT_TRUE(cd_.workerCycle());
    // The cycle after a shutdown returns false, the sign to leave the worker loop. By the end of
    // workerEnd a second stop and the close have been sent.
    cd_.shutdown();
    EXPECT_FALSE(cd_.workerCycle());
    cd_.workerEnd();
    EXPECT_EQ(sentAfterOpen(),
              (std::vector<std::string>{"play cdx from 3 to 4", "stop cdx", "stop cdx", "close cdx"}));
}

TEST_F(CdAudioTest, ModeIsPolledOnlyWhilePollingIsOn) {
    cd_.start(CdAudio::Worker::STEPPED);
    // Polling starts switched off; only setPollOff(0) below makes a cycle send the status query.
    EXPECT_EQ(cd_.pollOff(), 1);
    ASSERT_TRUE(cd_.workerBegin());
    EXPECT_EQ(cd_.mode(), CD_MODE_STOPPED);
    cd_.play(0);
    // The first cycle runs the play; the second has no command waiting and would be the one to
    // show an unwanted poll.
    cd_.workerCycle();
    cd_.workerCycle();
    EXPECT_EQ(cd_.mode(), CD_MODE_STOPPED); // playing, but nobody asked
    std::vector<std::string> sent = cdaudioTestCommands();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "status cdx mode"), 0);

    cd_.setPollOff(0);
    cd_.workerCycle();
    EXPECT_EQ(cd_.mode(), CD_MODE_PLAYING);
    // The tracks last one second, so 1000 ms on the test's clock takes the device past the end
    // without waiting.
    g_now += 1000; // the track ended
    cd_.workerCycle();
    EXPECT_EQ(cd_.mode(), CD_MODE_STOPPED);
    // The device went away behind the worker's back: the query fails.
    mciSendStringA("close cdx", nullptr, 0, nullptr);
    cd_.workerCycle();
    EXPECT_EQ(cd_.mode(), CD_MODE_QUERY_FAILED);
}

TEST_F(CdAudioTest, NoDiscEndsTheWorkerAtOnceAndLeavesTheModeAlone) {
    // A folder that does not exist acts as an empty drive: the open fails, and the time format
    // command is not sent after it.
    cdaudioTestSetMusicFolder(folder_.file("nothing here"));
    cd_.start(CdAudio::Worker::STEPPED);
    EXPECT_FALSE(cd_.workerBegin());
    EXPECT_EQ(cd_.mode(), 0);
    EXPECT_EQ(cdaudioTestCommands(), (std::vector<std::string>{"open cdaudio shareable alias cdx wait"}));
}

TEST_F(CdAudioTest, VolumeAfterShutdownIsTheVolumeBeforeStart) {
    CdAudio setter;
    setter.openMixer();
    // This is the volume found at start, which the shutdown has to bring back after cd_ changes it
    // to 5000.
    ASSERT_EQ(setter.setVolume(30000), 1);
    cd_.cycleMs = CD_CYCLE_MS; // the posts wake the worker: nothing waits for the cycle to pass
    cd_.start();               // on its own thread
    uint32_t before = 0;
    ASSERT_EQ(cd_.getVolume(&before), 1);
    EXPECT_EQ(before, 30000u);
    ASSERT_EQ(cd_.setVolume(5000), 1);
    EXPECT_EQ(lineVolume(), 5000u);
    cd_.play(0);
    EXPECT_EQ(cd_.shutdown(), 1);
    EXPECT_EQ(lineVolume(), 30000u);
    std::vector<std::string> sent = cdaudioTestCommands();
    // The thread may or may not reach the play before the shutdown, so only four commands are
    // sure: open, time format, stop and close. The checks therefore look at the two ends of the
    // list.
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent.front(), "open cdaudio shareable alias cdx wait");
    EXPECT_EQ(sent.back(), "close cdx");
    EXPECT_EQ(sent[sent.size() - 2], "stop cdx");
}

TEST_F(CdAudioTest, MusicStartsAgainAfterAShutdown) {
    cd_.cycleMs = CD_CYCLE_MS;
    for (int round = 0; round < 2; round++) {
        // The second round needs a log of its own, or the first round's open would satisfy the
        // check on sent.front().
        cdaudioTestReset();
        cdaudioTestSetMusicFolder(folder_.file("music"));
        cd_.start();
        cd_.shutdown();
        std::vector<std::string> sent = cdaudioTestCommands();
        ASSERT_GE(sent.size(), 4u) << "round " << round;
        EXPECT_EQ(sent.front(), "open cdaudio shareable alias cdx wait") << "round " << round;
        EXPECT_EQ(sent.back(), "close cdx") << "round " << round;
    }
}

TEST_F(CdAudioTest, WithoutTheCdLineTheVolumeCallsFailAndMusicStillPlays) {
    cdaudioTestSetMixerLine(false);
    cd_.start(CdAudio::Worker::STEPPED);
    // An arbitrary mark: a failed getVolume must leave the caller's variable as it was.
    uint32_t volume = 77;
    EXPECT_EQ(cd_.getVolume(&volume), 0);
    EXPECT_EQ(volume, 77u);
    EXPECT_EQ(cd_.setVolume(100), 0);
    ASSERT_TRUE(cd_.workerBegin());
    cd_.play(0);
    cd_.workerCycle();
    EXPECT_EQ(cd_.lastResult(), 1);
}

TEST_F(CdAudioTest, RefusedTrackSaysWhyInTheModulesLog) {
    WaveSpec floatTrack = oneSecond(0x90);
    floatTrack.formatTag = 3;
    // play(1) asks for disc track 3, so 3.wav is the file to spoil; 2.wav stays good for the
    // play(0) further down.
    std::string path = folder_.file("music") + "/3.wav";
    writeBytes(path, waveBytes(floatTrack));
    MemoryLog log;
    cd_.start(CdAudio::Worker::STEPPED);
    ASSERT_TRUE(cd_.workerBegin());
    cd_.play(1);
    EXPECT_TRUE(cd_.workerCycle());
    EXPECT_EQ(cd_.lastResult(), 0);
    EXPECT_EQ(log.linesStartingWith("CD track refused: "),
              (std::vector<std::string>{"CD track refused: " + path + ": format tag 0x0003 is not PCM\n"}));
    // A good track is heard without a word.
    log.clear();
    cd_.play(0);
    EXPECT_TRUE(cd_.workerCycle());
    EXPECT_EQ(cd_.lastResult(), 1);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(CdAudioTest, PlayerDestroyedWhileItsWorkerRunsJoinsIt) {
    {
        CdAudio player;
        // The worker is a real thread using the player's members, so the destructor must wait for
        // it. The close as last command shows that the worker came to its end before the list was
        // read.
        player.start();
        player.play(0);
    } // no shutdown: the destructor ends the worker
    std::vector<std::string> sent = cdaudioTestCommands();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), "close cdx");
}

} // namespace
