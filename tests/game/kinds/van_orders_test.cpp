// The van's orders besides towing: unloading its passengers at a point, letting one occupant out, and
// what a van left without anyone aboard becomes.
#include "tests/game/kinds/van_world.h"

#include "game/kinds/soldiers/soldier_unit.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map_grid.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

namespace gw = gun_world;
using gw::NOBODY;
using gw::US;

constexpr int32_t EAST = 0;
constexpr int32_t PATIENCE = 200; // failed exit searches that letting one out waits through

class VanOrders : public VanWorld {
  protected:
    // The soldiers of the crew soldier's description standing on the map.
    std::vector<Unit*> soldiersOnMap() const {
        // Walks the list of units on the map. People aboard a van are records in its container and
        // not units, so they do not show up here until they get out. Soldiers are told by the
        // address of their description, which they all share.
        std::vector<Unit*> found;
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            if (unit->desc == &gunnerDesc() && unit->isAlive())
                found.push_back(unit);
        return found;
    }
};

TEST_F(VanOrders, PassengersGetOutNearThePointAndWalkThere) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(6, 4), EAST, 1, 2);
    const MapCell point = TextMap::at(8, 4); // two cells off: walking distance
    // Orders carry map pixels, so the cell is multiplied by 32.
    van.queueOrderAt(ORDER_UNLOAD, static_cast<uint16_t>(point.x * 32), static_cast<uint16_t>(point.y * 32),
                     nullptr);
    // The queued order becomes current only in a tick. Without this one the van would still be at
    // ORDER_STOP and the wait below would end before anything had happened.
    runTicks(1);
    ASSERT_TRUE(runUntil([&] { return van.order == ORDER_STOP; }, 200));
    EXPECT_EQ(van.container.passengerCount, 0);
    EXPECT_EQ(van.owner, US); // still manned
    // Two cells are near enough to walk, so the van lets its passengers out where it stands.
    EXPECT_EQ(van.cellX, TextMap::at(6, 4).x);
    const std::vector<Unit*> out = soldiersOnMap();
    ASSERT_EQ(out.size(), 2u);
    for (Unit* soldier : out) {
        EXPECT_LE(std::abs(soldier->cellX - van.cellX), 1);
        EXPECT_LE(std::abs(soldier->cellY - van.cellY), 1);
        // Each walks to the order's point.
        const bool walking = soldier->order == ORDER_MOVE_FORMATION ||
                             (soldier->orderQueue != ORDER_NODE_NONE &&
                              g_orderPool.node(soldier->orderQueue)->order == ORDER_MOVE_FORMATION);
        EXPECT_TRUE(walking || (soldier->cellX == point.x && soldier->cellY == point.y));
    }
}

// A right click on the ground moves a selected group in march order, which gives its vehicles the
// formation move: the van drives there as on a plain move.
TEST_F(VanOrders, TheFormationMoveOfAGroupDrivesTheVanToItsPoint) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(4, 4), EAST, 1, 0);
    const MapCell point = TextMap::at(9, 4);
    van.queueOrderAt(ORDER_MOVE_FORMATION, static_cast<uint16_t>(point.x * 32),
                     static_cast<uint16_t>(point.y * 32), nullptr);
    runTicks(1);
    // Checked before the wait, which ends on ORDER_STOP: a van that refused the order would be
    // stopped too, and the wait would take that for an arrival.
    EXPECT_EQ(van.order, ORDER_MOVE_FORMATION) << "the order was dropped";
    ASSERT_TRUE(runUntil([&] { return van.order == ORDER_STOP; }, 400));
    EXPECT_EQ(van.cellX, point.x);
    EXPECT_EQ(van.cellY, point.y);
}

TEST_F(VanOrders, ASoldierWhoGotOutSetsOffWalkingAwayFromTheVan) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(6, 4), EAST, 1, 1);
    // The point is the van's own place, so there is nothing to drive, and the passenger is out
    // after a single tick.
    van.queueOrderAt(ORDER_UNLOAD, static_cast<uint16_t>(van.pixelX()), static_cast<uint16_t>(van.pixelY()),
                     nullptr);
    runTicks(1);
    ASSERT_EQ(van.container.passengerCount, 0);
    const std::vector<Unit*> out = soldiersOnMap();
    ASSERT_EQ(out.size(), 1u);
    auto* soldier = dynamic_cast<SoldierUnit*>(out[0]);
    ASSERT_NE(soldier, nullptr);
    // The exit direction has 32 steps and a soldier's facing 8, so four steps make one: an exit
    // direction of 30 gives facing 7. g_exitPlace still holds this exit, as he was the only one to
    // get out.
    EXPECT_EQ(soldier->facing, (g_exitPlace.direction / 4) % 8);
    // The walk may still be queued or already be the current order, so the head of the queue is
    // read first and the current order only if the queue is empty.
    EXPECT_EQ(soldier->orderQueue != ORDER_NODE_NONE ? g_orderPool.node(soldier->orderQueue)->order
                                                     : soldier->order,
              ORDER_MOVE_FORMATION);
}

TEST_F(VanOrders, PassengersFarFromThePointAreDrivenThere) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(2, 4), EAST, 1, 2);
    const MapCell point = TextMap::at(12, 4);
    van.queueOrderAt(ORDER_UNLOAD, static_cast<uint16_t>(point.x * 32), static_cast<uint16_t>(point.y * 32),
                     nullptr);
    runTicks(1);
    // The goal is the point itself, ten cells away, and nobody gets out before the drive.
    EXPECT_TRUE(van.goal.isPoint(point.x, point.y));
    EXPECT_EQ(van.container.passengerCount, 2);
    ASSERT_TRUE(runUntil([&] { return van.order == ORDER_STOP; }, 2000));
    EXPECT_EQ(van.container.passengerCount, 0);
    // Soldiers walk the last three cells.
    EXPECT_LE(octagonalDistance(point.x - van.cellX, point.y - van.cellY), 3);
    // The van must also stop short: at distance 0 it would be standing on the point its passengers
    // are to walk to.
    EXPECT_GE(octagonalDistance(point.x - van.cellX, point.y - van.cellY), 1);
}

TEST_F(VanOrders, AnUnmannedVanLeftEmptyBelongsToNobodyAndHoldsFire) {
    ASSERT_FALSE(HasFatalFailure());
    // No crew and one passenger: when he leaves, nobody is aboard any more. With a crew member
    // left the van would keep its owner.
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(6, 4), EAST, 0, 1);
    // Any value above 0 will do; it makes the reset to 0 visible.
    van.experience = 5000;
    van.queueOrderAt(ORDER_UNLOAD, static_cast<uint16_t>(van.pixelX()), static_cast<uint16_t>(van.pixelY()),
                     nullptr);
    ASSERT_TRUE(runUntil([&] { return van.container.passengerCount == 0; }, 20));
    EXPECT_EQ(van.owner, NOBODY);
    EXPECT_NE(van.state & UNIT_HOLD_FIRE, 0);
    EXPECT_EQ(van.experience, 0);
    EXPECT_EQ(van.orderQueue, ORDER_NODE_NONE);
}

TEST_F(VanOrders, LettingOneOutGivesUpAfterTwoHundredFailedSearches) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(6, 4), EAST, 1, 2);
    const uint32_t id = van.container.passengers[0].id;
    // Blocks the van's own cell and the eight around it, so each search for an exit fails.
    blockCells(van.cellX - 1, van.cellY - 1, van.cellX + 1, van.cellY + 1);
    van.queueOrder(ORDER_LET_ONE_OUT, 0, id);
    // One search fails in each tick. After 200 the order still stands, and the tick after that
    // drops it, with both passengers still aboard.
    runTicks(PATIENCE);
    EXPECT_EQ(van.order, ORDER_LET_ONE_OUT);
    runTicks(1);
    EXPECT_EQ(van.order, ORDER_STOP);
    EXPECT_EQ(van.container.passengerCount, 2);
    EXPECT_TRUE(soldiersOnMap().empty());
}

TEST_F(VanOrders, TheOneLetOutWalksOffAndTheOthersStay) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(6, 4), EAST, 1, 2);
    // The ids are noted before anyone leaves, because the places close up: the one who stays moves
    // from place 1 to place 0.
    const uint32_t stays = van.container.passengers[1].id;
    const uint32_t leaves = van.container.passengers[0].id;
    blockCells(van.cellX - 1, van.cellY - 1, van.cellX + 1, van.cellY + 1);
    van.queueOrder(ORDER_LET_ONE_OUT, 0, leaves);
    // 150 failed searches are fewer than the 200 the order waits through, so it is still alive
    // when the cells are opened.
    runTicks(150);
    ASSERT_EQ(van.order, ORDER_LET_ONE_OUT);
    // The way clears: the occupant gets out once the van has turned its side to the exit.
    for (int32_t y = van.cellY - 1; y <= van.cellY + 1; ++y)
        for (int32_t x = van.cellX - 1; x <= van.cellX + 1; ++x)
            mapGrid.cellFlags[cellIndex(x, y)] &= ~CELL_BLOCKED_QUARTERS;
    ASSERT_TRUE(runUntil([&] { return van.order == ORDER_STOP; }, 100));
    ASSERT_EQ(van.container.passengerCount, 1);
    EXPECT_EQ(van.container.passengers[0].id, stays);
    const std::vector<Unit*> out = soldiersOnMap();
    ASSERT_EQ(out.size(), 1u);
    const UnitOrder next =
        out[0]->orderQueue != ORDER_NODE_NONE ? g_orderPool.node(out[0]->orderQueue)->order : out[0]->order;
    EXPECT_EQ(next, ORDER_MOVE_FORMATION);
    EXPECT_EQ(van.wanted, van.body); // it stopped turning
    // Letting someone out holds the van still for a while before it may turn again. The bound
    // leaves room for one tick already counted off.
    EXPECT_GE(van.turnDelay, TAKE_IN_TURN_DELAY - 1);
}

TEST_F(VanOrders, AMobileVanTurnsItsSideToAnExitBeyondTheLimit) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(6, 4), EAST, 1, 1);
    // Only the cells behind the van are open: a passenger leaves by the side (direction + 8), so the
    // van must turn a quarter before he can get out.
    blockCells(van.cellX - 1, van.cellY - 1, van.cellX + 1, van.cellY + 1);
    // Clears the block from the one cell to the west, which is behind a van facing east.
    mapGrid.cellFlags[cellIndex(van.cellX - 1, van.cellY)] &= ~CELL_BLOCKED_QUARTERS;
    van.queueOrder(ORDER_LET_ONE_OUT, 0, van.container.passengers[0].id);
    runTicks(1);
    // The first tick finds the exit but only starts the turn. The passenger stays aboard until the
    // van's side has come round to it.
    EXPECT_EQ(van.container.passengerCount, 1);
    EXPECT_NE(van.wanted, van.body);
    ASSERT_TRUE(runUntil([&] { return van.container.passengerCount == 0; }, 100));
    // The van need not line up exactly: 3 of the 32 steps, about 34 degrees, is the most it may be
    // off when he gets out.
    EXPECT_LE(directionDifference(g_exitPlace.direction, van.body), 3);
}

} // namespace
