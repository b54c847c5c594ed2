// The movement pass: who is planned, in which order, what a plan leaves in the route, and that every
// reservation made in the pass is gone after it.
#include "game/units/movement_classes.h"
#include "game/units/route.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map.h"
#include "game/world/map/map_grid.h"
#include "tests/game/units/text_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_passEvents;

// A unit whose speed, planning key, goal and plan the test sets; it reserves its own cell and writes
// what the pass asked of it into g_passEvents.
class PassUnit : public Unit {
  public:
    int32_t currentSpeed() override { return speed; }
    int32_t movePriority() override { return priority; }
    int32_t goalPoint(int32_t& x, int32_t& y) override {
        x = 30;
        y = 30;
        return goal;
    }
    bool planRoute(int32_t, int32_t) override {
        std::string seen;
        for (const uint8_t reservation : mapGrid.cellReservations)
            seen += reservation != 0 ? "r" : "";
        g_passEvents.push_back(label + ":plan " + std::to_string(seen.size()));
        for (int32_t i = 0; i < planSteps; ++i)
            (void)path.append(0);
        return planAnswer;
    }
    Route* route() override { return &path; }
    void reserveCells() override {
        mapGrid.cellReservations[cellIndex(cellX, cellY)] = 1;
        g_passEvents.push_back(label + ":reserve");
    }
    void releaseCells() override {
        mapGrid.cellReservations[cellIndex(cellX, cellY)] = 0;
        g_passEvents.push_back(label + ":release");
    }

    std::string label;
    int32_t speed = 0;
    int32_t priority = 0;
    int32_t goal = 0;
    int32_t planSteps = 3;
    bool planAnswer = true;
    Route path;
};

class PassUnitDesc : public UnitDesc {
  public:
    PassUnitDesc() : UnitDesc("mover") {}
    Unit* createUnit() const override { return new PassUnit(); }
};

class MovementPassTest : public ::testing::Test {
  protected:
    MovementPassTest() {
        resetUnitRegistry();
        EXPECT_TRUE(g_orderPool.init());
        mapInfo =
            MapInfo{.mapNumber = 0, .originX = 0, .originY = 0, .width = 64, .height = 64, .weather = 0};
        clearMapLayers();
        g_passEvents.clear();
    }
    ~MovementPassTest() override {
        resetUnitRegistry();
        g_orderPool.free();
        mapInfo = MapInfo{};
    }

    // A unit on its own cell with a route that wants a plan.
    PassUnit& mover(const char* label, int32_t speed, int32_t priority) {
        Unit* unit = createUnit(&desc_, 0);
        EXPECT_NE(unit, nullptr);
        auto& passUnit = static_cast<PassUnit&>(*unit);
        passUnit.label = label;
        passUnit.speed = speed;
        passUnit.priority = priority;
        passUnit.cellX = static_cast<int16_t>(10 + ++count_);
        passUnit.cellY = 10;
        passUnit.path.state = ROUTE_WANTED;
        return passUnit;
    }

    PassUnitDesc desc_;
    int count_ = 0;
};

TEST_F(MovementPassTest, AWaitingUnitIsNotPlannedAndLosesItsSteps) {
    PassUnit& waiting = mover("waiting", 1, 1);
    (void)waiting.path.append(2);
    waiting.path.waitTicks = 3;
    PassUnit& ready = mover("ready", 1, 1);
    moveUnits();
    EXPECT_TRUE(waiting.path.isEmpty());
    EXPECT_EQ(waiting.path.lastDirection, ROUTE_NO_DIRECTION);
    EXPECT_EQ(waiting.path.state, ROUTE_WANTED);
    EXPECT_EQ(ready.path.state, ROUTE_PLANNED);
    EXPECT_EQ(ready.path.stepCount(), 3);
    for (const std::string& event : g_passEvents)
        EXPECT_NE(event.rfind("waiting:plan", 0), 0u) << event;
}

TEST_F(MovementPassTest, PlanAnswersSetTheRouteState) {
    PassUnit& noGoal = mover("no goal", 1, 1);
    noGoal.goal = GOAL_NONE;
    (void)noGoal.path.append(1);
    PassUnit& refused = mover("refused", 1, 1);
    refused.planAnswer = false;
    PassUnit& emptyPlan = mover("empty", 1, 1);
    emptyPlan.planSteps = 0;
    PassUnit& chaser = mover("chaser", 1, 1);
    chaser.goal = 1; // the goal is a unit
    chaser.planSteps = 40;
    moveUnits();
    EXPECT_EQ(noGoal.path.state, ROUTE_NONE);
    EXPECT_TRUE(noGoal.path.isEmpty());
    EXPECT_EQ(refused.path.state, ROUTE_NONE);
    EXPECT_TRUE(refused.path.isEmpty());
    EXPECT_EQ(emptyPlan.path.state, ROUTE_WANTED); // planned, but nothing to follow yet
    EXPECT_EQ(chaser.path.state, ROUTE_PLANNED);
    EXPECT_EQ(chaser.path.stepCount(), 10);
}

TEST_F(MovementPassTest, ADeadUnitReservesAndReleasesButIsNeverPlanned) {
    PassUnit& dead = mover("dead", 2, 2);
    dead.state |= UNIT_DEAD;
    moveUnits();
    EXPECT_EQ(g_passEvents, (std::vector<std::string>{"dead:reserve", "dead:release"}));
    EXPECT_EQ(dead.path.state, ROUTE_WANTED);
}

TEST_F(MovementPassTest, SlowUnitsPlanAndReserveBeforeFastOnesAndEveryReservationIsGoneAfter) {
    mover("fast", 9, 9);
    mover("slow", 2, 2);
    mover("slow too", 2, 2);
    moveUnits();
    // Within a key the planning list comes before the key's reservations. The unit list runs newest
    // first and each pass list is walked in the reverse of how units were put in: oldest first. A unit
    // planned later sees the cells reserved before it.
    EXPECT_EQ(g_passEvents, (std::vector<std::string>{"slow:plan 0", "slow too:plan 0", "slow:reserve",
                                                      "slow too:reserve", "fast:plan 2", "fast:reserve",
                                                      "slow:release", "slow too:release", "fast:release"}));
    for (const uint8_t reservation : mapGrid.cellReservations)
        ASSERT_EQ(reservation, 0);
}

TEST_F(MovementPassTest, KeysAbove255ShareTheLastList) {
    mover("first", 1000, 1000);
    mover("middle", 254, 254);
    mover("second", 255, 255);
    moveUnits();
    // Key 1000 is planned with key 255, after key 254, and the older unit first within the list.
    std::vector<std::string> plans;
    for (const std::string& event : g_passEvents)
        if (event.find(":plan") != std::string::npos)
            plans.push_back(event);
    EXPECT_EQ(plans, (std::vector<std::string>{"middle:plan 0", "first:plan 1", "second:plan 1"}));
}

} // namespace

namespace {

// A wheeled unit that wants to reach a cell: its class entry plans through the route driver.
class WheeledUnit : public RouteTestUnit {
  public:
    int32_t goalPoint(int32_t& x, int32_t& y) override {
        x = goal.x;
        y = goal.y;
        return 0;
    }
    bool planRoute(int32_t goalX, int32_t goalY) override {
        return findPathFurg(*this, cellX, cellY, goalX, goalY) != 0;
    }
    int32_t movePriority() override { return priority; }
    MapCell goal{};
    int32_t priority = 0;
};

class WheeledDesc : public RouteTestDesc {
  public:
    WheeledDesc() : RouteTestDesc("van") {}
    Unit* createUnit() const override { return new WheeledUnit(); }
};

class MovementPassMapTest : public ::testing::Test {
  protected:
    MovementPassMapTest() {
        resetUnitRegistry();
        EXPECT_TRUE(g_orderPool.init());
    }
    ~MovementPassMapTest() override {
        resetUnitRegistry();
        g_orderPool.free();
        mapInfo = MapInfo{};
    }
};

TEST_F(MovementPassMapTest, UnitsPlanTheirWayAroundAWallInThePass) {
    const TextMap map({
        "..........",
        "..A....#..",
        ".......#G.",
        ".......#..",
        "B......#H.",
        "..........",
    });
    const WheeledDesc desc;
    auto& first = static_cast<WheeledUnit&>(placeRouteUnit(desc, 0, map.find('A')));
    auto& second = static_cast<WheeledUnit&>(placeRouteUnit(desc, 0, map.find('B')));
    first.goal = map.find('G');
    second.goal = map.find('H');
    second.priority = 1;
    for (WheeledUnit* unit : {&first, &second}) {
        unit->path.reset();
        unit->path.state = ROUTE_WANTED;
    }

    moveUnits();

    for (WheeledUnit* unit : {&first, &second}) {
        EXPECT_EQ(unit->path.state, ROUTE_PLANNED);
        EXPECT_EQ(followRoute(unit->path, {unit->cellX, unit->cellY}), unit->goal);
    }
    for (const uint8_t reservation : mapGrid.cellReservations)
        ASSERT_EQ(reservation, 0);
}

} // namespace
