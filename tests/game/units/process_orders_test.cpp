// The order driver: how queued orders become the current order, are refused, run and finish.
#include "tests/game/units/test_units.h"

namespace {

using ProcessOrdersTest = UnitCoreTest;

// Start answers per order code: refuse 2, accept everything else.
bool refuseMoves(TestUnit& unit) {
    // Reads the unit's current order, so it works because the driver stores the candidate in
    // unit.order before it asks for a start answer. The move is code 2 and the rotation code 23 in
    // the event log.
    return unit.order != ORDER_MOVE;
}

TEST_F(ProcessOrdersTest, RefusedOrderIsDroppedAndNextStartsInSameTick) {
    TestUnit& unit = make(0);
    unit.onStart = refuseMoves;
    // Answering false means not finished yet; with true the rotation would end at once and the
    // checks below would find an idle unit.
    unit.onRun = [](TestUnit&, UnitOrder) { return false; };
    // Measured before anything is queued, so equality at the end shows that the refused order's
    // node and the started order's node both went back to the pool.
    const uint32_t freeBefore = g_orderPool.queueLength(g_orderPool.freeHead());
    (void)unit.queueOrderAt(ORDER_MOVE, 10, 20, nullptr);
    (void)unit.queueOrderAt(ORDER_ROTATE, 30, 40, nullptr);
    unit.processOrders();
    // The refused move leaves a start event but no run event, while the rotation is started and
    // run within the same call.
    EXPECT_EQ(g_unitEvents, (std::vector<std::string>{"tank1:start 2", "tank1:start 23", "tank1:run 23"}));
    EXPECT_EQ(unit.order, ORDER_ROTATE);
    EXPECT_EQ(unit.orderPoint, packOrderPoint(30, 40));
    EXPECT_EQ(unit.orderQueue, ORDER_NODE_NONE);
    EXPECT_EQ(g_orderPool.queueLength(g_orderPool.freeHead()), freeBefore);
}

TEST_F(ProcessOrdersTest, AllOrdersRefusedLeavesUnitIdle) {
    TestUnit& unit = make(0);
    unit.cellX = 12;
    unit.cellY = 13;
    (void)unit.queueOrderAt(ORDER_MOVE, 10, 20, nullptr);
    (void)unit.queueOrderAt(ORDER_MOVE, 50, 60, nullptr);
    unit.processOrders();
    EXPECT_EQ(unit.order, ORDER_STOP);
    EXPECT_EQ(unit.orderPoint, packOrderPoint(12, 13));
    EXPECT_EQ(unit.orderQueue, ORDER_NODE_NONE);
    // The stop order the unit falls back to is run (code 1) in this tick, but it logs no start
    // event.
    EXPECT_EQ(g_unitEvents, (std::vector<std::string>{"tank1:start 2", "tank1:start 2", "tank1:run 1"}));
}

TEST_F(ProcessOrdersTest, RunningOrderKeepsQueueUntilItFinishes) {
    TestUnit& unit = make(0);
    unit.onStart = [](TestUnit&) { return true; };
    int runsLeft = 2;
    // Counting down from 2, the first two runs leave 1 and 0 and answer false; the third leaves -1
    // and answers true.
    unit.onRun = [&runsLeft](TestUnit&, UnitOrder) { return --runsLeft < 0; };
    (void)unit.queueOrderAt(ORDER_MOVE, 1, 1, nullptr);
    (void)unit.queueOrderAt(ORDER_ROTATE, 2, 2, nullptr);
    unit.processOrders();
    unit.processOrders();
    EXPECT_EQ(unit.order, ORDER_MOVE);
    EXPECT_EQ(g_orderPool.queueLength(unit.orderQueue), 1u);
    // The third run finishes the move and starts the rotation in the same call.
    unit.processOrders();
    EXPECT_EQ(unit.order, ORDER_ROTATE);
    EXPECT_EQ(unit.orderQueue, ORDER_NODE_NONE);
    // A start as the last event shows that an order taken up after another one finished is not run
    // until the next call.
    EXPECT_EQ(g_unitEvents.back(), "tank1:start 23");
}

TEST_F(ProcessOrdersTest, FinishedOrderWithEmptyQueueGoesIdle) {
    TestUnit& unit = make(0);
    unit.cellX = 5;
    unit.cellY = 6;
    unit.order = ORDER_MOVE;
    unit.orderPoint = packOrderPoint(100, 100);
    unit.processOrders(); // the default run finishes every order at once
    EXPECT_EQ(unit.order, ORDER_STOP);
    EXPECT_EQ(unit.orderPoint, packOrderPoint(5, 6));
}

TEST_F(ProcessOrdersTest, BusyUnitDoesNotTakeQueuedOrders) {
    TestUnit& unit = make(0);
    unit.onRun = [](TestUnit&, UnitOrder) { return false; };
    // Setting the order directly skips the start question, which is why the log holds a run event
    // alone.
    unit.order = ORDER_MOVE;
    (void)unit.queueOrderAt(ORDER_ROTATE, 2, 2, nullptr);
    unit.processOrders();
    EXPECT_EQ(unit.order, ORDER_MOVE);
    EXPECT_EQ(g_orderPool.queueLength(unit.orderQueue), 1u);
    EXPECT_EQ(g_unitEvents, std::vector<std::string>{"tank1:run 2"});
}

TEST_F(ProcessOrdersTest, TargetOfQueuedOrderResolvesOnlyWhileTargetLives) {
    TestUnit& unit = make(0);
    TestUnit& target = make(1);
    unit.onStart = [](TestUnit&) { return true; };
    unit.onRun = [](TestUnit&, UnitOrder) { return false; };
    (void)unit.queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &target);
    // The target goes away between queuing and starting. The order is still taken up, and its
    // stored handle then resolves to null.
    deleteUnit(target, true);
    unit.processOrders();
    EXPECT_EQ(unit.order, ORDER_ATTACK_UNIT);
    EXPECT_EQ(unitByHandle(unit.orderTarget), nullptr);
}

} // namespace
