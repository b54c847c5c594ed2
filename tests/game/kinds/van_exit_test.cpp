// Where the van's occupants get out: the half cell that costs the least (16 x the angle to the target
// side + the turn the van needs), the first of equal ones found row by row, the pick-up sides, the turn
// limit of an immobile van, and occupants that do not get out on foot.
//
// The van stands at map pixel (336, 208), on the corner of four half cells of its own cell (10, 6),
// which its footprint holds. From there the 32-step directions to the centres of the free half cells
// around it are (half-cell x, y: direction):
//   row 11: (19: 20) (20: 22) (21: 26) (22: 28)
//   row 12: (19: 18)                   (22: 30)
//   row 13: (19: 14)                   (22: 2)
//   row 14: (19: 12) (20: 10) (21: 6)  (22: 4)
#include "tests/game/kinds/van_world.h"

#include "game/units/vehicle.h"
#include "game/world/desc/desc.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace gw = gun_world;
using gw::US;

constexpr int32_t EAST = 0;
constexpr int32_t SOUTH = 8;
constexpr int32_t FIRST_CREW = 100;
constexpr int32_t NO_LIMIT = 16;

struct HalfCell {
    int32_t x, y;
};

class VanExit : public VanWorld {
  protected:
    // The van of the picture above, facing `direction`, its passengers given by the test.
    FurgUnit& standingVan(int32_t direction) {
        FurgUnit& van = makeVan(VanType::PLAIN, US, TextMap::at(6, 2), direction, 1, 0);
        van.subX = 16 << SUB_PIXEL_SHIFT;
        van.subY = 16 << SUB_PIXEL_SHIFT;
        EXPECT_EQ(van.pixelX(), 336);
        EXPECT_EQ(van.pixelY(), 208);
        return van;
    }

    static void expectExit(HalfCell cell, int32_t direction, int32_t turn) {
        EXPECT_EQ(g_exitPlace.halfX, cell.x);
        EXPECT_EQ(g_exitPlace.halfY, cell.y);
        EXPECT_EQ(g_exitPlace.direction, direction);
        EXPECT_EQ(g_exitPlace.misalignment, turn);
    }
};

// A passenger gets out on the crew's side (the pick-up direction 8 of the take-in, reversed): the exit
// direction is the direction to the half cell + 8.
TEST_F(VanExit, APassengerLeavesWhereTheVanTurnsLeastTheFirstOfARowWinningTies) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = standingVan(EAST);
    addPassenger(van, gunnerDesc());
    // Facing east, the exit wants the half cell at direction 24: (20, 11) at 22 and (21, 11) at 26
    // both need a turn of 2; the row is walked from its lowest column.
    ASSERT_TRUE(van.findExit(0, false, 0, 0, NO_LIMIT));
    expectExit({20, 11}, 30, 2);
}

TEST_F(VanExit, TiesBetweenRowsGoToTheUpperRow) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = standingVan(SOUTH);
    addPassenger(van, gunnerDesc());
    // Facing south, the exit wants direction 0: (22, 12) at 30 and (22, 13) at 2 both need 2.
    ASSERT_TRUE(van.findExit(0, false, 0, 0, NO_LIMIT));
    expectExit({22, 12}, 6, 2);
}

TEST_F(VanExit, TheCrewLeaveByThePassengersSide) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = standingVan(EAST);
    // Pick-up direction 16: the crew member wants the half cell straight behind (direction 16); (19, 12)
    // at 18 and (19, 13) at 14 both need 2.
    ASSERT_TRUE(van.findExit(FIRST_CREW, false, 0, 0, NO_LIMIT));
    expectExit({19, 12}, 2, 2);
}

TEST_F(VanExit, TheSideTowardTheTargetWeighsSixteenTimesTheTurn) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = standingVan(EAST);
    // A crate does not walk: its exit is aimed at the target. Target straight south (direction 8): the
    // best exit direction is 8 - 16 = 24. (19, 12): exit 26, 2 off that side, turn 6: 16 x 2 + 6 = 38;
    // (20, 11) needs only a turn of 2 but lies 6 off: 98.
    addPassenger(van, unitDesc("supply"));
    ASSERT_TRUE(van.findExit(0, true, 336, 208 + 320, NO_LIMIT));
    expectExit({19, 12}, 26, 6);
    // Without a target only the turn counts.
    ASSERT_TRUE(van.findExit(0, false, 0, 0, NO_LIMIT));
    expectExit({20, 11}, 30, 2);
}

TEST_F(VanExit, AWalkingSoldierIgnoresTheTarget) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = standingVan(EAST);
    addPassenger(van, gunnerDesc());
    ASSERT_TRUE(van.findExit(0, true, 336, 208 + 320, NO_LIMIT));
    expectExit({20, 11}, 30, 2);
}

TEST_F(VanExit, OnlyAnImmobileVanDropsExitsBeyondTheTurnLimit) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = standingVan(EAST);
    addPassenger(van, gunnerDesc());
    // A mobile van keeps the exit and turns to it.
    ASSERT_TRUE(van.findExit(0, false, 0, 0, 1));
    expectExit({20, 11}, 30, 2);
    van.disabled = 1;
    g_exitPlace = ExitPlace{.halfX = 1, .halfY = 1, .direction = 5, .misalignment = 7};
    EXPECT_FALSE(van.findExit(0, false, 0, 0, 1));
    EXPECT_EQ(g_exitPlace.halfX, 1); // nothing published
    ASSERT_TRUE(van.findExit(0, false, 0, 0, 2));
    expectExit({20, 11}, 30, 2);
}

TEST_F(VanExit, NoExitWhenEveryHalfCellAroundIsBlocked) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = standingVan(EAST);
    addPassenger(van, gunnerDesc());
    blockCells(9, 5, 11, 7);
    EXPECT_FALSE(van.findExit(0, false, 0, 0, NO_LIMIT));
    EXPECT_FALSE(van.findExit(FIRST_CREW, false, 0, 0, NO_LIMIT));
    EXPECT_FALSE(van.findExit(1, false, 0, 0, NO_LIMIT)); // no such passenger
}

// An occupant that does not get out on foot (here a gun carried as cargo) is placed by the vehicle's
// own search, not wherever some other unit's search last put its exit; without a place it waits.
TEST_F(VanExit, AnOccupantNotOnFootGetsTheVehiclesOwnExitOrWaits) {
    ASSERT_FALSE(HasFatalFailure());
    FurgUnit& van = standingVan(EAST);
    addPassenger(van, desc(GunType::ATG));
    const ExitPlace stale{.halfX = 300, .halfY = 300, .direction = 9, .misalignment = 5};
    g_exitPlace = stale;
    ASSERT_TRUE(van.findExit(0, false, 0, 0, NO_LIMIT));
    EXPECT_LE(std::abs(g_exitPlace.halfX / 2 - van.cellX), 1);
    EXPECT_LE(std::abs(g_exitPlace.halfY / 2 - van.cellY), 1);
    EXPECT_NE(g_exitPlace.halfX / 2 * 100 + g_exitPlace.halfY / 2, van.cellX * 100 + van.cellY);
    EXPECT_EQ(g_exitPlace.misalignment, 0);

    blockCells(9, 5, 11, 7);
    g_exitPlace = stale;
    EXPECT_FALSE(van.findExit(0, false, 0, 0, NO_LIMIT));
    EXPECT_EQ(g_exitPlace.halfX, stale.halfX);
    // Told to let it out, the van keeps it aboard.
    van.queueOrder(ORDER_LET_ONE_OUT, 0, van.container.passengers[0].id);
    runTicks(3);
    EXPECT_EQ(van.container.passengerCount, 1);
    EXPECT_EQ(van.order, ORDER_LET_ONE_OUT);
}

} // namespace
