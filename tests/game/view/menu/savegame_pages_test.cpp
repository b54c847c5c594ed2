// The save and load pages and the savegame folder behind them: names that stay inside the folder,
// the listing (newest first, capitals, the game kind's savegames only), saving with the overwrite
// question, loading in single play only, and deleting a savegame with its replay.
#include "game/flow/flow.h"
#include "game/flow/savegame_file.h"
#include "game/session/session.h"
#include "game/view/menu/savegame_files.h"
#include "tests/game/view/menu/menu_fixture.h"
#include "tools/save/savegame_image.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

// In the question boxes below Escape answers No and Enter answers Yes.
constexpr uint32_t ESCAPE = 27;
constexpr uint32_t ENTER = 13;

// Fills a savegame folder with files of chosen ages and gives short ways to the page's list, its
// name box and the saves waiting in the command queue.
class SavegamePagesTest : public MenuTest {
  protected:
    // A savegame file of the folder, written `age` hours ago.
    void savegame(const std::string& file, int32_t age) {
        writeFile("save/" + file, "saved");
        // The time is set by hand because files written one after another would have almost the
        // same one, and the list is ordered by it.
        std::filesystem::last_write_time(path("save/" + file), std::filesystem::file_time_type::clock::now() -
                                                                   std::chrono::hours(age));
    }
    // A savegame whose head the check before a load accepts: an empty menu block, a plain scrambler
    // header, the magic and the version (the sections are not looked at).
    void readableSavegame(const std::string& file, int32_t age) {
        // Creates the file with plain content first; the image written below then replaces it.
        savegame(file, age);
        // Twenty bytes in all: twelve zeros for the menu block and the scrambler header, four for
        // the magic and four for the version, low byte first. The version is taken from
        // SAVE_VERSION, so the file stays readable when that number changes.
        const std::vector<uint8_t> head = {0,
                                           0,
                                           0,
                                           0,
                                           0,
                                           0,
                                           0,
                                           0,
                                           0,
                                           0,
                                           0,
                                           0,
                                           0x32,
                                           0x52,
                                           0x45,
                                           0x56,
                                           static_cast<uint8_t>(SAVE_VERSION),
                                           static_cast<uint8_t>(SAVE_VERSION >> 8),
                                           0,
                                           0};
        ASSERT_TRUE(writeSavegameImage(path("save/" + file), head));
        // Writing the image set the file's time to now, so the age has to be set a second time.
        std::filesystem::last_write_time(path("save/" + file), std::filesystem::file_time_type::clock::now() -
                                                                   std::chrono::hours(age));
    }
    // Copies the names into strings of their own, since the list goes away when this returns.
    static std::vector<std::string> listed() {
        StringList list;
        buildSaveList(list);
        std::vector<std::string> names;
        for (int32_t i = 0; i < list.count(); ++i)
            names.emplace_back(list.at(i));
        return names;
    }
    // Needs an open menu, as menu() is used without a check; the same holds for edit().
    static MN_LISTBOX* list() { return dynamic_cast<MN_LISTBOX*>(menu()->findControl(MENU_SAVE_LIST)); }
    static MN_EDITBOX* edit() { return dynamic_cast<MN_EDITBOX*>(menu()->findControl(MENU_EDIT_BOX)); }
    // Reads the names straight from the queued commands. The name follows the first
    // SAVE_IDENTITY_BYTES bytes of the extra data, and commands without extra data are passed
    // over, so an empty result means that no save was queued.
    static std::vector<std::string> queuedSaves() {
        std::vector<std::string> names;
        for (int32_t i = 0; i < CommandQueue::count; ++i)
            if (CommandQueue::commands[i].extra != nullptr)
                names.emplace_back(
                    reinterpret_cast<const char*>(CommandQueue::commands[i].extra + SAVE_IDENTITY_BYTES));
        return names;
    }
};

// A name is joined to a folder and an extension, so separators, drive colons, control characters
// and two dots in a row are refused, even in "A..B". Length counts too: 200 characters pass and
// 236 do not.
TEST_F(SavegamePagesTest, OnlyPlainShortNamesStandForSavegames) {
    struct Case {
        std::string name;
        bool safe;
    };
    const Case cases[] = {
        {"MISSION1", true},
        {"", false},
        {"..", false},
        {"A..B", false},
        {"SUB/NAME", false},
        {"SUB\\NAME", false},
        {"C:NAME", false},
        {"TAB\tNAME", false},
        {std::string(200, 'A'), true},
        {std::string(236, 'A'), false},
        {std::string(400, 'A'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSafeSavegameName(c.name.c_str()), c.safe) << c.name.size() << " " << c.name.substr(0, 20);
}

TEST_F(SavegamePagesTest, ListShowsTheNewestFirstInCapitalsWithoutExtension) {
    savegame("old.kss", 30);
    savegame("Newest.kss", 1);
    savegame("middle.kss", 10);
    // The network savegame is the newest file of all, so it would head the list if the kind were
    // not checked. A replay and a folder with the right extension have to stay out as well.
    savegame("net.kms", 0);
    savegame("replay.rrs", 0);
    makeFolder("save/folder.kss");
    EXPECT_EQ(listed(), (std::vector<std::string>{"NEWEST", "MIDDLE", "OLD"}));
    // The kind is looked up each time the list is built, so the same folder now shows the other
    // extension.
    session.networkGame = 1;
    EXPECT_EQ(listed(), (std::vector<std::string>{"NET"}));
}

TEST_F(SavegamePagesTest, MissingFolderGivesAnEmptyListAndLoadAndDeleteDoNothing) {
    // Points the save folder at a path that was not created, so the listing fails at the folder
    // and not at an empty one.
    writeFile("zqhost.ini", "[Game]\r\nSaveFolder=" + path("nowhere") + "/\r\n");
    EXPECT_TRUE(listed().empty());
    open(MENU_PAGE_LOAD);
    EXPECT_EQ(list()->selection, LIST_NO_SELECTION);
    // OK loads and button 2 deletes. Both act on the selection, and with none they leave the page
    // as it is, without a question.
    press(MENU_BUTTON_OK);
    press(MENU_BUTTON_2);
    EXPECT_EQ(page(), MENU_PAGE_LOADGAMES);
    EXPECT_EQ(windowsWithId(WINDOW_ID_DELETE_BOX), 0);
}

// The list leads and the name box follows: each change of the selection puts that name into the
// box, and losing the selection empties it. The change arrives as an event, hence settle() before
// each look at the box.
TEST_F(SavegamePagesTest, SavePageSelectsTheNewestAndPutsASelectedNameIntoTheNameBox) {
    savegame("first.kss", 5);
    savegame("second.kss", 1);
    open(MENU_PAGE_SAVE);
    ASSERT_EQ(page(), MENU_PAGE_SAVEGAMES);
    EXPECT_EQ(list()->selection, 0);
    EXPECT_STREQ(edit()->text(), "SECOND");
    list()->select(1);
    settle();
    EXPECT_STREQ(edit()->text(), "FIRST");
    list()->select(LIST_NO_SELECTION);
    settle();
    EXPECT_STREQ(edit()->text(), "");
}

// The box has the focus as soon as the page opens, so keys go there without a click. Typing
// appends to the name already in it: the newest savegame puts in SECOND, and A and B make it
// SECONDAB.
TEST_F(SavegamePagesTest, TheNameIsTypedAtOnceIntoTheBoxAndIntoAPickedName) {
    struct Case {
        const char* name;
        bool listed;
        const char* typed;
    };
    // The order of the two cases matters. The savegame written in the second one stays in the
    // folder and is picked again after the loop.
    for (const Case& c : {Case{"empty folder", false, "AB"}, Case{"a savegame listed", true, "SECONDAB"}}) {
        if (c.listed)
            savegame("second.kss", 1);
        open(MENU_PAGE_SAVE);
        ASSERT_EQ(page(), MENU_PAGE_SAVEGAMES) << c.name;
        EXPECT_EQ(key('A'), 1) << c.name;
        EXPECT_EQ(key('B'), 1) << c.name;
        EXPECT_STREQ(edit()->text(), c.typed) << c.name;
        closeMenuWindow();
    }
    // A name picked from the list is typed on.
    open(MENU_PAGE_SAVE);
    // A click into the list must not take the typing away from the box for good; the picked name
    // can be added to at once.
    list()->select(0);
    settle();
    EXPECT_EQ(key('X'), 1);
    EXPECT_STREQ(edit()->text(), "SECONDX");
}

// With no file of that name there is nothing to ask. The page hands over the bare name, and the
// single-play extension is added on the way to the queue.
TEST_F(SavegamePagesTest, SavingUnderANewNameQueuesTheSaveAtOnceAndCloses) {
    open(MENU_PAGE_SAVE);
    ASSERT_TRUE(edit()->setText("BATTLE"));
    press(MENU_BUTTON_OK);
    EXPECT_EQ(windowsWithId(WINDOW_ID_OVERWRITE_BOX), 0);
    EXPECT_EQ(queuedSaves(), (std::vector<std::string>{"BATTLE.kss"}));
    EXPECT_EQ(menu(), nullptr);
}

TEST_F(SavegamePagesTest, SavingUnderAListedNameAsksAndNoKeepsThePageOpen) {
    savegame("BATTLE.kss", 1);
    open(MENU_PAGE_SAVE);
    ASSERT_STREQ(edit()->text(), "BATTLE");
    press(MENU_BUTTON_OK);
    ASSERT_EQ(windowsWithId(WINDOW_ID_OVERWRITE_BOX), 1);
    // No closes the box alone. The page stays open and nothing was queued, so the second OK asks
    // afresh.
    key(ESCAPE);
    EXPECT_EQ(windowsWithId(WINDOW_ID_OVERWRITE_BOX), 0);
    EXPECT_EQ(page(), MENU_PAGE_SAVEGAMES);
    EXPECT_TRUE(queuedSaves().empty());
    press(MENU_BUTTON_OK);
    key(ENTER);
    EXPECT_EQ(queuedSaves(), (std::vector<std::string>{"BATTLE.kss"}));
    EXPECT_EQ(menu(), nullptr);
}

TEST_F(SavegamePagesTest, NamesThatWouldLeaveTheFolderAreNeitherSavedNorAsked) {
    open(MENU_PAGE_SAVE);
    // The name box holds at most ten bytes; a name put into it that would leave the folder is refused.
    EXPECT_FALSE(edit()->setText("ELEVENBYTES"));
    for (const char* name : {"../UP", "..", "A\\B", "C:X"}) {
        SCOPED_TRACE(name);
        // The box itself accepts these names when they are set by program, so the refusal that
        // follows comes from the saving.
        ASSERT_TRUE(edit()->setText(name));
        press(MENU_BUTTON_OK);
        EXPECT_TRUE(queuedSaves().empty());
        EXPECT_EQ(windowsWithId(WINDOW_ID_OVERWRITE_BOX), 0);
        EXPECT_EQ(page(), MENU_PAGE_SAVEGAMES);
    }
    // The functions behind the page check the name on their own, so a caller that goes round the
    // page is refused too.
    EXPECT_FALSE(saveGame("../UP"));
    EXPECT_FALSE(deleteSavegame("../zqhost"));
    EXPECT_TRUE(exists("zqhost.ini"));
}

TEST_F(SavegamePagesTest, NetworkGamesSaveTheNetworkKind) {
    session.networkGame = 1;
    EXPECT_TRUE(saveGame("TEAM"));
    EXPECT_EQ(queuedSaves(), (std::vector<std::string>{"TEAM.kms"}));
    players[0].kind = PLAYER_COMPUTER;
    // Same name and same game kind as before: the player's kind alone makes the difference.
    EXPECT_FALSE(saveGame("TEAM"));
}

// The newest comes first, so row 0 is the unreadable NEWER and row 1 the readable OLDER. Loading
// does not read the battle here; it leaves the name in the shared record, asks for an exit of the
// load kind and closes the menu.
TEST_F(SavegamePagesTest, LoadingAsksTheHostForTheSelectedSavegameInSinglePlayOnly) {
    CGameSingle game;
    readableSavegame("older.kss", 9);
    savegame("newer.kss", 2); // not a savegame this program reads
    open(MENU_PAGE_LOAD);
    list()->select(0);
    settle();
    press(MENU_BUTTON_OK);
    // A savegame that cannot be read is refused while the battle can still go on.
    EXPECT_EQ(game.exitRequest, GAME_EXIT_NONE);
    // The check has to come before anything is recorded, so a refused savegame leaves neither a
    // name nor an exit request.
    EXPECT_STREQ(session.sharedRecord->saveName, "");
    list()->select(1);
    settle();
    press(MENU_BUTTON_OK);
    EXPECT_STREQ(session.sharedRecord->saveName, "OLDER");
    EXPECT_EQ(game.exitRequest, GAME_EXIT_LOAD);
    EXPECT_EQ(menu(), nullptr);

    // Clears the request of the load that worked, or the last check could not tell whether the
    // network game made one.
    game.exitRequest = GAME_EXIT_NONE;
    session.networkGame = 1;
    savegame("newer.kms", 2);
    open(MENU_PAGE_LOAD);
    EXPECT_EQ(button(MENU_BUTTON_OK)->enabled, 0u);
    // The disabled button guards the page, and loadGame() refuses by itself as well.
    EXPECT_FALSE(loadGame("NEWER"));
    EXPECT_EQ(game.exitRequest, GAME_EXIT_NONE);
}

// The savegame and the replay of the same name go together. The network savegame shares the name
// but not the extension and has to survive.
TEST_F(SavegamePagesTest, DeletingRemovesTheSavegameAndItsReplayAndClearsTheSelection) {
    savegame("keep.kss", 9);
    savegame("gone.kss", 1);
    savegame("gone.rrs", 1);
    savegame("gone.kms", 1);
    open(MENU_PAGE_LOAD);
    // GONE is the newest and so already selected; no row needs to be picked.
    ASSERT_EQ(list()->selection, 0);
    press(MENU_BUTTON_2);
    ASSERT_EQ(windowsWithId(WINDOW_ID_DELETE_BOX), 1);
    key(ENTER);
    EXPECT_FALSE(exists("save/gone.kss"));
    EXPECT_FALSE(exists("save/gone.rrs"));
    EXPECT_TRUE(exists("save/gone.kms")); // the other game kind's savegame stays
    EXPECT_TRUE(exists("save/keep.kss"));
    EXPECT_EQ(list()->strings.count(), 1);
    EXPECT_STREQ(list()->strings.at(0), "KEEP");
    // The remaining savegame is not selected in place of the deleted one, so pressing delete again
    // cannot take it as well.
    EXPECT_EQ(list()->selection, LIST_NO_SELECTION);
    // Without a selection there is nothing to delete.
    press(MENU_BUTTON_2);
    EXPECT_EQ(windowsWithId(WINDOW_ID_DELETE_BOX), 0);
}

} // namespace
