// The take-off from a plane unit and the approach and landing at an airfield: waiting for the runway,
// the approach circle, the final approach's descent, the touch-down and the plane unit it becomes,
// the overshoot, and a landing whose unit cannot be made.
#include "game/kinds/kinds.h"
#include "game/units/avia_list.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle.h"
#include "game/world/map/airfields.h"
#include "tests/game/kinds/plane_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
namespace pw = plane_world;

// Hands out planes in a known state of the landing. The returned references belong to planes in
// the plane list, so a test that lets the plane land, be lost or be cleared away looks at planes()
// afterwards and no longer at the reference.
class PlaneLandingTest : public PlaneWorld {
  protected:
    // A plane of the description at the point and height whose one order is the return to the
    // fixture's airfield (the landing started), flying at its wanted speed along the heading.
    Avia& lander(float x, float y, float height, float heading, const char* name = "fx_flyer") {
        Avia& plane = makePlane(pw::US, x, y, height, name);
        // The home goes in before the order: on an empty queue queueReturn starts the return at
        // once and takes the target from the home. AVIA_HOME_IS_AIRFIELD in homeY makes homeX an
        // airfield index instead of a pixel coordinate.
        plane.homeX = pw::AIRFIELD;
        plane.homeY = AVIA_HOME_IS_AIRFIELD;
        plane.queueReturn();
        plane.heading = heading;
        return plane;
    }
    // The same plane on the final approach, along the runway (+x) at the touchdown point's line.
    Avia& onFinal(float beforeTouchdown, float height, const char* name = "fx_flyer") {
        // A positive distance lies short of the touchdown point, a negative one beyond it: -45
        // puts the plane 45 pixels past the point, still flying towards +x.
        Avia& plane = lander(pw::TOUCHDOWN_X - beforeTouchdown, pw::TOUCHDOWN_Y, height, 0.0f, name);
        // Jumping straight to the last phase skips the step that takes a parking place and the
        // runway. A test that needs those held has to set them itself.
        plane.landingPhase = AVIA_LANDING_FINAL;
        plane.speed = plane.wantedSpeed = 3.0f;
        return plane;
    }
    static const Airfield& field() { return g_airfields.records[pw::AIRFIELD]; }
    // Every unit on the map of the description.
    static std::vector<Unit*> unitsOf(const char* descName) {
        std::vector<Unit*> found;
        // Compares names, not description pointers, and keeps the order of the unit list.
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            if (std::string(unit->desc->name) == descName)
                found.push_back(unit);
        return found;
    }
};

// Queuing the return already sets the target, but the parking place and the runway are taken only
// by the first tick, which the plane passes at once because it has its altitude and speed.
TEST_F(PlaneLandingTest, AReturnToAnAirfieldWaitsThereForTheRunwayAndAPlace) {
    Avia& plane = lander(900, 900, pw::FLYER_ALTITUDE, 0.0f);
    EXPECT_EQ(plane.airfield, pw::AIRFIELD);
    EXPECT_EQ(plane.landingPhase, AVIA_LANDING_WAIT);
    EXPECT_FLOAT_EQ(plane.targetX, pw::TOUCHDOWN_X);
    EXPECT_FLOAT_EQ(plane.targetY, pw::TOUCHDOWN_Y);
    runWorldTicks(1);
    EXPECT_EQ(plane.landingPhase, AVIA_LANDING_SIDE);
    EXPECT_EQ(plane.parking, 0);
    EXPECT_EQ(plane.countedAtAirfield, 1);
    EXPECT_EQ(field().runwayUsers, 1u);
    EXPECT_EQ(field().parking[0].occupant, 1u);
    // A new order gives the place and the runway back.
    plane.clearOrders();
    // All three records have to be undone together. A runway user or an occupant left behind would
    // keep later planes waiting.
    EXPECT_EQ(field().runwayUsers, 0u);
    EXPECT_EQ(field().parking[0].occupant, 0u);
    EXPECT_EQ(plane.countedAtAirfield, 0);
}

TEST_F(PlaneLandingTest, OfTwoPlanesForOneAirfieldOnlyOneLeavesTheWaitUntilTheRunwayIsFree) {
    Avia& first = lander(900, 900, pw::FLYER_ALTITUDE, 0.0f);
    Avia& second = lander(1000, 300, pw::FLYER_ALTITUDE, 0.0f);
    runWorldTicks(1);
    // The list is newest first: the second plane asked first.
    EXPECT_EQ(second.landingPhase, AVIA_LANDING_SIDE);
    // The second plane holds the runway throughout its approach, so the first must stay in the
    // wait on every one of these ticks, not just after the last.
    for (int32_t t = 0; t < 50; ++t) {
        runWorldTicks(1);
        ASSERT_EQ(first.landingPhase, AVIA_LANDING_WAIT) << t;
    }
    // The runway is free again (the landed unit rolled off it): the first goes on to a place of its
    // own.
    g_airfields.records[pw::AIRFIELD].runwayUsers = 0;
    // Only the runway was freed. Place 0 still belongs to the second plane, which is why the first
    // gets place 1.
    runWorldTicks(1);
    EXPECT_EQ(first.landingPhase, AVIA_LANDING_SIDE);
    EXPECT_EQ(first.parking, 1);
}

TEST_F(PlaneLandingTest, ASpeedReachedInTenthsEndsTheWait) {
    Avia& plane = lander(900, 900, pw::FLYER_ALTITUDE, 0.0f);
    // A quarter is no whole number of tenths: the shortfall goes 0.25, 0.15, 0.05, and the last
    // step must stop at the wanted speed instead of passing it by 0.05. Hence the exact comparison
    // below.
    plane.speed = pw::FLYER_SPEED - 0.25f;
    EXPECT_TRUE(runUntil(5, [&] { return plane.landingPhase != AVIA_LANDING_WAIT; }));
    EXPECT_EQ(plane.speed, pw::FLYER_SPEED);
}

TEST_F(PlaneLandingTest, ALowPlaneClimbsBeforeItMayLand) {
    Avia& plane = lander(900, 900, pw::FLYER_ALTITUDE - 2.0f, 0.0f);
    // Two pixels are missing and the climb is one pixel a tick. The tick that reaches the altitude
    // still ends in the wait; the next one leaves it.
    runWorldTicks(2);
    EXPECT_EQ(plane.landingPhase, AVIA_LANDING_WAIT);
    EXPECT_FLOAT_EQ(plane.height, pw::FLYER_ALTITUDE);
    runWorldTicks(1);
    EXPECT_EQ(plane.landingPhase, AVIA_LANDING_SIDE);
}

TEST_F(PlaneLandingTest, InsideItsCircleThePlaneFliesStraightOnUntilItIsOut) {
    // The circle of side 0 lies left of the runway axis (towards -y) before the touchdown point.
    Avia& plane = lander(0, 0, pw::FLYER_ALTITUDE, 0.0f);
    runWorldTicks(1);
    ASSERT_EQ(plane.landingPhase, AVIA_LANDING_SIDE);
    // The turning circle's radius is the distance flown per tick divided by the angle turned per
    // tick.
    const float r = pw::FLYER_SPEED / planeDesc().turnSpeed;
    // The ground covered while descending: altitude over a fifth of the fall speed gives the
    // ticks, times the flying speed gives pixels. The approach circle lies this far before the
    // touchdown point.
    const float run = pw::FLYER_ALTITUDE / (planeDesc().fallSpeed * 0.2f) * pw::FLYER_SPEED;
    const float cx = pw::TOUCHDOWN_X - run;
    // One radius off the runway's line, so that the circle just touches it and the plane can leave
    // the circle straight onto the final approach.
    const float cy = pw::TOUCHDOWN_Y - r;
    // In the middle of circle 0: only circle 1 can be flown onto.
    plane.x = cx;
    plane.y = cy;
    // Calls the order's step directly, so the rest of a world tick has no part in the result.
    EXPECT_EQ(plane.orderStep(), AVIA_KEEP);
    EXPECT_EQ(plane.approachSide, 1);
    EXPECT_EQ(plane.landingPhase, AVIA_LANDING_TANGENT);
    // Inside the chosen circle on the way to it: straight on, the target kept.
    plane.approachSide = 0;
    // The 7 is a marker: a step that worked out a new tangent point would overwrite it.
    plane.targetX = plane.targetY = 7.0f;
    plane.straightTicks = 0;
    EXPECT_EQ(plane.orderStep(), AVIA_KEEP);
    EXPECT_EQ(plane.straightTicks, 1u);
    EXPECT_EQ(plane.targetX, 7.0f);
    EXPECT_EQ(plane.landingPhase, AVIA_LANDING_TANGENT);
}

TEST_F(PlaneLandingTest, TheFinalApproachDescendsOnlyInStepsAboveAFractionOfAPixel) {
    // 400 pixels at 3 a tick: 133 ticks to go.
    const struct {
        // The share to lose per tick is the height over 133. 100 gives 0.75 and 113 gives 0.85,
        // both too little for a step; 120 gives 0.90 and loses 1; 399 gives 3 and loses 3.
        float height, after;
    } cases[] = {{100.0f, 100.0f}, {113.0f, 113.0f}, {120.0f, 119.0f}, {399.0f, 396.0f}};
    for (const auto& c : cases) {
        // Each case starts with an empty list and a fresh airfield, so nothing held by the plane
        // before it counts.
        AviaList::clear();
        resetAirfield();
        Avia& plane = onFinal(400.0f, c.height);
        EXPECT_EQ(plane.orderStep(), AVIA_KEEP);
        EXPECT_FLOAT_EQ(plane.height, c.after) << c.height;
        EXPECT_EQ(plane.wantedSpeed, pw::FLYER_SPEED * 0.75f);
    }
}

TEST_F(PlaneLandingTest, ATouchdownMakesThePlaneUnitOnTheRunwaysCentreLine) {
    const struct {
        // Cells are 32 pixels wide. Across the heading the unit goes to pixel 15 of its cell: 20 *
        // 32 + 15 = 655 and 21 * 32 + 15 = 687. Along the heading the expected values are those of
        // one more tick at speed 3, rounded: 700.3 + 3 gives 703 and 653.7 + 3 gives 657.
        float heading;
        int32_t x, y;
    } cases[] = {
        // Along x: y on the cell's centre line; along y: x.
        {0.0f, 703, 655},
        {static_cast<float>(M_PI) / 2.0f, 687, 657},
    };
    for (const auto& c : cases) {
        AviaList::clear();
        Avia& plane = makePlane(pw::US, 700.3f, 653.7f, 0.0f);
        plane.heading = c.heading;
        plane.speed = 3.0f;
        // Health crosses over as a share of the full value, so half the plane's health becomes
        // half the ground form's.
        plane.health = 50;
        plane.squad = 7;
        plane.airfield = pw::AIRFIELD;
        plane.parking = 2;
        plane.countedAtAirfield = 1;
        plane.cargo.allocate(nullptr, 2, 4);
        plane.cargo.addRecord(nullptr, &unitsDesc("rifleman"), kinds_world::fullCrewEntry(), true);
        Unit* unit = plane.makeGroundUnit();
        ASSERT_NE(unit, nullptr);
        unit->putOnMap();
        EXPECT_EQ(unit->pixelX(), c.x) << c.heading;
        EXPECT_EQ(unit->pixelY(), c.y) << c.heading;
        EXPECT_EQ(unit->health, pw::GROUND_FORM_HEALTH / 2);
        EXPECT_EQ(unit->squad, 7);
        EXPECT_EQ(unit->owner, pw::US);
        EXPECT_EQ(unit->container.crewCount, 1);
        // The container must name its new holder, since a plane's cargo has no owning unit.
        EXPECT_EQ(unit->container.owner, unit);
        EXPECT_EQ(plane.countedAtAirfield, 0) << "the unit holds the place now";
        // The unit goes before the next case puts another one on the map.
        deleteUnit(*unit, true);
    }
}

TEST_F(PlaneLandingTest, BeyondTheTouchdownPointByMoreThan50PixelsThePlaneIsLost) {
    // At 3 pixels a tick the plane is 48 pixels beyond after one tick and 51 after two, which is
    // the first position past the limit of 50.
    Avia& plane = onFinal(-45.0f, 20.0f);
    runWorldTicks(1);
    ASSERT_EQ(planes().size(), 1u) << "48 pixels beyond";
    runWorldTicks(1);
    EXPECT_TRUE(planes().empty());
    // Lost means without a landing: no plane unit may appear in its stead.
    EXPECT_TRUE(unitsOf("fx_airplane").empty());
    EXPECT_EQ(field().runwayUsers, 0u);
    (void)plane;
}

TEST_F(PlaneLandingTest, APlaneWhoseUnitCannotBeMadeKeepsFlyingAndLandsAgain) {
    Avia& plane = onFinal(2.0f, 0.5f, "fx_nowhere");
    // Sets by hand what the wait would have taken. The plane's place, its counted mark, the runway
    // user and the occupant have to agree, or the release checked below would prove nothing.
    plane.parking = 0;
    plane.countedAtAirfield = 1;
    g_airfields.records[pw::AIRFIELD].runwayUsers = 1;
    g_airfields.records[pw::AIRFIELD].parking[0].occupant = 1;
    // A capacity of one is enough to show whether the cargo was handed over or kept.
    plane.cargo.allocate(nullptr, 1, 0);
    runWorldTicks(1);
    ASSERT_EQ(planes().size(), 1u);
    EXPECT_EQ(plane.landingPhase, AVIA_LANDING_WAIT);
    EXPECT_EQ(plane.height, 0.0f);
    EXPECT_EQ(plane.cargo.crewCapacity, 1) << "crew and passengers stay aboard";
    EXPECT_EQ(field().runwayUsers, 0u);
    EXPECT_EQ(field().parking[0].occupant, 0u);
    runWorldTicks(5);
    EXPECT_FLOAT_EQ(plane.height, 5.0f) << "it climbs back to wait";
}

TEST_F(PlaneLandingTest, AReturningPlaneCirclesInLandsAndStandsAsAPlaneUnit) {
    Avia& plane = lander(200, 1000, pw::FLYER_ALTITUDE, 0.0f);
    plane.cargo.allocate(nullptr, 2, 4);
    plane.cargo.addRecord(nullptr, &unitsDesc("rifleman"), kinds_world::fullCrewEntry(), true);
    // Works with max because the phases are numbered in the order they are flown and
    // AVIA_NOT_LANDING lies below them.
    int32_t deepest = AVIA_NOT_LANDING;
    ASSERT_TRUE(runUntil(3000, [&] {
        // The list is empty once the plane has landed, so it is checked before its first entry is
        // read.
        if (!planes().empty())
            deepest = std::max(deepest, planes()[0]->landingPhase);
        return planes().empty();
    }));
    EXPECT_EQ(deepest, AVIA_LANDING_FINAL);
    const std::vector<Unit*> landed = unitsOf("fx_airplane");
    ASSERT_EQ(landed.size(), 1u);
    const Unit& unit = *landed[0];
    EXPECT_EQ(unit.owner, pw::US);
    EXPECT_EQ(unit.pixelY(), pw::TOUCHDOWN_Y);
    // The touchdown comes at the end of a whole tick's flight, so x may miss the point by a few
    // pixels, while y is set to the centre line exactly.
    EXPECT_NEAR(unit.pixelX(), pw::TOUCHDOWN_X, 8);
    EXPECT_EQ(unit.container.crewCount, 1);
}

TEST_F(PlaneLandingTest, APlaneUnitLiftsOffWithItsFlightOrdersAndItsPeople) {
    const UnitDesc& ground = unitsDesc("fx_airplane");
    auto* unit = dynamic_cast<Vehicle*>(&makeUnitAt(ground, pw::US, 500, 655, 0, 30));
    ASSERT_NE(unit, nullptr);
    unit->body = 8;
    unit->squad = 5;
    // The order being carried out is not in the queue, so it has to come first among the plane's
    // orders, ahead of the queued ones.
    unit->order = AVIA_ORDER_FLY;
    unit->orderPoint = packOrderPoint(800, 300);
    (void)unit->queueOrder(ORDER_STOP, 0, 0);
    (void)unit->queueOrder(AVIA_ORDER_ACT, packOrderPoint(400, 900), 0);
    (void)unit->queueOrder(AVIA_ORDER_RETURN_TO, packOrderPoint(3, 0), 0);
    unit->container.addRecord(nullptr, &unitsDesc("rifleman"), kinds_world::fullCrewEntry(), true);
    ASSERT_TRUE(AviaList::launchFromUnit(*unit, pw::AIRFIELD));
    ASSERT_EQ(planes().size(), 1u);
    const Avia& plane = *planes()[0];
    EXPECT_EQ(plane.desc, &planeDesc());
    EXPECT_FLOAT_EQ(plane.x, 500.0f);
    EXPECT_FLOAT_EQ(plane.y, 655.0f);
    EXPECT_FLOAT_EQ(plane.height, 1.0f);
    EXPECT_FLOAT_EQ(plane.heading, static_cast<float>(M_PI) / 2.0f);
    // Multiplies before dividing, as whole numbers would otherwise round the share down to 0.
    EXPECT_EQ(plane.health, 30 * pw::FLYER_HEALTH / pw::GROUND_FORM_HEALTH);
    EXPECT_EQ(plane.squad, 5u);
    EXPECT_EQ(plane.homeX, pw::AIRFIELD);
    EXPECT_EQ(plane.homeY, AVIA_HOME_IS_AIRFIELD);
    std::vector<uint32_t> kinds;
    for (uint16_t i = plane.orderHead; i != ORDER_NODE_NONE; i = g_orderPool.node(i)->next)
        kinds.push_back(g_orderPool.node(i)->order);
    // The stop is no flight order and is left out. The return to a place does not count as the
    // closing return, so one is still added at the end.
    EXPECT_EQ(kinds, (std::vector<uint32_t>{AVIA_ORDER_FLY, AVIA_ORDER_ACT, AVIA_ORDER_RETURN_TO, AVIA_ORDER_RETURN}));
    EXPECT_EQ(plane.cargo.crewCount, 1);
    EXPECT_EQ(plane.cargo.owner, nullptr);
    // The launch leaves the ground unit in existence; removing it is up to the caller.
    deleteUnit(*unit, true);
}

// The refusal must come before anything is made: the call returns false and the plane list stays
// empty.
TEST_F(PlaneLandingTest, AUnitWithoutAPlaneFormStaysOnTheGround) {
    Unit& tank = makeUnitAt(unitsDesc("tank"), pw::US, 500, 655, 0, 30);
    auto* vehicle = dynamic_cast<Vehicle*>(&tank);
    ASSERT_NE(vehicle, nullptr);
    EXPECT_FALSE(AviaList::launchFromUnit(*vehicle, pw::AIRFIELD));
    EXPECT_TRUE(planes().empty());
}

} // namespace
