// The host's vertical blank beat: the wait always ends on the next blank of the display's rate.
#include "host/vertical_blank.h"

#include <gtest/gtest.h>

namespace {

TEST(VerticalBlankClock, WaitEndsOnTheNextBlankOfTheRate) {
    struct Case {
        int32_t refreshHz;
        uint64_t now;      // microseconds
        uint64_t expected; // microseconds to wait
    };
    const Case cases[] = {
        {60, 0, 16667},                 // on a blank: the whole next period
        {60, 1, 16666},                 //
        {60, 16666, 1},                 // blank 1 lies at 16666.67, rounded up
        {60, 16667, 16667},             // blank 2 at 33333.33 -> 33334
        {50, 30000, 10000},             // 20 ms periods
        {144, 1000000, 6945},           // a whole second is a blank of every rate
        {60, 3600000000ull + 5, 16662}, // an hour in: no drift
        {0, 0, 16667},                  // an unknown rate counts as 60
        {-75, 0, 16667},
    };
    for (const Case& c : cases) {
        VerticalBlankClock clock(c.refreshHz);
        EXPECT_EQ(clock.microsToNextBlank(c.now), c.expected) << c.refreshHz << " Hz at " << c.now;
    }
}

TEST(VerticalBlankClock, WaitsNeverExceedOnePeriod) {
    const VerticalBlankClock clock(75);
    for (uint64_t now = 0; now < 100000; now += 37) {
        const uint64_t wait = clock.microsToNextBlank(now);
        EXPECT_GE(wait, 1u);
        EXPECT_LE(wait, 13334u);
    }
}

} // namespace
