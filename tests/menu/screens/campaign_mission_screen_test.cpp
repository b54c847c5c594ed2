// The campaign mission chooser: the titles of every campaign set's information in set order, and the
// start of the one chosen.
#include "engine/file/file.h"
#include "engine/input/input.h"
#include "menu/screens/campaign_mission_screen.h"
#include "menu/widgets/menu_list_box.h"
#include "menu/widgets/menu_string_list.h"
#include "menu/widgets/widget_events.h"
#include "tests/menu/profiles/profiles_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test writes the info.txt files of numbered campaign sets, mounts the data folder and then
// builds and activates the screen, so the titles come from the mounted files. The settings name
// the campaign path relative to that mount. Clicks are pushed as widget events, run() turns them
// into a command, and startMission() then acts on the list's selection. Input events and mounts
// outlive a test, so the destructor clears both.
class CampaignMissionScreenTest : public ProfilesTest {
  protected:
    CampaignMissionScreenTest() {
        strings_.parse("160 = CampaignPath\n");
        writeSettings("CampaignPath=campaign\\\n");
        InputEvents::clear();
    }
    ~CampaignMissionScreenTest() override {
        InputEvents::clear();
        unmountAll();
    }
    void mountData() const { ASSERT_TRUE(mountDirectory(path("data/").c_str(), "")); }
    // The cast is unchecked: it holds as long as the list box is the screen's child 1.
    static MenuListBox& list(CampaignMissionScreen& screen) {
        return *static_cast<MenuListBox*>(screen.child(1));
    }
};

TEST_F(CampaignMissionScreenTest, TitlesOfEverySetUntilOneHasNone) {
    // A title line is followed by its campaign and mission numbers: "The river" with "1 2" is
    // campaign 1, mission 2 of set 1.
    writeFile("data/campaign/001/info.txt", "Dawn\n1 1\nThe river\n1 2\n");
    writeFile("data/campaign/002/info.txt", "Night march\n4 1\n");
    writeFile("data/campaign/004/info.txt", "Never reached: set 3 is missing\n9 9\n");
    mountData();
    CampaignMissionScreen screen;
    screen.activate();
    const MenuStringList& titles = list(screen).list();
    ASSERT_EQ(titles.count(), 3);
    EXPECT_STREQ(titles.at(0), "Dawn");
    EXPECT_STREQ(titles.at(1), "The river");
    EXPECT_STREQ(titles.at(2), "Night march");
    // Entries run parallel to the titles, so index 1 is "The river" in both.
    const std::vector<CampaignMissionScreen::Entry>& entries = screen.entries();
    EXPECT_EQ(entries[1].set, 1u);
    EXPECT_EQ(entries[1].campaign, 1u);
    EXPECT_EQ(entries[1].mission, 2u);
    EXPECT_EQ(entries[2].set, 2u);
    EXPECT_EQ(entries[2].campaign, 4u);
    screen.deactivate();
}

TEST_F(CampaignMissionScreenTest, ADoubleClickStartsOnlyASelectedMission) {
    writeFile("data/campaign/001/info.txt", "Dawn\n1 1\n");
    mountData();
    CampaignMissionScreen screen;
    screen.activate();
    // The same event is pushed with and without a selected row, so the selection alone decides
    // between 0 and 100.
    list(screen).setSelected(-1);
    pushWidgetEvent(149, WIDGET_ACTIVATED);
    EXPECT_EQ(screen.run(), 0);
    EXPECT_FALSE(screen.startMission()) << "nothing selected";
    list(screen).setSelected(0);
    pushWidgetEvent(149, WIDGET_ACTIVATED);
    EXPECT_EQ(screen.run(), 100);
    // The campaign's state files are not there: its preparation fails and says so.
    EXPECT_FALSE(screen.startMission());
    screen.deactivate();
}

} // namespace
