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

} // namespace
