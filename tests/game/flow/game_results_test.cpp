// The results handed to the menu at the end of a session: the outcome and follow-up mission from the
// game's result and exit request, each taking part player's record with its rank, and the play time.
#include "engine/frame/host_records.h"
#include "game/flow/flow.h"
#include "game/session/session.h"
#include "game/world/desc/misc_tables.h"
#include "game/world/mission/players.h"
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Checks how a finished session is written into the record the menu reads, and how a score becomes
// a rank. writeGameResults takes no arguments, so a test feeds it through shared state: the
// session's pointer to the shared record, the player table, the score thresholds and the fields of
// the one live game. The constructor zeroes the record, marks the seats empty and sets the
// thresholds to 0 before a game is built. A test then sets what it needs, makes the call and reads
// the record back.
class GameResultsTest : public ::testing::Test {
  protected:
    GameResultsTest() {
        shared_ = std::make_unique<SharedRecord>();
        std::memset(static_cast<void*>(shared_.get()), 0, sizeof(SharedRecord));
        session.sharedRecord = shared_.get();
        for (Player& player : players)
            player.kind = PLAYER_NONE;
        std::fill(std::begin(miscTables.settings.starScore), std::end(miscTables.settings.starScore), 0);
        game_ = std::make_unique<CGameSingle>();
        EXPECT_TRUE(game_->resetStats());
        EXPECT_TRUE(game_->initState());
    }
    // The game goes first, while the session still points at the record. The pointer must be null
    // when this body ends, because shared_ is freed right afterwards with the other members.
    ~GameResultsTest() override {
        game_.reset();
        session.sharedRecord = nullptr;
        for (Player& player : players)
            player.kind = PLAYER_NONE;
    }

    // Puts the threshold of rank n at 100 * n, so a score of 350 gives rank 3.
    static void setThresholdsByHundreds() {
        for (int32_t n = 1; n <= STAR_SCORE_COUNT; ++n)
            miscTables.settings.starScore[n - 1] = 100 * n;
    }

    std::unique_ptr<SharedRecord> shared_;
    std::unique_ptr<CGameSingle> game_;
};

TEST_F(GameResultsTest, OutcomeAndFollowUpFollowTheExitRequestFirstThenTheResult) {
    struct Case {
        int32_t result;
        int32_t exitRequest;
        int32_t outcome;
        int32_t nextMission;
    };
    const Case cases[] = {
        {GAME_RESULT_UNDECIDED, GAME_EXIT_NONE, OUTCOME_NO_RESULT, MISSION_FOLLOW_UP_NEXT},
        {GAME_END_VICTORY, GAME_EXIT_NONE, OUTCOME_VICTORY, MISSION_FOLLOW_UP_NEXT},
        {GAME_END_DEFEAT, GAME_EXIT_NONE, OUTCOME_DEFEAT, MISSION_FOLLOW_UP_NEXT},
        {7, GAME_EXIT_NONE, OUTCOME_DEFEAT, NEXT_MISSION_NONE}, // an unknown result: defeat, no follow-up
        {GAME_END_VICTORY, GAME_EXIT_LOAD, OUTCOME_LOAD_SAVE, NEXT_MISSION_NONE},
        {GAME_END_VICTORY, GAME_EXIT_RESTART, OUTCOME_RESTART, NEXT_MISSION_NONE},
        {GAME_END_VICTORY, GAME_EXIT_QUIT, OUTCOME_QUIT, NEXT_MISSION_NONE},
        {GAME_RESULT_UNDECIDED, 9, OUTCOME_QUIT, NEXT_MISSION_NONE},
    };
    for (const Case& c : cases) {
        game_->result = c.result;
        game_->exitRequest = c.exitRequest;
        // A stale value, so that the 0 expected below proves the argument is written in each case,
        // even when no mission follows.
        shared_->nextMissionArg = 99;
        writeGameResults();
        EXPECT_EQ(shared_->outcome, c.outcome) << c.result << "/" << c.exitRequest;
        EXPECT_EQ(shared_->nextMission, c.nextMission) << c.result << "/" << c.exitRequest;
        EXPECT_EQ(shared_->nextMissionArg, 0) << c.result << "/" << c.exitRequest;
    }
}

TEST_F(GameResultsTest, RanksCountFromTheTopThresholdDown) {
    EXPECT_EQ(rankOfScore(0), 10u) << "with every threshold 0 any score reaches rank 10";
    EXPECT_EQ(rankOfScore(-1), 0u);
    setThresholdsByHundreds();
    // 250 reaches the threshold 200 but not 300. A score equal to a threshold has reached it, as
    // 1000 shows, and 99 falls one short of the first.
    EXPECT_EQ(rankOfScore(250), 2u);
    EXPECT_EQ(rankOfScore(1000), 10u);
    EXPECT_EQ(rankOfScore(99), 0u);
}

TEST_F(GameResultsTest, EveryPlayerWhoTookPartGetsARecordAndOthersAreLeftAlone) {
    setThresholdsByHundreds();
    Player& human = players[0];
    std::strcpy(human.name, "Anna");
    human.kind = PLAYER_HUMAN;
    human.colour = 0x001F;
    human.nation = 2;
    human.side = 1;
    // A removed player still counts as having taken part: this seat gets a name and a rank, unlike
    // the untouched seat 1.
    players[3].kind = PLAYER_REMOVED;
    std::strcpy(players[3].name, "Gone");
    game_->kills[0][2] = 4;
    game_->losses[0][5] = 3;
    game_->score[0] = 350;
    game_->score[3] = 1200;
    shared_->results[1].score = 77; // a seat nobody sat in keeps what the menu left there
    shared_->results[0].menuPlaySeconds = 5;
    // The clock counts milliseconds, so this start lies 65 seconds back. It runs on until the
    // results are written, hence the allowance of one second in the check.
    session.sessionStartTime = timeGetTime() - 65000;

    writeGameResults();
    const PlayerResult& anna = shared_->results[0];
    EXPECT_STREQ(anna.name, "Anna");
    EXPECT_EQ(anna.identity, 0x001Fu);
    EXPECT_EQ(anna.tableByte3, 2u);
    EXPECT_EQ(anna.tableByte4, 1u);
    EXPECT_EQ(anna.kills[2], 4u);
    EXPECT_EQ(anna.losses[5], 3u);
    EXPECT_EQ(anna.score, 350u);
    EXPECT_EQ(anna.rank, 3u);
    EXPECT_EQ(anna.menuPlaySeconds, 5u) << "the menu's own words are not written";
    EXPECT_STREQ(shared_->results[3].name, "Gone");
    EXPECT_EQ(shared_->results[3].rank, 10u);
    EXPECT_EQ(shared_->results[1].score, 77u);
    EXPECT_GE(shared_->playSeconds, 65u);
    EXPECT_LE(shared_->playSeconds, 66u);
}
} // namespace
