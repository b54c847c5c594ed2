// A received chat line: written into the message log in the sender's colour with the attached point,
// and the hidden texts that act outside network games only.
#include "engine/frame/module_frame.h"
#include "game/flow/command_queue.h"
#include "game/flow/flow.h"
#include "game/flow/net.h"
#include "game/view/messages/message_text.h"
#include "game/view/screen/screen.h"
#include "game/world/map/visibility.h"
#include "game/world/mission/players.h"
#include "tests/game/flow/quiet_game.h"
#include "tests/game/view/messages/message_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

extern const char MODULE_LOG_PREFIX[];
const char MODULE_LOG_PREFIX[] = "ChatMessageTest: ";

namespace {

// The hidden texts as the host's string table holds them.
const std::map<UINT, std::string> HIDDEN_CODES = {
    {150, "w?T}=Oo."}, {151, "t<Rk;Yn;"}, {152, "'8Vm4Yn+M"}, {153, "wEYv1Gq)@n"}, {169, "v>Ql*Zw.D"}};

const char* findString(const Win32StringTable*, UINT id) {
    const auto found = HIDDEN_CODES.find(id);
    return found != HIDDEN_CODES.end() ? found->second.c_str() : nullptr;
}

class ChatMessageTest : public MessageFixture {
  protected:
    void SetUp() override {
        MessageFixture::SetUp();
        strings_.find = findString;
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

TEST_F(ChatMessageTest, HiddenTextsActOutsideNetworkGamesAndAreShownToo) {
    onChatMessage(1, 0xFFFF, 0xFFFF, "thickskin");
    EXPECT_EQ(players[1].outgoingShift, 10);
    EXPECT_EQ(players[1].incomingShift, 10);
    EXPECT_EQ(messageLog.queue.size(), 1u);

    onChatMessage(1, 0xFFFF, 0xFFFF, "fogstill");
    EXPECT_TRUE(g_visibilityDecayOff);
    onChatMessage(1, 0xFFFF, 0xFFFF, "fogstill");
    EXPECT_FALSE(g_visibilityDecayOff);
    EXPECT_EQ(messageLog.queue.size(), 3u);
}

TEST_F(ChatMessageTest, NearMissesAndNetworkGamesDoNotAct) {
    for (const char* text : {"thickski", "thickskinn", "thickskio", "THICKSKIN", "thick skin", ""}) {
        onChatMessage(1, 0xFFFF, 0xFFFF, text);
        EXPECT_EQ(players[1].outgoingShift, 0) << text;
    }
    hostContext->shared->setup.network = 1;
    onChatMessage(1, 0xFFFF, 0xFFFF, "thickskin");
    onChatMessage(1, 0xFFFF, 0xFFFF, "fogstill");
    EXPECT_EQ(players[1].outgoingShift, 0);
    EXPECT_FALSE(g_visibilityDecayOff);
    EXPECT_EQ(messageLog.queue.size(), 8u);
    EXPECT_EQ(messageLog.queue.back().text.substr(messageLog.queue.back().text.size() - 8), "fogstill");
}

TEST_F(ChatMessageTest, RevealingTheMapFreezesTheFog) {
    onChatMessage(1, 0xFFFF, 0xFFFF, "clearsky");
    EXPECT_TRUE(g_visibilityDecayOff);
    onChatMessage(1, 0xFFFF, 0xFFFF, "clearsky");
    EXPECT_TRUE(g_visibilityDecayOff) << "set, not switched";
}

TEST_F(ChatMessageTest, FullPlanesFillTheFirstTwoGroupsToAHundred) {
    PlayerPlaneGroup& first = players[1].planeGroups[0];
    PlayerPlaneGroup& second = players[1].planeGroups[1];
    PlayerPlaneGroup& third = players[1].planeGroups[2];
    ASSERT_TRUE(first.addPlanes(30));
    (void)first.addAllowance(120);
    ASSERT_TRUE(third.addPlanes(2));
    onChatMessage(1, 0xFFFF, 0xFFFF, "fullhangar");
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

TEST_F(ChatMessageTest, EndingTheGameQueuesTheEndCommand) {
    CommandQueue::reset();
    onChatMessage(1, 0xFFFF, 0xFFFF, "endbattle");
    EXPECT_EQ(CommandQueue::count, 0) << "no game mode: nothing to end";
    QuietGame game;
    onChatMessage(1, 0xFFFF, 0xFFFF, "endbattle");
    ASSERT_EQ(CommandQueue::count, 1);
    EXPECT_EQ(CommandQueue::commands[0].y, 1);
    CommandQueue::reset();
}

} // namespace
