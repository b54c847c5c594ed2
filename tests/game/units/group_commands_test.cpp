// The group commands: which units a command reaches, which orders they get, the special commands
// (unload or lay mines in place, let one out, hitch pairing, resupply, giving units, the default
// command), and that a command never reaches another player's units.
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/march_group.h"
#include "game/units/order_pool.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/world/mission/players.h"

#include "tests/game/units/command_units.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Passed in a command's flags. With it a new order goes behind the orders a unit already has;
// without it the command replaces them, as the 0x4013 case shows.
constexpr uint32_t QUEUED = 1;
constexpr int32_t CELL = CELL_PIXELS;

// A target point inside the open map, off the cell grid so that formation points (cell corners) and
// exact points differ.
constexpr int32_t TARGET_X = 24 * CELL + 7;
// Both the cells (24 and 20) and the offsets (7 and 9) differ between the axes, so an order with x
// and y exchanged cannot match an expected point.
constexpr int32_t TARGET_Y = 20 * CELL + 9;

// Builds the point argument of an expected order, the value that orderPointX and orderPointY take
// apart again. The casts keep only the low 16 bits of each coordinate, so callers must pass pixels
// from 0 to 65535.
uint32_t packed(int32_t x, int32_t y) {
    return packOrderPoint(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

// Orders on a unit are compared by handle, the third field of a QueuedOrder. The unit's id is
// something else: it goes into a command as targetId.
uint32_t handleOf(const Unit& unit) {
    return unitHandle(&unit).value;
}

// Only the full highlight counts; a unit with any other highlight value reads as not highlighted.
bool highlighted(const Unit& unit) {
    return unit.highlight() == UNIT_HIGHLIGHT_FULL;
}

// The zero defaults mean no point, no target, not queued and mode 0, so a case names only what
// matters to it. Designated initializers must follow the declaration order, so moving a field here
// breaks the cases that name several.
struct Command {
    uint16_t code;
    int32_t x = 0;
    int32_t y = 0;
    uint16_t targetId = 0;
    uint32_t flags = 0;
};

// The result tells whether the code is a group command at all, not whether a unit obeyed: an owner
// outside the players still gets true, an unknown code gets false.
bool run(uint32_t owner, const Command& c) {
    return runGroupCommand(owner, c.code, c.x, c.y, c.targetId, c.flags);
}

// The helpers are public because the table's lambdas reach them through a GroupCommandsTest
// reference. The test body is a class derived from this one, and C++ does not let it use protected
// members through a reference to the base.
class GroupCommandsTest : public CommandTest {
  public:
    // The table cases build their units through these.
    CommandUnit& soldier(uint32_t owner, int32_t col, int32_t row, bool selected = true) {
        // Columns and rows count in the text map. TextMap::at turns them into the map cell, so
        // expected pixels must be computed from its result and not from col and row.
        return make(soldier_, owner, TextMap::at(col, row), selected);
    }
    CommandUnit& tank(uint32_t owner, int32_t col, int32_t row, bool selected = true) {
        return make(tank_, owner, TextMap::at(col, row), selected);
    }
    // Has no selection parameter and takes the default of make, while the soldier and tank helpers
    // pass their own.
    CommandUnit& gun(uint32_t owner, int32_t col, int32_t row) {
        return make(gun_, owner, TextMap::at(col, row));
    }
    // Compares the address of the descriptor, so it holds only for units made from this fixture's
    // own tank_.
    bool isTank(const Unit& unit) const { return unit.desc == &tank_; }
};

// The commands of the cases, each from a fresh world: what the command did, and what it must
// not have done.
TEST_F(GroupCommandsTest, CommandsReachTheRightUnitsWithTheRightOrders) {
    struct Case {
        const char* name;
        // Must return void: a failed ASSERT returns from the lambda only, so the rest of that case
        // is skipped while the cases after it still run.
        std::function<void(GroupCommandsTest&)> check;
    };
    // Each lambda captures nothing and gets the fixture as its argument, so a case depends only on
    // the world that reset has just built and on the units it makes itself.
    const Case cases[] = {
        {"0x4009 moves the members out of their march groups",
         [](GroupCommandsTest& t) {
             MarchGroup* group = MarchGroup::create();
             ASSERT_NE(group, nullptr);
             CommandUnit& a = t.tank(OWNER_LOCAL, 2, 2);
             CommandUnit& b = t.tank(OWNER_LOCAL, 4, 2);
             for (CommandUnit* u : {&a, &b}) {
                 // The array is indexed by action number. This command is enabled through action
                 // 2, while 0x4022 below, which also ends in a move, is enabled through action 1.
                 u->can[2] = ACTION_POSSIBLE;
                 u->marchGroup = group;
                 // The group counts the units that point to it. The test sets the pointer
                 // directly, so it has to raise the count by hand, once for each member.
                 ++group->references;
             }
             run(OWNER_LOCAL, {.code = 0x4009, .x = TARGET_X, .y = TARGET_Y});
             for (CommandUnit* u : {&a, &b}) {
                 EXPECT_EQ(u->marchGroup, nullptr);
                 ASSERT_EQ(queuedOrders(*u).size(), 1u);
                 EXPECT_EQ(queuedOrders(*u)[0].order, ORDER_MOVE);
                 EXPECT_EQ(u->asked.back().x, TARGET_X); // asked on the pixel point
             }
         }},
        {"0x4022 moves the members and keeps their march groups",
         [](GroupCommandsTest& t) {
             MarchGroup* group = MarchGroup::create();
             ASSERT_NE(group, nullptr);
             CommandUnit& a = t.tank(OWNER_LOCAL, 2, 2);
             CommandUnit& b = t.tank(OWNER_LOCAL, 4, 2);
             for (CommandUnit* u : {&a, &b}) {
                 u->can[1] = ACTION_POSSIBLE;
                 u->marchGroup = group;
                 ++group->references;
             }
             run(OWNER_LOCAL, {.code = 0x4022, .x = TARGET_X, .y = TARGET_Y});
             for (CommandUnit* u : {&a, &b}) {
                 EXPECT_EQ(u->marchGroup, group);
                 ASSERT_EQ(queuedOrders(*u).size(), 1u);
                 EXPECT_EQ(queuedOrders(*u)[0].order, ORDER_MOVE);
             }
             // Two members added one each during setup, so a count still at 2 shows that the
             // command neither released a reference nor took another.
             EXPECT_EQ(group->references, 2);
         }},
        {"0x4014 sets hold fire on the selected units by x, without acknowledgement",
         [](GroupCommandsTest& t) {
             CommandUnit& selected = t.soldier(OWNER_LOCAL, 2, 2);
             // One unit fails on selection alone and the next on ownership alone, so each
             // condition is checked separately.
             CommandUnit& idle = t.soldier(OWNER_LOCAL, 3, 2, false);
             CommandUnit& foreign = t.soldier(OWNER_ENEMY, 4, 2);
             run(OWNER_LOCAL, {.code = 0x4014, .x = 1});
             EXPECT_NE(selected.state & UNIT_HOLD_FIRE, 0);
             EXPECT_EQ(idle.state & UNIT_HOLD_FIRE, 0);
             EXPECT_EQ(foreign.state & UNIT_HOLD_FIRE, 0);
             EXPECT_TRUE(selected.ackAsked.empty());
             // The same code with x = 0 clears the bit, so x is the new value and not a request to
             // toggle.
             run(OWNER_LOCAL, {.code = 0x4014, .x = 0});
             EXPECT_EQ(selected.state & UNIT_HOLD_FIRE, 0);
             EXPECT_TRUE(selected.ackAsked.empty());
         }},
        {"0x4015 sets hold position on the selected units by x, without acknowledgement",
         [](GroupCommandsTest& t) {
             CommandUnit& selected = t.soldier(OWNER_LOCAL, 2, 2);
             CommandUnit& foreign = t.soldier(OWNER_ALLY, 4, 2);
             // The foreign unit starts with the bit set, so the x = 0 command would visibly clear
             // it if it reached that far.
             foreign.state |= UNIT_HOLD_POSITION;
             run(OWNER_LOCAL, {.code = 0x4015, .x = 1});
             EXPECT_NE(selected.state & UNIT_HOLD_POSITION, 0);
             run(OWNER_LOCAL, {.code = 0x4015, .x = 0});
             EXPECT_EQ(selected.state & UNIT_HOLD_POSITION, 0);
             EXPECT_NE(foreign.state & UNIT_HOLD_POSITION, 0);
             EXPECT_TRUE(selected.ackAsked.empty());
         }},
        {"0x800E resupply from a seen ally serves the owner's cheapest unit",
         [](GroupCommandsTest& t) {
             CommandUnit& supplier = t.tank(OWNER_ALLY, 6, 6, false);
             // Visibility is a mask with one bit per viewing side. Without this bit the same
             // supplier is refused, as the case for an unseen unit shows.
             supplier.seenBy = playerSideBit[OWNER_LOCAL];
             CommandUnit& near = t.soldier(OWNER_LOCAL, 5, 6);
             CommandUnit& far = t.soldier(OWNER_LOCAL, 1, 1);
             near.can[5] = far.can[5] = ACTION_POSSIBLE;
             // Both soldiers can do action 5, so the cost decides: 10 against 90 gives the single
             // order to the first, and the other gets none.
             near.costs[5] = 10;
             far.costs[5] = 90;
             run(OWNER_LOCAL, {.code = 0x800E, .targetId = supplier.id});
             // An order on a unit leaves the point argument at 0 and names the supplier by handle.
             // The soldier receives it, not the supplier.
             EXPECT_EQ(queuedOrders(near), (std::vector<QueuedOrder>{{ORDER_RELOAD, 0, handleOf(supplier)}}));
             EXPECT_TRUE(queuedOrders(far).empty());
         }},
        {"0x800E resupply from an enemy does nothing",
         [](GroupCommandsTest& t) {
             CommandUnit& supplier = t.tank(OWNER_ENEMY, 6, 6, false);
             // The supplier is visible and the soldier able and cheap, which leaves the supplier's
             // owner as the only reason to refuse.
             supplier.seenBy = playerSideBit[OWNER_LOCAL];
             CommandUnit& unit = t.soldier(OWNER_LOCAL, 5, 6);
             unit.can[5] = ACTION_POSSIBLE;
             unit.costs[5] = 10;
             run(OWNER_LOCAL, {.code = 0x800E, .targetId = supplier.id});
             EXPECT_TRUE(queuedOrders(unit).empty());
             // No unit was even asked, so the command gives up on the supplier before it turns to
             // the members.
             EXPECT_TRUE(unit.asked.empty());
         }},
        {"0x800E resupply from a unit the owner does not see does nothing",
         [](GroupCommandsTest& t) {
             CommandUnit& supplier = t.tank(OWNER_ALLY, 6, 6, false);
             CommandUnit& unit = t.soldier(OWNER_LOCAL, 5, 6);
             unit.can[5] = ACTION_POSSIBLE;
             unit.costs[5] = 10;
             run(OWNER_LOCAL, {.code = 0x800E, .targetId = supplier.id});
             EXPECT_TRUE(queuedOrders(unit).empty());
         }},
        {"0x801C gives the selected units to the receiver's owner",
         [](GroupCommandsTest& t) {
             CommandUnit& receiver = t.tank(OWNER_ALLY, 6, 6, false);
             CommandUnit& a = t.soldier(OWNER_LOCAL, 2, 2);
             CommandUnit& b = t.soldier(OWNER_LOCAL, 4, 6);
             // Belongs to the same player but is not selected, so it has to stay behind when the
             // other two change owner.
             CommandUnit& kept = t.soldier(OWNER_LOCAL, 8, 8, false);
             run(OWNER_LOCAL, {.code = 0x801C, .targetId = receiver.id});
             EXPECT_EQ(a.owner, OWNER_ALLY);
             EXPECT_EQ(b.owner, OWNER_ALLY);
             EXPECT_EQ(kept.owner, OWNER_LOCAL);
             // The message records the giver in slot 1 and the new owner in slot 2.
             EXPECT_EQ(messageLog.values[1], OWNER_LOCAL);
             EXPECT_EQ(messageLog.values[2], OWNER_ALLY);
         }},
        {"0x801C to one's own unit does nothing",
         [](GroupCommandsTest& t) {
             CommandUnit& receiver = t.tank(OWNER_LOCAL, 6, 6, false);
             CommandUnit& a = t.soldier(OWNER_LOCAL, 2, 2);
             // Both slots are filled with 9 first. Finding 9 there afterwards shows that the
             // refused command wrote no giver and no receiver.
             messageLog.values[1] = messageLog.values[2] = 9;
             run(OWNER_LOCAL, {.code = 0x801C, .targetId = receiver.id});
             EXPECT_EQ(a.owner, OWNER_LOCAL);
             EXPECT_EQ(messageLog.values[1], 9u);
             EXPECT_EQ(messageLog.values[2], 9u);
         }},
        {"0x801C never gives away another player's units",
         [](GroupCommandsTest& t) {
             CommandUnit& receiver = t.tank(OWNER_ENEMY, 6, 6, false);
             CommandUnit& allyUnit = t.soldier(OWNER_ALLY, 2, 2);
             CommandUnit& own = t.soldier(OWNER_LOCAL, 3, 3);
             run(OWNER_LOCAL, {.code = 0x801C, .targetId = receiver.id});
             EXPECT_EQ(allyUnit.owner, OWNER_ALLY);
             // The player's own soldier does change hands, which proves that the command ran and
             // that the ally's unit was passed over because of its owner.
             EXPECT_EQ(own.owner, OWNER_ENEMY);
         }},
        {"0xC004 on ground with soldiers and tanks moves them in formation",
         [](GroupCommandsTest& t) {
             std::vector<CommandUnit*> members = {&t.soldier(OWNER_LOCAL, 2, 2),
                                                  &t.soldier(OWNER_LOCAL, 3, 2), &t.tank(OWNER_LOCAL, 2, 4),
                                                  &t.tank(OWNER_LOCAL, 4, 4)};
             for (CommandUnit* u : members)
                 u->meaning = 1;
             run(OWNER_LOCAL, {.code = 0xC004, .x = TARGET_X, .y = TARGET_Y});
             std::vector<uint32_t> tankPoints;
             for (CommandUnit* u : members) {
                 // Exactly one entry: each member is told to perform the chosen meaning once, not
                 // once per formation step.
                 EXPECT_EQ(u->performedAs, std::vector<int32_t>{1});
                 const auto orders = queuedOrders(*u);
                 ASSERT_EQ(orders.size(), 1u);
                 EXPECT_EQ(orders[0].order, ORDER_MOVE);
                 const int32_t px = orderPointX(orders[0].argument1);
                 const int32_t py = orderPointY(orders[0].argument1);
                 // Formation points are cell corners around the target cell, not the clicked point.
                 EXPECT_EQ(px % CELL, 0);
                 EXPECT_EQ(py % CELL, 0);
                 // The divisions drop the offsets within the cell, so the target cell is (24, 20).
                 // A distance of at most 4 allows columns 20 to 28 and rows 16 to 24.
                 EXPECT_LE(std::abs(px / CELL - TARGET_X / CELL), 4);
                 EXPECT_LE(std::abs(py / CELL - TARGET_Y / CELL), 4);
                 // Only tanks are compared, because soldiers may share a cell in a formation while
                 // a vehicle fills its own. Both points are cell corners, so different points mean
                 // different cells.
                 if (t.isTank(*u))
                     tankPoints.push_back(orders[0].argument1);
             }
             ASSERT_EQ(tankPoints.size(), 2u);
             EXPECT_NE(tankPoints[0], tankPoints[1]);
         }},
        {"0xC004 with the meaning 14 moves every member to the point itself",
         [](GroupCommandsTest& t) {
             CommandUnit& a = t.soldier(OWNER_LOCAL, 2, 2);
             CommandUnit& b = t.tank(OWNER_LOCAL, 2, 4);
             a.meaning = 14;
             b.meaning = 1; // the largest meaning decides for the group
             run(OWNER_LOCAL, {.code = 0xC004, .x = TARGET_X, .y = TARGET_Y});
             for (CommandUnit* u : {&a, &b}) {
                 // The tank classified the click as 1 but still performs 14, the larger of 14 and
                 // 1. Both orders carry the exact pixel point, including the offsets 7 and 9, so
                 // no formation was applied.
                 EXPECT_EQ(u->performedAs, std::vector<int32_t>{14});
                 EXPECT_EQ(queuedOrders(*u),
                           (std::vector<QueuedOrder>{{ORDER_MOVE, packed(TARGET_X, TARGET_Y), 0}}));
             }
         }},
        {"0xC004 keeps only the members that take the meaning",
         [](GroupCommandsTest& t) {
             CommandUnit& willing = t.soldier(OWNER_LOCAL, 2, 2);
             CommandUnit& refusing = t.soldier(OWNER_LOCAL, 3, 2);
             willing.meaning = refusing.meaning = 14;
             // Both soldiers agree on the meaning, and only the answer to performing it differs.
             // The one that declines drops out without holding back the other.
             refusing.performs = false;
             run(OWNER_LOCAL, {.code = 0xC004, .x = TARGET_X, .y = TARGET_Y});
             EXPECT_EQ(queuedOrders(willing).size(), 1u);
             EXPECT_TRUE(queuedOrders(refusing).empty());
         }},
        {"0xC004 that no member classifies does nothing",
         [](GroupCommandsTest& t) {
             CommandUnit& a = t.soldier(OWNER_LOCAL, 2, 2);
             // The earlier order is there to be lost: a click that means nothing to the group must
             // not clear the queue, although the command is not a queued one.
             a.queueOrder(ORDER_MOVE, packed(1, 1), 0);
             run(OWNER_LOCAL, {.code = 0xC004, .x = TARGET_X, .y = TARGET_Y});
             EXPECT_EQ(queuedOrders(a), (std::vector<QueuedOrder>{{ORDER_MOVE, packed(1, 1), 0}}));
         }},
        {"0xC005 at (0, 0) without a target unloads every able unit at its own place",
         [](GroupCommandsTest& t) {
             CommandUnit& a = t.tank(OWNER_LOCAL, 2, 2);
             CommandUnit& b = t.tank(OWNER_LOCAL, 6, 2);
             CommandUnit& unable = t.tank(OWNER_LOCAL, 9, 2);
             // The approach position is in cells and the order in pixels, so (7, 8) becomes the
             // point (7 * CELL, 8 * CELL). The two tanks get different values to show that each
             // uses its own.
             a.approachX = 7, a.approachY = 8;
             b.approachX = 11, b.approachY = 8;
             a.can[24] = b.can[24] = ACTION_POSSIBLE;
             // Leaves x, y and the target at 0, which this command reads as unloading in place and
             // not as a trip to the map's corner.
             run(OWNER_LOCAL, {.code = 0xC005});
             EXPECT_EQ(queuedOrders(a),
                       (std::vector<QueuedOrder>{{ORDER_UNLOAD, packed(7 * CELL, 8 * CELL), 0}}));
             EXPECT_EQ(queuedOrders(b),
                       (std::vector<QueuedOrder>{{ORDER_UNLOAD, packed(11 * CELL, 8 * CELL), 0}}));
             EXPECT_TRUE(queuedOrders(unable).empty());
             EXPECT_TRUE(highlighted(a));
             // Asked in cells, at its own approach cell.
             EXPECT_EQ(a.asked.back().x, 7);
             EXPECT_EQ(a.asked.back().y, 8);
             // The member is asked to acknowledge once, with the order it was given.
             EXPECT_EQ(a.ackAsked, std::vector<UnitOrder>{ORDER_UNLOAD});
         }},
        {"0xC005 at a point unloads in formation around it",
         [](GroupCommandsTest& t) {
             CommandUnit& a = t.tank(OWNER_LOCAL, 2, 2);
             // The approach cell is set here too, but with a point given the order goes to cell
             // (24, 20) and not to (7, 8).
             a.approachX = 7, a.approachY = 8;
             a.can[24] = ACTION_POSSIBLE;
             run(OWNER_LOCAL, {.code = 0xC005, .x = TARGET_X, .y = TARGET_Y});
             const auto orders = queuedOrders(a);
             ASSERT_EQ(orders.size(), 1u);
             EXPECT_EQ(orders[0].order, ORDER_UNLOAD);
             // Compared by cell, since a formation sends members to a cell and not to the exact
             // pixel that was clicked.
             EXPECT_EQ(orderPointX(orders[0].argument1) / CELL, TARGET_X / CELL);
             EXPECT_EQ(orderPointY(orders[0].argument1) / CELL, TARGET_Y / CELL);
         }},
        {"0x4028 at (0, 0) lays mines of mode 2 at each able unit's cell corner",
         [](GroupCommandsTest& t) {
             CommandUnit& miner = t.soldier(OWNER_LOCAL, 3, 5);
             CommandUnit& other = t.soldier(OWNER_LOCAL, 4, 5);
             // Only one of two neighbours can do action 29, so the other shows that a unit unable
             // to lay mines gets no order.
             miner.can[29] = ACTION_POSSIBLE;
             run(OWNER_LOCAL, {.code = 0x4028});
             const MapCell cell = TextMap::at(3, 5);
             EXPECT_EQ(
                 queuedOrders(miner),
                 (std::vector<QueuedOrder>{{ORDER_LAY_MINE + 2, packed(cell.x * CELL, cell.y * CELL), 0}}));
             // Here the unit is asked with its pixel position, unlike unloading in place, which
             // asks in cells. The order itself still goes to the cell's corner.
             EXPECT_EQ(miner.asked.back().x, miner.pixelX());
             EXPECT_TRUE(queuedOrders(other).empty());
             // The acknowledgement names the plain order without the mode, while the queued order
             // is that number plus 2.
             EXPECT_EQ(miner.ackAsked, std::vector<UnitOrder>{ORDER_LAY_MINE});
         }},
        {"0x401E lets one occupant out and queues repeated releases",
         [](GroupCommandsTest& t) {
             CommandUnit& carrier = t.tank(OWNER_LOCAL, 3, 5);
             carrier.can[25] = ACTION_POSSIBLE;
             // This move disappears with the first release, yet the second release joins the
             // first. Without the queued flag only orders of the same kind are kept.
             carrier.queueOrder(ORDER_MOVE, packed(1, 1), 0);
             run(OWNER_LOCAL, {.code = 0x401E, .x = 5, .y = 1});
             run(OWNER_LOCAL, {.code = 0x401E, .x = 6, .y = 1});
             // The third field joins both values, y in the high 16 bits and x in the low ones: x =
             // 5 and y = 1 give 1 * 65536 + 5 = 65541, and the next release gives 65542.
             EXPECT_EQ(queuedOrders(carrier), (std::vector<QueuedOrder>{{ORDER_UNLOAD_ONE, 0, 65536 + 5},
                                                                        {ORDER_UNLOAD_ONE, 0, 65536 + 6}}));
             // The record id reaches the unit as a plain value, never as a unit.
             EXPECT_EQ(carrier.asked.back().target.value(), uint32_t{65536 + 6});
             EXPECT_EQ(carrier.asked.back().target.unit(), nullptr);
         }},
        {"0x001D mode 0 hitches three guns with two tractors: the first two guns get one each",
         [](GroupCommandsTest& t) {
             CommandUnit& t1 = t.tank(OWNER_LOCAL, 2, 2);
             CommandUnit& t2 = t.tank(OWNER_LOCAL, 4, 2);
             CommandUnit& g1 = t.gun(OWNER_LOCAL, 2, 6);
             CommandUnit& g2 = t.gun(OWNER_LOCAL, 4, 6);
             CommandUnit& g3 = t.gun(OWNER_LOCAL, 6, 6);
             for (CommandUnit* tractor : {&t1, &t2}) {
                 tractor->can[7] = ACTION_POSSIBLE;
                 tractor->costs[7] = 50; // equal costs: the earlier tractor of the chain wins
             }
             // Gives the leftover gun something to lose. Finding one order afterwards shows that a
             // gun without a tractor keeps its queue.
             g3.queueOrder(ORDER_MOVE, packed(1, 1), 0);
             run(OWNER_LOCAL, {.code = 0x001D, .flags = 0u << GROUP_MODE_SHIFT});
             // The order goes to the tractor and names the gun. With equal costs the first gun
             // takes the first tractor, which leaves the second tractor for the second gun.
             EXPECT_EQ(queuedOrders(t1), (std::vector<QueuedOrder>{{ORDER_PRICEP, 0, handleOf(g1)}}));
             EXPECT_EQ(queuedOrders(t2), (std::vector<QueuedOrder>{{ORDER_PRICEP, 0, handleOf(g2)}}));
             EXPECT_EQ(queuedOrders(g3).size(), 1u); // no tractor left for it: untouched
             EXPECT_TRUE(highlighted(g1) && highlighted(g2) && highlighted(t1) && highlighted(t2));
             EXPECT_FALSE(highlighted(g3));
         }},
        {"0x001D mode 0 gives each gun its cheapest tractor and stops the unchosen ones",
         [](GroupCommandsTest& t) {
             CommandUnit& t1 = t.tank(OWNER_LOCAL, 2, 2);
             CommandUnit& t2 = t.tank(OWNER_LOCAL, 4, 2);
             CommandUnit& t3 = t.tank(OWNER_LOCAL, 6, 2);
             CommandUnit& g1 = t.gun(OWNER_LOCAL, 2, 6);
             for (CommandUnit* tractor : {&t1, &t2, &t3}) {
                 tractor->can[7] = ACTION_POSSIBLE;
                 // The old moves tell the outcomes apart: the chosen tractor has its move replaced
                 // by the hitch order, and the other two end with an empty queue.
                 tractor->queueOrder(ORDER_MOVE, packed(1, 1), 0);
             }
             // Costs are set per pair of tractor and gun. The gun's choice among 80, 20 and 60 is
             // the second tractor, so being first in the chain does not help when costs differ.
             t1.hitchCost[&g1] = 80;
             t2.hitchCost[&g1] = 20;
             t3.hitchCost[&g1] = 60;
             run(OWNER_LOCAL, {.code = 0x001D});
             EXPECT_EQ(queuedOrders(t2), (std::vector<QueuedOrder>{{ORDER_PRICEP, 0, handleOf(g1)}}));
             EXPECT_TRUE(queuedOrders(t1).empty());
             EXPECT_TRUE(queuedOrders(t3).empty());
         }},
        {"0x001D mode 2 gives order 24 with argument 1 to the units of action 33",
         [](GroupCommandsTest& t) {
             CommandUnit& a = t.tank(OWNER_LOCAL, 2, 2);
             a.can[33] = ACTION_POSSIBLE;
             // The mode travels inside the flags, shifted by GROUP_MODE_SHIFT, so it can be
             // combined with the queued flag in the lowest bit.
             run(OWNER_LOCAL, {.code = 0x001D, .flags = 2u << GROUP_MODE_SHIFT});
             // The argument 1 sits in the x half of the packed point. Command 0x001A gives the
             // same order 24 to units of the same action with argument 0.
             EXPECT_EQ(queuedOrders(a), (std::vector<QueuedOrder>{{24, packed(1, 0), 0}}));
         }},
        {"0x4029 sets the other mode of the units that can do action 42",
         [](GroupCommandsTest& t) {
             CommandUnit& able = t.tank(OWNER_LOCAL, 2, 2);
             CommandUnit& unable = t.tank(OWNER_LOCAL, 4, 2);
             able.can[42] = ACTION_POSSIBLE;
             run(OWNER_LOCAL, {.code = 0x4029, .x = 1});
             EXPECT_EQ(able.altMode, 1);
             // A unit whose mode was never set reads -1, which differs from both values the
             // command accepts.
             EXPECT_EQ(unable.altMode, -1);
         }},
        {"0x4029 with a value other than 0 or 1 does nothing",
         [](GroupCommandsTest& t) {
             CommandUnit& able = t.tank(OWNER_LOCAL, 2, 2);
             able.can[42] = ACTION_POSSIBLE;
             run(OWNER_LOCAL, {.code = 0x4029, .x = 2});
             run(OWNER_LOCAL, {.code = 0x4029, .x = -1});
             EXPECT_EQ(able.altMode, -1);
             // The accepted value comes last on the same unit, which proves that 2 and -1 were
             // refused for their value and not because the unit was unable.
             run(OWNER_LOCAL, {.code = 0x4029, .x = 0});
             EXPECT_EQ(able.altMode, 0);
         }},
        {"0xC00A on a visible unit attacks it, else attacks the ground",
         [](GroupCommandsTest& t) {
             CommandUnit& enemy = t.tank(OWNER_ENEMY, 9, 9, false);
             enemy.seenBy = playerSideBit[OWNER_LOCAL];
             CommandUnit& hidden = t.tank(OWNER_ENEMY, 12, 9, false);
             CommandUnit& a = t.tank(OWNER_LOCAL, 2, 2);
             // The tank can do both actions, so the difference between the two runs comes from
             // whether the target is seen, not from what the unit can do.
             a.can[9] = a.can[23] = ACTION_POSSIBLE;
             run(OWNER_LOCAL, {.code = 0xC00A, .x = TARGET_X, .y = TARGET_Y, .targetId = enemy.id});
             EXPECT_EQ(queuedOrders(a), (std::vector<QueuedOrder>{{ORDER_ATTACK_UNIT, 0, handleOf(enemy)}}));
             // The point is the same in both runs. It goes unused while the target is visible and
             // becomes the ground target once the target is hidden. The new order also replaces
             // the first attack.
             run(OWNER_LOCAL, {.code = 0xC00A, .x = TARGET_X, .y = TARGET_Y, .targetId = hidden.id});
             EXPECT_EQ(queuedOrders(a),
                       (std::vector<QueuedOrder>{{ORDER_ATTACK_GROUND, packed(TARGET_X, TARGET_Y), 0}}));
         }},
        {"a queued command keeps the members' orders",
         [](GroupCommandsTest& t) {
             CommandUnit& a = t.tank(OWNER_LOCAL, 2, 2);
             a.can[32] = ACTION_POSSIBLE;
             a.queueOrder(ORDER_MOVE, packed(1, 1), 0);
             run(OWNER_LOCAL, {.code = 0x4013, .x = 100, .y = 200, .flags = QUEUED});
             EXPECT_EQ(queuedOrders(a), (std::vector<QueuedOrder>{{ORDER_MOVE, packed(1, 1), 0},
                                                                  {ORDER_ROTATE, packed(100, 200), 0}}));
             // Without the flag both earlier orders go, the move and the first rotation, and only
             // the new one remains.
             run(OWNER_LOCAL, {.code = 0x4013, .x = 300, .y = 400});
             EXPECT_EQ(queuedOrders(a), (std::vector<QueuedOrder>{{ORDER_ROTATE, packed(300, 400), 0}}));
         }},
        {"a target id above 13312 names no unit and does nothing",
         [](GroupCommandsTest& t) {
             CommandUnit& a = t.soldier(OWNER_LOCAL, 2, 2);
             a.can[4] = ACTION_POSSIBLE;
             messageLog.values[1] = messageLog.values[2] = 9;
             // 13313 is the first id past the limit, and 0xFFFF below is the largest a 16-bit id
             // can hold.
             run(OWNER_LOCAL, {.code = 0x801C, .targetId = 13313});
             run(OWNER_LOCAL, {.code = 0x800E, .targetId = 13313});
             run(OWNER_LOCAL, {.code = 0xC02D, .targetId = 0xFFFF});
             EXPECT_EQ(a.owner, OWNER_LOCAL);
             EXPECT_EQ(messageLog.values[1], 9u);
             // The unit was asked about no target, not about some unit.
             for (const AskedAction& asked : a.asked)
                 EXPECT_EQ(asked.target, ActionTarget{});
         }},
        {"a command without the point bit ignores the point it is handed",
         [](GroupCommandsTest& t) {
             CommandUnit& a = t.tank(OWNER_LOCAL, 2, 2);
             a.can[33] = ACTION_POSSIBLE;
             // 0x001A lacks the 0x4000 bit that 0x4013 and 0xC004 carry. The point (500, 600) is
             // therefore dropped before the unit is asked, and both the question and the order see
             // 0.
             run(OWNER_LOCAL, {.code = 0x001A, .x = 500, .y = 600});
             ASSERT_FALSE(a.asked.empty());
             EXPECT_EQ(a.asked.back().x, 0);
             EXPECT_EQ(a.asked.back().y, 0);
             EXPECT_EQ(queuedOrders(a), (std::vector<QueuedOrder>{{24, 0, 0}}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the case builds its units. Otherwise selected units, march groups and
        // messages of the previous case would take part in this one.
        reset();
        c.check(*this);
    }
}

// No command of one player changes another player's units: each command code runs with every unit
// of the other players selected and able to do everything, and their orders, owners and states stay.
TEST_F(GroupCommandsTest, NoCommandReachesAnotherPlayersUnits) {
    // Only the codes listed here are covered, so a new group command has to be added for this
    // guarantee to include it.
    const uint16_t codes[] = {0x000F, 0x0011, 0x001A, 0x001B, 0x001D, 0x0020, 0x0024, 0x0026, 0x4006, 0x4009,
                              0x400B, 0x400C, 0x400D, 0x4010, 0x4012, 0x4013, 0x4014, 0x4015, 0x4016, 0x401E,
                              0x401F, 0x4021, 0x4022, 0x4023, 0x4027, 0x4028, 0x4029, 0x402A, 0x402B, 0x402C,
                              0x800E, 0x801C, 0xC004, 0xC005, 0xC007, 0xC008, 0xC00A, 0xC025, 0xC02D};
    for (const uint16_t code : codes) {
        SCOPED_TRACE(code);
        reset();
        std::vector<CommandUnit*> others;
        for (uint32_t owner : {OWNER_ALLY, OWNER_ENEMY}) {
            for (int32_t i = 0; i < 3; ++i) {
                // Each player gets a gun and two tanks in columns 2, 5 and 8. The row depends on
                // the owner, which keeps the two players' units off each other's cells.
                CommandUnit& u = make(i == 0 ? gun_ : tank_, owner, TextMap::at(2 + 3 * i, 2 + 4 * owner));
                for (int32_t action = 0; action < 50; ++action)
                    u.can[action] = ACTION_POSSIBLE;
                // Gives the foreign units a low price for the actions that are chosen by cost, so
                // they would be attractive candidates if the owner were not checked.
                u.costs[5] = u.costs[7] = u.costs[10] = u.costs[12] = 1;
                u.meaning = 1;
                u.queueOrder(ORDER_MOVE, packed(1, 1), 0);
                u.seenBy = 0xF;
                others.push_back(&u);
            }
        }
        CommandUnit& own = make(tank_, OWNER_LOCAL, TextMap::at(20, 20));
        // Gives the commanding player one unit of its own that can move, so the codes do not all
        // run with an empty group.
        own.can[2] = ACTION_POSSIBLE;
        // Taken after the whole setup and right before the command, so a difference found later
        // comes from the command alone.
        std::vector<uint16_t> statesBefore;
        for (CommandUnit* u : others)
            statesBefore.push_back(u->state);
        // The target is the ally's gun, so codes that take a target also point straight at a
        // foreign unit.
        EXPECT_TRUE(run(OWNER_LOCAL,
                        {.code = code, .x = TARGET_X, .y = TARGET_Y, .targetId = others[0]->id, .flags = 0}));
        for (size_t i = 0; i < others.size(); ++i) {
            CommandUnit& u = *others[i];
            EXPECT_EQ(queuedOrders(u), (std::vector<QueuedOrder>{{ORDER_MOVE, packed(1, 1), 0}}));
            // The list holds the ally's three units first and the enemy's three after them, so the
            // index alone gives the expected owner.
            EXPECT_EQ(u.owner, i < 3 ? OWNER_ALLY : OWNER_ENEMY);
            // The highlight bits are left out because a command may highlight a foreign unit, its
            // target for example, without changing it. All other state bits must be equal.
            EXPECT_EQ(u.state & ~UNIT_HIGHLIGHT_MASK, statesBefore[i] & ~UNIT_HIGHLIGHT_MASK);
            EXPECT_TRUE(u.performedAs.empty());
            EXPECT_EQ(u.altMode, -1);
        }
    }
}

// Only the players 0..11 command units: nobody's units (owner 12) and owners beyond never move.
TEST_F(GroupCommandsTest, AnOwnerOutsideThePlayersCommandsNothing) {
    for (const uint32_t owner : {UNIT_OWNER_NOBODY, uint32_t{PLAYER_COUNT}, 200u}) {
        SCOPED_TRACE(owner);
        reset();
        CommandUnit& neutral = make(tank_, OWNER_LOCAL, TextMap::at(2, 2));
        // The unit is made for a real player and its owner is overwritten afterwards, so make is
        // not called with an owner that is no player. All three values fit the 8-bit field.
        neutral.owner = static_cast<uint8_t>(owner);
        neutral.can[2] = ACTION_POSSIBLE;
        // Selected, able to move and with a meaning for the click, the unit would act on these
        // commands if its owner were accepted.
        neutral.meaning = 14;
        neutral.queueOrder(ORDER_MOVE, packed(1, 1), 0);
        EXPECT_TRUE(run(owner, {.code = 0x000F}));
        EXPECT_TRUE(run(owner, {.code = 0xC004, .x = TARGET_X, .y = TARGET_Y}));
        EXPECT_TRUE(run(owner, {.code = 0x4014, .x = 1}));
        EXPECT_TRUE(run(owner, {.code = 0x800E, .targetId = neutral.id}));
        EXPECT_EQ(queuedOrders(neutral), (std::vector<QueuedOrder>{{ORDER_MOVE, packed(1, 1), 0}}));
        EXPECT_EQ(neutral.state & UNIT_HOLD_FIRE, 0);
        EXPECT_TRUE(neutral.performedAs.empty());
    }
}

TEST_F(GroupCommandsTest, UnknownCodesAreNoGroupCommands) {
    CommandUnit& a = make(tank_, OWNER_LOCAL, TextMap::at(2, 2));
    // The unit can do everything, so if one of the unknown codes reached the units, the list of
    // asked actions would not stay empty.
    for (int32_t action = 0; action < 50; ++action)
        a.can[action] = ACTION_POSSIBLE;
    for (const uint16_t code : {0x0000, 0x0010, 0x4035, 0x4037, 0x2106, 0xC006, 0xFFFF}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(run(OWNER_LOCAL, {.code = code, .x = TARGET_X, .y = TARGET_Y}));
    }
    EXPECT_TRUE(a.asked.empty());
    // A known code is accepted in the same world, so the refusals above come from the codes and
    // not from the setup.
    EXPECT_TRUE(run(OWNER_LOCAL, {.code = 0x000F}));
}

// The hitch pairing draws its speaker from the game generator: the same world gives the same speaker
// and the same generator state on every peer, and the group is left holding only the speaker.
TEST_F(GroupCommandsTest, HitchPairingLeavesTheGroupWithOneSpeakerDrawnFromTheGameGenerator) {
    // Rebuilds the same world on each call and returns the speaker's index with the generator's
    // final state. It returns a value, so it can use only EXPECT: a failing ASSERT would need a
    // void function.
    auto pairUp = [this](uint32_t seed) {
        reset();
        // Set after the reset, so that nothing the reset does to the generator can change the
        // starting point.
        syncRandom = seed;
        std::vector<CommandUnit*> tractors;
        for (int32_t i = 0; i < 4; ++i) {
            CommandUnit& tractor = make(tank_, OWNER_LOCAL, TextMap::at(2 + 2 * i, 2));
            tractor.can[7] = ACTION_POSSIBLE;
            // Four tractors at equal cost meet four guns, so every tractor finds a gun and any of
            // them could be the speaker.
            tractor.costs[7] = 10;
            tractors.push_back(&tractor);
        }
        for (int32_t i = 0; i < 4; ++i)
            make(gun_, OWNER_LOCAL, TextMap::at(2 + 2 * i, 6));
        EXPECT_TRUE(run(OWNER_LOCAL, {.code = 0x001D}));
        int32_t speakers = 0;
        // Stays -1 when nobody spoke. The index is used and not the unit's address, because the
        // units are built anew for each run and addresses could not be compared.
        int32_t speaker = -1;
        for (size_t i = 0; i < tractors.size(); ++i)
            if (!tractors[i]->ackAsked.empty()) {
                ++speakers;
                speaker = static_cast<int32_t>(i);
                EXPECT_EQ(tractors[i]->ackAsked, std::vector<UnitOrder>{ORDER_PRICEP});
            }
        EXPECT_LE(speakers, 1);
        // Accepts an empty group or one with a single member: an empty list gives null at once,
        // otherwise the first member must have no successor.
        EXPECT_EQ(g_unitGroup.first == nullptr ? nullptr : g_unitGroup.first->nextInList, nullptr);
        return std::pair{speaker, syncRandom};
    };
    bool sawSpeaker = false;
    for (const uint32_t seed : {1u, 2u, 3u, 12345u, START_SEED}) {
        const auto first = pairUp(seed);
        const auto again = pairUp(seed);
        // Compares speaker and generator state together. A difference in either would let two
        // peers drift apart after the same command.
        EXPECT_EQ(first, again);
        EXPECT_NE(first.second, seed); // the game generator moved
        // A single run may end without a speaker, so the test asks only that at least one of the
        // five seeds produces one.
        sawSpeaker = sawSpeaker || first.first >= 0;
    }
    EXPECT_TRUE(sawSpeaker);
}

} // namespace
