/*
 * Checks the pool that keeps unit orders as linked nodes addressed by 16-bit indices. A queue is
 * just a head index, which append, prepend and clear take by reference and update; the nodes sit
 * in one shared pool, where the unused ones are chained through the same next field into a free
 * list. The fixture gives each test a fresh pool, and the tests read queues through nodesOf and
 * the free list through freeHead and queueLength. The tests without the fixture cover a node's
 * byte image and the reset of a queue head, which need no pool.
 */
#include "game/units/order_pool.h"

#include "engine/bytes/byte_reader.h"
#include "engine/bytes/byte_writer.h"
#include "engine/heap/tagged_heap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <vector>

namespace {

class OrderPoolTest : public ::testing::Test {
  protected:
    // A fatal failure here makes gtest skip the test body, so no test runs on a pool without
    // nodes.
    void SetUp() override { ASSERT_TRUE(pool.init()); }
    void TearDown() override { pool.free(); }

    // The queue's nodes from head to end.
    std::vector<OrderQueueNode> nodesOf(uint16_t queue) const {
        std::vector<OrderQueueNode> nodes;
        // The walk has no step limit and does not check node() for null, so it suits intact queues
        // only: a loop would never end. The nodes are copied, so the result stays usable after the
        // pool grows or changes.
        for (uint16_t index = queue; index != ORDER_NODE_NONE; index = pool.node(index)->next)
            nodes.push_back(*pool.node(index));
        return nodes;
    }

    OrderPool pool;
};

TEST_F(OrderPoolTest, InitialNodesServeAppendsAndTheNextAppendGrowsByOneStep) {
    EXPECT_EQ(pool.capacity(), 2048);
    EXPECT_EQ(std::strncmp(KZ_mem_tag(pool.node(0)), "orderpool", 9), 0);

    // Spread over several queues, as units hold them.
    uint16_t queues[16];
    // The heads start uninitialised and append works from the head it is given, so each must be
    // reset first.
    for (uint16_t& queue : queues)
        resetOrderQueue(queue);
    std::set<uint16_t> used;
    for (uint32_t i = 0; i < 2048; ++i) {
        // Order i goes to queue i % 16 with i as its argument, so the k-th order of queue q
        // carries q + 16 * k. Order 35, for example, is number 2 (from zero) in queue 3.
        const uint16_t index = pool.append(queues[i % 16], ORDER_MOVE, i, 0);
        ASSERT_NE(index, ORDER_NODE_NONE) << "append " << i;
        used.insert(index);
    }
    // A set drops duplicates, so the full count shows that no node was handed out twice.
    EXPECT_EQ(used.size(), 2048u);
    EXPECT_EQ(pool.capacity(), 2048);
    EXPECT_EQ(pool.freeHead(), ORDER_NODE_NONE);

    // The free list is empty now, so this append has to grow the pool: 2048 + 512 = 2560. It takes
    // one of the new nodes and leaves 511 free.
    const uint16_t grown = pool.append(queues[0], ORDER_ROTATE, 77, 0);
    EXPECT_EQ(pool.capacity(), 2560);
    ASSERT_LT(grown, 2560);
    EXPECT_GE(grown, 2048);
    EXPECT_EQ(pool.queueLength(pool.freeHead()), 511u);

    // Growing moved the array; every queue still holds its orders in order.
    for (uint32_t q = 0; q < 16; ++q) {
        const std::vector<OrderQueueNode> nodes = nodesOf(queues[q]);
        // 2048 orders over 16 queues make 128 each; queue 0 also holds the one that caused the
        // growth.
        ASSERT_EQ(nodes.size(), q == 0 ? 129u : 128u);
        for (uint32_t k = 0; k < 128; ++k)
            EXPECT_EQ(nodes[k].argument1, q + 16 * k);
    }
    EXPECT_EQ(nodesOf(queues[0]).back().order, ORDER_ROTATE);
    EXPECT_EQ(nodesOf(queues[0]).back().argument1, 77u);
}

TEST_F(OrderPoolTest, ClearOfAnEmptyQueueChangesNothing) {
    uint16_t queue = ORDER_NODE_NONE;
    const uint16_t freeHead = pool.freeHead();
    const uint32_t freeCount = pool.queueLength(freeHead);

    pool.clear(queue);

    EXPECT_EQ(queue, ORDER_NODE_NONE);
    EXPECT_EQ(pool.freeHead(), freeHead);
    EXPECT_EQ(pool.queueLength(pool.freeHead()), freeCount);
    EXPECT_EQ(pool.capacity(), 2048);
}

TEST_F(OrderPoolTest, ClearReturnsAWholeQueueWhichTheFreeListHandsOutAgain) {
    uint16_t other = ORDER_NODE_NONE;
    ASSERT_NE(pool.append(other, ORDER_MOVE, 1, 0), ORDER_NODE_NONE);
    uint16_t queue = ORDER_NODE_NONE;
    const uint16_t first = pool.append(queue, ORDER_MOVE, 10, 0);
    const uint16_t second = pool.append(queue, ORDER_ATTACK_GROUND, 20, 0);
    const uint16_t third = pool.append(queue, ORDER_ROTATE, 30, 0);
    const uint32_t freeBefore = pool.queueLength(pool.freeHead());

    pool.clear(queue);

    EXPECT_EQ(queue, ORDER_NODE_NONE);
    EXPECT_EQ(pool.queueLength(pool.freeHead()), freeBefore + 3);
    EXPECT_TRUE(pool.isValidChain(pool.freeHead()));
    // The cleared chain went to the front of the free list with its links in order, so the nodes
    // come back in queue order.
    EXPECT_EQ(pool.allocNode(), first);
    EXPECT_EQ(pool.allocNode(), second);
    EXPECT_EQ(pool.allocNode(), third);
    // The other queue is untouched.
    ASSERT_EQ(nodesOf(other).size(), 1u);
    EXPECT_EQ(nodesOf(other)[0].argument1, 1u);
}

TEST_F(OrderPoolTest, PrependPutsOrdersInFrontAndAppendBehind) {
    uint16_t queue = ORDER_NODE_NONE;
    ASSERT_NE(pool.append(queue, ORDER_MOVE, 1, 0), ORDER_NODE_NONE);
    ASSERT_NE(pool.prepend(queue, ORDER_ROTATE, 2, 0), ORDER_NODE_NONE);
    // Each prepend goes before the earlier one, so the first arguments end up as 3, 2, 1, 4.
    ASSERT_NE(pool.prepend(queue, ORDER_WAIT_ENTRY, 3, makeUnitHandle(5, 1).value), ORDER_NODE_NONE);
    ASSERT_NE(pool.append(queue, ORDER_ATTACK_GROUND, 4, 0), ORDER_NODE_NONE);

    const std::vector<OrderQueueNode> nodes = nodesOf(queue);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0].order, ORDER_WAIT_ENTRY);
    EXPECT_EQ(nodes[0].argument2, makeUnitHandle(5, 1).value);
    EXPECT_EQ(nodes[1].order, ORDER_ROTATE);
    EXPECT_EQ(nodes[2].order, ORDER_MOVE);
    EXPECT_EQ(nodes[3].order, ORDER_ATTACK_GROUND);
    EXPECT_EQ(nodes[3].argument1, 4u);

    uint16_t empty = ORDER_NODE_NONE;
    const uint16_t only = pool.prepend(empty, ORDER_STOP, 0, 0);
    EXPECT_EQ(empty, only);
    EXPECT_EQ(pool.node(only)->next, ORDER_NODE_NONE);
}

TEST_F(OrderPoolTest, ClearTargetClearsOnlyUnitTargetsAndKeepsTheOrders) {
    const UnitHandle gone = makeUnitHandle(40, 3);
    struct Case {
        const char* name;
        UnitOrder order;
        uint32_t argument2;
        uint32_t expected;
    };
    // The order kind decides whether argument2 is a unit handle. The same number is cleared under
    // an attack but kept under a move or an unload, where it means something else. The whole
    // handle has to match, so slot 40 with generation 4 is not the unit that is gone.
    const Case cases[] = {
        {"attack on the unit", ORDER_ATTACK_UNIT, gone.value, 0},
        {"go into the unit", ORDER_GOIN, gone.value, 0},
        {"heal the unit", 29, gone.value, 0},
        {"the same slot of another generation", ORDER_ATTACK_UNIT, makeUnitHandle(40, 4).value,
         makeUnitHandle(40, 4).value},
        {"another unit", ORDER_PICKUP, makeUnitHandle(41, 3).value, makeUnitHandle(41, 3).value},
        {"a record id equal to the handle", ORDER_UNLOAD_ONE, gone.value, gone.value},
        {"a plain value of a point order", ORDER_MOVE, gone.value, gone.value},
        {"an unnamed kind order with a value", 31, gone.value, gone.value},
    };
    uint16_t queue = ORDER_NODE_NONE;
    for (const Case& c : cases)
        ASSERT_NE(pool.append(queue, c.order, 0x00100020, c.argument2), ORDER_NODE_NONE) << c.name;

    pool.clearTarget(queue, gone);

    const std::vector<OrderQueueNode> nodes = nodesOf(queue);
    ASSERT_EQ(nodes.size(), std::size(cases));
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(nodes[i].order, cases[i].order);
        EXPECT_EQ(nodes[i].argument1, 0x00100020u);
        EXPECT_EQ(nodes[i].argument2, cases[i].expected);
    }
}

TEST_F(OrderPoolTest, GrowthStopsAtTheLimitAndAFullPoolQueuesNothing) {
    uint16_t queue = ORDER_NODE_NONE;
    ASSERT_NE(pool.append(queue, ORDER_MOVE, 1, 0), ORDER_NODE_NONE);

    // The request is cut to the limit instead of refused: 2048 + 100000 becomes 65535. The highest
    // index is then 65534, which keeps ORDER_NODE_NONE from ever naming a real node.
    ASSERT_TRUE(pool.grow(100000));
    EXPECT_EQ(pool.capacity(), 65535);
    EXPECT_FALSE(pool.grow(ORDER_POOL_GROWTH));
    EXPECT_EQ(pool.capacity(), 65535);
    ASSERT_TRUE(pool.isValidChain(pool.freeHead()));
    // All nodes but the one already queued.
    EXPECT_EQ(pool.queueLength(pool.freeHead()), 65534u);

    std::set<uint16_t> taken;
    for (uint16_t index = pool.allocNode(); index != ORDER_NODE_NONE; index = pool.allocNode())
        taken.insert(index);
    EXPECT_EQ(taken.size(), 65534u);
    EXPECT_EQ(taken.count(ORDER_NODE_NONE), 0u);
    EXPECT_EQ(*taken.rbegin(), 65534);

    // A failed append or prepend must leave both the head and the queued order as they were.
    const uint16_t head = queue;
    EXPECT_EQ(pool.append(queue, ORDER_ROTATE, 2, 0), ORDER_NODE_NONE);
    EXPECT_EQ(pool.prepend(queue, ORDER_ROTATE, 3, 0), ORDER_NODE_NONE);
    EXPECT_EQ(pool.allocNode(), ORDER_NODE_NONE);
    EXPECT_EQ(queue, head);
    ASSERT_EQ(nodesOf(queue).size(), 1u);
    EXPECT_EQ(nodesOf(queue)[0].argument1, 1u);

    // A freed node is the next one handed out.
    pool.freeNode(1234);
    EXPECT_EQ(pool.append(queue, ORDER_ROTATE, 4, 0), 1234);
}

TEST_F(OrderPoolTest, GrowAddsTheNewNodesInIndexOrderBeforeTheOldFreeList) {
    const uint16_t oldHead = pool.freeHead();
    // The new nodes 2048 to 2050 are linked in ascending order, and the last one leads to the old
    // head, so the earlier free nodes stay reachable.
    ASSERT_TRUE(pool.grow(3));
    EXPECT_EQ(pool.capacity(), 2051);
    EXPECT_EQ(pool.freeHead(), 2048);
    EXPECT_EQ(pool.node(2048)->next, 2049);
    EXPECT_EQ(pool.node(2049)->next, 2050);
    EXPECT_EQ(pool.node(2050)->next, oldHead);
    EXPECT_FALSE(pool.grow(0));
    EXPECT_EQ(pool.capacity(), 2051);
}

TEST_F(OrderPoolTest, FreeNodeIgnoresIndicesOutsideThePool) {
    const uint16_t freeHead = pool.freeHead();
    pool.freeNode(ORDER_NODE_NONE);
    // Valid indices run from 0 to 2047, so 2048 is the first one past the end.
    pool.freeNode(2048);
    EXPECT_EQ(pool.freeHead(), freeHead);
    EXPECT_EQ(pool.node(2048), nullptr);
}

TEST_F(OrderPoolTest, ChainChecksRejectLoopsAndLinksOutOfThePool) {
    uint16_t queue = ORDER_NODE_NONE;
    const uint16_t a = pool.append(queue, ORDER_MOVE, 0, 0);
    const uint16_t b = pool.append(queue, ORDER_MOVE, 0, 0);
    EXPECT_TRUE(pool.isValidChain(queue));
    EXPECT_TRUE(pool.isValidChain(ORDER_NODE_NONE));
    EXPECT_FALSE(pool.isValidChain(4000));

    pool.node(b)->next = 3000; // out of the pool
    EXPECT_FALSE(pool.isValidChain(queue));
    pool.node(b)->next = a; // a loop
    EXPECT_FALSE(pool.isValidChain(queue));
    const uint16_t freeHead = pool.freeHead();
    // The chain is checked before the head is replaced, so a refused chain leaves the old free
    // list in place.
    EXPECT_FALSE(pool.setFreeHead(queue));
    EXPECT_EQ(pool.freeHead(), freeHead);

    // Even over a damaged loop, the pool's walks end.
    EXPECT_EQ(pool.queueLength(queue), 2048u);
    pool.clearTarget(queue, makeUnitHandle(1, 1));
    pool.node(b)->next = ORDER_NODE_NONE;
    EXPECT_TRUE(pool.setFreeHead(queue));
    EXPECT_EQ(pool.freeHead(), a);
}

TEST(OrderQueueNodeTest, ImageIsFourteenBytesInFieldOrder) {
    // Every byte differs within its field, so a swapped byte or half would show. The x of the
    // point takes the low half of argument1, giving 0x03040102, which is stored low byte first as
    // 02 01 04 03.
    const OrderQueueNode node{.next = 0x1234,
                              .order = ORDER_ATTACK_UNIT,
                              .argument1 = packOrderPoint(0x0102, 0x0304),
                              .argument2 = makeUnitHandle(0xC3D4, 0xA1B2).value};
    ByteWriter writer;
    node.write(writer);
    const std::vector<uint8_t> expected = {0x34, 0x12,              // next
                                           0x03, 0x00, 0x00, 0x00,  // order
                                           0x02, 0x01, 0x04, 0x03,  // argument1: x, then y
                                           0xD4, 0xC3, 0xB2, 0xA1}; // argument2: slot, then generation
    EXPECT_EQ(writer.bytes(), expected);
    EXPECT_EQ(writer.size(), ORDER_NODE_IMAGE_SIZE);

    OrderQueueNode back;
    ByteReader reader(expected.data(), expected.size());
    ASSERT_TRUE(back.read(reader));
    EXPECT_EQ(reader.remaining(), 0u);
    EXPECT_EQ(back.next, 0x1234);
    EXPECT_EQ(back.order, ORDER_ATTACK_UNIT);
    EXPECT_EQ(back.argument1, 0x03040102u);
    EXPECT_EQ(back.argument2, 0xA1B2C3D4u);
}

TEST(OrderQueueNodeTest, ShortImageLeavesTheNodeUnchanged) {
    // Thirteen bytes would fill next, order and argument1 and fall short only in argument2. The
    // node must still keep all its old values, so a failed read may not leave it half filled.
    const std::vector<uint8_t> bytes(ORDER_NODE_IMAGE_SIZE - 1, 0x5A);
    OrderQueueNode node{.next = 7, .order = ORDER_MOVE, .argument1 = 8, .argument2 = 9};
    ByteReader reader(bytes.data(), bytes.size());
    EXPECT_FALSE(node.read(reader));
    EXPECT_EQ(node.next, 7);
    EXPECT_EQ(node.order, ORDER_MOVE);
    EXPECT_EQ(node.argument1, 8u);
    EXPECT_EQ(node.argument2, 9u);
}

TEST(OrderQueueTest, ResetEmptiesAQueueHead) {
    uint16_t queue = 17;
    resetOrderQueue(queue);
    EXPECT_EQ(queue, ORDER_NODE_NONE);
}

} // namespace
