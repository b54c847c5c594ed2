// The game keys: which action each named key takes under which conditions, the keys that still work
// over an open menu page, the routing of everything else to the input mode, and the top modal window
// that decides whether a menu page or a message box is open.
#include "game/view/game_keys/game_keys.h"

#include "engine/input/input.h"
#include "engine/text/text.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/view/input_modes/input_mode.h"
#include "game/view/message_box/message_box.h"
#include "game/view/screen/screen.h"
#include "game/view/screen/window_ids.h"
#include "game/view/view.h"
#include "game/world/mission/players.h"
#include "tests/game/view/screen_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A const object at namespace scope has internal linkage in C++, so the extern declaration is what
// lets the engine frame's code link to this definition. Without it the prefix would stay private
// to this file.
extern const char MODULE_LOG_PREFIX[];
const char MODULE_LOG_PREFIX[] = "GameKeysTest: ";

namespace {

constexpr uint32_t WINDOW_ID_MAP_TEST = fourCharId("tMAP");
constexpr uint32_t WINDOW_ID_PANEL_TEST = fourCharId("tPNL");
constexpr uint32_t WINDOW_ID_GROUND_MODAL_TEST = fourCharId("tGND");
constexpr uint32_t WINDOW_ID_MENU_TEST = fourCharId("tMNU");

// Every key of the table gets a code of its own.
constexpr uint32_t KEY_CODE_BASE = 0x100;
// Builds the key event from the same base and index that the bindings are filled with, so entry 3
// gives 0x103 + UTF_KEY_DOWN. It only stands for that table entry while the test has filled
// keyBindings by the same formula.
uint32_t down(int32_t entry) {
    return KEY_CODE_BASE + static_cast<uint32_t>(entry) + UTF_KEY_DOWN;
}
// The code part matches down(), and only the added offset differs. A case can therefore send the
// press and the release of one binding and expect different results.
uint32_t up(int32_t entry) {
    return KEY_CODE_BASE + static_cast<uint32_t>(entry) + UTF_KEY_UP;
}

// The port's answers as a case sets them, and the actions taken as words.
class RecordingKeys final : public GameKeyActions {
  public:
    uint8_t modifiers() override { return mods; }
    bool menuOpen() override { return menu; }
    bool modalWindowAbove() override { return modal; }
    bool replayPlayback() override { return replay; }
    bool networkGame() override { return network; }
    uint8_t localPlayerKind() override { return kind; }
    // Logs the key before giving the preset answer, so a test can check both that the key was
    // passed on and that handleGameKey returns this answer to its caller.
    bool passToInputMode(uint32_t key) override {
        log.push_back("input " + std::to_string(key));
        return inputAnswer;
    }
    void showOverview() override { log.push_back("show overview"); }
    void hideOverview() override { log.push_back("hide overview"); }
    void openChat(int32_t toAll) override { log.push_back("chat " + std::to_string(toAll)); }
    void menuInfo() override { log.push_back("info"); }
    // The modifiers are logged as the raw number received. Ctrl alone appears as 4 and Ctrl with
    // Shift as 5, which shows that the dispatcher hands on the whole set and not just the Ctrl it
    // tested.
    void assignGroup(int32_t group, uint32_t modifiers) override {
        log.push_back("assign " + std::to_string(group) + " " + std::to_string(modifiers));
    }
    void selectGroup(int32_t group, uint32_t modifiers) override {
        log.push_back("select " + std::to_string(group) + " " + std::to_string(modifiers));
    }
    void nextUnit() override { log.push_back("next unit"); }
    void toggleFreeCamera() override { log.push_back("free camera"); }
    void jumpToLastAlert() override { log.push_back("last alert"); }
    void storePosition(int32_t index) override { log.push_back("store " + std::to_string(index)); }
    void jumpToPosition(int32_t index) override { log.push_back("jump " + std::to_string(index)); }
    void openMenuPage(int32_t page) override { log.push_back("page " + std::to_string(page)); }
    void pushPauseToggle() override { log.push_back("pause"); }

    // The defaults describe a plain running game: no modifiers, no menu or modal window, no replay
    // or network, a human player. A test sets only the answers that matter to it.
    uint8_t mods = 0;
    bool menu = false;
    bool modal = false;
    bool replay = false;
    bool network = false;
    uint8_t kind = PAUSE_KIND_HUMAN;
    bool inputAnswer = true;
    std::vector<std::string> log;
};

class GameKeyDispatch : public ::testing::Test {
  protected:
    // The codes start at 0x100 and rise by one per entry, so no two bindings share a code, and a
    // typed character such as 'a' (0x61) lies below them all.
    void SetUp() override {
        for (int32_t i = 0; i < KEY_BINDING_COUNT; ++i)
            keyBindings[i].keyCode = KEY_CODE_BASE + static_cast<uint32_t>(i);
        setGameKeyActions(&keys_);
    }
    // The port and the bindings are globals that outlive the fixture. The pointer to keys_ has to
    // be withdrawn before keys_ is destroyed, and later tests rely on the interface's own port
    // being in use again.
    void TearDown() override {
        setGameKeyActions(nullptr);
        for (KeyBinding& binding : keyBindings)
            binding.keyCode = 0;
    }
    RecordingKeys keys_;
};

// Spells the log entry exactly as RecordingKeys::passToInputMode does. The two formats have to
// change together, or every case that expects a key to be passed on will fail.
std::string input(uint32_t key) {
    return "input " + std::to_string(key);
}

// Table test: each case sets the port's answers, sends one key and compares both the return value
// and the full log. An extra action fails a case just as a missing one does.
TEST_F(GameKeyDispatch, EachKeyTakesItsActionUnderItsConditions) {
    // Fields left out of a case keep these defaults. The designated initialisers below must follow
    // the order of declaration, so a new field has to be placed with that in mind. In the cases,
    // log is the exact list of actions expected and used is the expected return value.
    struct Case {
        const char* name;
        uint32_t key;
        uint8_t mods = 0;
        bool menu = false;
        bool modal = false;
        bool network = false;
        bool replay = false;
        uint8_t kind = PAUSE_KIND_HUMAN;
        std::vector<std::string> log;
        bool used = true;
    };
    const Case cases[] = {
        {.name = "overview shown on key down", .key = down(KEY_INDEX_OVERVIEW), .log = {"show overview"}},
        {.name = "overview hidden on key up", .key = up(KEY_INDEX_OVERVIEW), .log = {"hide overview"}},
        {.name = "overview key over an open menu goes on to the input mode",
         .key = down(KEY_INDEX_OVERVIEW),
         .menu = true,
         .log = {input(down(KEY_INDEX_OVERVIEW))}},
        {.name = "chat to the own side", .key = down(KEY_INDEX_BCHAT), .log = {"chat 0"}},
        {.name = "chat key over an open menu page",
         .key = down(KEY_INDEX_BCHAT),
         .menu = true,
         .modal = true,
         .log = {input(down(KEY_INDEX_BCHAT))}},
        {.name = "chat to all with Alt",
         .key = down(KEY_INDEX_ACHAT),
         .mods = MODIFIER_ALT,
         .log = {"chat 1"}},
        {.name = "chat-to-all key without Alt",
         .key = down(KEY_INDEX_ACHAT),
         .log = {input(down(KEY_INDEX_ACHAT))}},
        {.name = "info works over a modal window",
         .key = down(KEY_INDEX_INFO),
         .modal = true,
         .log = {"info"}},
        {.name = "group selected", .key = down(KEY_INDEX_GROUP_FIRST + 3), .log = {"select 3 0"}},
        {.name = "group selected with occupants",
         .key = down(KEY_INDEX_GROUP_FIRST + 9),
         .mods = MODIFIER_ALT,
         .log = {"select 9 2"}},
        {.name = "group assigned with Ctrl",
         .key = down(KEY_INDEX_GROUP_FIRST),
         .mods = MODIFIER_CTRL,
         .log = {"assign 0 4"}},
        {.name = "group added to with Ctrl and Shift",
         .key = down(KEY_INDEX_GROUP_FIRST + 5),
         .mods = MODIFIER_CTRL | MODIFIER_SHIFT,
         .log = {"assign 5 5"}},
        {.name = "group key under a modal window",
         .key = down(KEY_INDEX_GROUP_FIRST + 3),
         .modal = true,
         .log = {input(down(KEY_INDEX_GROUP_FIRST + 3))}},
        {.name = "group key going up",
         .key = up(KEY_INDEX_GROUP_FIRST + 3),
         .log = {input(up(KEY_INDEX_GROUP_FIRST + 3))}},
        {.name = "last alert", .key = down(KEY_INDEX_LAST_ALERT), .log = {"last alert"}},
        {.name = "last alert in replay playback",
         .key = down(KEY_INDEX_LAST_ALERT),
         .replay = true,
         .log = {"free camera"}},
        {.name = "position stored with Ctrl",
         .key = down(KEY_INDEX_POSITION_FIRST),
         .mods = MODIFIER_CTRL,
         .log = {"store 0"}},
        {.name = "position jumped to", .key = down(KEY_INDEX_POSITION_FIRST + 7), .log = {"jump 7"}},
        {.name = "position key under a modal window",
         .key = down(KEY_INDEX_POSITION_FIRST + 2),
         .modal = true,
         .log = {input(down(KEY_INDEX_POSITION_FIRST + 2))}},
        {.name = "next unit", .key = down(KEY_INDEX_NEXT_UNIT), .log = {"next unit"}},
        {.name = "mission description", .key = down(KEY_INDEX_BRIEF), .log = {"page 8"}},
        {.name = "mission description in a network game is unused",
         .key = down(KEY_INDEX_BRIEF),
         .network = true,
         .log = {},
         .used = false},
        {.name = "quit page", .key = down(KEY_INDEX_QUIT), .log = {"page 5"}},
        {.name = "save page", .key = down(KEY_INDEX_SAVE), .log = {"page 6"}},
        {.name = "load page", .key = down(KEY_INDEX_LOAD), .log = {"page 7"}},
        {.name = "pause by a human", .key = down(KEY_INDEX_PAUSE), .log = {"pause"}},
        {.name = "pause by a computer player's seat",
         .key = down(KEY_INDEX_PAUSE),
         .kind = PAUSE_KIND_COMPUTER,
         .log = {"pause"}},
        {.name = "pause key of a spectator is used but queues nothing",
         .key = down(KEY_INDEX_PAUSE),
         .kind = 3,
         .log = {}},
        {.name = "pause key under a modal window",
         .key = down(KEY_INDEX_PAUSE),
         .modal = true,
         .log = {input(down(KEY_INDEX_PAUSE))}},
        {.name = "a key of the order slots", .key = down(0), .log = {input(down(0))}},
        {.name = "a typed character", .key = 'a', .log = {input('a')}},
    };
    // One keys_ object serves all the cases, so the log is cleared and every condition is written
    // again each time; otherwise a modal or replay flag would leak into the next case. inputAnswer
    // is not touched and stays true, which is why cases that end in the input mode expect used to
    // be true.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keys_.log.clear();
        keys_.mods = c.mods;
        keys_.menu = c.menu;
        keys_.modal = c.modal;
        keys_.network = c.network;
        keys_.replay = c.replay;
        keys_.kind = c.kind;
        EXPECT_EQ(handleGameKey(c.key), c.used);
        EXPECT_EQ(keys_.log, c.log);
    }
}

// Reaches the input mode by two routes, a code that belongs to no binding and a bound key held
// back by a modal window. With the answer set to false, both calls must return false.
TEST_F(GameKeyDispatch, KeysLeftToTheInputModeAnswerWhatItAnswers) {
    keys_.inputAnswer = false;
    EXPECT_FALSE(handleGameKey(down(KEY_INDEX_PAUSE) + 1000));
    keys_.modal = true;
    EXPECT_FALSE(handleGameKey(down(KEY_INDEX_PAUSE)));
    EXPECT_EQ(keys_.log,
              (std::vector<std::string>{input(down(KEY_INDEX_PAUSE) + 1000), input(down(KEY_INDEX_PAUSE))}));
}

// A code of 0 means unbound. With the whole table at 0, a character, a key press and a key release
// must all fall through to the input mode, whose default answer of true is what handleGameKey
// returns.
TEST_F(GameKeyDispatch, UnboundKeysMatchNothingThatOccurs) {
    for (KeyBinding& binding : keyBindings)
        binding.keyCode = 0;
    // The braces around 'p' make it a uint32_t, because the list needs a single element type.
    for (uint32_t key : {uint32_t{'p'}, UTF_KEY_DOWN + 0x50, UTF_KEY_UP + 0x50})
        EXPECT_TRUE(handleGameKey(key));
    EXPECT_EQ(keys_.log.size(), 3u);
    // rfind with position 0 can match only at the start of the string, so this is a prefix test.
    for (const std::string& entry : keys_.log)
        EXPECT_EQ(entry.rfind("input ", 0), 0u) << entry;
}

// The top modal window decides: below a modal window on layer 0 nothing counts as a menu page.
class ModalWindowAbove : public ScreenFixture {};

// Adds windows one at a time so that each check isolates one condition: nothing open, plain
// windows on layers 0 and 10, a modal window on layer 0, then a modal one on the menu layer.
TEST_F(ModalWindowAbove, TopmostModalWindowDecidesByItsLayer) {
    EXPECT_FALSE(modalWindowAboveMap());
    RecordingArea map(WINDOW_ID_MAP_TEST, {0, 0, 1023, 767});
    Screen::addWindow(map, 0);
    EXPECT_FALSE(modalWindowAboveMap());
    RecordingArea panel(WINDOW_ID_PANEL_TEST, {0, 560, 1023, 767});
    Screen::addWindow(panel, 10);
    EXPECT_FALSE(modalWindowAboveMap());
    // A modal window on layer 0 covers the map only.
    RecordingArea groundModal(WINDOW_ID_GROUND_MODAL_TEST, {0, 0, 63, 63}, 1);
    Screen::addWindow(groundModal, 0);
    EXPECT_FALSE(modalWindowAboveMap());
    RecordingArea menu(WINDOW_ID_MENU_TEST, {256, 256, 511, 511}, 1);
    Screen::addWindow(menu, LAYER_MENU);
    EXPECT_TRUE(modalWindowAboveMap());
    Screen::removeWindow(menu);
    // The modal window on layer 0 is still open and is the topmost modal one again, so the answer
    // falls back to false.
    EXPECT_FALSE(modalWindowAboveMap());
}

// ScreenFixture does not fill the key table as GameKeyDispatch does, so this test binds the keys
// itself and clears them at the end.
TEST_F(ModalWindowAbove, KeysUnderAModalMenuPageGoToTheInputModeOnly) {
    for (int32_t i = 0; i < KEY_BINDING_COUNT; ++i)
        keyBindings[i].keyCode = KEY_CODE_BASE + static_cast<uint32_t>(i);
    // The interface's own port: a human local player, no input mode.
    Net::localPlayer = 0;
    // The player has to be one who may pause. Otherwise the queue would stay empty for that reason
    // too, and the first check would prove nothing about the menu page.
    players[0].kind = PLAYER_HUMAN;
    CommandQueue::reset();
    RecordingArea menu(WINDOW_ID_MENU_TEST, {256, 256, 511, 511}, 1);
    Screen::addWindow(menu, LAYER_MENU);
    EXPECT_FALSE(handleGameKey(down(KEY_INDEX_PAUSE))); // no input mode takes it
    EXPECT_EQ(CommandQueue::count, 0);
    Screen::removeWindow(menu);
    // The same key with the menu page gone queues exactly one command, which shows that the modal
    // window alone held it back before.
    EXPECT_TRUE(handleGameKey(down(KEY_INDEX_PAUSE)));
    EXPECT_EQ(CommandQueue::count, 1);
    // The queue, the player's kind and the bindings are globals, so they are cleared for the tests
    // that follow.
    CommandQueue::reset();
    players[0].kind = 0;
    for (KeyBinding& binding : keyBindings)
        binding.keyCode = 0;
}

// The top window is compared by pointer before and after all three calls, and the menu layer is
// searched as well, so a page added anywhere in the stack on that layer would be noticed.
TEST_F(ModalWindowAbove, OpeningAMenuPageWithoutAWindowObjectOpensNothing) {
    Area* before = Screen::topWindow();
    openMenuPage(MENU_PAGE_MAIN);
    openSaveMenuPage();
    openLoadMenuPage();
    EXPECT_EQ(Screen::topWindow(), before);
    EXPECT_EQ(Screen::findWindowByLayer(LAYER_MENU), nullptr);
}

// The end of a game shows one confirm-exit box at a time, however often it is asked for.
TEST_F(ModalWindowAbove, ConfirmExitBoxIsNeverDoubled) {
    session.networkGame = 1;
    showConfirmExit(TEXT_EXIT_VICTORY);
    showConfirmExit(TEXT_EXIT_DEFEAT);
    int32_t boxes = 0;
    // Walks the whole stack from the top down through lower, since a second box could lie beneath
    // other windows.
    for (Area* window = Screen::topWindow(); window != nullptr; window = window->lower)
        if (window->id() == WINDOW_ID_CONFIRM_EXIT_BOX)
            ++boxes;
    // No box at all passes too; the limit is only on a second one.
    EXPECT_LE(boxes, 1);
    closeMessageBoxes(WINDOW_ID_CONFIRM_EXIT_BOX);
    // Searching by id after closing shows that no box with this id is left, however many were
    // opened.
    EXPECT_EQ(Screen::findWindowById(WINDOW_ID_CONFIRM_EXIT_BOX), nullptr);
}

} // namespace
