#include "engine/random/random.h"
#include "platform/win32/win32.h"

#include <gtest/gtest.h>

namespace {

DWORD g_now = 0;
DWORD fakeClock() {
    return g_now += 7;
}

TEST(RandomSeeding, SyncGeneratorTakesTheSeedAndLocalOneTheClock) {
    win32SetClock(fakeClock);
    g_now = 100;
    EXPECT_EQ(seedRandom(START_SEED), 1u);
    EXPECT_EQ(syncRandom, START_SEED);
    EXPECT_EQ(localRandom, 107u * 114u);
    uint32_t firstLocal = localRandom;
    seedRandom(START_SEED); // same seed on another machine, another clock
    EXPECT_EQ(syncRandom, START_SEED);
    EXPECT_NE(localRandom, firstLocal);
    win32SetClock(nullptr);
}

// The ANSI C generator step: the first values from 0 and 1 are worked out by hand.
TEST(RandomStep, StepMultipliesAddsAndKeepsTheNewState) {
    struct Step {
        uint32_t from;
        uint32_t to;
    };
    const Step steps[] = {
        {0u, 12345u},
        {1u, 1103527590u},          // 1103515245 + 12345
        {0xFFFFFFFFu, 3191464396u}, // -1103515245 + 12345 modulo 2^32
    };
    for (const Step& step : steps) {
        uint32_t state = step.from;
        EXPECT_EQ(nextRandom(state), step.to) << step.from;
        EXPECT_EQ(state, step.to) << step.from;
    }
}

} // namespace
