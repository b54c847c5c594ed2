// The scale battles and the bench maps' plans against the committed golden record: every tick's world
// digest and every route must be the ones the code made when the record was written. The unit test
// compares the first SCALE_GOLDEN_TICKS ticks of the battles of at most SCALE_GOLDEN_MAX_UNITS units
// (it runs under the sanitizers), the whole-game test every tick of every battle.
#include "tests/game/scale/scale_golden.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// A battle by its name in the tests' messages.
void PrintTo(const GoldenBattle& battle, std::ostream* out) {
    *out << battle.name;
}

namespace {

// The committed record, read once.
const GoldenRecord& goldenRecord() {
    static const GoldenRecord record = [] {
        GoldenRecord read;
        std::string error;
        if (!readGoldenRecord(SCALE_GOLDEN_FILE, read, error))
            ADD_FAILURE() << "the golden record: " << error;
        return read;
    }();
    return record;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "(the digits agree: a part beyond them)" : text;
}

class ScaleGoldenBattleTest : public ::testing::TestWithParam<GoldenBattle> {};

TEST_P(ScaleGoldenBattleTest, EveryTickLeavesTheRecordedWorld) {
    const GoldenBattle& battle = GetParam();
    const auto found = goldenRecord().battles.find(battle.name);
    ASSERT_NE(found, goldenRecord().battles.end()) << "no block of " << battle.name << " in the record";
    const std::vector<std::string>& expected = found->second;
    ASSERT_GE(expected.size(), static_cast<size_t>(SCALE_GOLDEN_TICKS) + 1);
    size_t tick = 0;
    bool differs = false;
    ASSERT_TRUE(recordBattle(battle.setup, SCALE_GOLDEN_TICKS, [&](const std::string& line) {
        if (!differs && line != expected[tick]) {
            differs = true;
            ADD_FAILURE() << battle.name << " first differs at tick " << tick << " in "
                          << joined(differingParts(expected[tick], line))
                          << "\n  recorded: " << expected[tick] << "\n  now:      " << line;
        }
        ++tick;
    }));
    EXPECT_EQ(tick, static_cast<size_t>(SCALE_GOLDEN_TICKS) + 1);
}

// The battles this program compares.
std::vector<GoldenBattle> comparedBattles() {
    std::vector<GoldenBattle> battles;
    for (const GoldenBattle& battle : GOLDEN_BATTLES)
        if (battle.setup.units <= SCALE_GOLDEN_MAX_UNITS)
            battles.push_back(battle);
    return battles;
}

INSTANTIATE_TEST_SUITE_P(Battles, ScaleGoldenBattleTest, ::testing::ValuesIn(comparedBattles()),
                         [](const ::testing::TestParamInfo<GoldenBattle>& info) { return info.param.name; });

TEST(ScaleGoldenPlansTest, EveryPlanFindsTheRecordedRoute) {
    const std::vector<std::string>& expected = goldenRecord().plans;
    const std::vector<std::string> plans = recordPlans();
    ASSERT_EQ(plans.size(), expected.size());
    int32_t differing = 0;
    for (size_t i = 0; i < plans.size(); ++i)
        if (plans[i] != expected[i] && ++differing <= 5)
            ADD_FAILURE() << "plan " << i << " differs\n  recorded: " << expected[i]
                          << "\n  now:      " << plans[i];
    EXPECT_EQ(differing, 0) << "plans that differ from the record";
}

} // namespace
