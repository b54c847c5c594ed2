// The campaign choice by nation: each nation's button sets its nation and returns its command, and the
// campaign of that nation's line of campaign set 0 is prepared, or refused when the line is missing.
#include "engine/file/file.h"
#include "engine/input/input.h"
#include "menu/extras/peek_input.h"
#include "menu/graphics/menu_graphics.h"
#include "menu/net/mapmis.h"
#include "menu/screens/nation_choice_screen.h"
#include "menu/single_start.h"
#include "menu/widgets/menu_widget.h"
#include "menu/widgets/screen_group.h"
#include "menu/widgets/widget_events.h"
#include "tests/menu/net/exchange_loader_fixture.h"
#include "tests/menu/profiles/profiles_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/menu_art/demo_menu_art.h"
#include "tools/mission/container_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class NationChoiceScreenTest : public ProfilesTest {
  protected:
    NationChoiceScreenTest() {
        strings_.parse("160 = CampaignPath\n61 = Difficulty\n");
        writeSettings("CampaignPath=campaign\\\n");
        InputEvents::clear();
        singleMenuBlock() = SingleMenuBlock();
    }
    ~NationChoiceScreenTest() override {
        InputEvents::clear();
        unmountAll();
        singleMenuBlock() = SingleMenuBlock();
    }
    void mountData() const { ASSERT_TRUE(mountDirectory(path("data/").c_str(), "")); }
    // The state of campaign 5 of set 0, the campaign of the Japanese line below.
    void writeCampaignState() const {
        writeFile("data/campaign/000/005.ksc", encodeContainer(campaignStateContainer(32, 32, 41)));
    }
    // One pass of the menu's input loop per event, as the module runs them: the screen runs, then the
    // head it left is dropped; the first command it answers.
    static int32_t runPasses(NationChoiceScreen& screen) {
        for (int pass = 0; pass < 10 && peekInput(false) != nullptr; ++pass) {
            const int32_t command = screen.run();
            if (command != 0)
                return command;
            peekInput(true);
        }
        return 0;
    }
    // Sets the nation as its button would.
    static void choose(NationChoiceScreen& screen, int32_t command) {
        pushWidgetEvent(static_cast<uint32_t>(command), WIDGET_CLICKED);
        EXPECT_EQ(screen.run(), command);
        InputEvents::clear();
    }

    WorkingFolder work_{root_};
};

struct NationCase {
    int32_t command;
    int32_t nation;
};

TEST_F(NationChoiceScreenTest, EachNationButtonSetsItsNationAndReturnsItsCommand) {
    const NationCase cases[] = {{25, 1}, {26, 4}, {27, 2}, {28, 3}, {29, 0}};
    NationChoiceScreen screen;
    screen.activate();
    for (const NationCase& nation : cases) {
        // Start from a nation the button does not set, so that the change shows.
        choose(screen, nation.command == 25 ? 29 : 25);
        pushWidgetEvent(static_cast<uint32_t>(nation.command), WIDGET_CLICKED);
        EXPECT_EQ(screen.run(), nation.command);
        EXPECT_EQ(screen.nation(), nation.nation) << nation.command;
        const InputEvent* head = peekInput(false);
        ASSERT_NE(head, nullptr) << "the click stays in the ring";
        EXPECT_EQ(head->code, static_cast<uint32_t>(nation.command));
        InputEvents::clear();
    }
    screen.deactivate();
}

TEST_F(NationChoiceScreenTest, OtherButtonsReturnTheirCommandAndKeepTheNation) {
    NationChoiceScreen screen;
    screen.activate();
    choose(screen, 27);
    for (int32_t command : {30, 31}) {
        pushWidgetEvent(static_cast<uint32_t>(command), WIDGET_CLICKED);
        EXPECT_EQ(screen.run(), command);
        EXPECT_EQ(screen.nation(), 2);
        InputEvents::clear();
    }
    // Only a click counts: a press change at the head returns nothing.
    pushWidgetEvent(26, WIDGET_PRESSED);
    EXPECT_EQ(screen.run(), 0);
    EXPECT_EQ(screen.nation(), 2);
    screen.deactivate();
}

TEST_F(NationChoiceScreenTest, AClickOnTheDrawnButtonReachesTheScreenThroughTheInputPasses) {
    std::string error;
    ASSERT_TRUE(writeDemoMenuArt(path("data"), error)) << error;
    mountData();
    nameMenuPacks();
    {
        NationChoiceScreen screen;
        screen.activate();
        // The panel: the background, the five nations, the campaign missions and back.
        ASSERT_EQ(screen.child(-1)->kind(), MENU_KIND_SCREEN_GROUP);
        ASSERT_EQ(static_cast<ScreenGroup*>(screen.child(-1))->childCount(), 8);
        mouseInput.leftButton = 1;
        InputEvents::push(26, REGION_LEFT_DOWN, 5, 5);
        EXPECT_EQ(runPasses(screen), 0) << "a press is no click";
        mouseInput.leftButton = 0;
        InputEvents::push(26, REGION_LEFT_UP, 5, 5);
        EXPECT_EQ(runPasses(screen), 26);
        EXPECT_EQ(screen.nation(), 4);
        screen.deactivate();
    }
    freeMenuGraphics();
}

TEST_F(NationChoiceScreenTest, ANationWithItsLineStartsItsCampaignAsACampaignGame) {
    writeFile("data/campaign/000/info.txt", "Eastern front\n3 1\nPacific\n5 2\n");
    writeCampaignState();
    mountData();
    singleMenuBlock().missionFile = "EARLIER";
    NationChoiceScreen screen;
    screen.activate();
    choose(screen, 25);
    ASSERT_TRUE(screen.startCampaign());
    EXPECT_EQ(singleMenuBlock().missionFile, "") << "a campaign game has no mission name";
    EXPECT_EQ(mapmisCampaign(), 5);
    EXPECT_EQ(mapmisMission(), 2);
    EXPECT_EQ(mapmisThird(), 0);
    EXPECT_TRUE(exists("XCHNG/STATE/map_info"));
    screen.deactivate();
}

TEST_F(NationChoiceScreenTest, ANationWithoutItsLineOrItsStateCannotStart) {
    // German (line 0) has no state container; Russian (line 4) has no line at all; British (line 2)
    // has a title without numbers.
    writeFile("data/campaign/000/info.txt", "Eastern front\n3 1\nPacific\n5 2\nDesert\n\n");
    writeCampaignState();
    mountData();
    singleMenuBlock().missionFile = "EARLIER";
    NationChoiceScreen screen;
    screen.activate();
    for (int32_t command : {29, 26, 27}) {
        choose(screen, command);
        EXPECT_FALSE(screen.startCampaign()) << command;
        EXPECT_EQ(singleMenuBlock().missionFile, "EARLIER") << command;
        EXPECT_FALSE(exists("XCHNG/STATE/mapmis")) << command;
    }
    screen.deactivate();
}

} // namespace
