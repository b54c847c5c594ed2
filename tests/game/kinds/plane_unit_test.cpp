// The plane unit on its airfield: the footprint it puts on the grid, the turnaround and the fly orders it
// refuses meanwhile, its self-repair, running over, crashes of a fast roll, craters, letting its last
// occupant out and the capture of an empty plane.
#include "tests/game/kinds/plane_unit_world.h"

#include "game/flow/command_queue.h"
#include "game/kinds/kinds.h"
#include "game/units/order_pool.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/avia_desc.h"
#include "game/world/map/airfields.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace pw = plane_unit_world;

constexpr MapCell OPEN_FIELD{20, 10}; // no airfield near
constexpr uint32_t FAST = pw::TAXI_SPEED * 6 / 5 + 1;
constexpr uint32_t FAST_LIMIT = pw::TAXI_SPEED * 6 / 5;

bool isDeadOrGone(UnitHandle handle) {
    const Unit* unit = unitByHandle(handle);
    return unit == nullptr || (unit->state & UNIT_DEAD) != 0;
}

class PlaneUnitTest : public PlaneUnitWorld {
  protected:
    // A plane unit as a touch-down makes it: set up from a record, settled at the airfield's parking
    // place (whose occupancy and the runway counter the landing has already taken), crewed, then put on
    // the map.
    PlaneUnit& landPlane(MapCell cell, int32_t direction, int32_t groundSpeed = 0) {
        Airfield& field = g_airfields.records[pw::AIRFIELD];
        ++field.parking[0].occupant;
        ++field.runwayUsers;
        Unit* unit = createUnit(&planeDesc(), 0);
        auto* plane = dynamic_cast<PlaneUnit*>(unit);
        if (plane == nullptr)
            throw std::runtime_error("no plane unit made");
        plane->initFromRecord({.health = pw::HEALTH,
                               .x = static_cast<uint32_t>(centreX(cell)),
                               .y = static_cast<uint32_t>(centreY(cell)),
                               .direction = static_cast<uint32_t>(direction)});
        settleLandedPlaneUnit(*plane, pw::AIRFIELD, 0, groundSpeed);
        addCrew(*plane, 1);
        plane->putOnMap();
        return *plane;
    }
};

// Covered cells of the 5 x 5 block, row by row, for every body direction with the same low three bits.
struct FootprintCase {
    const char* name;
    int32_t direction; // also tried + 8, + 16 and + 24
    std::set<int32_t> covered;
};

const FootprintCase FOOTPRINTS[] = {
    {"Axis", 0, {2, 7, 10, 11, 12, 13, 14, 17, 22}},
    {"AfterAxis", 1, {3, 5, 7, 11, 12, 13, 17, 19, 21}},
    {"BeforeDiagonal", 3, {3, 5, 7, 11, 12, 13, 17, 19, 21}},
    {"Diagonal", 4, {0, 4, 6, 8, 12, 16, 18, 20, 24}},
    {"AfterDiagonal", 5, {1, 7, 9, 11, 12, 13, 15, 17, 23}},
    {"BeforeAxis", 7, {1, 7, 9, 11, 12, 13, 15, 17, 23}},
};

class PlaneFootprintTest : public PlaneUnitTest, public ::testing::WithParamInterface<FootprintCase> {};

TEST_P(PlaneFootprintTest, CoversTheCellsOfItsBodyDirection) {
    const FootprintCase& c = GetParam();
    for (int32_t turn = 0; turn < 4; ++turn) {
        const int32_t direction = c.direction + 8 * turn;
        PlaneUnit& plane = makePlane(0, OPEN_FIELD, direction);
        for (int32_t i = 0; i < PLANE_FOOTPRINT_CELLS; ++i) {
            const int32_t x = OPEN_FIELD.x + i % 5 - 2;
            const int32_t y = OPEN_FIELD.y + i / 5 - 2;
            const uint32_t expected = c.covered.count(i) != 0 ? PLANE_CELL_COVERED : 0;
            EXPECT_EQ(mapGrid.cellOccupancy[cellIndex(x, y)], expected)
                << "direction " << direction << " cell " << i;
        }
        // Off the map the plane leaves nothing behind.
        plane.takeOffMap(true);
        for (int32_t i = 0; i < PLANE_FOOTPRINT_CELLS; ++i)
            EXPECT_EQ(mapGrid.cellOccupancy[cellIndex(OPEN_FIELD.x + i % 5 - 2, OPEN_FIELD.y + i / 5 - 2)],
                      0u);
        deleteUnit(plane, true);
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, PlaneFootprintTest, ::testing::ValuesIn(FOOTPRINTS),
                         [](const ::testing::TestParamInfo<FootprintCase>& info) { return info.param.name; });

TEST_F(PlaneUnitTest, ATurningBodyCarriesItsFootprintAlong) {
    PlaneUnit& plane = makePlane(0, OPEN_FIELD, 0);
    plane.wanted = 4;
    for (int32_t ticks = 0; ticks < 400 && plane.body != 4; ++ticks)
        runTicks(1);
    ASSERT_EQ(plane.body, 4);
    // Both diagonals now, and nothing of the cross left behind.
    EXPECT_EQ(mapGrid.cellOccupancy[cellIndex(OPEN_FIELD.x - 2, OPEN_FIELD.y - 2)], PLANE_CELL_COVERED);
    EXPECT_EQ(mapGrid.cellOccupancy[cellIndex(OPEN_FIELD.x + 2, OPEN_FIELD.y)], 0u);
    EXPECT_EQ(mapGrid.cellOccupancy[cellIndex(OPEN_FIELD.x, OPEN_FIELD.y)], PLANE_CELL_COVERED);
}

TEST_F(PlaneUnitTest, AMissionPlaneOnAParkingPlaceTakesIt) {
    PlaneUnit& parked = makePlane(0, pw::PARKING);
    EXPECT_EQ(parked.airfield, pw::AIRFIELD);
    EXPECT_EQ(parked.parking, 0);
    EXPECT_EQ(g_airfields.records[pw::AIRFIELD].parking[0].occupant, 1u);
    EXPECT_EQ(parked.turnaround, 0u);
    PlaneUnit& elsewhere = makePlane(0, OPEN_FIELD);
    EXPECT_EQ(elsewhere.airfield, -1);
    EXPECT_EQ(elsewhere.parking, -1);
    // Leaving the map gives the place back.
    parked.takeOffMap(true);
    EXPECT_EQ(g_airfields.records[pw::AIRFIELD].parking[0].occupant, 0u);
}

TEST_F(PlaneUnitTest, TurnaroundCountsOnlyOnTheParkingPlaceWithTheBodyAligned) {
    PlaneUnit& plane = landPlane(pw::PARKING, 8);
    ASSERT_EQ(plane.turnaround, pw::RELOAD_TIME);
    ASSERT_EQ(plane.runwayHold, PLANE_RUNWAY_LANDED);
    // The body first turns from 8 to the place's direction 0; meanwhile nothing is counted.
    int32_t ticks = 0;
    while (plane.body != 0 && ticks < 400) {
        EXPECT_EQ(plane.turnaround, pw::RELOAD_TIME) << "body " << int{plane.body};
        runTicks(1);
        ++ticks;
    }
    ASSERT_EQ(plane.body, 0);
    // Parked: the runway is given back, and every further tick counts.
    EXPECT_EQ(plane.runwayHold, PLANE_RUNWAY_FREE);
    EXPECT_EQ(g_airfields.records[pw::AIRFIELD].runwayUsers, 0u);
    const uint32_t left = plane.turnaround;
    runTicks(5);
    EXPECT_EQ(plane.turnaround, left - 5);
}

TEST_F(PlaneUnitTest, TurnaroundDoesNotCountAwayFromTheParkingPlace) {
    PlaneUnit& plane = landPlane(pw::RUNWAY_END, 0);
    runTicks(3);
    EXPECT_EQ(plane.turnaround, pw::RELOAD_TIME);
    // Still holding the runway on its way to the place.
    EXPECT_EQ(plane.runwayHold, PLANE_RUNWAY_LANDED);
    EXPECT_EQ(g_airfields.records[pw::AIRFIELD].runwayUsers, 1u);
}

TEST_F(PlaneUnitTest, FlyOrdersAreRefusedDuringTheTurnaround) {
    PlaneUnit& plane = landPlane(pw::PARKING, 0);
    for (const UnitOrder order : {ORDER_MOVE, ORDER_ATTACK_GROUND, ORDER_ROTATE}) {
        plane.queueOrderAt(order, 600, 300, nullptr);
        runTicks(1);
        EXPECT_EQ(plane.order, ORDER_STOP) << order;
        EXPECT_EQ(plane.orderQueue, ORDER_NODE_NONE) << order;
    }
    plane.turnaround = 0;
    plane.queueOrderAt(ORDER_MOVE, 600, 300, nullptr);
    runTicks(1);
    EXPECT_EQ(plane.order, ORDER_MOVE);
}

// Hit points of the 80 before one of the plane's own 64-tick ticks, and after it.
struct RepairCase {
    const char* name;
    int32_t before;
    int32_t after;
};

const RepairCase REPAIRS[] = {
    {"BelowAQuarter", 19, 19},
    {"ExactlyAQuarter", 20, 21},
    {"BelowThreeQuarters", 59, 60},
    {"ExactlyThreeQuarters", 60, 60},
};

class PlaneRepairTest : public PlaneUnitTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(PlaneRepairTest, MendsBetweenAQuarterAndThreeQuarters) {
    const RepairCase& c = GetParam();
    PlaneUnit& plane = makePlane(0, OPEN_FIELD, 0, 1, c.before);
    alignToPhaseOf(plane);
    ASSERT_EQ(static_cast<int16_t>(plane.health), c.before);
    runTicks(1);
    EXPECT_EQ(static_cast<int16_t>(plane.health), c.after);
}

INSTANTIATE_TEST_SUITE_P(HitPoints, PlaneRepairTest, ::testing::ValuesIn(REPAIRS),
                         [](const ::testing::TestParamInfo<RepairCase>& info) { return info.param.name; });

// A crushable soldier on a covered cell, the plane facing direction 0.
struct RunOverCase {
    const char* name;
    const char* plane;
    int32_t dx; // cells from the plane along x
    bool crushed;
};

const RunOverCase RUN_OVERS[] = {
    {"WideReachesTwoCells", pw::PLANE, 2, true},
    {"NarrowStopsAtOneCell", pw::NARROW_PLANE, 2, false},
    {"NarrowReachesOneCell", pw::NARROW_PLANE, 1, true},
};

class PlaneRunOverTest : public PlaneUnitTest, public ::testing::WithParamInterface<RunOverCase> {};

TEST_P(PlaneRunOverTest, CrushesWithinItsPressRange) {
    const RunOverCase& c = GetParam();
    // The soldier first: on a covered cell it would be placed elsewhere.
    Unit& soldier = makeSoldier(1, {OPEN_FIELD.x + c.dx, OPEN_FIELD.y}, pw::CRUSHABLE);
    const UnitHandle handle = unitHandle(&soldier);
    PlaneUnit& plane = makePlane(0, OPEN_FIELD, 0, 1, pw::HEALTH, c.plane);
    ASSERT_EQ(soldier.cellX, OPEN_FIELD.x + c.dx);
    plane.runOver();
    EXPECT_EQ(isDeadOrGone(handle), c.crushed);
}

INSTANTIATE_TEST_SUITE_P(Reach, PlaneRunOverTest, ::testing::ValuesIn(RUN_OVERS),
                         [](const ::testing::TestParamInfo<RunOverCase>& info) { return info.param.name; });

// A plane rolling at a speed, in a state, for one tick.
struct CrashCase {
    const char* name;
    uint32_t speed;
    int32_t crew;
    bool standingGoal; // a move goal on its own cell: it has one and stands
    bool turning;
    bool crashes;
};

const CrashCase CRASHES[] = {
    {"FastAndFree", FAST, 1, false, false, false},
    {"FastAndUnmanned", FAST, 0, false, false, true},
    {"FastAndBlocked", FAST, 1, true, false, true},
    {"FastAndBusy", FAST, 1, false, true, true},
    {"AtTheLimitUnmanned", FAST_LIMIT, 0, false, false, false},
    {"AtTheLimitBlocked", FAST_LIMIT, 1, true, false, false},
};

class PlaneCrashTest : public PlaneUnitTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(PlaneCrashTest, CrashesWhenRollingFastAndHeldUp) {
    const CrashCase& c = GetParam();
    PlaneUnit& plane = makePlane(0, OPEN_FIELD, 0, c.crew);
    plane.groundSpeed = c.speed;
    if (c.standingGoal)
        plane.setGoalPoint(GOAL_KIND_POINT, OPEN_FIELD.x, OPEN_FIELD.y);
    if (c.turning)
        plane.wanted = 8;
    const UnitHandle handle = unitHandle(&plane);
    runTicks(1);
    EXPECT_EQ(isDeadOrGone(handle), c.crashes);
}

INSTANTIATE_TEST_SUITE_P(States, PlaneCrashTest, ::testing::ValuesIn(CRASHES),
                         [](const ::testing::TestParamInfo<CrashCase>& info) { return info.param.name; });

TEST_F(PlaneUnitTest, ACraterUnderAMovingPlaneStopsItAndClearsItsOrders) {
    for (const bool crater : {false, true}) {
        PlaneUnit& plane = makePlane(0, OPEN_FIELD, 0);
        plane.setGoalPoint(GOAL_KIND_POINT, OPEN_FIELD.x + 8, OPEN_FIELD.y);
        // Unloading an empty plane finishes at once: one order is done and the next started each tick.
        for (const uint16_t x : {100, 200, 300})
            plane.queueOrderAt(ORDER_UNLOAD, x, 100, nullptr);
        const int32_t index = cellIndex(OPEN_FIELD.x + 2, OPEN_FIELD.y - 2);
        mapGrid.cellMarks[index] = crater ? 0x1 : 0;
        plane.state |= UNIT_MOVING;
        runTicks(1);
        if (crater) {
            EXPECT_EQ(plane.state & UNIT_MOVING, 0);
            EXPECT_EQ(plane.order, ORDER_STOP);
            EXPECT_EQ(plane.orderQueue, ORDER_NODE_NONE);
        } else {
            EXPECT_NE(plane.state & UNIT_MOVING, 0);
            EXPECT_NE(plane.orderQueue, ORDER_NODE_NONE);
        }
        mapGrid.cellMarks[index] = 0;
        deleteUnit(plane, true);
    }
}

TEST_F(PlaneUnitTest, TheLastOccupantOutLeavesThePlaneToNobody) {
    PlaneUnit& plane = makePlane(0, OPEN_FIELD, 0);
    ASSERT_EQ(plane.container.crewCount, 1);
    const uint32_t recordId = plane.container.crew[0].id;
    plane.queueOrder(ORDER_LET_ONE_OUT, 0, recordId);
    runTicks(1);
    EXPECT_EQ(plane.container.crewCount, 0);
    EXPECT_EQ(plane.owner, UNIT_OWNER_NOBODY);
    EXPECT_NE(plane.state & UNIT_HOLD_FIRE, 0);
    // The crew soldier stands at one of the form's exits, diagonally behind the centre.
    bool found = false;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (unit == &plane || unit->desc != &gunnerDesc())
            continue;
        found = true;
        EXPECT_EQ(unit->owner, 0u);
        EXPECT_EQ(unit->cellY, OPEN_FIELD.y + 1);
        EXPECT_EQ(std::abs(unit->cellX - OPEN_FIELD.x), 1);
    }
    EXPECT_TRUE(found);
}

TEST_F(PlaneUnitTest, AnOwnerlessPlaneChangesOwnerBeforeTakingAUnitIn) {
    PlaneUnit& plane = makePlane(UNIT_OWNER_NOBODY, OPEN_FIELD, 0, 0);
    Unit& soldier = makeSoldier(1, {OPEN_FIELD.x + 1, OPEN_FIELD.y + 1});
    soldier.state |= UNIT_HOLD_FIRE;
    const uint32_t recordOwnerBefore = soldier.owner;
    plane.takeIn(&soldier);
    EXPECT_EQ(plane.owner, recordOwnerBefore);
    EXPECT_NE(plane.state & UNIT_HOLD_FIRE, 0);
    EXPECT_EQ(plane.container.crewCount + plane.container.passengerCount, 1);
    // The plane's occupants join their owner's forces with it.
    EXPECT_TRUE(plane.isOwnedBy(1));
}

TEST_F(PlaneUnitTest, OffersItsFormsFlyActionsOnlyOutsideTheTurnaround) {
    PlaneUnit& plane = landPlane(pw::PARKING, 0);
    // Stop, move, and nothing of the flying form while it is being serviced.
    EXPECT_EQ(offered(plane), (std::set<int32_t>{2, 3}));
    plane.turnaround = 0;
    // The form's plain fly, clear, drop and return.
    EXPECT_EQ(offered(plane), (std::set<int32_t>{2, 3, 43, 45, 49}));
    ASSERT_TRUE(addPassengers(plane, 1));
    EXPECT_EQ(offered(plane), (std::set<int32_t>{2, 3, 8, 43, 45, 49}));
}

TEST_F(PlaneUnitTest, ACraterUnderThePlaneForbidsMoving) {
    PlaneUnit& plane = makePlane(0, OPEN_FIELD);
    EXPECT_EQ(plane.canDoAction(ACTION_MOVE, 800, 300, nullptr), ACTION_POSSIBLE);
    mapGrid.cellMarks[cellIndex(OPEN_FIELD.x - 2, OPEN_FIELD.y + 2)] = 0x8;
    EXPECT_EQ(plane.canDoAction(ACTION_MOVE, 800, 300, nullptr), ACTION_IMPOSSIBLE);
    // Nor may it take any fly order from the interface.
    const TargetQuery click{.x = 800, .y = 300, .target = nullptr};
    EXPECT_EQ(plane.classifyTarget(click), 0);
}

// The click's own modifier keys reach the flying form's default: a transport's click means a drop, with
// Ctrl held a plain flight to the point.
TEST_F(PlaneUnitTest, AClickMeansTheFormsDropUnlessCtrlIsHeld) {
    PlaneUnit& plane = makePlane(0, OPEN_FIELD);
    ASSERT_EQ(plane.turnaround, 0u);
    TargetQuery click{.x = 800, .y = 300, .target = nullptr};
    EXPECT_EQ(plane.classifyTarget(click), AVIA_ACTION_DROP);
    click.modifiers = MODIFIER_CTRL;
    EXPECT_EQ(plane.classifyTarget(click), AVIA_ACTION_FLY);
}

TEST_F(PlaneUnitTest, UnloadingLetsOnePassengerOutEachTickTowardThePoint) {
    PlaneUnit& plane = makePlane(0, OPEN_FIELD);
    ASSERT_TRUE(addPassengers(plane, 2));
    const MapCell point{OPEN_FIELD.x + 6, OPEN_FIELD.y + 3};
    plane.queueOrderAt(ORDER_UNLOAD, static_cast<uint16_t>(point.x * 32), static_cast<uint16_t>(point.y * 32),
                       nullptr);
    runTicks(1);
    EXPECT_EQ(plane.container.passengerCount, 1);
    runTicks(1);
    EXPECT_EQ(plane.container.passengerCount, 0);
    runTicks(1);
    EXPECT_EQ(plane.order, ORDER_STOP);
    // The plane keeps its crew and its owner; the passengers walk to the point.
    EXPECT_EQ(plane.owner, 0u);
    int32_t walking = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        if (unit == &plane)
            continue;
        const OrderQueueNode* queued = g_orderPool.node(unit->orderQueue);
        if (unit->order == ORDER_MOVE_FORMATION ||
            (queued != nullptr && queued->order == ORDER_MOVE_FORMATION))
            ++walking;
    }
    EXPECT_EQ(walking, 2);
}

TEST_F(PlaneUnitTest, ASoldierSentIntoAnEmptyPlaneCapturesIt) {
    PlaneUnit& plane = makePlane(UNIT_OWNER_NOBODY, OPEN_FIELD, 0, 0);
    Unit& soldier = makeSoldier(1, {OPEN_FIELD.x + 1, OPEN_FIELD.y + 4});
    const UnitHandle handle = unitHandle(&soldier);
    soldier.queueOrderAt(ORDER_GOIN, 0, 0, &plane);
    for (int32_t t = 0; t < 600 && unitByHandle(handle) != nullptr; ++t)
        runTicks(1);
    EXPECT_EQ(unitByHandle(handle), nullptr);
    EXPECT_EQ(plane.owner, 1u);
    EXPECT_EQ(plane.container.crewCount + plane.container.passengerCount, 1);
}

} // namespace
