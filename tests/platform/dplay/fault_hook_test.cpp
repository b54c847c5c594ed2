/*
 * Checks that a fault hook damages a message stream repeatably and at the rates it was given. The
 * tests build a hook from a seed and per-mille chances, draw verdicts one at a time with next(),
 * and compare them with a second run, with the chances or with the hook's running stats. A hook
 * carries state from one draw to the next, so runs are comparable only when both start from a new
 * hook.
 */
#include "platform/dplay/fault_hook.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The hook is built anew on each call, so two calls with equal faults start from the same state. A
// shared hook would continue its sequence and the repeat check would fail.
std::vector<DPlayFaultVerdict> verdicts(const DPlayFaults& faults, int count) {
    DPlayFaultHook hook(faults);
    std::vector<DPlayFaultVerdict> result;
    for (int i = 0; i < count; ++i) {
        result.push_back(hook.next());
    }
    return result;
}

bool sameVerdicts(const std::vector<DPlayFaultVerdict>& a, const std::vector<DPlayFaultVerdict>& b) {
    // Ruled out first because the loop below indexes b by the size of a.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].lose != b[i].lose || a[i].duplicate != b[i].duplicate || a[i].holdBack != b[i].holdBack) {
            return false;
        }
    }
    return true;
}

TEST(DPlayFaultHook, SameSeedGivesSameDamageAndOtherSeedsDiffer) {
    const DPlayFaults faults{
        .seed = 77, .losePerMille = 200, .duplicatePerMille = 150, .reorderPerMille = 100};
    const auto first = verdicts(faults, 500);
    EXPECT_TRUE(sameVerdicts(first, verdicts(faults, 500)));
    DPlayFaults other = faults;
    // Only the seed changes, and only by one, so neighbouring seeds must already part ways within
    // 500 verdicts.
    other.seed = 78;
    EXPECT_FALSE(sameVerdicts(first, verdicts(other, 500)));
}

TEST(DPlayFaultHook, ZeroChancesLeaveEveryMessageAlone) {
    // The chances are left unnamed, so this also relies on their defaults being zero.
    DPlayFaultHook hook(DPlayFaults{.seed = 5});
    for (int i = 0; i < 1000; ++i) {
        const DPlayFaultVerdict verdict = hook.next();
        ASSERT_FALSE(verdict.lose || verdict.duplicate || verdict.holdBack) << i;
    }
    EXPECT_EQ(hook.stats().sent, 1000u);
    EXPECT_EQ(hook.stats().lost + hook.stats().duplicated + hook.stats().reordered, 0u);
}

// Over many messages each kind of damage happens near its chance, counted once per message, and a
// lost message is neither duplicated nor held back.
TEST(DPlayFaultHook, DamageFollowsItsChancesAndTheCountsMatchTheVerdicts) {
    struct Case {
        DPlayFaults faults;
    };
    // With 20000 draws the first case expects about 2000 lost, 900 duplicated and 540 held. In the
    // last case all are lost, so duplicates and hold-backs must stay at zero despite their full
    // chances.
    const Case cases[] = {
        {{.seed = 1, .losePerMille = 100, .duplicatePerMille = 50, .reorderPerMille = 30}},
        {{.seed = 0, .losePerMille = 500, .duplicatePerMille = 0, .reorderPerMille = 500}},
        {{.seed = 0xDEADBEEF, .losePerMille = 1000, .duplicatePerMille = 1000, .reorderPerMille = 1000}},
    };
    constexpr int COUNT = 20000;
    for (const Case& c : cases) {
        DPlayFaultHook hook(c.faults);
        uint32_t lost = 0, duplicated = 0, held = 0;
        for (int i = 0; i < COUNT; ++i) {
            const DPlayFaultVerdict verdict = hook.next();
            if (verdict.lose) {
                ASSERT_FALSE(verdict.duplicate || verdict.holdBack);
                ++lost;
            }
            // Counted independently, so a verdict that is both duplicated and held back adds to
            // both totals.
            duplicated += verdict.duplicate ? 1 : 0;
            held += verdict.holdBack ? 1 : 0;
        }
        const DPlayFaultStats& stats = hook.stats();
        EXPECT_EQ(stats.sent, uint32_t{COUNT});
        EXPECT_EQ(stats.lost, lost);
        EXPECT_EQ(stats.duplicated, duplicated);
        EXPECT_EQ(stats.reordered, held);
        const double loseRate = c.faults.losePerMille / 1000.0;
        // The tolerance is 2% of all draws, here 400 messages either way.
        EXPECT_NEAR(lost, COUNT * loseRate, COUNT * 0.02);
        // Duplicates and hold-backs only come to messages that were not lost.
        EXPECT_NEAR(duplicated, COUNT * (1 - loseRate) * c.faults.duplicatePerMille / 1000.0, COUNT * 0.02);
        EXPECT_NEAR(held, COUNT * (1 - loseRate) * c.faults.reorderPerMille / 1000.0, COUNT * 0.02);
    }
}

} // namespace
