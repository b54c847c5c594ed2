/*
 * Checks the list of screen regions that mouse input is matched against: how ids are chosen, how
 * priority orders the list, and who owns the regions. Regions made by add belong to the list,
 * while those passed to insert stay with the caller. The list is static, so the fixture clears it
 * around each test.
 */
#include "engine/input/input.h"
#include "engine/input/input_local.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class HotRegionsTest : public ::testing::Test {
  protected:
    void SetUp() override { HotRegions::clear(); }
    void TearDown() override { HotRegions::clear(); }

    // Follows the next links from the head, so the result shows the order of the list as well as
    // its contents.
    static std::vector<uint32_t> ids() {
        std::vector<uint32_t> out;
        for (const HotRegion* region = HotRegions::first(); region != nullptr; region = region->next)
            out.push_back(region->id);
        return out;
    }
};

// An id of 0 asks the list to choose one. Removing 0x4FFFFFFF opens a gap below 0x50000000, and
// the next search takes that gap before going on to 0x50000001.
TEST_F(HotRegionsTest, IdZeroPicksTheFirstFreeIdFrom0x4FFFFFFF) {
    EXPECT_EQ(HotRegions::add(0, 0, 10, 10, 8, 0, 1), 0x4FFFFFFFu);
    EXPECT_EQ(HotRegions::add(0, 0, 10, 10, 8, 0, 1), 0x50000000u);
    EXPECT_EQ(HotRegions::remove(0x4FFFFFFF), 1u);
    EXPECT_EQ(HotRegions::add(0, 0, 10, 10, 8, 0, 1), 0x4FFFFFFFu);
    EXPECT_EQ(HotRegions::add(0, 0, 10, 10, 8, 0, 1), 0x50000001u);
}

TEST_F(HotRegionsTest, NoFreeIdInTheRangeGivesZero) {
    for (uint32_t id : {5u, 6u, 7u})
        HotRegions::add(0, 0, 1, 1, 8, id, 0);
    // Both ends of the range are included: 5 to 7 is full, while 5 to 8 still has 8.
    EXPECT_EQ(findFreeRegionId(5, 7), 0u);
    EXPECT_EQ(findFreeRegionId(5, 8), 8u);
    HotRegions::remove(6);
    EXPECT_EQ(findFreeRegionId(5, 7), 6u);
    EXPECT_EQ(findFreeRegionId(LAST_FREE_REGION_ID, LAST_FREE_REGION_ID), LAST_FREE_REGION_ID);
    HotRegions::add(0, 0, 1, 1, 8, LAST_FREE_REGION_ID, 0);
    EXPECT_EQ(findFreeRegionId(LAST_FREE_REGION_ID, LAST_FREE_REGION_ID), 0u);
}

TEST_F(HotRegionsTest, AddingAnExistingIdReplacesTheRegion) {
    HotRegions::add(0, 0, 10, 10, 8, 42, 1);
    EXPECT_EQ(HotRegions::add(5, 6, 7, 8, 16, 42, 2), 42u);
    EXPECT_EQ(ids(), std::vector<uint32_t>{42});
    const HotRegion* region = HotRegions::find(42);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->x, 5);
    // add sets the ownership flag on top of the caller's flags, which is how a region made here
    // differs from an inserted one.
    EXPECT_EQ(region->flags, 16u | REGION_OWNED);
    EXPECT_EQ(region->priority, 2);
}

TEST_F(HotRegionsTest, ListRunsByDescendingPriorityEqualOnesInOrderOfAddition) {
    HotRegions::add(0, 0, 1, 1, 0, 1, 5);
    HotRegions::add(0, 0, 1, 1, 0, 2, 10);
    HotRegions::add(0, 0, 1, 1, 0, 3, 5);
    HotRegions::add(0, 0, 1, 1, 0, 4, -3);
    HotRegions::add(0, 0, 1, 1, 0, 5, 10);
    EXPECT_EQ(ids(), (std::vector<uint32_t>{2, 5, 1, 3, 4}));
}

TEST_F(HotRegionsTest, RemoveAnswersWhetherTheIdExisted) {
    HotRegions::add(0, 0, 1, 1, 0, 9, 0);
    EXPECT_EQ(HotRegions::remove(9), 1u);
    EXPECT_EQ(HotRegions::remove(9), 0u);
    EXPECT_EQ(HotRegions::find(9), nullptr);
}

TEST_F(HotRegionsTest, CallerOwnedRegionsAreLinkedButNeverFreed) {
    // The regions live on the stack: freeing one would be caught by the address sanitizer.
    HotRegion low{11, 0, 0, 5, 5, 8, 1, nullptr};
    HotRegion high{12, 0, 0, 5, 5, 8, 7, nullptr};
    HotRegions::insert(&low);
    HotRegions::insert(&high);
    HotRegions::add(0, 0, 1, 1, 0, 13, 4);
    EXPECT_EQ(ids(), (std::vector<uint32_t>{12, 13, 11}));
    // Changing the priority also moves the region: 9 puts it ahead of the one with 7, where 1 had
    // put it last.
    HotRegions::setPriority(&low, 9);
    EXPECT_EQ(ids(), (std::vector<uint32_t>{11, 12, 13}));
    HotRegions::unlink(&high);
    EXPECT_EQ(ids(), (std::vector<uint32_t>{11, 13}));
    EXPECT_EQ(HotRegions::remove(11), 1u);
    EXPECT_EQ(ids(), std::vector<uint32_t>{13});
    HotRegions::insert(&low);
    HotRegions::clear();
    EXPECT_EQ(HotRegions::first(), nullptr);
}

} // namespace
