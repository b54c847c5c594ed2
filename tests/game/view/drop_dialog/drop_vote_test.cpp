// The vote without a screen: the countdown from 60 s in 1/25 s, the rule that votes every silent peer
// still present out when it runs out, the local player's ticks before it, and a timer that wraps.
#include "game/view/drop_dialog/drop_vote.h"

#include <gtest/gtest.h>

namespace {

TEST(DropVote, CountsDownSixtySecondsInTwentyFifthsAndThenHoldsAtZero) {
    struct Case {
        const char* name;
        uint32_t start;
    };
    // The second start lies so close to the timer's end that the deadline wraps past 0.
    for (const Case& c : {Case{"plain", 1000}, Case{"the timer wraps", 0xFFFFFFFFu - 20000}}) {
        DropVote vote;
        vote.start(c.start);
        EXPECT_EQ(vote.remaining(c.start), 1500) << c.name;
        EXPECT_EQ(vote.remaining(c.start + 1000), 1475) << c.name;
        EXPECT_EQ(vote.remaining(c.start + 59999), 0) << c.name << ": 1 ms is less than 1/25 s";
        EXPECT_FALSE(vote.expired(c.start + 59999)) << c.name;
        EXPECT_TRUE(vote.expired(c.start + DROP_VOTE_MS)) << c.name;
        EXPECT_EQ(vote.remaining(c.start + 70000), 0) << c.name;
    }
}

TEST(DropVote, WhenTheCountdownRunsOutTheVoteIsExactlyTheSilentPeersStillPresent) {
    DropVote vote;
    vote.start(5000);
    vote.toggle(1); // ticked though never silent
    vote.toggle(3);
    const uint32_t silent = (1u << 3) | (1u << 4) | (1u << 6); // 6 has gone meanwhile
    const uint32_t present = 0b0111'1111 & ~(1u << 6);
    vote.update(5000 + DROP_VOTE_MS - 1, silent, present);
    EXPECT_EQ(vote.dropMask, (1u << 1) | (1u << 3)) << "before the end only the ticks count";
    vote.update(5000 + DROP_VOTE_MS, silent, present);
    EXPECT_EQ(vote.dropMask, (1u << 3) | (1u << 4));
    // A tick after the end lasts until the next frame's rule.
    vote.toggle(4);
    vote.update(5000 + DROP_VOTE_MS + 40, silent, present);
    EXPECT_EQ(vote.dropMask, (1u << 3) | (1u << 4));
}

TEST(DropVote, TogglingFlipsOnePeerAndNumbersBeyondThePeersAreNone) {
    DropVote vote;
    vote.start(0);
    vote.toggle(2);
    vote.toggle(31);
    EXPECT_EQ(vote.dropMask, (1u << 2) | (1u << 31));
    vote.toggle(2);
    vote.toggle(32);
    vote.toggle(0xFFFFFFFFu);
    EXPECT_EQ(vote.dropMask, 1u << 31);
}

TEST(DropVote, StoppingEmptiesTheVoteAndTheRuleNoLongerApplies) {
    DropVote vote;
    vote.start(0);
    vote.toggle(5);
    vote.stop();
    EXPECT_EQ(vote.dropMask, 0u);
    vote.update(DROP_VOTE_MS * 2, 0xFF, 0xFF);
    EXPECT_EQ(vote.dropMask, 0u);
    // Starting again: an empty vote and the whole minute.
    vote.start(100);
    EXPECT_EQ(vote.dropMask, 0u);
    EXPECT_EQ(vote.remaining(100), 1500);
}

} // namespace
