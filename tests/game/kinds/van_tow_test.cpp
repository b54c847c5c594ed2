// The van's towing: driving up to a gun and hitching it with its crew aboard, towing it, putting it
// down where it is told (rolling on a cell so that the gun stands on the point), giving the crew back
// from the soldiers still aboard, making room for the crew, and what becomes of the gun when the van
// dies; an immobile van unloads its passengers behind itself.
#include "tests/game/kinds/van_world.h"

#include "game/kinds/guns/gun_unit.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map_grid.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace gw = gun_world;
namespace vw = van_world;
using gw::US;

constexpr int32_t EAST = 0;
constexpr int32_t HITCH_TICKS = 1500;
constexpr int32_t PUT_DOWN_TICKS = 1500;

uint16_t pixelOf(int32_t cell) {
    return static_cast<uint16_t>(cell * 32 + 15);
}

class VanTow : public VanWorld {
  protected:
    // Orders the van to hitch the gun and runs until it tows it; false when it never does.
    bool hitch(FurgUnit& van, GunUnit& gun) {
        van.queueOrderAt(ORDER_PRICEP, 0, 0, &gun);
        return runUntil([&] { return van.towed == &gun; }, HITCH_TICKS);
    }

    // Orders the van to put its gun down at the cell and runs until the gun is free; false when it
    // never is.
    bool putDown(FurgUnit& van, GunUnit& gun, MapCell cell) {
        van.queueOrderAt(ORDER_UNLOAD, pixelOf(cell.x), pixelOf(cell.y), nullptr);
        return runUntil([&] { return van.towed == nullptr && gun.tower == nullptr; }, PUT_DOWN_TICKS);
    }
};

TEST_F(VanTow, TheVanDrivesUpAndHitchesTheGunWithItsCrewAboard) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(8, 5), EAST);
    GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(3, 5), EAST);
    ASSERT_TRUE(hitch(van, gun));
    EXPECT_EQ(gun.tower, &van);
    EXPECT_EQ(van.container.passengerCount, 2); // the gun's two crew ride inside
    EXPECT_EQ(van.selectionType(), van.desc->selType + vw::SELECTION_RAISE);
    EXPECT_EQ(van.moveSpeed(false), vw::TOW_SPEED);
    // The gun hangs behind the van.
    EXPECT_LE(std::abs(gun.cellX - van.cellX) + std::abs(gun.cellY - van.cellY), 2);
}

TEST_F(VanTow, ATowedGunFollowsTheVan) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(8, 5), EAST);
    GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(6, 5), EAST);
    ASSERT_TRUE(hitch(van, gun));
    const MapCell goal = TextMap::at(14, 5);
    van.queueOrderAt(ORDER_MOVE, pixelOf(goal.x), pixelOf(goal.y), nullptr);
    ASSERT_TRUE(runUntil([&] { return van.cellX == goal.x && (van.state & UNIT_MOVING) == 0; }, 2000));
    EXPECT_EQ(gun.tower, &van);
    EXPECT_LT(gun.cellX, van.cellX);
    EXPECT_GE(gun.cellX, van.cellX - 2);
}

TEST_F(VanTow, AGunPutDownOneCellAwayStandsOnThePointWithItsCrew) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(8, 5), EAST);
    GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(6, 5), EAST);
    ASSERT_TRUE(hitch(van, gun));
    runTicks(5);
    const MapCell start{van.cellX, van.cellY};
    // One cell ahead: the van drives onto it and rolls one cell further, then lets the gun go.
    const MapCell point{start.x + 1, start.y};
    ASSERT_TRUE(putDown(van, gun, point));
    EXPECT_EQ(van.cellX, start.x + 2);
    EXPECT_EQ(van.cellY, start.y);
    EXPECT_EQ(gun.cellX, point.x);
    EXPECT_EQ(gun.cellY, point.y);
    EXPECT_EQ(gun.crewCount(), 2);
    EXPECT_EQ(van.container.passengerCount, 0);
    EXPECT_EQ(gun.owner, US);
    EXPECT_EQ(van.selectionType(), van.desc->selType);
}

TEST_F(VanTow, AtItsOwnCellWithTheWayAheadBlockedTheVanLetsTheGunGoAtOnce) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(8, 5), EAST);
    GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(6, 5), EAST);
    ASSERT_TRUE(hitch(van, gun));
    ASSERT_TRUE(runUntil([&] { return (van.state & (UNIT_MOVING | UNIT_TURNING)) == 0; }, 100));
    const MapCell at{van.cellX, van.cellY};
    const int32_t ahead = van.body / 4;
    blockCells(at.x + DIRECTION_DX[ahead], at.y + DIRECTION_DY[ahead], at.x + DIRECTION_DX[ahead],
               at.y + DIRECTION_DY[ahead]);
    van.queueOrderAt(ORDER_UNLOAD, pixelOf(at.x), pixelOf(at.y), nullptr);
    runTicks(2);
    EXPECT_EQ(van.towed, nullptr);
    EXPECT_EQ(gun.tower, nullptr);
    EXPECT_EQ(van.cellX, at.x);
    EXPECT_EQ(van.cellY, at.y);
    EXPECT_EQ(gun.crewCount(), 2);
}

TEST_F(VanTow, TheGunGetsBackOnlyTheSoldiersStillAboard) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(8, 5), EAST);
    GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(6, 5), EAST);
    ASSERT_TRUE(hitch(van, gun));
    ASSERT_EQ(van.container.passengerCount, 2);
    // One of the crew is gone on the way.
    van.container.removeRecord(van.container.passengers, van.container.passengerCount, 0);
    ASSERT_TRUE(putDown(van, gun, MapCell{van.cellX + 3, van.cellY}));
    EXPECT_EQ(gun.crewCount(), 1);
    EXPECT_EQ(van.container.passengerCount, 0);
}

TEST_F(VanTow, AFullVanPutsItsLastPassengerOutToMakeRoomForTheCrew) {
    ASSERT_FALSE(HasFatalFailure());
    // Three passengers and the gun's two crew exceed the room of four.
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(8, 5), EAST, 1, 3);
    GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(6, 5), EAST);
    ASSERT_TRUE(hitch(van, gun));
    EXPECT_LE(van.container.passengerCount, vw::PASSENGER_ROOM);
    EXPECT_EQ(van.container.passengerCount, 4);
}

TEST_F(VanTow, AVanKilledWhileTowingLeavesTheGunWithItsCrew) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(8, 5), EAST);
    GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(6, 5), EAST);
    ASSERT_TRUE(hitch(van, gun));
    killUnit(van, 0, gw::THEM);
    EXPECT_EQ(gun.tower, nullptr);
    EXPECT_EQ(van.towed, nullptr);
    EXPECT_EQ(gun.crewCount(), 2);
    EXPECT_EQ(gun.owner, US);
    EXPECT_EQ(van.lastAttackerOwner, gw::THEM);
}

TEST_F(VanTow, LeavingTheBattlefieldTakesTheGunAlong) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(8, 5), EAST);
    GunUnit& gun = makeGun(GunType::ATG, US, TextMap::at(6, 5), EAST);
    ASSERT_TRUE(hitch(van, gun));
    van.vanish();
    EXPECT_FALSE(gun.isAlive());
    EXPECT_FALSE(van.isAlive());
    EXPECT_EQ(van.towed, nullptr);
    EXPECT_EQ(static_cast<int16_t>(van.health), 0);
}

TEST_F(VanTow, AnImmobileVanWithPassengersAndNothingToDoUnloadsThemBehindItself) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(6, 4), EAST, 1, 2);
    van.disabled = 1;
    runTicks(1);
    // Facing east, behind is west: two cells back.
    const bool running = van.order == ORDER_UNLOAD;
    const bool queued =
        van.orderQueue != ORDER_NODE_NONE && g_orderPool.node(van.orderQueue)->order == ORDER_UNLOAD;
    ASSERT_TRUE(running || queued);
    const uint32_t point = running ? van.orderPoint : g_orderPool.node(van.orderQueue)->argument1;
    // The running order keeps the point in cells, a queued one in pixels.
    const int32_t x = running ? orderPointX(point) : orderPointX(point) / 32;
    const int32_t y = running ? orderPointY(point) : orderPointY(point) / 32;
    EXPECT_EQ(x, van.cellX - 2);
    EXPECT_EQ(y, van.cellY);
    ASSERT_TRUE(runUntil([&] { return van.container.passengerCount == 0; }, 300));
}

} // namespace
