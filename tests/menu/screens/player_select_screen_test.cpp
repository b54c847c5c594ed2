// The player selection: profiles made, chosen, renamed and deleted through the screen's widget events,
// with the settings in an ini file of the test and the profiles in its folder.
#include "engine/input/input.h"
#include "menu/current_player.h"
#include "menu/menu_message_box.h"
#include "menu/profiles/name_list.h"
#include "menu/screens/player_select_screen.h"
#include "menu/widgets/menu_edit_field.h"
#include "menu/widgets/menu_list_box.h"
#include "menu/widgets/menu_string_list.h"
#include "menu/widgets/menu_text_block.h"
#include "menu/widgets/widget_events.h"
#include "tests/menu/message_box_keys.h"
#include "tests/menu/profiles/profiles_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class PlayerSelectScreenTest : public ProfilesTest {
  protected:
    PlayerSelectScreenTest() {
        InputEvents::clear();
        menuMessageBox.hide();
    }
    ~PlayerSelectScreenTest() override {
        if (screen_.isActive())
            screen_.deactivate();
        menuMessageBox.hide();
        menuMessageBox.release();
        InputEvents::clear();
        setCurrentPlayerName("<<>>");
    }

    // The name field and the list, by their places among the screen's children.
    MenuEditField& field() { return *static_cast<MenuEditField*>(screen_.child(2)); }
    MenuListBox& list() { return *static_cast<MenuListBox*>(screen_.child(3)); }

    std::vector<std::string> rows() {
        std::vector<std::string> names;
        for (int32_t i = 0; i < list().list().count(); ++i)
            names.emplace_back(list().list().at(i));
        return names;
    }

    // The screen's run with a widget event at the head of the ring, as a button or field tells it.
    int32_t runWith(uint32_t id, int32_t action) {
        pushWidgetEvent(id, action);
        return screen_.run();
    }

    bool folderOf(const std::string& name) const {
        return std::filesystem::is_directory(path("players/" + name));
    }

    PlayerSelectScreen screen_;
};

TEST_F(PlayerSelectScreenTest, ActivationShowsTheMostRecentPlayerAndSelectsNoRow) {
    writeSettings("PlayersUpb=2\nPlayer0=Anna\nPlayer1=Boris\n");
    screen_.activate();
    EXPECT_STREQ(field().text(), "Anna");
    EXPECT_EQ(currentPlayerName(), "Anna");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Anna", "Boris"}));
    EXPECT_EQ(list().selected(), -1);
}

TEST_F(PlayerSelectScreenTest, ANewNameAndSingleMissionsMakeTheProfileAndOpenTheList) {
    writeSettings("PlayersUpb=1\nPlayer0=Anna\n");
    screen_.activate();
    field().setText("Carl");
    EXPECT_EQ(runWith(18, WIDGET_CLICKED), 18);
    EXPECT_TRUE(folderOf("Carl"));
    EXPECT_EQ(currentPlayerName(), "Carl");
    screen_.deactivate();
    EXPECT_EQ(setting("Player0"), "Carl");
    EXPECT_EQ(setting("Player1"), "Anna");
}

TEST_F(PlayerSelectScreenTest, AnEmptyOrUnfitNameStartsNothingAndAsksForAName) {
    screen_.activate();
    for (const char* name : {"", "..", "a/b"}) {
        field().setText(name);
        // The press comes before the click: both are read.
        pushWidgetEvent(17, WIDGET_PRESSED);
        EXPECT_EQ(runWith(17, WIDGET_CLICKED), 0) << name;
        EXPECT_TRUE(menuMessageBox.visible()) << name;
        EXPECT_STREQ(menuMessageBox.text(), "MNTXT_ENTER_YOUR_NAME");
        menuMessageBox.hide();
    }
    EXPECT_FALSE(std::filesystem::exists(path("a")));
}

TEST_F(PlayerSelectScreenTest, EnterInTheNameFieldMakesTheProfileAndSelectsIt) {
    writeSettings("PlayersUpb=2\nPlayer0=Anna\nPlayer1=Boris\n");
    screen_.activate();
    field().setText("Carl");
    runWith(24, EDIT_ENTER);
    EXPECT_TRUE(folderOf("Carl"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Carl", "Anna", "Boris"}));
    EXPECT_EQ(list().selected(), 0);
    // The list told its new selection behind the Enter, and the field followed it on the same pass.
    EXPECT_STREQ(field().text(), "Carl");
    InputEvent left{};
    EXPECT_EQ(InputEvents::pop(&left, 0), 0u);
}

TEST_F(PlayerSelectScreenTest, DeletingTheSelectedProfileSelectsTheFirstLeft) {
    writeSettings("PlayersUpb=3\nPlayer0=Anna\nPlayer1=Boris\nPlayer2=Carl\n");
    makeFolder("players/Boris");
    writeFile("players/Boris/save.kss", "a savegame");
    screen_.activate();
    list().setSelected(1);
    runWith(22, WIDGET_CLICKED);
    ASSERT_TRUE(menuMessageBox.blocking());
    EXPECT_STREQ(menuMessageBox.text(), "MNTXT_DELETE_PLAYER");
    answerMessageBoxByKey(true);
    screen_.run();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Anna", "Carl"}));
    EXPECT_FALSE(folderOf("Boris"));
    EXPECT_EQ(list().selected(), 0);
    EXPECT_STREQ(field().text(), "Anna");

    // A question answered no deletes nothing; the last profile cannot be deleted at all.
    list().setSelected(1);
    runWith(22, WIDGET_CLICKED);
    answerMessageBoxByKey(false);
    screen_.run();
    EXPECT_EQ(rows().size(), 2u);
}

TEST_F(PlayerSelectScreenTest, TheLastProfileCannotBeDeleted) {
    writeSettings("PlayersUpb=1\nPlayer0=Anna\n");
    screen_.activate();
    list().setSelected(0);
    runWith(22, WIDGET_CLICKED);
    EXPECT_FALSE(menuMessageBox.visible());
}

TEST_F(PlayerSelectScreenTest, RenameTakesTheFieldsNameAndAnEmptyOneDoesNothing) {
    writeSettings("PlayersUpb=2\nPlayer0=Anna\nPlayer1=Boris\n");
    makeFolder("players/Boris");
    screen_.activate();
    list().setSelected(1);
    field().setText("");
    runWith(23, WIDGET_CLICKED);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Anna", "Boris"}));
    field().setText("Bruno");
    runWith(23, WIDGET_CLICKED);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Anna", "Bruno"}));
    EXPECT_TRUE(folderOf("Bruno"));
    EXPECT_FALSE(folderOf("Boris"));
}

} // namespace
