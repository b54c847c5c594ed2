// The in-game menu window: opening and closing with the menu-open flag and the clock hold, one menu at a
// time, the page changes, Escape and Enter, hot keys, what network games and observers may not do,
// and the settings behind the sliders and the check button.
#include "draw/sprite_frame.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/view/input_modes/input_mode.h"
#include "game/view/menu/menu_settings.h"
#include "game/view/screen/screen_local.h"
#include "game/view/sound/sound_system.h"
#include "tests/game/view/menu/menu_fixture.h"

#include <gtest/gtest.h>

namespace {

// The character codes of Escape and Enter, handed to key() as typed characters. The hot-key case
// further down sends key edges through Screen::offerKey instead.
constexpr uint32_t ESCAPE = 27;
constexpr uint32_t ENTER = 13;

// Searches the table of function names in order and returns the position of the first match, which
// also serves as the index into keyBindings. An unknown name gives -1, which is no valid index, so
// a caller has to pass a name the table holds.
int32_t keyIndex(const char* name) {
    for (int32_t i = 0; i < KEY_BINDING_COUNT; ++i)
        if (std::strcmp(KEY_FUNCTION_NAMES[i], name) == 0)
            return i;
    return -1;
}

TEST(MenuPlacement, WindowAndItsFrameLieInsideEveryScreen) {
    // The demo's sizes: a 560 x 400 window in a frame 8 pixels wider and 10 higher on every side.
    const SpriteFrameHeader background{.offsetX = 0, .offsetY = 0, .width = 560, .height = 400};
    // 576 = 560 + 2 * 8 and 420 = 400 + 2 * 10, which is where the 8 and the 10 in the checks
    // below come from.
    const SpriteFrameHeader frame{.offsetX = 0, .offsetY = 0, .width = 576, .height = 420};
    struct Case {
        int32_t screenWidth;
        int32_t screenHeight;
        // Edges are inclusive: on 640 x 480 the right edge is 32 + 560 - 1 = 591 and the bottom
        // edge 16 + 400 - 1 = 415.
        PixelRect expected;
    };
    // 1024 x 768 and 800 x 600 keep the box's placement; on 640 x 480 the box's rule puts the window
    // at the top, and it moves down by two 8-row steps so that its frame shows whole.
    for (const Case& c : {Case{640, 480, {32, 16, 591, 415}}, Case{800, 600, {112, 40, 671, 439}},
                          Case{1024, 768, {224, 184, 783, 583}}}) {
        const PixelRect placed = menuWindowPlacement(background, frame, c.screenWidth, c.screenHeight);
        EXPECT_EQ(placed, c.expected) << c.screenWidth;
        // The frame starts 8 pixels left of the window and 10 above it, and all four of its edges
        // have to stay on the screen. On 640 x 480 it runs from row 16 - 10 = 6 to row 6 + 420 - 1
        // = 425. A single 8-row step would leave its top at 8 - 10 = -2, so two are needed.
        EXPECT_GE(placed.left - 8, 0) << c.screenWidth;
        EXPECT_GE(placed.top - 10, 0) << c.screenWidth;
        EXPECT_LE(placed.left - 8 + frame.width - 1, c.screenWidth - 1) << c.screenWidth;
        EXPECT_LE(placed.top - 10 + frame.height - 1, c.screenHeight - 1) << c.screenWidth;
    }
    // Without a frame picture the window alone counts: the box's placement stands.
    EXPECT_EQ(menuWindowPlacement(background, SpriteFrameHeader{}, 640, 480), (PixelRect{32, 0, 591, 399}));
}

TEST_F(MenuTest, OpeningShowsTheMainPageSetsTheFlagAndHoldsTheClockUntilClosed) {
    // A pause word that is not zero shows a stray write in either direction: the menu may neither
    // add its own flag on opening nor clear the word on closing.
    session.pauseFlags = PAUSE_COMMAND;
    session.clockHolds = 0;
    MenuWindow* window = open(MENU_PAGE_CLOSED);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(isMenuOpen());
    EXPECT_EQ(session.clockHolds, CLOCK_HOLD_MENU);
    EXPECT_EQ(session.pauseFlags, PAUSE_COMMAND) << "the battle's pause word is not the menu's";
    EXPECT_EQ(page(), MENU_PAGE_FIRST);
    EXPECT_EQ(window->state, MENU_STATE_IDLE);
    EXPECT_GE(window->layer, MENU_LAYER_FIRST);
    // The frame is a screen element of its own, one layer above the window, so both have to come
    // and go together.
    EXPECT_EQ(window->frame.layer, window->layer + 1);
    EXPECT_TRUE(window->frame.onScreen());
    // Counts through the ids, so it relies on the button ids from Cancel to button 8 being
    // consecutive.
    for (uint8_t id = MENU_BUTTON_CANCEL; id <= MENU_BUTTON_8; ++id)
        EXPECT_NE(button(id), nullptr) << int(id);

    press(MENU_BUTTON_CANCEL);
    EXPECT_EQ(menu(), nullptr);
    EXPECT_FALSE(isMenuOpen());
    EXPECT_EQ(session.clockHolds, 0u);
    EXPECT_EQ(session.pauseFlags, PAUSE_COMMAND);
    // Closing has to undo everything opening did: the flag, the clock hold, the loaded menu block
    // and both screen elements. An element left behind would show up as the top one.
    EXPECT_FALSE(menuBlock().loaded());
    EXPECT_EQ(Screen::topElement(), nullptr);
    // The menu leaves the pause word as it found it, so the value set at the start is cleared by
    // hand.
    session.pauseFlags = 0;
}

TEST_F(MenuTest, AViewersMenuDuringPlayBackLeavesTheRecordedPauseWordAlone) {
    // A play-back without a file: the mode is set, and the pause word is what the recording said.
    Replay::open(Replay::MODE_PLAYBACK);
    ASSERT_EQ(Replay::mode(), Replay::MODE_PLAYBACK);
    // The recorded word may itself contain PAUSE_MENU. A menu that cleared that flag on closing
    // would change what the recording said, so the words with it are tried as well as those
    // without.
    for (const uint32_t recorded : {0u, PAUSE_COMMAND, PAUSE_MENU, PAUSE_COMMAND | PAUSE_MENU}) {
        session.pauseFlags = recorded;
        // The menu has to be closed at the end of each round, since a second open while one is
        // open is discarded and would take no hold of its own.
        ASSERT_NE(open(MENU_PAGE_CLOSED), nullptr);
        EXPECT_EQ(session.pauseFlags, recorded);
        EXPECT_EQ(session.clockHolds, CLOCK_HOLD_MENU) << "the viewer's menu stops the play-back's clock";
        press(MENU_BUTTON_CANCEL);
        EXPECT_EQ(session.pauseFlags, recorded);
        EXPECT_EQ(session.clockHolds, 0u);
    }
    // Ends play-back mode, so that it does not outlast this case.
    Replay::close();
    session.pauseFlags = 0;
}

// pauseForMenuWindow() takes the hold before any window exists, so the hold has to find an owner
// afterwards. An opened menu releases it on closing, a window discarded beside an open menu must
// leave it alone, and a window that fails to open has to give it back at once, or the clock would
// stand still for good.
TEST_F(MenuTest, APhraseWindowsHoldEndsWithItsMenuOrAtOnceWhenNoMenuCanOpen) {
    session.clockHolds = 0;
    // The phrase window holds the clock, then opens the description page.
    pauseForMenuWindow();
    loadMenuPage(newMenuWindow(), MENU_PAGE_BRIEF);
    settle();
    ASSERT_EQ(page(), MENU_PAGE_BRIEF);
    // A second phrase while the first is shown keeps the hold of the open menu.
    pauseForMenuWindow();
    loadMenuPage(newMenuWindow(), MENU_PAGE_BRIEF);
    settle();
    // The second window was discarded, and discarding it did not release the hold, which now
    // belongs to the first menu.
    EXPECT_EQ(windowsWithId(WINDOW_ID_MENU), 1);
    EXPECT_EQ(session.clockHolds, CLOCK_HOLD_MENU);
    // The page was opened directly, so OK closes the whole menu. One close is enough although the
    // hold was asked for twice: it is a flag, not a count.
    press(MENU_BUTTON_OK);
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(session.clockHolds, 0u);

    // Without a menu file the window cannot open: nothing is left to release the hold, so it goes.
    ASSERT_EQ(std::remove(path(MENU_FILE).c_str()), 0);
    pauseForMenuWindow();
    loadMenuPage(newMenuWindow(), MENU_PAGE_BRIEF);
    settle();
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(session.clockHolds, 0u);
}

// In a network game the menu opens as usual but holds no clock, and it disables single choices
// instead of whole pages. The path goes from the main page to the quit question, back, to the
// speed page, back, and out.
TEST_F(MenuTest, NetworkGameNeitherPausesNorOffersLoadRestartDescriptionOrSpeed) {
    session.networkGame = 1;
    session.clockHolds = 0;
    open(MENU_PAGE_CLOSED);
    EXPECT_EQ(session.pauseFlags, 0u);
    EXPECT_EQ(session.clockHolds, 0u);
    EXPECT_EQ(button(MENU_BUTTON_3)->enabled, 0u); // load
    EXPECT_EQ(button(MENU_BUTTON_7)->enabled, 0u); // description
    EXPECT_EQ(button(MENU_BUTTON_2)->enabled, 1u); // save
    press(MENU_BUTTON_8);
    EXPECT_EQ(page(), MENU_PAGE_QUIT_QUESTION);
    EXPECT_EQ(button(MENU_BUTTON_2)->enabled, 0u); // restart
    // The quit question was reached from the main page, so Cancel returns there and button 6 is
    // again the main page's choice.
    press(MENU_BUTTON_CANCEL);
    press(MENU_BUTTON_6);
    ASSERT_EQ(page(), MENU_PAGE_SPEED);
    EXPECT_EQ(dynamic_cast<MN_SLIDER*>(menu()->findControl(MENU_SLIDER_SPEED))->enabled, 0);
    // Being in a network game locks the speed slider alone; its neighbour on the same page stays
    // usable.
    EXPECT_EQ(dynamic_cast<MN_SLIDER*>(menu()->findControl(MENU_SLIDER_EDGE_SCROLL))->enabled, 1);
    press(MENU_BUTTON_OK);
    press(MENU_BUTTON_CANCEL);
    EXPECT_EQ(session.pauseFlags, 0u);
    EXPECT_FALSE(isMenuOpen());
}

TEST_F(MenuTest, ASecondOpenWhileOneIsOpenDiscardsTheNewWindow) {
    MenuWindow* first = open(MENU_PAGE_CLOSED);
    // Asks for another page as well as another window, so the checks can tell a discarded window
    // from one whose page was put into the open menu.
    loadMenuPage(newMenuWindow(), MENU_PAGE_SAVE);
    settle();
    EXPECT_EQ(menu(), first);
    EXPECT_EQ(windowsWithId(WINDOW_ID_MENU), 1);
    EXPECT_EQ(page(), MENU_PAGE_FIRST);
    // The save key while the main page is open does nothing either.
    openSaveMenuPage();
    settle();
    EXPECT_EQ(page(), MENU_PAGE_FIRST);
}

// One way into a page and out again: the page to open, the buttons to press in order, and where
// that has to end.
struct CancelCase {
    const char* name;
    // Handed to open() as it is. MENU_PAGE_CLOSED stands for no particular page and brings up the
    // main page.
    int32_t openedOn;
    std::vector<uint8_t> presses;
    int32_t pageAfter; // MENU_PAGE_CLOSED: the menu closed
};

// What leaving does depends on how the page was reached, not on the page. The sound case opens the
// main page, goes to the sound page with button 4, and OK leads back to the main page. The save
// page opened directly has no page to return to, so Cancel closes the menu.
TEST_F(MenuTest, LeavingAPageOpenedDirectlyClosesTheMenuElseReturnsToTheMainPage) {
    const CancelCase cases[] = {
        {"save page opened directly", MENU_PAGE_SAVE, {MENU_BUTTON_CANCEL}, MENU_PAGE_CLOSED},
        {"quit page opened directly", MENU_PAGE_QUIT, {MENU_BUTTON_CANCEL}, MENU_PAGE_CLOSED},
        {"description opened directly", MENU_PAGE_BRIEF, {MENU_BUTTON_OK}, MENU_PAGE_CLOSED},
        {"save page from the main page",
         MENU_PAGE_CLOSED,
         {MENU_BUTTON_2, MENU_BUTTON_CANCEL},
         MENU_PAGE_FIRST},
        {"sound page from the main page", MENU_PAGE_CLOSED, {MENU_BUTTON_4, MENU_BUTTON_OK}, MENU_PAGE_FIRST},
        {"graphics page from the main page",
         MENU_PAGE_CLOSED,
         {MENU_BUTTON_5, MENU_BUTTON_OK},
         MENU_PAGE_FIRST},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.openedOn);
        ASSERT_NE(menu(), nullptr);
        for (uint8_t id : c.presses)
            press(id);
        EXPECT_EQ(page(), c.pageAfter);
        // In the first three cases the menu is gone already, so this call also has to cope with no
        // menu. In the others it clears the way for the next open(), which would otherwise be
        // discarded as a second one.
        closeMenuWindow();
        EXPECT_FALSE(isMenuOpen());
    }
}

TEST_F(MenuTest, EscapePressesCancelWhereThereIsOneElseOkAndEnterPressesOk) {
    open(MENU_PAGE_CLOSED);
    press(MENU_BUTTON_4);
    ASSERT_EQ(page(), MENU_PAGE_SOUND);
    // The result 1 means that the menu took the key. The sound page is left by OK, so Escape falls
    // back to that button here.
    EXPECT_EQ(key(ESCAPE), 1);
    EXPECT_EQ(page(), MENU_PAGE_FIRST);
    press(MENU_BUTTON_5);
    ASSERT_EQ(page(), MENU_PAGE_GRAPHICS);
    EXPECT_EQ(key(ENTER), 1);
    EXPECT_EQ(page(), MENU_PAGE_FIRST);
    // The main page does have a Cancel button, and pressing it closes the menu.
    EXPECT_EQ(key(ESCAPE), 1);
    EXPECT_EQ(menu(), nullptr);
}

// Each page change flips the sign of the side. The checks compare with the side of the first page
// instead of a fixed value, so they hold whichever side the menu starts on: s, then -s, then s
// again.
TEST_F(MenuTest, SuccessivePagesShowOnAlternatingSides) {
    MenuWindow* window = open(MENU_PAGE_CLOSED);
    const int32_t first = window->side;
    press(MENU_BUTTON_4);
    EXPECT_EQ(window->side, -first);
    press(MENU_BUTTON_OK);
    EXPECT_EQ(window->side, first);
    EXPECT_EQ(window->side, menuPageSide());
}

TEST_F(MenuTest, HotKeyOfAChoiceOpensItsPage) {
    // Binds the function to a known key first, so the case does not depend on the default
    // bindings.
    keyBindings[keyIndex("mn_sound")].keyCode = 'O';
    open(MENU_PAGE_CLOSED);
    Screen::offerKey({SOURCE_UNICODE, UTF_KEY_DOWN | KBD_KEY_DOWN | 'O', 0, 0});
    // The release still carries KBD_KEY_DOWN; it is UTF_KEY_UP that makes it the other edge of the
    // same key.
    Screen::offerKey({SOURCE_UNICODE, UTF_KEY_UP | KBD_KEY_DOWN | 'O', 0, 0});
    settle();
    EXPECT_EQ(page(), MENU_PAGE_SOUND);
}

TEST_F(MenuTest, AnObserverOrComputerPlayerCannotSave) {
    players[0].kind = PLAYER_LEFT;
    open(MENU_PAGE_CLOSED);
    EXPECT_EQ(button(MENU_BUTTON_2)->enabled, 0u);
    closeMenuWindow();
    // The save page can be opened without passing the main page's disabled button, so its own OK
    // has to be disabled too. The first menu is closed before, as a second one would be discarded.
    open(MENU_PAGE_SAVE);
    EXPECT_EQ(button(MENU_BUTTON_OK)->enabled, 0u);
}

// Every choice first brings up a question box. Escape answers No and leaves the page and the game
// as they were; Enter answers Yes, writes the exit request and closes the menu. The choice is
// pressed twice to go through both answers.
TEST_F(MenuTest, QuitChoicesAskAndAYesEndsTheBattleTheChosenWay) {
    struct Quit {
        uint8_t choice;
        int32_t exit;
    };
    const Quit quits[] = {
        {MENU_BUTTON_2, GAME_EXIT_RESTART}, {MENU_BUTTON_3, GAME_EXIT_QUIT}, {MENU_BUTTON_4, GAME_EXIT_NONE}};
    for (const Quit& quit : quits) {
        CGameSingle game;
        // A value that stands for no exit, so a request of GAME_EXIT_NONE, which the last choice
        // makes, can be told from no request at all.
        game.exitRequest = -5;
        open(MENU_PAGE_QUIT);
        press(quit.choice);
        ASSERT_EQ(windowsWithId(WINDOW_ID_QUIT_BOX), 1);
        // No keeps the page open and asks nothing of the game.
        EXPECT_EQ(key(ESCAPE), 1);
        EXPECT_EQ(page(), MENU_PAGE_QUIT_QUESTION);
        EXPECT_EQ(game.exitRequest, -5);
        press(quit.choice);
        EXPECT_EQ(key(ENTER), 1);
        EXPECT_EQ(game.exitRequest, quit.exit);
        EXPECT_EQ(menu(), nullptr);
        // Empties the queue, so that nothing queued in one round is carried into the next.
        CommandQueue::reset();
    }
}

TEST_F(MenuTest, ClosingTheInterfaceClosesAnOpenMenu) {
    open(MENU_PAGE_BRIEF);
    closeMenuWindow();
    EXPECT_EQ(menu(), nullptr);
    EXPECT_FALSE(isMenuOpen());
    EXPECT_EQ(session.pauseFlags, 0u);
}

// ---- settings ----

TEST_F(MenuTest, SpeedSliderShowsAndSetsTheTickLengthOutsideNetworkGames) {
    // The scale runs backwards: a higher position means a shorter tick. Position 5 is 40 ms and
    // position 7 is 32 ms, so one step is 4 ms.
    session.tickMs = 40;
    EXPECT_EQ(menuSettingRange(MENU_SLIDER_SPEED).value, 5);
    EXPECT_EQ(menuSettingRange(MENU_SLIDER_SPEED).maximum, 9);
    session.tickMs = 100; // slower than the slider reaches: shown at its end
    EXPECT_EQ(menuSettingRange(MENU_SLIDER_SPEED).value, 0);
    applyMenuSetting(MENU_SLIDER_SPEED, 7, 0);
    EXPECT_EQ(session.tickMs, 32u);
    EXPECT_EQ(setting("TickLength"), "32");
    // In a network game the setter has to refuse by itself, whatever the disabled slider on the
    // page does. Position 0 would be a longer tick, so a change would show.
    session.networkGame = 1;
    applyMenuSetting(MENU_SLIDER_SPEED, 0, 0);
    EXPECT_EQ(session.tickMs, 32u);
}

// Positions and written values differ by an offset for each slider. Edge scroll position 20 is
// written as 28 and key scroll 0 as 8, which adds 8; picture colours 70 becomes 120, which adds
// 50. Volumes add 1 except at 0, which stays silent: 49 is written as 50, 1 as 2, and 0 as 0.
TEST_F(MenuTest, SlidersWriteTheirSettingsAndChangeWhatTheyName) {
    struct Case {
        int32_t id;
        int32_t value;
        const char* name;
        const char* written;
    };
    const Case cases[] = {
        {MENU_SLIDER_EDGE_SCROLL, 20, "EdgeScroll", "28"},
        {MENU_SLIDER_KEY_SCROLL, 0, "KeyScroll", "8"},
        {MENU_SLIDER_GAME_VOLUME, 49, "GameVolume", "50"},
        {MENU_SLIDER_GAME_VOLUME, 0, "GameVolume", "0"},
        {MENU_SLIDER_INTERFACE_VOLUME, 1, "InterfaceVolume", "2"},
        {MENU_SLIDER_PICTURE_COLOURS, 70, "ColourScale0", "120"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        applyMenuSetting(c.id, c.value, 1);
        EXPECT_EQ(setting(c.name), c.written);
        // Reads the position back from the setting, so the two conversions have to be exact
        // inverses.
        EXPECT_EQ(menuSettingRange(c.id).value, c.value);
    }
    EXPECT_EQ(g_screen.edgeSpeed, 28);
    EXPECT_EQ(g_screen.keySpeed, 8);
    // The order of the cases matters here: the game volume was set to 50 and then to 0, and the
    // last one counts. The interface volume of 2 becomes the factor 0.02.
    EXPECT_FLOAT_EQ(soundState().effectsVolume, 0.0f);
    EXPECT_FLOAT_EQ(soundState().interfaceVolume, 0.02f);
}

TEST_F(MenuTest, UnsetSettingsShowTheirDefaults) {
    // Defaults are given as slider positions, not as setting values. With the volume offset of 1,
    // position 69 corresponds to a volume of 70.
    EXPECT_EQ(menuSettingRange(MENU_SLIDER_GAME_VOLUME).value, 69);
    EXPECT_EQ(menuSettingRange(MENU_SLIDER_EDGE_SCROLL).value, 24);
    EXPECT_EQ(menuSettingRange(MENU_SLIDER_MAP_COLOURS).value, 50);
    EXPECT_EQ(menuSettingRange(MENU_SLIDER_MESSAGE_TIME).value, 8000);
    // The largest 32-bit number as a delay keeps the slider from reporting while it is moved, so
    // its value is taken when the page closes.
    EXPECT_EQ(menuSettingRange(MENU_SLIDER_MESSAGE_TIME).reportDelay, 0x7fffffff);
    EXPECT_EQ(menuSettingRange(53).maximum, 0);
}

TEST_F(MenuTest, MessageTimeSliderChangesNothingUntilThePageCloses) {
    messageLog.displayTime = 10000;
    open(MENU_PAGE_CLOSED);
    press(MENU_BUTTON_5);
    ASSERT_EQ(page(), MENU_PAGE_GRAPHICS);
    auto* slider = dynamic_cast<MN_SLIDER*>(menu()->findControl(MENU_SLIDER_MESSAGE_TIME));
    ASSERT_NE(slider, nullptr);
    slider->value = 3000;
    // Posts the slider's report by hand, so even a report that does arrive must not change the
    // display time or the setting.
    menu()->postEvent(MENU_SLIDER_MESSAGE_TIME, 3000, 0);
    settle();
    EXPECT_EQ(messageLog.displayTime, 10000);
    EXPECT_EQ(setting("MessageTime"), "unset");
    press(MENU_BUTTON_OK);
    EXPECT_EQ(page(), MENU_PAGE_FIRST);
    // The slider counts from 2000 ms, so position 3000 becomes 3000 + 2000 = 5000 ms, both in the
    // message log and in the written setting.
    EXPECT_EQ(messageLog.displayTime, 5000);
    EXPECT_EQ(setting("MessageTime"), "5000");
}

TEST_F(MenuTest, StereoCheckButtonShowsAndWritesItsSetting) {
    // Written before the menu opens, because the check button takes its first state from the
    // setting.
    writeSetting(Str::format("%s", "Stereo"), Str::format("%s", "1"));
    open(MENU_PAGE_CLOSED);
    press(MENU_BUTTON_4);
    auto* check = dynamic_cast<MN_CBUTTON*>(menu()->findControl(MENU_CHECK_STEREO));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->checked());
    check->setChecked(false);
    // The press reports the button without toggling it: the state set just before is the one
    // written. A toggle here would write 1 again.
    press(MENU_CHECK_STEREO);
    EXPECT_EQ(setting("Stereo"), "0");
    EXPECT_FALSE(menuCheckValue(MENU_CHECK_STEREO));
}

} // namespace
