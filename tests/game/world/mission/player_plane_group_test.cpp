// The operations on a player's group of support planes.
#include "engine/heap/tagged_heap.h"
#include "game/world/mission/players.h"
#include "tests/game/world/mission/players_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A group built plane by plane; the last state given ends up at the head of the list.
class PlaneGroupTest : public ::testing::Test {
  protected:
    // The planes are a heap-allocated list, so they have to be freed explicitly when a test ends.
    ~PlaneGroupTest() override { group_.freePlanes(); }
    // A failed assertion here returns from build alone, and the calling test carries on with a
    // shorter list.
    void build(const std::vector<uint16_t>& states, int32_t allowance) {
        for (uint16_t state : states)
            ASSERT_TRUE(group_.addPlane(state));
        // The allowance is stored directly, which lets a test set a negative one.
        group_.allowed = allowance;
    }
    PlayerPlaneGroup group_{};
};

constexpr uint16_t BUSY = 1;

// The result is the smaller of the ready planes and the allowance: 3 ready with allowance 2 gives
// 2, and with allowance 9 gives 3. A negative allowance is not raised to zero, so 0 ready with
// allowance -3 gives -3.
TEST_F(PlaneGroupTest, UsableCountIsTheReadyPlanesAtMostTheAllowance) {
    const struct {
        const char* what;
        std::vector<uint16_t> states;
        int32_t allowance;
        int32_t usable;
    } cases[] = {
        {"3 ready, 2 busy, allowance 2", {PLANE_READY, BUSY, PLANE_READY, BUSY, PLANE_READY}, 2, 2},
        {"3 ready, 2 busy, allowance 9", {PLANE_READY, BUSY, PLANE_READY, BUSY, PLANE_READY}, 9, 3},
        {"only busy planes", {BUSY, BUSY}, 4, 0},
        {"no planes", {}, 4, 0},
        {"no planes, negative allowance", {}, -3, -3},
    };
    for (const auto& c : cases) {
        // All rows share one group, so the planes of the previous row must go first or they would
        // be counted again.
        group_.freePlanes();
        build(c.states, c.allowance);
        EXPECT_EQ(group_.usableCount(), c.usable) << c.what;
        EXPECT_EQ(group_.planeCount(), static_cast<int32_t>(c.states.size())) << c.what;
    }
}

TEST_F(PlaneGroupTest, RemoveReadyTakesOnlyReadyPlanesFromTheHeadOn) {
    build({PLANE_READY, PLANE_READY, BUSY, PLANE_READY, BUSY}, 5);
    // List order: busy, ready, busy, ready, ready.
    EXPECT_EQ(group_.removeReady(2), 2);
    // Walking from the head, the planes at positions 2 and 4 are the first two ready ones. Taking
    // them out must relink the list around the busy plane between them.
    EXPECT_EQ(planeStates(group_), (std::vector<uint16_t>{BUSY, BUSY, PLANE_READY}));
    // The return value is the number actually removed, so asking for 10 with one ready plane left
    // gives 1.
    EXPECT_EQ(group_.removeReady(10), 1);
    EXPECT_EQ(planeStates(group_), (std::vector<uint16_t>{BUSY, BUSY}));
    EXPECT_EQ(group_.removeReady(1), 0);
    // Taking planes leaves the allowance to the caller.
    EXPECT_EQ(group_.allowance(), 5);
}

TEST_F(PlaneGroupTest, NewPlanesGoToTheHeadAndRemovePlanesTakesTheFirstWhateverTheirState) {
    build({PLANE_READY}, 0);
    ASSERT_TRUE(group_.addPlane(7));
    EXPECT_EQ(planeStates(group_), (std::vector<uint16_t>{7, PLANE_READY}));
    // addPlanes creates its planes in the ready state, again at the head.
    ASSERT_TRUE(group_.addPlanes(2));
    EXPECT_EQ(planeStates(group_), (std::vector<uint16_t>{PLANE_READY, PLANE_READY, 7, PLANE_READY}));
    EXPECT_EQ(std::string(KZ_mem_tag(group_.planes), 11), "playerplane");

    // Takes two ready planes and the one in state 7, the first three in the list. The later call
    // for 5 stops when the list runs out.
    group_.removePlanes(3);
    EXPECT_EQ(planeStates(group_), (std::vector<uint16_t>{PLANE_READY}));
    group_.removePlanes(5);
    EXPECT_EQ(group_.planes, nullptr);
}

// The two calls return different things. addAllowance returns the amount asked for, while
// subtractAllowance returns what is left: 7 less 5 gives 2, then 2 less 5 stops at 0.
TEST_F(PlaneGroupTest, TheAllowanceGrowsAndShrinksButNeverBelowZero) {
    build({}, 3);
    EXPECT_EQ(group_.addAllowance(4), 4);
    EXPECT_EQ(group_.allowance(), 7);
    EXPECT_EQ(group_.subtractAllowance(5), 2);
    EXPECT_EQ(group_.subtractAllowance(5), 0);
    EXPECT_EQ(group_.allowance(), 0);
    group_.allowed = INT32_MAX - 1;
    // Only 1 still fits below INT32_MAX, so the sum is held there instead of overflowing, yet the
    // call still returns the full 10.
    EXPECT_EQ(group_.addAllowance(10), 10);
    EXPECT_EQ(group_.allowance(), INT32_MAX);
}

TEST(PlayerPlanesTest, ClearPlanesEmptiesEveryGroupAndItsAllowance) {
    Player player{};
    // Zero and negative allowances are mixed in, so clearing must not depend on the allowance, and
    // -1 must become 0 as well.
    const int32_t allowances[PLANE_GROUP_COUNT] = {2, 0, 5, -1, 1};
    for (int g = 0; g < PLANE_GROUP_COUNT; ++g) {
        ASSERT_TRUE(player.planeGroups[g].addPlanes(g + 1));
        ASSERT_TRUE(player.planeGroups[g].addPlane(BUSY));
        player.planeGroups[g].allowed = allowances[g];
    }
    player.clearPlanes();
    for (const PlayerPlaneGroup& group : player.planeGroups) {
        EXPECT_EQ(group.planes, nullptr);
        EXPECT_EQ(group.allowance(), 0);
    }
}

} // namespace
