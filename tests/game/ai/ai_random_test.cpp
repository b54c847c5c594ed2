// The computer player's draws on the synchronised generator: each one step, read from bits 16-30 (or
// the low bits from 16 for the chances), and the countdowns that draw only when they run out.
#include "game/ai/ai_random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The state after one step of the generator.
uint32_t stepped(uint32_t state) {
    return state * 1103515245u + 12345u;
}

class AiRandomTest : public ::testing::Test {
  protected:
    AiRandomTest() : savedSettings_(miscTables.settings), savedRandom_(syncRandom) {}
    ~AiRandomTest() override {
        miscTables.settings = savedSettings_;
        syncRandom = savedRandom_;
    }
    MiscSettings savedSettings_;
    uint32_t savedRandom_;
};

TEST_F(AiRandomTest, R15IsBits16To30OfTheNextState) {
    for (uint32_t seed : {0u, 1u, START_SEED, 0x7FFF0000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        syncRandom = seed;
        const uint32_t next = stepped(seed);
        EXPECT_EQ(aiRand15(), static_cast<int32_t>((next >> 16) & 0x7FFF));
        EXPECT_EQ(syncRandom, next);
    }
}

TEST_F(AiRandomTest, TheChancesLookAtTheLowBitsFromBit16) {
    // Seeds whose next state has the given bits 16-23.
    struct Case {
        uint32_t bits16To23;
        bool oneIn2;
        bool oneIn4;
        bool oneIn256;
    };
    const Case cases[] = {
        {0x00, true, true, true},  {0x01, false, false, false}, {0x02, true, false, false},
        {0x04, true, true, false}, {0x80, true, true, false},   {0xFF, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits16To23);
        // The first seed whose next state has these bits 16-23, with bit 30 set as well: no chance
        // looks at bit 30, so a draw that read it would show here.
        uint32_t seed = 0;
        while (((stepped(seed) >> 16) & 0xFF) != c.bits16To23 || (stepped(seed) & 0x40000000u) == 0)
            ++seed;
        syncRandom = seed;
        EXPECT_EQ(aiOneIn2(), c.oneIn2);
        syncRandom = seed;
        EXPECT_EQ(aiOneIn4(), c.oneIn4);
        syncRandom = seed;
        EXPECT_EQ(aiOneIn256(), c.oneIn256);
        EXPECT_EQ(syncRandom, stepped(seed));
    }
}

TEST_F(AiRandomTest, ACountdownDrawIsMinPlusR15TimesTheSpreadShiftedBy15) {
    struct Case {
        int32_t min;
        int32_t max;
    };
    for (const Case c : {Case{2, 7}, Case{120, 320}, Case{5, 5}, Case{0, 32768}}) {
        SCOPED_TRACE(c.min);
        for (uint32_t seed : {3u, 99u, 0xDEADBEEFu}) {
            syncRandom = seed;
            const int64_t r15 = (stepped(seed) >> 16) & 0x7FFF;
            const int32_t drawn = aiDrawWait(ValuePair{c.min, c.max - c.min});
            EXPECT_EQ(drawn, c.min + static_cast<int32_t>((r15 * (c.max - c.min)) >> 15));
            EXPECT_GE(drawn, c.min);
            if (c.max > c.min) {
                EXPECT_LT(drawn, c.max);
            }
        }
    }
    // The named waits draw from the settings of "misc\misc".
    miscTables.settings.aiWaitPairs[AI_KATYA_WAIT_FIRE] = {40, 0};
    EXPECT_EQ(aiDrawWait(AI_KATYA_WAIT_FIRE), 40);
}

TEST_F(AiRandomTest, ACountdownCountsDownWithoutDrawingAndDrawsAfreshAtZero) {
    miscTables.settings.aiWaitPairs[AI_TANK_WAIT_RND_MOVE] = {3, 0};
    syncRandom = START_SEED;
    uint16_t countdown = 2;
    std::vector<bool> acted;
    std::vector<uint16_t> values;
    for (int think = 0; think < 8; ++think) {
        acted.push_back(aiCountdown(countdown, AI_TANK_WAIT_RND_MOVE));
        values.push_back(countdown);
    }
    EXPECT_EQ(acted, (std::vector<bool>{false, false, true, false, false, false, true, false}));
    EXPECT_EQ(values, (std::vector<uint16_t>{1, 0, 3, 2, 1, 0, 3, 2}));
    // Two draws in eight thinks, one for each time it ran out.
    EXPECT_EQ(syncRandom, stepped(stepped(START_SEED)));
}

} // namespace
