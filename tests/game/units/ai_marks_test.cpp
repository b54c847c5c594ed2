// The ageing of the computer player's marks on a unit, once every 16 ticks.
#include "game/units/ai_marks.h"

#include <gtest/gtest.h>

namespace {

// Checks agedAiMarks, which takes a unit's flag word and returns it one ageing older. The table
// runs single steps on separate and mixed marks, comparing whole words so that a changed foreign
// bit fails too. The second test feeds each result back in until the largest targeted count has
// run out.
TEST(AiMarksTest, AgeingDropsTheTargetedCountByOneClearsBoardingAndKeepsTheRest) {
    struct Case {
        const char* name;
        uint32_t before;
        uint32_t after;
    };
    const uint32_t targeted7 = 7u << AIMARK_TARGETED_SHIFT;
    const uint32_t targeted6 = 6u << AIMARK_TARGETED_SHIFT;
    const uint32_t targeted1 = 1u << AIMARK_TARGETED_SHIFT;
    const uint32_t higher = 0xFFFFFFC0u; // bits above the marks belong to others
    const Case cases[] = {
        {"no marks", 0, 0},
        {"seven guns become six", targeted7, targeted6},
        {"the last count goes", targeted1, 0},
        {"boarding goes", AIMARK_BOARDING, 0},
        {"the tow marks stay", AIMARK_TOW_WANTED | AIMARK_TOW_CLAIMED,
         AIMARK_TOW_WANTED | AIMARK_TOW_CLAIMED},
        {"everything at once", higher | targeted7 | AIMARK_BOARDING | AIMARK_TOW_WANTED,
         higher | targeted6 | AIMARK_TOW_WANTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(agedAiMarks(c.before), c.after);
    }
}

TEST(AiMarksTest, ATargetedCountOfSevenIsGoneAfterSevenAgeings) {
    uint32_t flags = AIMARK_TARGETED_MAX << AIMARK_TARGETED_SHIFT;
    for (uint32_t age = 1; age <= AIMARK_TARGETED_MAX; ++age) {
        flags = agedAiMarks(flags);
        // Starting from 7, the count reads 6 after the first ageing and 0 after the seventh.
        EXPECT_EQ((flags & AIMARK_TARGETED_MASK) >> AIMARK_TARGETED_SHIFT, AIMARK_TARGETED_MAX - age);
    }
    // The whole word is zero, so no neighbouring bit was set along the way.
    EXPECT_EQ(flags, 0u);
}

} // namespace
