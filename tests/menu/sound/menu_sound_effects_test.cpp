// The named effects: a record's variants are the consecutive samples from its first index, picked with
// the C run-time generator; every distinct name takes one of 50 groups, found or not, and is looked up
// once; paused, effects load but stay silent; the 51st name plays nothing and takes nothing.
#include "tests/menu/sound/menu_sound_fixture.h"

#include <cstdlib>
#include <set>
#include <string>

namespace {

SoundTableFile tableOf(std::vector<SoundSchemeRecord> records) {
    SoundTableFile table;
    table.schemes = std::move(records);
    return table;
}

class MenuSoundEffectsTest : public MenuSoundTest {
  protected:
    // Plays the name, renders a few frames and stops every voice: the level heard, 0 for silence.
    int16_t heard(const char* name) {
        sound_.playSound(name);
        const int16_t level = render(4)[0];
        device_.stopAll();
        return level;
    }
};

TEST_F(MenuSoundEffectsTest, ThreeVariantsPlayTheThreeSamplesFromTheFirstIndexAtRandom) {
    // Only the first index counts: the other two name samples that must never play.
    writeBank(levelPack(8),
              tableOf({{.name = "push", .samples = {0}}, {.name = "choose", .samples = {3, 7, 0}}}));
    sound_.init(&device_);
    std::srand(11);
    std::vector<int16_t> first;
    for (int i = 0; i < 40; i++)
        first.push_back(heard("choose"));
    const std::set<int16_t> levels(first.begin(), first.end());
    EXPECT_EQ(levels, (std::set<int16_t>{levelOf(3), levelOf(4), levelOf(5)}));
    EXPECT_EQ(sound_.groupCount(), 1);

    // The menu seeds the generator: the same seed picks the same variants again.
    std::srand(11);
    std::vector<int16_t> again;
    for (int i = 0; i < 40; i++)
        again.push_back(heard("choose"));
    EXPECT_EQ(again, first);
}

TEST_F(MenuSoundEffectsTest, ANameNotInTheBankTakesOneGroupAndIsNotLookedUpAgain) {
    writeBank(levelPack(2), tableOf({{.name = "push", .samples = {1}}}));
    sound_.init(&device_);
    EXPECT_EQ(heard("thunder"), 0);
    EXPECT_EQ(sound_.groupCount(), 1);
    EXPECT_EQ(heard("thunder"), 0);
    EXPECT_EQ(sound_.groupCount(), 1) << "the empty group answers the second time";
    EXPECT_EQ(heard("push"), levelOf(1));
    EXPECT_EQ(sound_.groupCount(), 2);
    EXPECT_EQ(heard("push"), levelOf(1));
    EXPECT_EQ(sound_.groupCount(), 2);
}

TEST_F(MenuSoundEffectsTest, NamesCompareWholeAndWithTheirCase) {
    writeBank(levelPack(3), tableOf({{.name = "push", .samples = {0}}, {.name = "pushed", .samples = {2}}}));
    sound_.init(&device_);
    EXPECT_EQ(heard("Push"), 0);
    EXPECT_EQ(heard("pus"), 0);
    EXPECT_EQ(heard("pushed"), levelOf(2));
    EXPECT_EQ(heard("push"), levelOf(0));
}

TEST_F(MenuSoundEffectsTest, WhilePausedAnEffectLoadsButIsNotHeard) {
    writeBank(levelPack(1), tableOf({{.name = "push", .samples = {0}}}));
    sound_.init(&device_);
    sound_.pause(false);
    EXPECT_EQ(heard("push"), 0);
    EXPECT_EQ(busyVoices(), 0);
    EXPECT_EQ(sound_.groupCount(), 1) << "the group was loaded while paused";
    sound_.resume(false);
    EXPECT_EQ(heard("push"), levelOf(0));
    EXPECT_EQ(sound_.groupCount(), 1);
}

TEST_F(MenuSoundEffectsTest, PastFiftyNamesANewNamePlaysNothingAndTakesNoGroup) {
    SoundTableFile table;
    for (uint32_t i = 0; i <= MENU_SOUND_GROUP_COUNT; i++)
        table.schemes.push_back({.name = "fx" + std::to_string(i), .samples = {i}});
    writeBank(levelPack(MENU_SOUND_GROUP_COUNT + 1), table);
    sound_.init(&device_);
    for (int i = 0; i < MENU_SOUND_GROUP_COUNT; i++)
        ASSERT_EQ(heard(("fx" + std::to_string(i)).c_str()), levelOf(static_cast<uint32_t>(i)));
    EXPECT_EQ(sound_.groupCount(), MENU_SOUND_GROUP_COUNT);
    EXPECT_EQ(heard("fx50"), 0) << "in the bank, but no group is left for it";
    EXPECT_EQ(sound_.groupCount(), MENU_SOUND_GROUP_COUNT);
    EXPECT_EQ(heard("fx0"), levelOf(0)) << "names already in the table still play";
    EXPECT_EQ(heard("fx49"), levelOf(49));
}

TEST_F(MenuSoundEffectsTest, ANullNamePlaysNothingAndTakesNoGroup) {
    writeBank(levelPack(1), tableOf({{.name = "push", .samples = {0}}}));
    sound_.init(&device_);
    EXPECT_EQ(heard(nullptr), 0);
    EXPECT_EQ(sound_.groupCount(), 0);
}

TEST_F(MenuSoundEffectsTest, WithoutTheBankFilesNothingPlays) {
    sound_.init(&device_);
    EXPECT_EQ(heard("push"), 0);
    EXPECT_EQ(sound_.groupCount(), 1);
}

TEST_F(MenuSoundEffectsTest, ADeviceWithoutDirectSoundPlaysNothingAndRecordsIt) {
    writeBank(levelPack(1), tableOf({{.name = "push", .samples = {0}}}));
    device_.directSound = nullptr;
    sound_.init(&device_);
    sound_.playSound("push");
    EXPECT_EQ(device_.lastError, SOUND_ERROR_NO_DEVICE);
    EXPECT_EQ(busyVoices(), 0);
    device_.directSound = mixer_;
}

TEST_F(MenuSoundEffectsTest, AFinishedEffectsVoiceIsFreedByTheUpdate300MsAfterItStarted) {
    writeBank(levelPack(1), tableOf({{.name = "push", .samples = {0}}})); // 64 frames
    sound_.init(&device_);
    win32SetFrameClock(100);
    sound_.playSound("push");
    ASSERT_EQ(busyVoices(), 1);
    (void)render(256); // the effect ends
    win32AdvanceFrameClock();
    win32AdvanceFrameClock();
    sound_.update(); // 200 ms: still held
    EXPECT_EQ(busyVoices(), 1);
    win32AdvanceFrameClock();
    sound_.update(); // 300 ms
    EXPECT_EQ(busyVoices(), 0);
}

TEST_F(MenuSoundEffectsTest, ReleaseFreesEveryGroupAndLeavesTheManagerPaused) {
    writeBank(levelPack(2), tableOf({{.name = "push", .samples = {0}}, {.name = "pull", .samples = {1}}}));
    sound_.init(&device_);
    sound_.playSound("push");
    sound_.playSound("pull");
    ASSERT_EQ(busyVoices(), 2);
    sound_.release();
    EXPECT_EQ(busyVoices(), 0);
    EXPECT_EQ(sound_.groupCount(), 0);
    EXPECT_TRUE(sound_.paused());
    // The fixture's end checks that every buffer was released.
}

} // namespace
