// The load game and replay screens: the player's files newest first, ties in name order, and what a
// choice that cannot be loaded does.
#include "engine/input/input.h"
#include "menu/menu_message_box.h"
#include "menu/network_start.h"
#include "menu/screens/load_game_screen.h"
#include "menu/screens/replay_screen.h"
#include "menu/screens/saved_file_list.h"
#include "menu/widgets/menu_list_box.h"
#include "menu/widgets/menu_string_list.h"
#include "menu/widgets/widget_events.h"
#include "tests/menu/profiles/profiles_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Fills a saves folder with files of chosen ages and checks how they are listed, first by calling
// listSavedFiles() directly and then through the load game and replay screens. The screen tests
// select a row, push an activation for the list and call run(), where 0 means that the screen
// stays. The input queue and menuMessageBox outlive a test, so the fixture resets both before and
// after.
class SavedFilesTest : public ProfilesTest {
  protected:
    SavedFilesTest() {
        makeFolder("saves");
        writeSettings("SavePath=" + path("saves") + "/\n");
        InputEvents::clear();
        menuMessageBox.hide();
    }
    ~SavedFilesTest() override {
        menuMessageBox.hide();
        menuMessageBox.release();
        InputEvents::clear();
    }

    // A file of the saves folder written `age` hours ago.
    void saved(const std::string& name, int age, const std::string& content = "not a savegame") {
        writeFile("saves/" + name, content);
        // The time is set after the content, because writing the file would stamp it with the
        // present moment again.
        fs::last_write_time(path("saves/" + name),
                            fs::file_time_type::clock::now() - std::chrono::hours(age));
    }
    static std::vector<std::string> rows(MenuListBox& list) {
        std::vector<std::string> names;
        for (int32_t i = 0; i < list.list().count(); ++i)
            names.emplace_back(list.list().at(i));
        return names;
    }
};

TEST_F(SavedFilesTest, NewestFirstTiesByNameInUpperCase) {
    saved("old.kss", 5);
    saved("b.kss", 1);
    saved("a.kss", 1);
    saved("newest.kss", 0);
    // This file is among the youngest, so it would show near the head of the list if the pattern
    // did not keep it out.
    saved("other.kms", 0);
    // The folder's name fits the pattern, but only files may be listed.
    fs::create_directory(path("saves/folder.kss"));
    EXPECT_EQ(listSavedFiles(path("saves") + "/", "*.kss"),
              (std::vector<std::string>{"NEWEST", "A", "B", "OLD"}));
}

TEST_F(SavedFilesTest, LoadScreensListTheirKindAndReplaysTheirLetter) {
    saved("battle.kss", 2);
    saved("duel.kms", 1);
    saved("battle.rrs", 1);
    saved("duel.rrm", 1);
    LoadGameScreen load;
    // The kind is set before activate(), which fills the list: true lists the .kms files, and 'S'
    // below lists the .rrs replays.
    load.setMultiplayer(true);
    load.activate();
    EXPECT_EQ(rows(*static_cast<MenuListBox*>(load.child(1))), (std::vector<std::string>{"DUEL"}));
    load.deactivate();
    ReplayScreen replays;
    replays.setKind('S');
    replays.activate();
    EXPECT_EQ(rows(*static_cast<MenuListBox*>(replays.child(1))), (std::vector<std::string>{"BATTLE"}));
    replays.deactivate();
}

TEST_F(SavedFilesTest, ASaveThatCannotBeLoadedSaysSoAndTheScreenStays) {
    saved("broken.kss", 1);
    saved("broken.kms", 1);
    // Both files are called "broken", but each pass lists only the one of its own kind, so row 0
    // is the right one both times.
    for (bool multiplayer : {false, true}) {
        LoadGameScreen screen;
        screen.setMultiplayer(multiplayer);
        screen.activate();
        auto& list = *static_cast<MenuListBox*>(screen.child(1));
        // Any selection made by the activation is dropped, so that the first event arrives with no
        // row to load.
        list.setSelected(-1);
        pushWidgetEvent(149, WIDGET_ACTIVATED);
        EXPECT_EQ(screen.run(), 0) << "nothing selected";
        EXPECT_FALSE(menuMessageBox.visible());
        list.setSelected(0);
        pushWidgetEvent(149, WIDGET_ACTIVATED);
        EXPECT_EQ(screen.run(), 0) << multiplayer;
        EXPECT_TRUE(menuMessageBox.visible());
        EXPECT_STREQ(menuMessageBox.text(), "MNTXT_CANNOT_LOAD_SAVE");
        // A failed load must leave this flag at 0 in the multiplayer pass too.
        EXPECT_EQ(g_multiplayerLoadSave, 0);
        menuMessageBox.hide();
        screen.deactivate();
    }
}

TEST_F(SavedFilesTest, AReplayThatCannotBePlayedKeepsTheScreen) {
    // The content is plain text shorter than a start record, so the file is listed by its
    // extension but cannot be played.
    saved("short.rrs", 1, "too short for a start record");
    ReplayScreen screen;
    screen.setKind('S');
    screen.activate();
    auto& list = *static_cast<MenuListBox*>(screen.child(1));
    list.setSelected(0);
    pushWidgetEvent(149, WIDGET_ACTIVATED);
    EXPECT_EQ(screen.run(), 0);
    screen.deactivate();
}

} // namespace
