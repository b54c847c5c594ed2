// The music: a raw 16-bit stereo file found by its bare name through the data search path, looped;
// resume starts it only when asked and when it is not already playing; pause stops every voice when
// asked; a new music stops the old; speech stops the music and stopSpeech brings it back, but only
// when there was speech.
#include "engine/file/file.h"
#include "tests/menu/sound/menu_sound_fixture.h"
#include "tools/menu_sound/apm_writer.h"

namespace {

// Loads, starts, pauses and replaces music on a mixer whose output is rendered and inspected. Each
// music file holds one constant level, so a single sample tells which file is heard and whether it
// is heard twice. Loading only prepares the music; resume(true) is what starts it. busyVoices()
// counts what is playing, which separates the music from speech running beside it.
class MenuMusicTest : public MenuSoundTest {
  protected:
    MenuMusicTest() {
        // 100 frames at 3000, against -2000 for the other file.
        writeFile("data/backwav", stereoAt(3000, 100));
        writeFile("data/winwav", stereoAt(-2000, 100));
        (void)mountSearchPath("data\\");
        sound_.init(&device_);
    }
};

TEST_F(MenuMusicTest, MusicFoundByItsBareNameLoopsWhenStarted) {
    sound_.loadMusic("backwav");
    ASSERT_TRUE(sound_.hasMusic());
    EXPECT_EQ(busyVoices(), 0) << "loading does not start it";
    sound_.resume(true);
    const std::vector<int16_t> heard = render(450); // past the end of its 100 frames, four times
    for (size_t i = 0; i < heard.size(); i++)
        ASSERT_NEAR(heard[i], 3000, 1) << "frame " << i;
}

TEST_F(MenuMusicTest, TwoResumesStartTheMusicOnOneVoice) {
    sound_.loadMusic("backwav");
    sound_.resume(true);
    sound_.resume(true);
    EXPECT_EQ(busyVoices(), 1);
    // A second voice with the same music would add up to 6000.
    EXPECT_NEAR(render(8)[0], 3000, 1) << "heard once, not twice as loud";
}

TEST_F(MenuMusicTest, ResumeWithoutTheStartFlagStartsNothingButEndsThePause) {
    sound_.loadMusic("backwav");
    // The pause leaves the voices alone, but paused() holds until a resume, with or without the
    // start flag.
    sound_.pause(false);
    sound_.resume(false);
    EXPECT_EQ(busyVoices(), 0);
    EXPECT_FALSE(sound_.paused());
}

TEST_F(MenuMusicTest, PauseWithTheStopFlagStopsTheMusicAndResumeStartsItAgain) {
    sound_.loadMusic("backwav");
    sound_.resume(true);
    sound_.pause(false);
    EXPECT_EQ(busyVoices(), 1) << "a pause without the stop flag leaves the voices";
    sound_.pause(true);
    EXPECT_EQ(busyVoices(), 0);
    EXPECT_TRUE(sound_.paused());
    sound_.resume(true);
    EXPECT_EQ(busyVoices(), 1);
    EXPECT_NEAR(render(8)[0], 3000, 1);
}

TEST_F(MenuMusicTest, AMissingMusicFileLeavesNoMusic) {
    sound_.loadMusic("backwav");
    // The failed load also drops the music that was there, so the resume below has nothing to
    // start.
    sound_.loadMusic("loosewav");
    EXPECT_FALSE(sound_.hasMusic());
    sound_.resume(true);
    EXPECT_EQ(busyVoices(), 0);
}

TEST_F(MenuMusicTest, ANewMusicReplacesTheOneThatPlays) {
    sound_.loadMusic("backwav");
    sound_.resume(true);
    sound_.loadMusic("winwav");
    EXPECT_EQ(busyVoices(), 0) << "the old music stops with its sample";
    // The new music has to be started separately, even though the old one was playing when it was
    // replaced.
    sound_.resume(true);
    EXPECT_EQ(busyVoices(), 1);
    EXPECT_NEAR(render(8)[0], -2000, 1);
}

TEST_F(MenuMusicTest, StopSpeechWithoutSpeechDoesNothing) {
    sound_.loadMusic("backwav");
    sound_.stopSpeech();
    EXPECT_EQ(busyVoices(), 0) << "the music is not started";
    sound_.resume(true);
    sound_.stopSpeech();
    EXPECT_EQ(busyVoices(), 1) << "nor stopped";
}

TEST_F(MenuMusicTest, StopSpeechEndsTheSpeechAndStartsTheMusicAgain) {
    sound_.loadMusic("backwav");
    // 400 bytes decode to 800 samples, longer than the 300 frames rendered below, so speech that
    // had not been stopped would still be heard in them.
    writeFile("speech.apm", apmFileBytes({.data = Bytes(400, 0x11)}));
    sound_.pause(true);
    ASSERT_EQ(sound_.playSpeech("speech.apm"), MENU_SPEECH_PLAYS);
    // The music was never started, so this one voice is the speech.
    EXPECT_EQ(busyVoices(), 1);
    sound_.stopSpeech();
    EXPECT_FALSE(sound_.hasSpeech());
    EXPECT_EQ(busyVoices(), 1);
    const std::vector<int16_t> heard = render(300);
    EXPECT_NEAR(heard[0], 3000, 1);
    EXPECT_NEAR(heard[299], 3000, 1) << "the music, not the speech";
}

TEST_F(MenuMusicTest, ReleaseStopsEverythingAndStartsNoMusic) {
    sound_.loadMusic("backwav");
    sound_.resume(true);
    writeFile("speech.apm", apmFileBytes({.data = Bytes(400, 0x11)}));
    ASSERT_EQ(sound_.playSpeech("speech.apm"), MENU_SPEECH_PLAYS);
    // playSpeech() does not silence the music by itself: without a pause(true) before it, both run
    // side by side.
    EXPECT_EQ(busyVoices(), 2);
    // Unlike stopSpeech(), this ends the speech without bringing the music back.
    sound_.release();
    EXPECT_EQ(busyVoices(), 0);
    EXPECT_FALSE(sound_.hasMusic());
    EXPECT_FALSE(sound_.hasSpeech());
}

} // namespace
