// The ratings screen: the rated single missions of the difficulty set, by name and container title; the
// campaign entries of "Campaign.seq"; the table of the chosen entry; the selector between the lists.
// Fixtures: the demo's menu art (with its "Campaign.seq"), tables written by the rating table itself,
// a single mission container from tools/mission's writer.
#include "engine/bytes/byte_writer.h"
#include "engine/file/file.h"
#include "engine/input/input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/net/mission_extra_info.h"
#include "menu/screens/ratings_screen.h"
#include "menu/widgets/menu_list_box.h"
#include "menu/widgets/menu_spin_box.h"
#include "menu/widgets/menu_string_list.h"
#include "menu/widgets/rating_table.h"
#include "menu/widgets/results_list.h"
#include "menu/widgets/widget_events.h"
#include "tests/menu/profiles/profiles_fixture.h"
#include "tools/menu_art/demo_menu_art.h"
#include "tools/mission/container_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Writes rating tables, demo menu art and a mission container to disk, then checks what
// RatingsScreen lists and which table a choice loads. A test writes its tables and its difficulty,
// mounts the data folder, activates the screen, and then pushes events that take effect at the
// next run(). The loaded table is read from the global ratingTable, which the helper that writes
// the tables uses too. This table, the mounts, the menu graphics and the input queue outlive a
// test, so the destructor resets them.
constexpr uint32_t SELECTOR_ARROW = 92;

std::vector<std::string> textsOf(MenuListBox& box) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < box.list().count(); ++i)
        texts.emplace_back(box.list().at(i));
    return texts;
}

class RatingsScreenTest : public ProfilesTest {
  protected:
    RatingsScreenTest() {
        strings_.parse("56 = RatingsPath\n61 = Difficulty\n156 = MissionsPath\n");
        // Difficulty 1 is the starting point, under which the .rts tables are the ones listed.
        useDifficulty(1);
        InputEvents::clear();
        std::string error;
        // The ASSERT macros return from the function they stand in, which a constructor does not
        // allow, so a failure here is only recorded.
        EXPECT_TRUE(writeDemoMenuArt(path("data"), error)) << error;
        writeMission("BRIDGE", "Holding the bridge");
    }
    ~RatingsScreenTest() override {
        // Loading the empty name leaves the table nameless and without rows, so nothing carries
        // over to the next test.
        ratingTable.load("");
        freeMenuGraphics();
        unmountAll();
        InputEvents::clear();
    }

    // Both paths are written again with each difficulty, so a test can change the difficulty
    // between two activations without losing them.
    void useDifficulty(int32_t difficulty) const {
        writeSettings("RatingsPath=" + path("ratings") +
                      "/\nMissionsPath=missions\\\nDifficulty=" + std::to_string(difficulty) + "\n");
    }
    // Called by each test itself, once its files are in place. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void mountData() const {
        ASSERT_NE(mountDirectory(path("data/").c_str(), ""), 0u);
        nameMenuPacks();
    }
    // A single mission container with its title.
    void writeMission(const std::string& name, const std::string& title) const {
        ByteWriter extra;
        writeMissionExtraInfo(
            extra, {.season = 1, .textKey = "MIS", .title = title, .hasLanguageFile = 0, .languageFile = ""});
        const ContainerFile file{.magic = CONTAINER_MAGIC_SINGLE,
                                 .version = CONTAINER_VERSION,
                                 .chunks = {makeContainerChunk("I-MISXINF", extra.take())}};
        std::string error;
        std::filesystem::create_directories(path("data/missions"));
        ASSERT_TRUE(
            writeContainer(path("data/missions/" + name + ".ksm"), file, ContainerCompression::PLAIN, error))
            << error;
    }
    // A table of the ratings folder whose one row is named.
    static void writeTable(const char* name, const char* player) {
        // Loading a name that has no file yet gives an empty table under that name, and save()
        // then writes it there. The row therefore lands at place 0. The last table written stays
        // loaded in ratingTable when the helper returns.
        ratingTable.load(name);
        PlayerResult result{};
        std::snprintf(result.name, sizeof result.name, "%s", player);
        result.menuOutcome = RATING_OUTCOME_VICTORY;
        result.score = 10;
        EXPECT_EQ(ratingTable.insert(result), 0);
        ratingTable.save();
    }
    // Selects the entry and pushes the change event under the box's own id, so one helper serves
    // both lists. The screen acts on it only at the next run().
    static void choose(MenuListBox& box, int32_t entry) {
        box.setSelected(entry);
        pushWidgetEvent(static_cast<uint32_t>(box.id()), WIDGET_CHANGED);
    }
    static void clickRow(int32_t row) {
        // Each row of the results is a region of its own, so the row is carried by the source
        // number: row 0 is RESULTS_FIRST_REGION itself.
        InputEvents::push(RESULTS_FIRST_REGION + static_cast<uint32_t>(row), REGION_LEFT_DOWN, 3, 3);
    }
};

TEST_F(RatingsScreenTest, TheSingleMissionsListedAreThoseOfTheDifficultySet) {
    for (const char* table : {"BRIDGE.rts", "BRIDGE.rhs", "ALPHA.rhs", "EASY.res", "Zulu.rhs"})
        writeTable(table, "Kim");
    mountData();
    // The difficulty picks the extension: 0 lists the .res tables, 1 the .rts and 2 the .rhs.
    // BRIDGE has two tables and so shows up under 1 and under 2.
    const struct Case {
        int32_t difficulty;
        std::vector<std::string> listed;
    } cases[] = {
        {0, {"EASY"}},
        {1, {"BRIDGE: Holding the bridge"}},
        // In byte order; a table whose mission container is missing is listed by its bare name.
        {2, {"ALPHA", "BRIDGE: Holding the bridge", "Zulu"}},
    };
    // One screen serves all the cases, so each activation has to build the list anew from the
    // difficulty set at that moment.
    RatingsScreen screen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        useDifficulty(c.difficulty);
        screen.activate();
        EXPECT_EQ(textsOf(screen.singleList()), c.listed);
        screen.deactivate();
    }
}

TEST_F(RatingsScreenTest, ChoosingASingleMissionLoadsItsTableOfTheDifficultySet) {
    // The .rhs table is written first on purpose: ratingTable is left holding BRIDGE.rts with
    // "Kim", so "Hard Kim" can only appear if the screen loads the other table.
    writeTable("BRIDGE.rhs", "Hard Kim");
    writeTable("BRIDGE.rts", "Kim");
    useDifficulty(2);
    mountData();
    RatingsScreen screen;
    screen.activate();
    // The screen opens on the campaigns, and one step of the selector brings up the single
    // missions.
    pushWidgetEvent(SELECTOR_ARROW, WIDGET_RIGHT_CLICKED);
    screen.run();
    ASSERT_FALSE(screen.showCampaigns());
    ASSERT_EQ(textsOf(screen.singleList()), std::vector<std::string>{"BRIDGE: Holding the bridge"});
    choose(screen.singleList(), 0);
    screen.run();
    // The table's name is the part of the row before the colon plus the extension of the
    // difficulty: "BRIDGE: Holding the bridge" at difficulty 2 gives BRIDGE.rhs.
    EXPECT_STREQ(ratingTable.name(), "BRIDGE.rhs");
    EXPECT_STREQ(ratingTable.row(0).name, "Hard Kim");
    screen.deactivate();
}

TEST_F(RatingsScreenTest, CampaignEntriesComeFromCampaignSeqAndAHeadingEmptiesTheTable) {
    writeTable("001002.rtc", "Kim");
    mountData();
    RatingsScreen screen;
    screen.activate();
    EXPECT_TRUE(screen.showCampaigns());
    EXPECT_EQ(textsOf(screen.campaignList()),
              (std::vector<std::string>{"The river crossing", "The river crossing", "Holding the bridge"}));
    EXPECT_EQ(screen.campaignList().selected(), -1) << "no entry is chosen before the player chooses";
    // Entry 0 is the campaign's heading and its missions follow, so entry 1 stands for 001001.rtc
    // and entry 2 for 001002.rtc.
    choose(screen.campaignList(), 2);
    screen.run();
    EXPECT_STREQ(ratingTable.name(), "001002.rtc") << "the demo's line is parted by a tab";
    EXPECT_STREQ(ratingTable.row(0).name, "Kim");
    // The heading is chosen while a mission's table is loaded, so the checks show that the table
    // is emptied and not merely left alone.
    choose(screen.campaignList(), 0);
    screen.run();
    EXPECT_STREQ(ratingTable.name(), "");
    EXPECT_TRUE(ratingTable.isEmptyRow(0));
    choose(screen.campaignList(), 1);
    screen.run();
    EXPECT_STREQ(ratingTable.name(), "001001.rtc");
    screen.deactivate();
}

TEST_F(RatingsScreenTest, WithoutCampaignSeqTheCampaignListIsEmpty) {
    std::filesystem::remove(path("data/Campaign.seq"));
    writeTable("BRIDGE.rts", "Kim");
    mountData();
    RatingsScreen screen;
    screen.activate();
    EXPECT_EQ(screen.campaignList().list().count(), 0);
    // The single list is filled from the rating tables, so it does not suffer from the missing
    // campaign file.
    EXPECT_EQ(screen.singleList().list().count(), 1);
    screen.deactivate();
}

TEST_F(RatingsScreenTest, TheSelectorSwitchesTheListsAndClearsTheDetails) {
    writeTable("001001.rtc", "Kim");
    mountData();
    RatingsScreen screen;
    screen.activate();
    ASSERT_EQ(screen.selector().count(), 2);
    EXPECT_EQ(screen.selector().current(), 0);
    choose(screen.campaignList(), 1);
    screen.run();
    clickRow(0);
    screen.run();
    // Without a highlighted row there would be nothing for the switch to clear, and the later
    // check for -1 would prove nothing.
    ASSERT_EQ(screen.results().highlight(), 0);

    pushWidgetEvent(SELECTOR_ARROW, WIDGET_RIGHT_CLICKED);
    screen.run();
    EXPECT_FALSE(screen.showCampaigns());
    EXPECT_EQ(screen.selector().current(), 1);
    EXPECT_EQ(screen.results().highlight(), -1);
    EXPECT_STREQ(ratingTable.name(), "") << "the campaign's table is no longer shown";
    // Only the shown list takes the keyboard: the hidden campaign list keeps its choice.
    InputEvents::push(SOURCE_KEYBOARD, KBD_KEY_DOWN + 40, 0, 0);
    screen.run();
    EXPECT_EQ(screen.campaignList().selected(), 1);
    // The empty single list takes no key either: the module's loop drops what no widget took.
    InputEvents::clear();

    // The selector has two options, so a second step to the right wraps from 1 back to 0.
    pushWidgetEvent(SELECTOR_ARROW, WIDGET_RIGHT_CLICKED);
    screen.run();
    EXPECT_TRUE(screen.showCampaigns());
    EXPECT_EQ(screen.selector().current(), 0);
    EXPECT_EQ(screen.campaignList().selected(), -1) << "coming back, the campaign list starts unchosen";
    screen.deactivate();
}

} // namespace
