// The plane unit's ground runs on the fixture airfield: its speed towards a point, the wait for the
// runway, the taxi to the runway end and the roll to the touchdown point, where it lifts off and a
// flying plane takes it over.
#include "tests/game/kinds/plane_unit_world.h"

#include "game/kinds/avia.h"
#include "game/kinds/kinds.h"
#include "game/units/avia_list.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/world/map/airfields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

namespace pw = plane_unit_world;

constexpr MapCell OPEN_FIELD{20, 10};

// groundSpeed before one adjustment, whether the plane is moving, how far ahead the point lies (pixels
// along x), the cap and groundSpeed after.
struct SpeedCase {
    const char* name;
    uint32_t speed;
    bool moving;
    int32_t distance;
    int32_t cap;
    uint32_t after;
};

const SpeedCase SPEEDS[] = {
    {"AtTheCap", 512, true, 500, 512, 512},
    // 256 pixels beyond the 64 of the margin at 1024: 64 ticks left, an eighth of the excess a tick.
    {"BrakesOverTheWayLeft", 1024, true, 64 + 256, 512, 1016},
    {"BrakesAtOnceWithinTheMargin", 1024, true, 40, 512, 512},
    {"SetsOffStanding", 0, false, 500, 512, 16},
    {"StandingDropsBy16", 100, false, 500, 512, 84},
    {"AcceleratesBy4", 100, true, 2000, 512, 104},
    {"ReachesTheCapNearThePoint", 100, true, 40, 512, 512},
    {"AcceleratesNoFurtherThanTheCap", 510, true, 2000, 512, 512},
};

class PlaneSpeedTest : public PlaneUnitWorld, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(PlaneSpeedTest, MovesTowardTheCapAsTheWayLeftAllows) {
    const SpeedCase& c = GetParam();
    PlaneUnit& plane = makePlane(0, OPEN_FIELD);
    plane.groundSpeed = c.speed;
    plane.state = static_cast<uint16_t>(c.moving ? plane.state | UNIT_MOVING : plane.state & ~UNIT_MOVING);
    plane.adjustGroundSpeed(plane.pixelX() + c.distance, plane.pixelY(), c.cap);
    EXPECT_EQ(plane.groundSpeed, c.after);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PlaneSpeedTest, ::testing::ValuesIn(SPEEDS),
                         [](const ::testing::TestParamInfo<SpeedCase>& info) { return info.param.name; });

class PlaneTaxiTest : public PlaneUnitWorld {
  protected:
    // What a take-off run showed.
    struct Run {
        bool clearedForTakeOff = false; // counted on the runway with the take-off hold
        bool reachedRunwayEnd = false;
        bool rolled = false;    // phase 2 seen
        uint32_t fastest = 0;   // groundSpeed's top
        bool liftedOff = false; // the unit gave way to a flying plane
    };

    Run runTakeOff(PlaneUnit& plane, int32_t ticks) {
        Run run;
        const Airfield& field = g_airfields.records[pw::AIRFIELD];
        const UnitHandle handle = unitHandle(&plane);
        for (int32_t t = 0; t < ticks; ++t) {
            runTicks(1);
            if (unitByHandle(handle) == nullptr) {
                run.liftedOff = true;
                break;
            }
            if (plane.runwayHold == PLANE_RUNWAY_TAKE_OFF && field.runwayUsers == 1)
                run.clearedForTakeOff = true;
            if (plane.cellX == pw::RUNWAY_END.x && plane.cellY == pw::RUNWAY_END.y)
                run.reachedRunwayEnd = true;
            if (plane.taxiPhase == PLANE_TAXI_ROLL)
                run.rolled = true;
            run.fastest = std::max(run.fastest, plane.groundSpeed);
        }
        return run;
    }
};

TEST_F(PlaneTaxiTest, AFlyOrderTaxisToTheRunwayRollsAndLiftsOffAsAFlyingPlaneWithItsOrdersAndCrew) {
    AviaList::clear();
    PlaneUnit& plane = makePlane(0, pw::PARKING);
    ASSERT_EQ(plane.airfield, pw::AIRFIELD);
    const uint16_t crew = plane.container.crewCount;
    plane.queueOrderAt(ORDER_MOVE, 1000, 200, nullptr);
    plane.queueOrderAt(ORDER_ATTACK_GROUND, 800, 100, nullptr);
    const Run run = runTakeOff(plane, 3000);
    EXPECT_TRUE(run.clearedForTakeOff);
    EXPECT_TRUE(run.reachedRunwayEnd);
    EXPECT_TRUE(run.rolled);
    // The roll went beyond taxi speed towards the form's "flyspeed", without crashing.
    EXPECT_GT(run.fastest, static_cast<uint32_t>(pw::TAXI_SPEED));
    EXPECT_LE(run.fastest, static_cast<uint32_t>(pw::ROLL_CAP));
    // The unit gave way to a flying plane of its side that carries its crew, its orders and the return.
    ASSERT_TRUE(run.liftedOff);
    const Avia* flying = AviaList::first();
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(AviaList::next(*flying), nullptr);
    EXPECT_EQ(flying->owner, 0u);
    EXPECT_EQ(flying->cargo.crewCount, crew);
    AviaList::clear();
}

TEST_F(PlaneTaxiTest, ABlockedRunwayKeepsThePlaneOnItsPlace) {
    PlaneUnit& plane = makePlane(0, pw::PARKING);
    // An enemy tank stands on the runway: take-offs wait.
    makeTank(1, {20, 12});
    plane.queueOrderAt(ORDER_MOVE, 1000, 200, nullptr);
    const Run run = runTakeOff(plane, 200);
    EXPECT_FALSE(run.clearedForTakeOff);
    EXPECT_EQ(plane.taxiPhase, PLANE_TAXI_WAIT_RUNWAY);
    EXPECT_EQ(plane.order, ORDER_MOVE);
    EXPECT_EQ(plane.cellX, pw::PARKING.x);
    EXPECT_EQ(plane.cellY, pw::PARKING.y);
    EXPECT_EQ(g_airfields.records[pw::AIRFIELD].runwayUsers, 0u);
}

TEST_F(PlaneTaxiTest, StoppingGivesTheRunwayBack) {
    PlaneUnit& plane = makePlane(0, pw::PARKING);
    plane.queueOrderAt(ORDER_MOVE, 1000, 200, nullptr);
    runTicks(2);
    ASSERT_EQ(plane.runwayHold, PLANE_RUNWAY_TAKE_OFF);
    ASSERT_EQ(g_airfields.records[pw::AIRFIELD].runwayUsers, 1u);
    plane.clearOrders();
    EXPECT_EQ(plane.runwayHold, PLANE_RUNWAY_FREE);
    EXPECT_EQ(plane.taxiPhase, 0u);
    EXPECT_EQ(g_airfields.records[pw::AIRFIELD].runwayUsers, 0u);
}

} // namespace
