// The replay player choice: the profiles listed, the first one current, a chosen one made current.
#include "engine/input/input.h"
#include "menu/current_player.h"
#include "menu/screens/replay_player_screen.h"
#include "menu/widgets/menu_list_box.h"
#include "menu/widgets/menu_string_list.h"
#include "menu/widgets/widget_events.h"
#include "tests/menu/profiles/profiles_fixture.h"

#include <gtest/gtest.h>

namespace {

class ReplayPlayerScreenTest : public ProfilesTest {
  protected:
    ReplayPlayerScreenTest() { InputEvents::clear(); }
    ~ReplayPlayerScreenTest() override {
        InputEvents::clear();
        setCurrentPlayerName("<<>>");
    }
    // The list box among the screen's children: the panel, two frames, the list.
    static MenuListBox& list(ReplayPlayerScreen& screen) {
        return *static_cast<MenuListBox*>(screen.child(2));
    }
};

TEST_F(ReplayPlayerScreenTest, TheFirstProfileIsCurrentAndAChosenOneTakesItsPlace) {
    writeSettings("PlayersUpb=2\nPlayer0=Anna\nPlayer1=Boris\n");
    ReplayPlayerScreen screen;
    screen.activate();
    EXPECT_EQ(currentPlayerName(), "Anna");
    ASSERT_EQ(list(screen).list().count(), 2);
    EXPECT_EQ(list(screen).selected(), -1);
    list(screen).setSelected(1);
    pushWidgetEvent(149, WIDGET_CHANGED);
    EXPECT_EQ(screen.run(), 0);
    EXPECT_EQ(currentPlayerName(), "Boris");
    screen.deactivate();
    // The list is stored as it was: choosing whose replays to see changes no profile.
    EXPECT_EQ(setting("Player0"), "Anna");
    EXPECT_EQ(setting("Player1"), "Boris");
}

} // namespace
