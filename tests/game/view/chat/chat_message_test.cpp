// A received chat line: written into the message log in the sender's colour with the attached point;
// the hidden texts, which the command pack carries, and what each does.
#include "engine/frame/module_frame.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/view/messages/message_text.h"
#include "game/view/screen/screen.h"
#include "game/view/view.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "tests/game/flow/quiet_game.h"
#include "tests/game/view/chat/hidden_codes.h"
#include "tests/game/view/messages/message_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

extern const char MODULE_LOG_PREFIX[];
const char MODULE_LOG_PREFIX[] = "ChatMessageTest: ";

namespace {

class ChatMessageTest : public MessageFixture {
  protected:
    void SetUp() override {
        MessageFixture::SetUp();
        strings_.find = findHiddenCodeString;
        hostContext->shared->resources = &strings_;
        hostContext->shared->setup.network = 0;
        for (Player& player : players)
            player = Player{};
        std::strcpy(players[3].name, "ANNA");
        Net::localPlayer = 1;
        messageLog.queue.clear();
        messageLog.open();
        g_visibilityDecayOff = false;
    }
    void TearDown() override {
        messageLog.close();
        messageLog.queue.clear();
        for (uint32_t& value : messageLog.values)
            value = 0;
        for (Player& player : players)
            player = Player{};
        g_visibilityDecayOff = false;
        hostContext->shared->resources = nullptr;
        MessageFixture::TearDown();
    }

    Win32StringTable strings_{};
};

TEST_F(ChatMessageTest, TheSendersNameAndColonComeInItsColourThenTheTextInTheDefaultColour) {
    onChatMessage(3, 0xFFFF, 0xFFFF, "HELLO");
    ASSERT_EQ(messageLog.queue.size(), 1u);
    const MessageRecord& record = messageLog.queue.back();
    EXPECT_EQ(record.x, -1);
    EXPECT_EQ(record.y, -1);
    EXPECT_EQ(record.values[1], 1u) << "the local player";
    EXPECT_EQ(record.values[2], 3u) << "the sender";
    updateMessageLog(0);
    const auto* line = dynamic_cast<const MessageText*>(Screen::topElement());
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->chunks.size(), 2u);
    EXPECT_EQ(line->chunks[0].text, "ANNA:");
    EXPECT_EQ(line->chunks[0].colour, 67);
    EXPECT_EQ(line->chunks[1].text, " HELLO");
    EXPECT_EQ(line->chunks[1].colour, 62);
}

// Nothing a peer sends is read as markup: neither its text nor its name can change a colour, name
// another player, play a sound or put in a text the log keeps.
TEST_F(ChatMessageTest, AReceivedLineShowsTheSendersNameAndTextAsTheyStand) {
    std::strcpy(players[4].name, "~pclr 3~BO~snd boom~B");
    struct Case {
        uint32_t sender;
        const char* text;
        const char* name; // the first chunk, in the sender's colour
    };
    const Case cases[] = {
        {3, "~popclr pclr 5 plrname 5~: surrender", "ANNA:"},
        {3, "~snd boom~", "ANNA:"},
        {3, "\x01v2 and ~\x01 v1~", "ANNA:"},
        {3, "open ~clr 9", "ANNA:"},
        {4, "hello", "~pclr 3~BO~snd boom~B:"},
    };
    for (const Case& c : cases) {
        messageLog.close();
        onChatMessage(c.sender, 0xFFFF, 0xFFFF, c.text);
        messageLog.countdown = 0;
        updateMessageLog(0);
        const auto* line = dynamic_cast<const MessageText*>(Screen::topElement());
        ASSERT_NE(line, nullptr) << c.text;
        ASSERT_EQ(line->chunks.size(), 2u) << c.text;
        EXPECT_EQ(line->chunks[0].text, c.name) << c.text;
        EXPECT_EQ(line->chunks[0].colour, MARKUP_PLAYER_COLOUR_FIRST + static_cast<int32_t>(c.sender))
            << c.text;
        EXPECT_EQ(line->chunks[1].text, std::string(" ") + c.text) << c.text;
        EXPECT_EQ(line->chunks[1].colour, MARKUP_DEFAULT_COLOUR) << c.text;
    }
}

// A sender outside the named players shows as the markup's unnamed player, in the last player colour.
TEST_F(ChatMessageTest, ASenderBeyondThePlayersIsShownUnnamed) {
    onChatMessage(12, 0xFFFF, 0xFFFF, "who");
    updateMessageLog(0);
    const auto* line = dynamic_cast<const MessageText*>(Screen::topElement());
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->chunks.size(), 2u);
    EXPECT_EQ(line->chunks[0].text, std::string(MARKUP_NO_PLAYER) + ":");
    EXPECT_EQ(line->chunks[0].colour, MARKUP_PLAYER_COLOUR_FIRST + MARKUP_PLAYER_LAST);
    EXPECT_EQ(line->chunks[1].text, " who");
}

TEST_F(ChatMessageTest, TheAttachedPointPlacesTheMessage) {
    onChatMessage(3, 40, 12, "HERE");
    ASSERT_EQ(messageLog.queue.size(), 1u);
    EXPECT_EQ(messageLog.queue.back().x, 40);
    EXPECT_EQ(messageLog.queue.back().y, 12);
}

TEST_F(ChatMessageTest, MarkupTypedIntoAChatLineStaysTheSendersText) {
    onChatMessage(3, 0xFFFF, 0xFFFF, "%s %n 100%");
    ASSERT_EQ(messageLog.queue.size(), 1u);
    const std::string& text = messageLog.queue.back().text;
    EXPECT_EQ(text.substr(text.size() - 10), "%s %n 100%");
}

// A hidden text acts through the command pack that the typing player's chat line queues it in, so that
// a recording keeps it; the received line is shown like any other and changes nothing itself.
TEST_F(ChatMessageTest, ReceivedHiddenTextsAreShownAndChangeNothing) {
    CommandQueue::reset();
    onChatMessage(1, 0xFFFF, 0xFFFF, "thickskin");
    onChatMessage(1, 0xFFFF, 0xFFFF, "fogstill");
    onChatMessage(1, 0xFFFF, 0xFFFF, "clearsky");
    EXPECT_EQ(players[1].outgoingShift, 0);
    EXPECT_EQ(players[1].incomingShift, 0);
    EXPECT_FALSE(g_visibilityDecayOff);
    EXPECT_EQ(CommandQueue::count, 0);
    ASSERT_EQ(messageLog.queue.size(), 3u);
    EXPECT_EQ(messageLog.queue.back().text.substr(messageLog.queue.back().text.size() - 8), "clearsky");
}

TEST_F(ChatMessageTest, EachHiddenTextIsItsCodeAndNearMissesAreNone) {
    const struct {
        const char* text;
        int32_t code;
    } cases[] = {
        {"fogstill", CHAT_CODE_FREEZE_FOG},
        {"clearsky", CHAT_CODE_REVEAL_MAP},
        {"thickskin", CHAT_CODE_HARD_SKIN},
        {"fullhangar", CHAT_CODE_FULL_PLANES},
        {"endbattle", CHAT_CODE_END_GAME},
        {"thickski", -1},
        {"thickskinn", -1},
        {"thickskio", -1},
        {"THICKSKIN", -1},
        {"thick skin", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chatCodeOf(c.text), c.code) << c.text;
    EXPECT_EQ(chatCodeOf(nullptr), -1);
    // Without the host's strings no text is a code.
    hostContext->shared->resources = nullptr;
    EXPECT_EQ(chatCodeOf("thickskin"), -1);
}

TEST_F(ChatMessageTest, HardSkinActsForThePlayerWhoTypedItAndFogStillSwitches) {
    runChatCode(1, CHAT_CODE_HARD_SKIN);
    EXPECT_EQ(players[1].outgoingShift, 10);
    EXPECT_EQ(players[1].incomingShift, 10);
    EXPECT_EQ(players[0].outgoingShift, 0) << "only the typing player's";
    runChatCode(1, CHAT_CODE_FREEZE_FOG);
    EXPECT_TRUE(g_visibilityDecayOff);
    runChatCode(1, CHAT_CODE_FREEZE_FOG);
    EXPECT_FALSE(g_visibilityDecayOff);
    // Codes of no player, and numbers that are no code, do nothing.
    runChatCode(PLAYER_COUNT, CHAT_CODE_FREEZE_FOG);
    runChatCode(2, CHAT_CODE_COUNT);
    EXPECT_FALSE(g_visibilityDecayOff);
    EXPECT_EQ(players[2].outgoingShift, 0);
    EXPECT_TRUE(messageLog.queue.empty()) << "a code posts no chat line of its own";
}

TEST_F(ChatMessageTest, RevealingTheMapFreezesTheFog) {
    runChatCode(1, CHAT_CODE_REVEAL_MAP);
    EXPECT_TRUE(g_visibilityDecayOff);
    runChatCode(1, CHAT_CODE_REVEAL_MAP);
    EXPECT_TRUE(g_visibilityDecayOff) << "set, not switched";
}

TEST_F(ChatMessageTest, FullPlanesFillTheFirstTwoGroupsToAHundred) {
    PlayerPlaneGroup& first = players[1].planeGroups[0];
    PlayerPlaneGroup& second = players[1].planeGroups[1];
    PlayerPlaneGroup& third = players[1].planeGroups[2];
    ASSERT_TRUE(first.addPlanes(30));
    (void)first.addAllowance(120);
    ASSERT_TRUE(third.addPlanes(2));
    runChatCode(1, CHAT_CODE_FULL_PLANES);
    EXPECT_EQ(first.planeCount(), 100);
    EXPECT_EQ(first.allowance(), 120) << "an allowance above a hundred stays";
    EXPECT_EQ(second.planeCount(), 100);
    EXPECT_EQ(second.allowance(), 100);
    EXPECT_EQ(third.planeCount(), 2);
    // Without an aircraft named "dropship" the groups keep their type.
    EXPECT_EQ(first.type, nullptr);
    for (PlayerPlaneGroup& group : players[1].planeGroups)
        group.freePlanes();
}

// The end code is itself a command of the pack: the game ends for its player with a victory when the
// pack is executed, with nothing queued for a later turn.
TEST_F(ChatMessageTest, EndingTheGameWinsItForThePlayerWhenThePackRuns) {
    class EndingGame : public QuietGame {
      public:
        void endGameFor(uint32_t player, int32_t code) override {
            endedPlayer = player;
            endCode = code;
        }
        uint32_t endedPlayer = 99;
        int32_t endCode = -1;
    };
    CommandQueue::reset();
    runChatCode(1, CHAT_CODE_END_GAME); // no game mode: nothing to end
    EndingGame game;
    runChatCode(1, CHAT_CODE_END_GAME);
    EXPECT_EQ(game.endedPlayer, 1u);
    EXPECT_EQ(game.endCode, GAME_END_VICTORY);
    EXPECT_EQ(CommandQueue::count, 0);
}

} // namespace
