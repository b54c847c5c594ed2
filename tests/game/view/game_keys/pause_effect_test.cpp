// The pause command's effect: only a human player's command counts, a command for the state the game
// is in changes nothing and posts nothing, and the pause picture follows the pause bit.
#include "game/view/game_keys/game_keys.h"

#include "engine/text/text.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/view/screen/pause_indicator.h"
#include "game/world/mission/players.h"
#include "tests/game/view/screen_test_support.h"

#include <gtest/gtest.h>

namespace {

// The tests send setPause commands from several player indexes and read three shared globals
// afterwards: session.pauseFlags, pauseIndicator and entry 1 of messageLog.values. The fixture
// seats one human, one computer player and one spectator, and swaps in its own text table for the
// length of a test. Before a command under test, entry 1 holds NOBODY, so finding NOBODY there
// afterwards means that no message was posted.
constexpr uint32_t HUMAN = 2;
constexpr uint32_t COMPUTER = 3;
constexpr uint32_t SPECTATOR = 4;
constexpr uint8_t SPECTATOR_KIND = 3;
// No player index stored in the message values.
constexpr uint32_t NOBODY = 99;

class PauseEffect : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        for (uint32_t i = 0; i < 64; ++i)
            texts_[i] = nullptr;
        texts_[TEXT_GAME_PAUSED] = "paused";
        texts_[TEXT_GAME_RESUMED] = "resumed";
        // The table put in place below is a member of the fixture, so the globals must get their
        // old values back before the fixture is destroyed, or they would dangle.
        savedTexts_ = gameTexts;
        savedCount_ = gameTextCount;
        gameTexts = texts_;
        gameTextCount = TEXT_COUNT;
        players[HUMAN].kind = PLAYER_HUMAN;
        players[COMPUTER].kind = PLAYER_COMPUTER;
        players[SPECTATOR].kind = SPECTATOR_KIND;
        messageLog.values[1] = NOBODY;
    }
    void TearDown() override {
        gameTexts = savedTexts_;
        gameTextCount = savedCount_;
        for (uint32_t player : {HUMAN, COMPUTER, SPECTATOR})
            players[player].kind = 0;
        messageLog.values[1] = 0;
        ScreenFixture::TearDown();
    }

    static constexpr uint32_t TEXT_COUNT = 64;
    const char* texts_[TEXT_COUNT] = {};
    const char** savedTexts_ = nullptr;
    uint32_t savedCount_ = 0;
};

TEST_F(PauseEffect, HumanPausesAndResumesWithThePictureAndItsName) {
    setPause(HUMAN, 1);
    EXPECT_EQ(session.pauseFlags, PAUSE_COMMAND);
    EXPECT_TRUE(pauseIndicator.onScreen());
    EXPECT_EQ(messageLog.values[1], HUMAN);
    // The first command left HUMAN here; without this reset the last check would pass even if
    // resuming posted nothing.
    messageLog.values[1] = NOBODY;
    setPause(HUMAN, 0);
    EXPECT_EQ(session.pauseFlags, 0u);
    EXPECT_FALSE(pauseIndicator.onScreen());
    EXPECT_EQ(messageLog.values[1], HUMAN);
}

TEST_F(PauseEffect, SecondCommandForTheSameStateChangesAndPostsNothing) {
    // Starting with the menu's bit set shows that the command touches only its own bit.
    session.pauseFlags = PAUSE_MENU;
    setPause(HUMAN, 1);
    messageLog.values[1] = NOBODY;
    setPause(HUMAN, 7); // any non-zero state pauses
    EXPECT_EQ(session.pauseFlags, PAUSE_MENU | PAUSE_COMMAND);
    EXPECT_TRUE(pauseIndicator.onScreen());
    EXPECT_EQ(messageLog.values[1], NOBODY);
    setPause(HUMAN, 0);
    messageLog.values[1] = NOBODY;
    setPause(HUMAN, 0);
    EXPECT_EQ(session.pauseFlags, PAUSE_MENU);
    // PAUSE_MENU is still set here, so the picture depends on PAUSE_COMMAND alone.
    EXPECT_FALSE(pauseIndicator.onScreen());
    EXPECT_EQ(messageLog.values[1], NOBODY);
}

TEST_F(PauseEffect, CommandsOfOtherPlayersHaveNoEffect) {
    struct Case {
        const char* name;
        uint32_t player;
    };
    // SetUp gives seat 7 no kind, and PLAYER_COUNT is the first index past the table. Nothing is
    // reset between cases, so a pause that slipped through would also fail the cases after it.
    for (const Case& c : {Case{"spectator", SPECTATOR}, Case{"computer player", COMPUTER},
                          Case{"empty seat", 7}, Case{"beyond the table", PLAYER_COUNT}}) {
        SCOPED_TRACE(c.name);
        setPause(c.player, 1);
        EXPECT_EQ(session.pauseFlags, 0u);
        EXPECT_FALSE(pauseIndicator.onScreen());
        EXPECT_EQ(messageLog.values[1], NOBODY);
    }
}

} // namespace
