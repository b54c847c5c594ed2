// The world digest takes in the support state that every peer shares: a lost unit, a support entry's
// lines and users, and an arrival's countdown, arrived lines, owner and zones each change it.
#include "game/flow/arrival.h"
#include "game/flow/flow.h"
#include "tests/game/flow/support_world.h"
#include "tests/game/kinds/van_world.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace sw = support_world;

// Changes one piece of support state at a time and expects worldDigest to give another value. Each
// case starts from a freshly loaded entry and one arrival, takes the digest, applies its change
// and compares. Since entries, lost units and arrivals are static state, they are freed before
// each setup and again when the fixture ends.
class SupportDigestTest : public VanWorld {
  protected:
    ~SupportDigestTest() override { freeSupport(); }
};

struct DigestCase {
    const char* name;
    // Runs only after the setup, so it may reach into the table and the arrival list directly.
    std::function<void()> change;
};

const DigestCase DIGEST_CASES[] = {
    {"a unit lost for support", [] { supportUnitLost(sw::unitDescNamed("fx_van"), 1, 2, 0); }},
    {"the tick of a lost unit",
     [] {
         supportUnitLost(sw::unitDescNamed("fx_van"), 1, 2, 0);
         // The loss alone already alters the digest, so the tick needs its own before and after;
         // the outer comparison would pass without it.
         const uint64_t before = worldDigest();
         ++Support::lost[1].front().tick;
         EXPECT_NE(worldDigest(), before);
     }},
    {"a line's value", [] { ++Support::table[0]->lines[1].values[SUPPORT_HEALTH]; }},
    {"a crew member's description",
     [] { Support::table[0]->lines[0].crew[0].desc = &sw::unitDescNamed("fx_rifleman"); }},
    {"an entry's users", [] { ++Support::table[0]->useCount; }},
    {"an arrival's countdown", [] { --Arrivals::list.front()->countdown; }},
    {"an arrived line", [] { Arrivals::list.front()->arrived[1] = 1; }},
    {"an arrival's zone", [] { Arrivals::list.front()->zones[5] = 9; }},
    {"an arrival's owner", [] { Arrivals::list.front()->owner = 1; }},
    {"an arrival gone", [] { clearArrivals(); }},
};

TEST_F(SupportDigestTest, EachPartOfTheSupportStateChangesTheDigest) {
    for (const DigestCase& c : DIGEST_CASES) {
        SCOPED_TRACE(c.name);
        freeSupport();
        // Two lines, the first with a crew member, because the cases touch lines[1], arrived[1]
        // and crew[0].
        ASSERT_TRUE(sw::loadEntries(path(GAME), {.entries = {{.lines = {sw::line("fx_van", 2, {"fx_gunner"}),
                                                                        sw::line("fx_gunner", 2)}}}}));
        const uint8_t zones[1] = {4};
        createArrival(0, 0, 1, 1, zones, 30);
        const uint64_t before = worldDigest();
        // A second call must agree with the first; otherwise the difference after the change would
        // prove nothing.
        EXPECT_EQ(worldDigest(), before);
        c.change();
        EXPECT_NE(worldDigest(), before);
    }
}

TEST_F(SupportDigestTest, EmptyEntriesAloneLeaveTheDigestAsWithoutSupport) {
    freeSupport();
    const uint64_t without = worldDigest();
    ASSERT_TRUE(sw::loadEntries(path(GAME), {}));
    ASSERT_EQ(Support::entries.size(), static_cast<size_t>(SUPPORT_ENTRY_COUNT));
    EXPECT_EQ(worldDigest(), without) << "entries without lines can bring nothing";
    // A lost unit counts even while the entries have no lines.
    supportUnitLost(sw::unitDescNamed("fx_gunner"), 0, 1, 0);
    EXPECT_NE(worldDigest(), without);
}

} // namespace
