// Collecting a player's plane orders and launching them.
#include "engine/heap/tagged_heap.h"
#include "game/units/units.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/mission/players.h"
#include "tests/game/world/mission/fakes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every command goes through process-wide state: a buffer per owner, the unit registry, and the
// lists in which the fakes record launches and notifications. The destructor empties all of these,
// so each test starts with no buffers and no recorded calls, whatever ran before it.
class PlaneCommandsTest : public ::testing::Test {
  protected:
    ~PlaneCommandsTest() override {
        freePlayers();
        resetUnitRegistry();
        fakes::launches.clear();
        fakes::notifiedOwners.clear();
    }
    // Values a command does not need default to zero, so a test spells out just the arguments its
    // command uses.
    static void command(uint32_t owner, uint32_t code, uint32_t value1 = 0, uint32_t value2 = 0,
                        uint16_t unitId = 0) {
        executePlaneCommand(owner, code, value1, value2, unitId);
    }
};

// The first command for an owner creates that owner's buffer. Only the plane count is set here, so
// the zero group and order count show that the rest of the buffer was cleared. Owner 4 still has
// none, because buffers are made per owner.
TEST_F(PlaneCommandsTest, AnOwnersBufferIsMadeClearedOnItsFirstCommand) {
    EXPECT_EQ(planeCommandBuffer(5), nullptr);
    command(5, PLANE_COMMAND_PLANES, 4);
    const PlaneCommandBuffer* buffer = planeCommandBuffer(5);
    ASSERT_NE(buffer, nullptr);
    // Reads exactly eight characters of the tag, so the comparison does not depend on what follows
    // them.
    EXPECT_EQ(std::string(KZ_mem_tag(buffer), 8), "planecmd");
    EXPECT_EQ(buffer->group, 0u);
    EXPECT_EQ(buffer->planeCount, 4);
    EXPECT_EQ(buffer->orderCount, 0);
    EXPECT_EQ(planeCommandBuffer(4), nullptr);
}

TEST_F(PlaneCommandsTest, OrdersAreCollectedAndLaunchedWithTheGroupAndPlaneCount) {
    command(2, PLANE_COMMAND_BEGIN, 3);
    command(2, PLANE_COMMAND_FLY, 100, 200);
    command(2, PLANE_COMMAND_ACT_AT, 300, 400);
    // The plane count may come after the orders, since it is read at launch. It must come after
    // the begin command, which puts the count back to one.
    command(2, PLANE_COMMAND_PLANES, 6);
    command(2, PLANE_COMMAND_LAUNCH);

    ASSERT_EQ(fakes::launches.size(), 1u);
    const fakes::Launch& launch = fakes::launches[0];
    EXPECT_EQ(launch.owner, 2u);
    EXPECT_EQ(launch.group, 3u);
    EXPECT_EQ(launch.count, 6u);
    ASSERT_EQ(launch.orders.size(), 2u);
    EXPECT_EQ(launch.orders[0].kind, PLANE_ORDER_FLY);
    EXPECT_EQ(launch.orders[0].x, 100);
    EXPECT_EQ(launch.orders[0].y, 200);
    EXPECT_EQ(launch.orders[1].kind, PLANE_ORDER_ACT_AT);
    EXPECT_EQ(launch.orders[1].x, 300);
    EXPECT_EQ(launch.orders[1].y, 400);
}

// The begin command has to undo everything left from an earlier collection: the count of 9 becomes
// 1 and the one fly order is forgotten.
TEST_F(PlaneCommandsTest, BeginClearsTheOrdersAndSendsOnePlane) {
    command(0, PLANE_COMMAND_PLANES, 9);
    command(0, PLANE_COMMAND_FLY, 1, 1);
    command(0, PLANE_COMMAND_BEGIN, 4);
    const PlaneCommandBuffer* buffer = planeCommandBuffer(0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->group, 4u);
    EXPECT_EQ(buffer->planeCount, 1);
    EXPECT_EQ(buffer->orderCount, 0);
    // The order slot itself is zeroed, not merely hidden by the order count, so no old kind or
    // coordinates remain in it.
    EXPECT_EQ(buffer->orders[0].kind, 0u);
}

// The order array has one slot past PLANE_ORDER_LIMIT. Once the buffer is full, a further order
// lands in that spare slot and the count stays put, so the write remains inside the array.
TEST_F(PlaneCommandsTest, TheSixtyFirstOrderIsWrittenButNotCounted) {
    command(1, PLANE_COMMAND_BEGIN, 0);
    for (uint32_t i = 0; i < PLANE_ORDER_LIMIT; ++i)
        command(1, PLANE_COMMAND_FLY, i, i);
    const PlaneCommandBuffer* buffer = planeCommandBuffer(1);
    ASSERT_EQ(buffer->orderCount, PLANE_ORDER_LIMIT);

    command(1, PLANE_COMMAND_ACT_AT, 999, 888);
    EXPECT_EQ(buffer->orderCount, PLANE_ORDER_LIMIT);
    EXPECT_EQ(buffer->orders[PLANE_ORDER_LIMIT].kind, PLANE_ORDER_ACT_AT);
    EXPECT_EQ(buffer->orders[PLANE_ORDER_LIMIT].x, 999);
    // The last counted order still holds the value from the final loop pass, which shows that the
    // extra order did not overwrite it.
    EXPECT_EQ(buffer->orders[PLANE_ORDER_LIMIT - 1].x, PLANE_ORDER_LIMIT - 1);

    // The launch hands over the counted orders, so the one in the spare slot is left out.
    command(1, PLANE_COMMAND_LAUNCH);
    ASSERT_EQ(fakes::launches.size(), 1u);
    EXPECT_EQ(fakes::launches[0].orders.size(), static_cast<size_t>(PLANE_ORDER_LIMIT));
}

TEST_F(PlaneCommandsTest, DropLastRemovesTheNewestOrderIfThereIsOne) {
    // Dropping from an empty buffer must leave the count at zero instead of stepping below it.
    // This command is also the owner's first, so it creates the buffer that the next line reads.
    command(3, PLANE_COMMAND_DROP_LAST);
    EXPECT_EQ(planeCommandBuffer(3)->orderCount, 0);
    command(3, PLANE_COMMAND_FLY, 5, 6);
    command(3, PLANE_COMMAND_FLY, 7, 8);
    command(3, PLANE_COMMAND_DROP_LAST);
    command(3, PLANE_COMMAND_LAUNCH);
    ASSERT_EQ(fakes::launches.size(), 1u);
    ASSERT_EQ(fakes::launches[0].orders.size(), 1u);
    // Orders (5, 6) and (7, 8) were added in turn, so the survivor with x 5 proves that the newer
    // one was dropped.
    EXPECT_EQ(fakes::launches[0].orders[0].x, 5);
}

TEST_F(PlaneCommandsTest, AnOrderAgainstAUnitCountsOnlyWhenTheUnitExists) {
    const UnitDesc desc("tank");
    Unit* tank = createUnit(&desc, 2);
    ASSERT_NE(tank, nullptr);

    // Only one unit was created after the registry was reset, so the next id belongs to no unit.
    // The lookup fails and the order is not counted.
    command(6, PLANE_COMMAND_ATTACK_UNIT, 0, 0, static_cast<uint16_t>(tank->id + 1));
    EXPECT_EQ(planeCommandBuffer(6)->orderCount, 0);
    command(6, PLANE_COMMAND_ATTACK_UNIT, 0, 0, tank->id);
    const PlaneCommandBuffer* buffer = planeCommandBuffer(6);
    ASSERT_EQ(buffer->orderCount, 1);
    EXPECT_EQ(buffer->orders[0].kind, PLANE_ORDER_ATTACK_UNIT);
    // The order stores the unit pointer found from the id, not the id, which is why deleting a
    // unit has to reach into these buffers.
    EXPECT_EQ(buffer->orders[0].target, tank);
}

// Two owners target the same unit, so deleting it must search the buffers of all owners and not
// stop at the first match. A target left in place would point to a deleted unit at launch.
TEST_F(PlaneCommandsTest, AUnitThatGoesIsDroppedFromTheCollectedOrders) {
    const UnitDesc desc("tank");
    Unit* tank = createUnit(&desc, 1);
    ASSERT_NE(tank, nullptr);
    command(7, PLANE_COMMAND_ATTACK_UNIT, 0, 0, tank->id);
    command(8, PLANE_COMMAND_ATTACK_UNIT, 0, 0, tank->id);

    deleteUnit(*tank, true);
    EXPECT_EQ(planeCommandBuffer(7)->orders[0].target, nullptr);
    EXPECT_EQ(planeCommandBuffer(8)->orders[0].target, nullptr);
}

TEST_F(PlaneCommandsTest, OnlyThePlayersFiveGroupsCanBeLaunched) {
    // The first value lies just past the last group. The second is minus one when read as signed,
    // so a check against the upper bound alone would let it through if the group were signed.
    for (uint32_t group : {5u, 0xFFFFFFFFu}) {
        command(0, PLANE_COMMAND_BEGIN, group);
        command(0, PLANE_COMMAND_LAUNCH);
    }
    EXPECT_TRUE(fakes::launches.empty());
    // The highest valid group launches even with no orders collected, so an empty order list does
    // not block a launch.
    command(0, PLANE_COMMAND_BEGIN, PLANE_GROUP_COUNT - 1);
    command(0, PLANE_COMMAND_LAUNCH);
    EXPECT_EQ(fakes::launches.size(), 1u);
}

TEST_F(PlaneCommandsTest, NotifyTellsTheOwnersPlanes) {
    command(9, PLANE_COMMAND_NOTIFY);
    EXPECT_EQ(fakes::notifiedOwners, std::vector<uint32_t>{9});
    EXPECT_TRUE(fakes::launches.empty());
}

TEST_F(PlaneCommandsTest, CommandsOfOwnersOutsideTheTableDoNothing) {
    // PLAYER_COUNT is the first index past the table. Both the commands and the buffer lookup must
    // check the owner before indexing, and the lookup answers null for such an owner.
    command(PLAYER_COUNT, PLANE_COMMAND_BEGIN, 1);
    command(PLAYER_COUNT, PLANE_COMMAND_LAUNCH);
    command(0xFFFFFFFF, PLANE_COMMAND_NOTIFY);
    EXPECT_EQ(planeCommandBuffer(PLAYER_COUNT), nullptr);
    EXPECT_TRUE(fakes::launches.empty());
    EXPECT_TRUE(fakes::notifiedOwners.empty());
}

TEST_F(PlaneCommandsTest, FreePlayersFreesEveryBuffer) {
    command(0, PLANE_COMMAND_BEGIN, 1);
    command(11, PLANE_COMMAND_BEGIN, 1);
    // The buffers read as null afterwards, so the second call to freePlayers in the fixture's
    // destructor finds nothing to free twice.
    freePlayers();
    EXPECT_EQ(planeCommandBuffer(0), nullptr);
    EXPECT_EQ(planeCommandBuffer(11), nullptr);
}

} // namespace
