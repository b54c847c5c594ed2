#include "engine/frame/module_frame.h"
#include "engine/random/random.h"
#include "game/view/sound/cd_playlist.h"
#include "game/view/sound/sound_system.h"
#include "platform/cdaudio/cdaudio.h"
#include "platform/cdaudio/cdaudio_testing.h"
#include "platform/win32/win32.h"
#include "tests/support/temp_folder.h"
#include "tools/audio/wave_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

const char MODULE_LOG_PREFIX[] = "CdPlaylistTest: ";

namespace {

DWORD g_now = 0;

// The effects generator's next draw of an index, worked out from the generator's definition.
int32_t nextDrawOf(uint32_t state) {
    return static_cast<int32_t>((state * RANDOM_MULTIPLIER + RANDOM_INCREMENT) >> 16 & 31u);
}

// A generator state whose next draw is the index.
uint32_t seedDrawing(int32_t index) {
    uint32_t seed = 0;
    while (nextDrawOf(seed) != index)
        seed++;
    return seed;
}

std::string playCommand(int32_t index) {
    return "play cdx from " + std::to_string(index + 2) + " to " + std::to_string(index + 3);
}

// A disc of one-second tracks 2 and 3 in a music folder, a clock under the test's hand and a CD
// player whose worker the test steps once a frame, with cycles that never wait.
class CdPlaylistTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cdaudioTestReset();
        g_now = 1000;
        win32SetClock([] { return g_now; });
        music_ = folder_.file("music");
        std::filesystem::create_directory(music_);
        for (const char* name : {"2.wav", "3.wav"})
            writeBytes(music_ + "/" + name, waveBytes(oneSecond(0x90)));
        cdaudioTestSetMusicFolder(music_);
        cd_.cycleMs = 0;
        CdPlaylist::useCdAudio(&cd_, CdAudio::Worker::STEPPED);
        soundState().musicVolume = 0.7f;
        localRandom = seedDrawing(5);
    }
    void TearDown() override {
        stopPlaylist();
        CdPlaylist::useCdAudio(nullptr, CdAudio::Worker::THREAD);
        cdaudioTestReset();
        win32SetClock(nullptr);
        soundState().musicVolume = 0.7f;
    }

    void startPlaylist() {
        CdPlaylist::start();
        ASSERT_TRUE(cd_.workerBegin());
    }
    void stopPlaylist() {
        if (!CdPlaylist::state().running)
            return;
        CdPlaylist::stop();
        EXPECT_FALSE(cd_.workerCycle()); // the posted quit
        cd_.workerEnd();
    }
    // One frame ms after the last: the playlist polls, then the worker runs what was posted. Gives
    // the play and stop commands the drive received in it.
    std::vector<std::string> frame(DWORD ms) {
        g_now += ms;
        CdPlaylist::poll();
        return cycle();
    }
    // One step of the worker; the play and stop commands it sent.
    std::vector<std::string> cycle() {
        size_t before = cdaudioTestCommands().size();
        cd_.workerCycle();
        std::vector<std::string> all = cdaudioTestCommands();
        std::vector<std::string> sent;
        for (size_t i = before; i < all.size(); i++) {
            if (all[i].rfind("play ", 0) == 0 || all[i].rfind("stop ", 0) == 0)
                sent.push_back(all[i]);
        }
        return sent;
    }
    // Frames of 100 ms until one sends a play command or the time runs out; the time it took.
    DWORD msUntilPlay(DWORD limit) {
        for (DWORD waited = 100; waited <= limit; waited += 100) {
            for (const std::string& command : frame(100)) {
                if (command.rfind("play ", 0) == 0)
                    return waited;
            }
        }
        return limit + 1;
    }
    // The CD line's volume, read straight from the mixer.
    static uint32_t lineVolume() {
        CdAudio probe;
        probe.openMixer();
        uint32_t volume = 0;
        EXPECT_EQ(probe.getVolume(&volume), 1);
        return volume;
    }
    static void setLineVolume(uint32_t volume) {
        CdAudio probe;
        probe.openMixer();
        ASSERT_EQ(probe.setVolume(volume), 1);
    }

    TempFolder folder_;
    std::string music_;
    CdAudio cd_;
};

TEST_F(CdPlaylistTest, FirstTrackIsChosenOneSecondAfterStart) {
    startPlaylist();
    EXPECT_EQ(CdPlaylist::state().current, CD_PLAYLIST_NONE);
    EXPECT_TRUE(frame(999).empty());
    // Ascending order starts from a drawn index (5) and steps to the first the disc has.
    EXPECT_EQ(frame(1), std::vector<std::string>{playCommand(0)});
    EXPECT_EQ(CdPlaylist::state().current, 0);
    EXPECT_EQ(cd_.mode(), CD_MODE_PLAYING);
}

TEST_F(CdPlaylistTest, TheDiscsTracksPlayBackToBack) {
    startPlaylist();
    EXPECT_EQ(CdPlaylist::state().mask, 0x3u); // tracks 2 and 3
    std::vector<std::pair<DWORD, std::string>> plays;
    for (DWORD t = 0; t < 8000; t += 100) {
        for (const std::string& command : frame(100))
            plays.emplace_back(g_now, command);
    }
    ASSERT_GE(plays.size(), 4u);
    for (size_t i = 0; i < plays.size(); i++) {
        EXPECT_EQ(plays[i].second, playCommand(static_cast<int32_t>(i % 2))) << i;
        // A one-second track and at most one poll period of silence after it.
        if (i > 0) {
            EXPECT_LE(plays[i].first - plays[i - 1].first, 2000u) << i;
        }
    }
}

TEST_F(CdPlaylistTest, AscendingOrderWrapsFromIndex31ToIndex0) {
    struct Case {
        const char* name;
        uint32_t mask;
        int32_t firstDraw;
        std::vector<int32_t> order;
    };
    const Case cases[] = {
        {"every index", CD_PLAYLIST_ALL, 30, {30, 31, 0, 1, 2}},
        {"first and last", (1u << 31) | 1u, 10, {31, 0, 31, 0}},
        {"sparse", (1u << 31) | (1u << 4) | (1u << 12), 13, {31, 4, 12, 31, 4}},
    };
    startPlaylist();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stopPlaylist(); // each case starts with no current track
        startPlaylist();
        CdPlaylist::setMask(c.mask);
        localRandom = seedDrawing(c.firstDraw);
        for (int32_t expected : c.order) {
            CdPlaylist::nextTrack();
            EXPECT_EQ(CdPlaylist::state().current, expected);
            EXPECT_EQ(cycle(), std::vector<std::string>{playCommand(expected)});
        }
    }
}

TEST_F(CdPlaylistTest, RandomOrderNeverPlaysATrackTwiceInARow) {
    const uint32_t masks[] = {CD_PLAYLIST_ALL, 0x3u, (1u << 3) | (1u << 17) | (1u << 30)};
    startPlaylist();
    CdPlaylist::setRandom(1);
    for (uint32_t mask : masks) {
        SCOPED_TRACE(mask);
        CdPlaylist::setMask(mask);
        std::set<int32_t> seen;
        int32_t previous = CdPlaylist::state().current;
        for (int i = 0; i < 500; i++) {
            CdPlaylist::nextTrack();
            int32_t t = CdPlaylist::state().current;
            ASSERT_TRUE(t >= 0 && t < 32 && (mask >> t & 1u) != 0) << t;
            ASSERT_NE(t, previous) << i;
            seen.insert(t);
            previous = t;
        }
        EXPECT_EQ(seen.size(), static_cast<size_t>(__builtin_popcount(mask)));
    }
}

TEST_F(CdPlaylistTest, ALoneTrackInRandomOrderRepeatsAfter128Draws) {
    startPlaylist();
    CdPlaylist::setRandom(1);
    CdPlaylist::setMask(1u << 9);
    CdPlaylist::nextTrack();
    EXPECT_EQ(CdPlaylist::state().current, 9);
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        uint32_t before = localRandom;
        CdPlaylist::nextTrack();
        EXPECT_EQ(CdPlaylist::state().current, 9);
        // The draws it made: the lone index is taken at its first draw from the 128th on.
        std::vector<int32_t> draws;
        for (uint32_t state = before; state != localRandom && draws.size() < 100000;)
            draws.push_back(static_cast<int32_t>(nextRandom(state) >> 16 & 31u));
        ASSERT_GE(draws.size(), 128u);
        EXPECT_EQ(draws.back(), 9);
        for (size_t i = 127; i + 1 < draws.size(); i++)
            EXPECT_NE(draws[i], 9) << i;
    }
}

TEST_F(CdPlaylistTest, MusicVolumeZeroStopsInTheSameFrameAndRaisingItStartsATrackWithinASecond) {
    startPlaylist();
    ASSERT_EQ(frame(1000), std::vector<std::string>{playCommand(0)});
    g_now += 300; // between two mode reads
    soundState().musicVolume = 0.0f;
    EXPECT_EQ(frame(1), std::vector<std::string>{"stop cdx"});
    EXPECT_EQ(CdPlaylist::state().current, CD_PLAYLIST_NONE);
    for (int i = 0; i < 30; i++)
        ASSERT_TRUE(frame(100).empty()) << i;

    soundState().musicVolume = 0.4f;
    EXPECT_LE(msUntilPlay(3000), 1000u);
    EXPECT_NE(CdPlaylist::state().current, CD_PLAYLIST_NONE);
    EXPECT_EQ(cd_.mode(), CD_MODE_PLAYING);
}

TEST_F(CdPlaylistTest, APausedDriveIsLeftPaused) {
    startPlaylist();
    ASSERT_EQ(frame(1000), std::vector<std::string>{playCommand(0)});
    ASSERT_EQ(mciSendStringA("pause cdx", nullptr, 0, nullptr), 0u);
    for (int i = 0; i < 50; i++)
        ASSERT_TRUE(frame(100).empty()) << i;
    EXPECT_EQ(cd_.mode(), CD_MODE_PAUSED);
    EXPECT_EQ(CdPlaylist::state().current, 0);
}

TEST_F(CdPlaylistTest, ADriveThatCannotBeAskedLeavesNoCurrentTrack) {
    startPlaylist();
    ASSERT_EQ(frame(1000), std::vector<std::string>{playCommand(0)});
    ASSERT_EQ(mciSendStringA("close cdx", nullptr, 0, nullptr), 0u); // the drive goes away
    for (int i = 0; i < 30; i++)
        ASSERT_TRUE(frame(100).empty()) << i;
    EXPECT_EQ(cd_.mode(), CD_MODE_QUERY_FAILED);
    EXPECT_EQ(CdPlaylist::state().current, CD_PLAYLIST_NONE);
}

TEST_F(CdPlaylistTest, AnEmptyMaskStopsTheMusic) {
    startPlaylist();
    ASSERT_EQ(frame(1000), std::vector<std::string>{playCommand(0)});
    CdPlaylist::setMask(0);
    CdPlaylist::nextTrack();
    EXPECT_EQ(cycle(), std::vector<std::string>{"stop cdx"});
    EXPECT_EQ(CdPlaylist::state().current, CD_PLAYLIST_NONE);
    for (int i = 0; i < 30; i++)
        ASSERT_TRUE(frame(100).empty()) << i;
}

TEST_F(CdPlaylistTest, TheLineFollowsTheMusicVolumeAndGetsItsOwnVolumeBackAtStop) {
    setLineVolume(12345);
    startPlaylist();
    EXPECT_EQ(lineVolume(), 45874u); // 0.7 of full, truncated
    struct Case {
        float music;
        uint32_t line;
    };
    const Case cases[] = {{0.25f, 16383}, {1.0f, 65535}, {0.0f, 0}, {1.5f, 65535}, {-0.5f, 0}};
    for (const Case& c : cases) {
        soundState().musicVolume = c.music;
        CdPlaylist::applyVolume();
        EXPECT_EQ(lineVolume(), c.line) << c.music;
    }
    CdPlaylist::stop();
    EXPECT_EQ(lineVolume(), 12345u);
    EXPECT_FALSE(cd_.workerCycle());
    cd_.workerEnd();
    EXPECT_EQ(lineVolume(), 12345u);
    // Outside a session the options page's volume leaves the line alone.
    soundState().musicVolume = 1.0f;
    CdPlaylist::applyVolume();
    EXPECT_EQ(lineVolume(), 12345u);
}

TEST_F(CdPlaylistTest, NothingPlaysBeforeAStart) {
    for (int i = 0; i < 30; i++)
        ASSERT_TRUE(frame(100).empty()) << i;
    EXPECT_EQ(CdPlaylist::state().current, CD_PLAYLIST_NONE);
}

TEST_F(CdPlaylistTest, TheMaskHoldsTheTracksTheDiscHas) {
    struct Case {
        const char* name;
        bool folder;
        std::vector<const char*> tracks;
        int32_t count;
        uint32_t mask;
    };
    const Case cases[] = {
        {"no disc", false, {}, -1, CD_PLAYLIST_ALL},
        {"no audio track", true, {}, 0, 0},
        {"two tracks", true, {"2.wav", "3.wav"}, 3, 0x3},
        {"a gap", true, {"2.wav", "05.wav"}, 5, 0xF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(music_);
        if (c.folder)
            std::filesystem::create_directory(music_);
        for (const char* name : c.tracks)
            writeBytes(music_ + "/" + name, waveBytes(oneSecond(0x90)));
        EXPECT_EQ(cd_.discTrackCount(), c.count);
        EXPECT_EQ(CdPlaylist::maskOfDisc(c.count), c.mask);
    }
    // The count's own device is closed again: the worker can still open the drive.
    EXPECT_EQ(mciSendStringA("open cdaudio alias cdx", nullptr, 0, nullptr), 0u);
}

TEST(CdPlaylistMask, CoversTheAudioTracksFromTrack2) {
    const std::pair<int32_t, uint32_t> cases[] = {
        {-1, CD_PLAYLIST_ALL}, {0, 0}, {1, 0}, {2, 0x1}, {3, 0x3}, {32, 0x7FFFFFFF}, {33, CD_PLAYLIST_ALL},
        {99, CD_PLAYLIST_ALL},
    };
    for (const auto& [count, mask] : cases)
        EXPECT_EQ(CdPlaylist::maskOfDisc(count), mask) << count;
}

} // namespace
