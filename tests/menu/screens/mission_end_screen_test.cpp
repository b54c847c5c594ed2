// The mission end screen: the game's result enters the mission's rating table, shown with the new row
// chosen and written back when the screen is left; "continue" is offered by the outcome and the next
// mission; the music follows the outcome. Fixtures: the demo's menu art, "menu.sav" and the campaign
// state from the menu's own writers, music files of one level each on a software mixer.
#include "engine/file/file.h"
#include "engine/input/input.h"
#include "engine/sound/sound.h"
#include "menu/current_player.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/net/mapmis.h"
#include "menu/net/single_menu_sav_file.h"
#include "menu/screens/mission_end_screen.h"
#include "menu/sound/menu_sound.h"
#include "menu/widgets/menu_choice.h"
#include "menu/widgets/rating_table.h"
#include "menu/widgets/results_list.h"
#include "platform/dsound/software_direct_sound.h"
#include "tests/menu/profiles/profiles_fixture.h"
#include "tests/menu/sound/menu_sound_fixture.h"
#include "tools/menu_art/demo_menu_art.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Plays the end of a game without the game: the fixture fills the shared result, the tests write
// "menu.sav", and activating the screen reads both, enters the result into the global rating table
// and picks the music. Deactivating writes the table and brings the menu music back. The rating
// table, menu sound, input events and working folder are shared by the process, so the fixture
// sets them up and puts them back for each test. The three levels differ clearly, so one mixed
// sample is enough to tell the music files apart.
constexpr int16_t MENU_LEVEL = 1000;
constexpr int16_t VICTORY_LEVEL = 2000;
constexpr int16_t DEFEAT_LEVEL = -3000;

// Raw 16-bit stereo frames at one level: what plays tells which music it is.
Bytes musicAt(int16_t level) {
    return stereoAt(level, 200);
}

PlayerResult resultOf(const char* name, uint32_t score) {
    PlayerResult result{};
    // Cuts a name that is too long and still ends it with a zero.
    std::snprintf(result.name, sizeof result.name, "%s", name);
    result.score = score;
    // Not zero, so that the defeat test can see the screen set the rank to 0.
    result.rank = 4;
    return result;
}

enum class Played { SINGLE, CAMPAIGN };

class MissionEndScreenTest : public ProfilesTest {
  protected:
    static constexpr int VOICES = 4;

    // The working folder is saved before the body changes it, so the destructor can return to it.
    MissionEndScreenTest() : previous_(std::filesystem::current_path()) {
        strings_.parse("56 = RatingsPath\n61 = Difficulty\n");
        writeSettings("RatingsPath=" + path("ratings") + "/\nDifficulty=2\n");
        // Files that the menu names by a relative path now land in the test's own folder.
        std::filesystem::current_path(root_);
        makeFolder("XCHNG/STATE");
        InputEvents::clear();
        std::string error;
        // The art and music files have to be in place before the mount and the loading that
        // follow.
        EXPECT_TRUE(writeDemoMenuArt(path("data"), error)) << error;
        writeFile("data/backwav", musicAt(MENU_LEVEL));
        writeFile("data/winwav", musicAt(VICTORY_LEVEL));
        writeFile("data/loosewav", musicAt(DEFEAT_LEVEL));
        EXPECT_NE(mountDirectory(path("data/").c_str(), ""), 0u);
        nameMenuPacks();
        startSound();
        // The default game is a victory of Anna with 300 points and no next mission; tests change
        // only the fields they are about.
        shared_.results[0] = resultOf("Anna", 300);
        shared_.playSeconds = 754;
        shared_.outcome = OUTCOME_VICTORY;
        shared_.nextMission = NEXT_MISSION_NONE;
    }
    ~MissionEndScreenTest() override {
        // Loading the empty name clears the global table, so no rows pass to the next test.
        ratingTable.load("");
        // The menu sound lets go of its music while the device, voices and mixer still exist; the
        // primary buffer and the mixer are released after the voices have stopped.
        menuSound.release();
        setSoundDevice(&device_);
        device_.stopAll();
        setSoundDevice(nullptr);
        if (primary_ != nullptr)
            primary_->Release();
        mixer_->Release();
        freeMenuGraphics();
        unmountAll();
        InputEvents::clear();
        std::filesystem::current_path(previous_);
    }

    // The menu's music plays, as it does when a game ends.
    void startSound() {
        // The device must be open before the menu sound is given it, and the music loaded before
        // it can be resumed.
        openSoftwareDevice(mixer_, primary_, voices_, VOICES, device_);
        menuSound.init(&device_);
        menuSound.loadMusic("backwav");
        menuSound.resume(true);
    }
    // The level the mixer plays now.
    int16_t musicLevel() {
        // Room for four stereo frames; the left sample of the first is returned. Rendering also
        // moves the playback on.
        int16_t stereo[2 * 4] = {};
        mixer_->render(stereo, 4);
        return stereo[0];
    }

    // "menu.sav" as the start of the game wrote it: a single mission or campaign 1's mission 2.
    void writeMenuSav(Played played, uint32_t difficulty = 1, const std::string& mission = "BRIDGE") const {
        if (played == Played::CAMPAIGN)
            ASSERT_TRUE(writeCampaignMapmis(1, 2, 1));
        else
            ASSERT_TRUE(writeNoCampaignMapmis());
        SingleMenuBlock block;
        block.playerName = "Anna";
        block.missionFile = played == Played::SINGLE ? mission : "";
        block.campaign = played == Played::CAMPAIGN ? 1 : SINGLE_MENU_NO_CAMPAIGN;
        block.mission = played == Played::CAMPAIGN ? 2 : SINGLE_MENU_NO_CAMPAIGN;
        block.difficulty = difficulty;
        ASSERT_TRUE(writeSingleMenuSavFile(block));
    }
    // A table of the ratings folder holding results of these scores.
    static void writeTable(const char* name, std::initializer_list<uint32_t> scores) {
        // Works on the same global table the screen uses: load() gives it the name that save()
        // writes to, and the table stays loaded afterwards.
        ratingTable.load(name);
        for (uint32_t score : scores) {
            PlayerResult result = resultOf("Old", score);
            result.menuOutcome = RATING_OUTCOME_VICTORY;
            (void)ratingTable.insert(result);
        }
        ratingTable.save();
    }

    std::filesystem::path previous_;
    SoftwareDirectSound* mixer_ = nullptr;
    IDirectSoundBuffer* primary_ = nullptr;
    SoundVoice voices_[VOICES]{};
    SoundDevice device_{};
};

TEST_F(MissionEndScreenTest, ContinueIsOfferedByOutcomeAndNextMission) {
    // A victory always offers "continue" here, and a draw never does. A defeat offers it only for
    // a single mission without a next one. The campaign state is 0 for a single mission, 1 for a
    // campaign and 2 once it is won to its end: a victory with next mission 256 gives 2, with next
    // mission 2 it gives 1.
    const struct Case {
        const char* name;
        Played played;
        int32_t outcome;
        int32_t nextMission;
        bool offered;
        int32_t campaignState;
    } cases[] = {
        {"single victory with a next mission", Played::SINGLE, OUTCOME_VICTORY, 3, true, 0},
        {"single defeat with a next mission", Played::SINGLE, OUTCOME_DEFEAT, 3, false, 0},
        {"campaign won to the end", Played::CAMPAIGN, OUTCOME_VICTORY, 256, true, 2},
        {"single draw with a next mission", Played::SINGLE, OUTCOME_NO_RESULT, 255, false, 0},
        {"single defeat without a next mission", Played::SINGLE, OUTCOME_DEFEAT, NEXT_MISSION_NONE, true, 0},
        {"campaign victory with a next mission", Played::CAMPAIGN, OUTCOME_VICTORY, 2, true, 1},
        {"campaign draw with a next mission", Played::CAMPAIGN, OUTCOME_NO_RESULT, 2, false, 1},
        {"campaign lost at its end", Played::CAMPAIGN, OUTCOME_DEFEAT, NEXT_MISSION_NONE, false, 1},
        {"campaign draw at its end", Played::CAMPAIGN, OUTCOME_NO_RESULT, 256, false, 1},
        {"single victory without a next mission", Played::SINGLE, OUTCOME_VICTORY, NEXT_MISSION_NONE, true,
         0},
    };
    // One screen for every game, as the controller keeps it: nothing of a game carries into the next.
    MissionEndScreen screen;
    ASSERT_NE(screen.continueButton(), nullptr) << "the panel's buttons come from \"rs_bt.pck\"";
    // Offered and refused cases are mixed, so a button left over from the game before would show
    // up as a failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeMenuSav(c.played);
        shared_.outcome = c.outcome;
        shared_.nextMission = c.nextMission;
        screen.activate();
        EXPECT_EQ(screen.continueButton()->enabled(), c.offered);
        EXPECT_EQ(screen.continueButton()->pressed(), !c.offered) << "a greyed button is shown held down";
        EXPECT_EQ(screen.campaignState(), c.campaignState);
        EXPECT_EQ(screen.isSingle(), c.played == Played::SINGLE);
        screen.deactivate();
    }
}

TEST_F(MissionEndScreenTest, AGreyedContinueTakesNoClick) {
    writeMenuSav(Played::SINGLE);
    shared_.outcome = OUTCOME_DEFEAT;
    shared_.nextMission = 3;
    MissionEndScreen screen;
    screen.activate();
    const uint32_t command = screen.continueButton()->command();
    // The events below carry this command as their code, which is how they reach the button.
    ASSERT_EQ(command, 93u);
    // The button state is kept in step with the pushed events: down for the press, up for the
    // release. Together they would be a click on an enabled button.
    mouseInput.leftButton = 1;
    InputEvents::push(command, REGION_LEFT_DOWN, 5, 5);
    EXPECT_EQ(screen.run(), 0);
    mouseInput.leftButton = 0;
    InputEvents::push(command, REGION_LEFT_UP, 5, 5);
    EXPECT_EQ(screen.run(), 0);
    screen.deactivate();
}

TEST_F(MissionEndScreenTest, TheMusicFollowsTheOutcomeAndTheMenuMusicComesBack) {
    // The draw comes last, after both other music files have played, so it also shows that neither
    // of them is left over.
    const struct Case {
        int32_t outcome;
        int16_t level;
    } cases[] = {
        {OUTCOME_VICTORY, VICTORY_LEVEL},
        {OUTCOME_DEFEAT, DEFEAT_LEVEL},
        {OUTCOME_NO_RESULT, MENU_LEVEL}, // a draw keeps what plays
    };
    writeMenuSav(Played::SINGLE);
    MissionEndScreen screen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        shared_.outcome = c.outcome;
        screen.activate();
        // One step of difference is allowed for the mixing.
        EXPECT_NEAR(musicLevel(), c.level, 1);
        screen.deactivate();
        EXPECT_NEAR(musicLevel(), MENU_LEVEL, 1);
    }
}

TEST_F(MissionEndScreenTest, WithoutMenuSavNoRowIsAddedAndTheMusicStays) {
    // No writeMenuSav() call comes first. The shared outcome is still a victory, so the missing
    // row and music come from the missing file alone.
    MissionEndScreen screen;
    screen.activate();
    EXPECT_EQ(screen.results().highlight(), -1);
    EXPECT_STREQ(ratingTable.name(), "");
    for (int32_t row = 0; row < RATING_ROWS; ++row)
        EXPECT_TRUE(ratingTable.isEmptyRow(row)) << row;
    EXPECT_NEAR(musicLevel(), MENU_LEVEL, 1) << "a victory without a table plays no victory music";
    // Without the file the game still counts as one that may go on, and the failure is logged
    // once.
    EXPECT_TRUE(screen.continueButton()->enabled());
    EXPECT_EQ(logLinesWith("menu.sav").size(), 1u);
    screen.deactivate();
    EXPECT_FALSE(exists("ratings")) << "no table was written";
}

TEST_F(MissionEndScreenTest, TheNewRowIsChosenAndItsTableWrittenWhenTheScreenIsLeft) {
    // The table's name comes from the menu block. A single mission gives its name without ".ksm",
    // a campaign its two numbers in three digits each, so campaign 1, mission 2 is "001002". The
    // ending depends on the kind of game and the block's difficulty, not on the Difficulty=2 of
    // the settings: difficulty 1 gives "rts" for a single mission and "rtc" for a campaign.
    const struct Case {
        Played played;
        std::string mission; // as the menu block holds it
        uint32_t difficulty;
        const char* table;
    } cases[] = {
        {Played::SINGLE, "BRIDGE", 1, "BRIDGE.rts"},
        {Played::SINGLE, "BRIDGE.ksm", 0, "BRIDGE.res"},
        {Played::CAMPAIGN, "", 1, "001002.rtc"},
        {Played::CAMPAIGN, "", 2, "001002.rhc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Anna's 300 points belong between these two scores, which makes her row 1 and moves the
        // 100 to row 2.
        writeTable(c.table, {500, 100});
        writeMenuSav(c.played, c.difficulty, c.mission);
        MissionEndScreen screen;
        screen.activate();
        EXPECT_EQ(screen.results().highlight(), 1) << "between 500 and 100";
        EXPECT_STREQ(ratingTable.name(), c.table);
        // A reference into the global table, so it is read before the table is loaded again below.
        const PlayerResult& row = ratingTable.row(1);
        EXPECT_STREQ(row.name, "Anna");
        EXPECT_EQ(row.menuOutcome, 1u) << "the game's outcome";
        EXPECT_EQ(row.menuPlaySeconds, 754u) << "the game's play time";
        EXPECT_EQ(currentPlayerName(), "Anna");
        screen.deactivate();
        // Reading the table back from its file proves that leaving the screen wrote it, rather
        // than that the rows were still in memory.
        ratingTable.load(c.table);
        EXPECT_EQ(ratingTable.row(0).score, 500u);
        EXPECT_STREQ(ratingTable.row(1).name, "Anna");
        EXPECT_EQ(ratingTable.row(1).score, 300u);
        EXPECT_EQ(ratingTable.row(2).score, 100u);
        // Clears the table so that the next case does not begin with this one's rows.
        ratingTable.load("");
    }
}

TEST_F(MissionEndScreenTest, ADefeatIsShownBelowTheTableAndNotKept) {
    // With 300 points a victory would have taken row 1 below the 500; the defeat goes to the
    // outside row instead, with its rank set to 0.
    writeTable("BRIDGE.rts", {500});
    writeMenuSav(Played::SINGLE);
    shared_.outcome = OUTCOME_DEFEAT;
    MissionEndScreen screen;
    screen.activate();
    EXPECT_EQ(screen.results().highlight(), RATING_OUTSIDE_ROW);
    EXPECT_EQ(ratingTable.row(RATING_OUTSIDE_ROW).rank, 0u);
    screen.deactivate();
    // Loaded from the file again: row 1 is still empty, so the outside row was not saved.
    ratingTable.load("BRIDGE.rts");
    EXPECT_TRUE(ratingTable.isEmptyRow(1));
}

TEST_F(MissionEndScreenTest, AMissionNameThatIsNoPlainFileNameMakesNoTable) {
    // The name holds folder parts, so it could lead out of the ratings folder. The table stays
    // without a name, no row is chosen and nothing is written, yet the game still counts as a
    // single mission.
    writeMenuSav(Played::SINGLE, 1, "..\\..\\escape");
    MissionEndScreen screen;
    screen.activate();
    EXPECT_STREQ(ratingTable.name(), "");
    EXPECT_EQ(screen.results().highlight(), -1);
    EXPECT_TRUE(screen.isSingle());
    screen.deactivate();
    EXPECT_FALSE(exists("escape.rts"));
    EXPECT_FALSE(exists("ratings"));
}

} // namespace
