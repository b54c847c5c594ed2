// The chat line: opening to the right addressees, typing, Backspace, the attached point, scrolling,
// the caret, and closing with and without sending.
#include "engine/frame/module_frame.h"
#include "engine/text/text.h"
#include "game/flow/command_queue.h"
#include "game/flow/net.h"
#include "game/flow/net_drv.h"
#include "game/view/chat/chat_input.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/mission/players.h"
#include "tests/game/view/chat/hidden_codes.h"
#include "tests/game/view/messages/message_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Feeds key events to the screen the way the running game receives them and then looks at three
// results: the open line's own state, the elements and hot regions on the screen, and the private
// messages left in netDrv. The fixture builds a small network game out of global tables, so its
// set-up and tear-down have to reset the same tables. Each test opens the line first, since keys
// are only taken while it is open, and reads the outgoing messages after closing it. Modifier keys
// and the clock are set directly, before the call that reads them.
extern const char MODULE_LOG_PREFIX[];
const char MODULE_LOG_PREFIX[] = "ChatTest: ";

namespace {

constexpr uint32_t KEY_ENTER = 0x0D;
constexpr uint32_t CHARACTER_ESCAPE = 27;
constexpr uint32_t CHARACTER_BACKSPACE = 8;
// These two index KeyboardInput::keyState, while the values above are sent through key().
constexpr int KEY_LEFT_SHIFT = 0x2A;
constexpr int KEY_LEFT_CTRL = 0x1D;

// Players, key bindings, peer slots and the driver's outbox are globals shared between tests, so
// both ends of a test put them into a known state.
class ChatInputTest : public MessageFixture {
  protected:
    void SetUp() override {
        MessageFixture::SetUp();
        std::memset(keyBindings, 0, sizeof keyBindings);
        // The tests press Send as a key going down (value plus UTF_KEY_DOWN) but Cancel as a plain
        // character, so the two bindings are matched against different kinds of event.
        keyBindings[CHAT_KEY_SEND].keyCode = KEY_ENTER;
        keyBindings[CHAT_KEY_CANCEL].keyCode = CHARACTER_ESCAPE;
        for (Player& player : players)
            player = Player{};
        // The local human player 0 on side 0, alone on its side, in peer slot 0.
        Net::localPlayer = 0;
        players[0].kind = PLAYER_HUMAN;
        players[0].side = 0;
        // Player 2 is the only opponent. Player 1 stays empty, so there is no ally until a test
        // fills that entry.
        players[2].kind = PLAYER_HUMAN;
        players[2].side = 1;
        for (int32_t& slot : Net::slotOfPlayer)
            slot = -1;
        Net::slotOfPlayer[0] = 0;
        netDrv.privateOut.clear();
        netDrv.presentMask = 1;
        netDrv.ownIndex = 0;
    }
    // A failed assertion can leave the line open. It is closed unsent, before the base fixture
    // takes down the screen it stands on.
    void TearDown() override {
        if (ChatInput::isOpen())
            chatInput().close(false);
        netDrv.privateOut.clear();
        netDrv.presentMask = 0;
        for (int32_t& slot : Net::slotOfPlayer)
            slot = -1;
        for (Player& player : players)
            player = Player{};
        std::memset(keyBindings, 0, sizeof keyBindings);
        MessageFixture::TearDown();
    }

    // Returns what the screen answers: 1 when an element took the key, 0 when nobody did.
    static int32_t key(uint32_t value) { return Screen::offerKey(InputEvent{SOURCE_UNICODE, value, 0, 0}); }
    // Requires each character to be taken, which is not the same as being added: ignored control
    // characters and a swallowed first character also answer 1. The cast keeps bytes above 127
    // from becoming huge values by sign extension.
    static void type(const char* text) {
        for (; *text != '\0'; ++text)
            EXPECT_EQ(key(static_cast<unsigned char>(*text)), 1);
    }
    // Follows the pointer without a check, so use it only while a line is open.
    static ChatLine& line() { return *chatInput().line; }

    // The chat messages handed to the driver: (cell x, cell y, text).
    struct Sent {
        uint16_t x;
        uint16_t y;
        std::string text;
        bool operator==(const Sent&) const = default;
    };
    // Unpacks the driver's outbox. A message is one kind byte, x and y as two bytes each with the
    // low byte first, the text, and a closing zero, so an empty text would make 6 bytes.
    static std::vector<Sent> sent() {
        std::vector<Sent> found;
        for (const PrivateOut& message : netDrv.privateOut) {
            const std::vector<uint8_t>& d = message.data;
            EXPECT_GE(d.size(), 6u);
            EXPECT_EQ(d[0], Net::PRIVATE_CHAT);
            EXPECT_EQ(d.back(), 0);
            // For x = 300 the bytes are 0x2C and 0x01, and 0x2C | 0x01 << 8 gives 300 again.
            found.push_back({static_cast<uint16_t>(d[1] | d[2] << 8), static_cast<uint16_t>(d[3] | d[4] << 8),
                             std::string(d.begin() + 5, d.end() - 1)});
        }
        return found;
    }
};

TEST_F(ChatInputTest, OpensOnTopAndSendsTheTypedTextWithTheSendKey) {
    EXPECT_FALSE(ChatInput::isOpen());
    EXPECT_EQ(key('x'), 0) << "no line: the key is not taken";
    ChatInput::open(0);
    ASSERT_TRUE(ChatInput::isOpen());
    EXPECT_EQ(Screen::topWindow(), &chatInput());
    EXPECT_EQ(chatInput().layer, CHAT_INPUT_LAYER);
    EXPECT_NE(HotRegions::find(CHAT_REGION_ID), nullptr);
    EXPECT_TRUE(line().onScreen());
    EXPECT_EQ(line().layer, CHAT_LINE_LAYER);
    EXPECT_EQ(line().x, 400);
    EXPECT_EQ(line().y, 768 - 45);
    EXPECT_EQ(line().addressees(), Net::CHAT_ALL);
    type("HELLO THERE");
    EXPECT_EQ(key(0x41 + UTF_KEY_DOWN), 1) << "other keys going down are held back";
    EXPECT_EQ(key(0x41 + 0x2000000), 1);
    // The two key events just taken added nothing: only plain characters become text.
    EXPECT_STREQ(line().text(), "HELLO THERE");
    EXPECT_EQ(key(KEY_ENTER + UTF_KEY_DOWN), 1);
    EXPECT_FALSE(ChatInput::isOpen());
    EXPECT_FALSE(chatInput().onScreen());
    EXPECT_EQ(HotRegions::find(CHAT_REGION_ID), nullptr);
    // 0xFFFF in both coordinates stands for a line without an attached point.
    EXPECT_EQ(sent(), (std::vector<Sent>{{0xFFFF, 0xFFFF, "HELLO THERE"}}));
}

TEST_F(ChatInputTest, TheCancelCharacterClosesWithoutSendingAndAnEmptyLineIsNotSent) {
    ChatInput::open(0);
    type("SECRET");
    EXPECT_EQ(key(CHARACTER_ESCAPE), 1);
    EXPECT_FALSE(ChatInput::isOpen());
    ChatInput::open(0);
    // This also proves that the cancelled text is gone: had it survived the reopening, it would go
    // out here.
    EXPECT_EQ(key(KEY_ENTER + UTF_KEY_DOWN), 1);
    EXPECT_FALSE(ChatInput::isOpen());
    EXPECT_TRUE(sent().empty());
}

// In single play a hidden code goes into the command queue, so that the next pack (and a recording of
// it) carries it; the line goes out and is shown as well. Network games send it as an ordinary line.
TEST_F(ChatInputTest, AHiddenCodeIsQueuedAsACommandInSinglePlayOnly) {
    Win32StringTable strings{};
    strings.find = findHiddenCodeString;
    hostContext->shared->resources = &strings;
    // The third text is a code with one letter too many, and the fourth is an exact code typed in
    // a network game. Neither may be queued.
    struct Case {
        const char* text;
        uint32_t network;
        int32_t queued; // the chat code queued, -1 none
    } cases[] = {
        {"thickskin", 0, CHAT_CODE_HARD_SKIN},
        {"endbattle", 0, CHAT_CODE_END_GAME},
        {"thickskins", 0, -1},
        {"thickskin", 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        hostContext->shared->setup.network = c.network;
        CommandQueue::reset();
        netDrv.privateOut.clear();
        ChatInput::open(0);
        type(c.text);
        EXPECT_EQ(key(KEY_ENTER + UTF_KEY_DOWN), 1);
        // The text goes out in all four cases, whether or not a code was queued beside it.
        EXPECT_EQ(sent(), (std::vector<Sent>{{0xFFFF, 0xFFFF, c.text}}));
        if (c.queued < 0) {
            EXPECT_EQ(CommandQueue::count, 0);
            continue;
        }
        ASSERT_EQ(CommandQueue::count, 1);
        EXPECT_EQ(CommandQueue::commands[0].code, COMMAND_CHAT_CODE);
        // The command carries the number of the code in its x field.
        EXPECT_EQ(CommandQueue::commands[0].x, c.queued);
    }
    CommandQueue::reset();
    hostContext->shared->setup.network = 0;
    // The string table lives on this test's stack, so the host must not keep a pointer to it.
    hostContext->shared->resources = nullptr;
}

TEST_F(ChatInputTest, OpeningTwiceKeepsTheLine) {
    ChatInput::open(0);
    type("AB");
    ChatLine* first = chatInput().line;
    // Opening with 1 makes a new line swallow its first character. On a line already open it
    // changes nothing, so the C below still arrives.
    ChatInput::open(1);
    EXPECT_EQ(chatInput().line, first);
    type("C");
    EXPECT_STREQ(line().text(), "ABC");
}

TEST_F(ChatInputTest, ToAllSwallowsTheCharacterOfTheSameKeyPress) {
    players[1].kind = PLAYER_HUMAN; // an ally would otherwise make it a side chat
    ChatInput::open(1);
    EXPECT_EQ(line().addressees(), Net::CHAT_ALL);
    // Q is taken but dropped, as the character belonging to the key press that opened the line.
    // Only one character is lost.
    type("QHI");
    EXPECT_STREQ(line().text(), "HI");
}

TEST_F(ChatInputTest, AddresseesFollowTheModifiersWhenThereIsAnAlly) {
    // Shift wins when both modifiers are held. A human ally who has left still counts as an ally,
    // but a computer player does not, and without an ally the line goes to all whatever is held.
    struct Case {
        uint8_t allyKind;
        int shiftOrCtrl; // 0 none, 1 Shift, 2 Ctrl, 3 both
        int32_t addressees;
    };
    const Case cases[] = {
        {PLAYER_HUMAN, 0, Net::CHAT_ALLIES},  {PLAYER_HUMAN, 1, Net::CHAT_ALL},
        {PLAYER_HUMAN, 2, Net::CHAT_ENEMIES}, {PLAYER_HUMAN, 3, Net::CHAT_ALL},
        {PLAYER_LEFT, 0, Net::CHAT_ALLIES},   {PLAYER_COMPUTER, 0, Net::CHAT_ALL},
        {PLAYER_COMPUTER, 2, Net::CHAT_ALL},  {PLAYER_NONE, 0, Net::CHAT_ALL},
    };
    for (const Case& c : cases) {
        players[1].kind = c.allyKind;
        players[1].side = 0;
        // The high bit marks a key as held. The state must be set before open(), which picks the
        // addressees.
        KeyboardInput::keyState[KEY_LEFT_SHIFT] = (c.shiftOrCtrl & 1) != 0 ? 0x80 : 0;
        KeyboardInput::keyState[KEY_LEFT_CTRL] = (c.shiftOrCtrl & 2) != 0 ? 0x80 : 0;
        ChatInput::open(0);
        EXPECT_EQ(line().addressees(), c.addressees) << int(c.allyKind) << " " << c.shiftOrCtrl;
        chatInput().close(false);
    }
    KeyboardInput::keyState[KEY_LEFT_SHIFT] = 0;
    KeyboardInput::keyState[KEY_LEFT_CTRL] = 0;
}

TEST_F(ChatInputTest, BackspaceTakesCharactersAndThePointButNothingFromAnEmptyLine) {
    ChatInput::open(0);
    EXPECT_EQ(key(CHARACTER_BACKSPACE), 1);
    EXPECT_EQ(line().length(), 0);
    type("A");
    EXPECT_EQ(key(0xE9), 1); // two bytes in UTF-8
    // 1 byte for A plus 2 for the accented letter. Backspace then has to remove both bytes
    // together, or half a character would remain.
    EXPECT_EQ(line().length(), 3);
    EXPECT_EQ(key(CHARACTER_BACKSPACE), 1);
    EXPECT_STREQ(line().text(), "A");
    EXPECT_TRUE(chatInputMapPoint(5, 7));
    // An attached point shows in the text as the single byte 0x01. Deleting that byte also resets
    // both coordinates to -1.
    EXPECT_STREQ(line().text(), "A\x01");
    EXPECT_EQ(key(CHARACTER_BACKSPACE), 1);
    EXPECT_STREQ(line().text(), "A");
    EXPECT_EQ(line().pointX(), -1);
    EXPECT_EQ(line().pointY(), -1);
    type("\x05\x1F"); // control characters are ignored
    EXPECT_STREQ(line().text(), "A");
}

TEST_F(ChatInputTest, ASecondPointReplacesTheFirstAndGoesOutWithTheText) {
    EXPECT_FALSE(chatInputMapPoint(1, 2)) << "no line is open";
    ChatInput::open(0);
    type("GO");
    EXPECT_TRUE(chatInputMapPoint(5, 7));
    type("X");
    EXPECT_TRUE(chatInputMapPoint(300, 9));
    // There is one marker at most, and it moves to the end: the first one, set after GO, is gone.
    // The marker is not part of the text that is sent.
    EXPECT_STREQ(line().text(), "GOX\x01");
    EXPECT_EQ(line().pointX(), 300);
    EXPECT_EQ(key(KEY_ENTER + UTF_KEY_DOWN), 1);
    EXPECT_EQ(sent(), (std::vector<Sent>{{300, 9, "GOX"}}));
}

TEST_F(ChatInputTest, TextsStopAt127Bytes) {
    ChatInput::open(0);
    for (int i = 0; i < 126; ++i)
        (void)key('A');
    EXPECT_EQ(line().length(), 126);
    EXPECT_EQ(key(0xE9), 1); // would need 128 bytes
    // 126 + 2 would pass the limit of 127, so the character is refused whole instead of being cut.
    // One byte is still free, which B takes, and C is then dropped.
    EXPECT_EQ(line().length(), 126);
    (void)key('B');
    (void)key('C');
    EXPECT_EQ(line().length(), 127);
    EXPECT_EQ(line().text()[126], 'B');
}

TEST_F(ChatInputTest, ALongTextScrollsOneCharacterAtATimeKeepingItsEndVisible) {
    ChatInput::open(0);
    int32_t previousStart = 0;
    for (int i = 0; i < 120; ++i) {
        (void)key(static_cast<uint32_t>('A' + i % 26));
        // The text is plain ASCII, so one byte of viewStart is one character.
        const int32_t start = line().viewStart();
        EXPECT_LE(start - previousStart, 1) << "character " << i;
        previousStart = start;
        // Each character takes 6 pixels and 2 of spacing (no label here): the pen after the shown
        // part stays left of the edge, and one character more would have reached it.
        const int32_t shown = line().length() - start;
        EXPECT_LT(400 + 8 * shown, line().right) << "character " << i;
        // Before scrolling starts there may be plenty of room left, so the line need only be full
        // once its start has moved.
        if (start > 0) {
            EXPECT_GE(400 + 8 * (shown + 1) + 2, line().right) << "character " << i;
        }
    }
    // Without this the check inside the condition could pass by never running.
    EXPECT_GT(line().viewStart(), 0);
}

TEST_F(ChatInputTest, TheCaretHidesFor140MsOfEvery512) {
    ChatInput::open(0);
    struct Case {
        DWORD now;
        bool shown;
    };
    // 1024 is 2 * 512, so it begins a period. The caret is hidden at offsets 0 and 139, shown at
    // 140 and 511, and hidden again at 1536, which is 3 * 512.
    for (const Case& c : {Case{1024, false}, Case{1024 + 139, false}, Case{1024 + 140, true},
                          Case{1024 + 511, true}, Case{1536, false}}) {
        g_now = c.now;
        line().tick(0);
        EXPECT_EQ(line().caretShown(), c.shown) << c.now;
    }
}

TEST_F(ChatInputTest, DrawsTheTextAndTheCaretOnePixelLower) {
    ChatInput::open(0);
    type("AB");
    // Offset 200 of the period lies past the first 140 ms, so the caret is drawn. With A and B
    // that makes three sprites, 8 pixels apart.
    g_now = 1024 + 200;
    line().tick(0);
    screen_.clear();
    line().drawPicture();
    const std::vector<DrawCall> calls = screen_.callsOf(SLOT_DRAW_SPRITE_RLE7);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].arg(0), 400);
    EXPECT_EQ(calls[1].arg(0), 408);
    EXPECT_EQ(calls[2].arg(0), 416);
    EXPECT_EQ(calls[0].arg(1), 768 - 45);
    EXPECT_EQ(calls[2].arg(1), 768 - 45 + 1);
    EXPECT_EQ(calls[0].pointer<uint16_t>(2), userPalette(CHAT_TEXT_COLOUR));
    EXPECT_EQ(calls[2].pointer<uint16_t>(2), userPalette(CHAT_CARET_COLOUR));
}

TEST_F(ChatInputTest, ClosingTheInterfaceDropsAnOpenLine) {
    ChatInput::open(0);
    type("UNSENT");
    GameInterface::close();
    EXPECT_FALSE(ChatInput::isOpen());
    EXPECT_FALSE(chatInput().onScreen());
    // Neither the input window nor its text line may stay behind on the screen.
    EXPECT_EQ(Screen::topElement(), nullptr);
    EXPECT_TRUE(sent().empty());
}

} // namespace
