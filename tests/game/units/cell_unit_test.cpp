// The one-cell unit base: where a unit placed from a record stands, the sides it blocks in the
// occupancy grid, its goals and the walking orders it shares, on maps drawn as text rows.
#include "game/units/cell_unit.h"

#include "game/flow/flow.h"
#include "game/units/unit_registry.h"
#include "game/world/desc/unit_desc.h"
#include "game/world/map/map_grid.h"
#include "game/world/mission/players.h"
#include "tests/game/units/route_walk.h"
#include "tests/game/units/text_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <utility>

namespace {

// Tests CellUnit through Walker, a small unit that hands its orders to the shared walking code.
// Most tests build units from a record and either call one method directly or let updateUnits run
// the tick: base step, route step, then orders. The route step leaves its result in the global
// g_pathStatus, and the order code reads it to decide whether the walk is over. Units share the
// map grid, so occupancy checks compare the packed word of a cell. Player tables are global too,
// which is why the fixture saves and restores them.
constexpr uint32_t OWNER_SIDE_0 = 0; // TextMap puts owner 0 on side 0
constexpr uint32_t OWNER_SIDE_2 = 1;
constexpr uint32_t OWNER_SIDE_0_B = 2;
constexpr uint32_t OWNER_NEUTRAL_SIDE = 3; // a player of side 4
constexpr int32_t MOVE = 2;
// Bounds the walking tests, so that a unit that does not finish fails its test instead of hanging
// the run.
constexpr int32_t TICK_LIMIT = 400;

using Cell = std::pair<int32_t, int32_t>;

uint32_t occupancyAt(int32_t x, int32_t y) {
    return mapGrid.cellOccupancy[cellIndex(x, y)];
}

// Gathers the whole map rather than one cell, so that a mark left behind on a cell the unit passed
// through also fails the comparison.
std::map<Cell, uint32_t> nonZeroOccupancy() {
    std::map<Cell, uint32_t> cells;
    for (int32_t y = 0; y < MAP_SIZE; ++y)
        for (int32_t x = 0; x < MAP_SIZE; ++x)
            if (occupancyAt(x, y) != 0)
                cells[{x, y}] = occupancyAt(x, y);
    return cells;
}

// A one-cell unit that walks: its tick runs the family's step, then one cell of its route (or the
// path status of a unit without one), then its orders, which are the shared walking orders.
class Walker : public CellUnit {
  public:
    // The flag belongs to the test and outlives the unit, so it can be read after the object is
    // gone.
    ~Walker() override {
        if (destroyed != nullptr)
            *destroyed = true;
    }

    void tick() override {
        ++ticks;
        baseTick();
        if (walks)
            g_pathStatus = walkStep();
        // The hook runs while this unit is the one being ticked and before its orders, so a goal
        // can be changed exactly where order code would change it.
        if (onTick)
            onTick(*this);
        processOrders();
    }
    bool startOrder() override { return startCommonOrder(); }
    bool runOrder(UnitOrder current) override { return runCommonOrder(current); }
    // Only the move action is possible, and only while mayMove is set; the exit order depends on
    // this answer.
    int32_t canDoAction(int32_t action, int32_t, int32_t, ActionTarget) override {
        return action == MOVE && mayMove ? ACTION_POSSIBLE : ACTION_IMPOSSIBLE;
    }

    int32_t walkStep() { return walkRouteStep(*this, false); }

    bool walks = true;
    bool mayMove = true;
    int ticks = 0;
    std::function<void(Walker&)> onTick;
    bool* destroyed = nullptr;
};

class WalkerDesc : public UnitDesc {
  public:
    WalkerDesc(const char* descName, bool crushable) : UnitDesc(descName) {
        canBeCrushed = crushable ? 1 : 0;
    }
    Unit* createUnit() const override { return new Walker(); }
};

// Gives each test an empty registry, a fresh order pool and players on known sides. A unit made
// here is initialised but not on the map until the test calls putOnMap.
class CellUnitTest : public ::testing::Test {
  protected:
    CellUnitTest() {
        resetUnitRegistry();
        EXPECT_TRUE(g_orderPool.init());
        Net::localPlayer = 0;
        // The copies must be taken before the sides are changed below, since the destructor writes
        // them back for later tests.
        savedPlayers_ = std::to_array(players);
        savedSideBits_ = std::to_array(playerSideBit);
        // Owners 0 and 2 end up on the same side and owner 1 on another, so a test can change an
        // owner with or without changing the side.
        players[OWNER_SIDE_2].side = 2;
        players[OWNER_SIDE_0_B].side = 0;
        players[OWNER_NEUTRAL_SIDE].side = SIDE_NOBODY;
        players[UNIT_OWNER_NOBODY].side = SIDE_NOBODY;
        // The status is global and would otherwise carry over from the previous test.
        g_pathStatus = PATH_MOVING;
    }
    ~CellUnitTest() override {
        resetUnitRegistry();
        g_orderPool.free();
        std::copy(savedPlayers_.begin(), savedPlayers_.end(), players);
        std::copy(savedSideBits_.begin(), savedSideBits_.end(), playerSideBit);
    }

    // A unit of the description registered for the owner and initialised from a record at a pixel.
    Walker& make(const WalkerDesc& desc, uint32_t owner, int32_t pixelX, int32_t pixelY) {
        // The cast holds because WalkerDesc creates nothing but Walkers.
        Walker* unit = static_cast<Walker*>(createUnit(&desc, owner));
        EXPECT_NE(unit, nullptr);
        UnitInitRecord record;
        record.health = 100;
        record.x = static_cast<uint32_t>(pixelX);
        record.y = static_cast<uint32_t>(pixelY);
        unit->initMotionFromRecord(record);
        return *unit;
    }
    // The same, standing in quarter q of cell c (at the quarter's centre).
    Walker& makeAt(const WalkerDesc& desc, uint32_t owner, MapCell c, int32_t q = 0) {
        // Bit 0 of the quarter chooses the right half and bit 1 the lower half. Quarter 3 of cell
        // (3, 2) gives pixel 3 * 32 + 23 = 119 across and 2 * 32 + 23 = 87 down.
        return make(desc, owner, c.x * CELL_PIXELS + ((q & 1) != 0 ? 23 : 7),
                    c.y * CELL_PIXELS + ((q & 2) != 0 ? 23 : 7));
    }
    // Runs world ticks until the unit is idle or gone (false when the limit ran out first).
    bool runUntil(const std::function<bool()>& done) {
        // The condition is tested before each tick, so a condition that already holds runs no tick
        // at all. The one further test after the loop covers the last tick.
        for (int32_t tick = 0; tick < TICK_LIMIT; ++tick) {
            if (done())
                return true;
            updateUnits(static_cast<uint32_t>(tick));
        }
        return done();
    }

    WalkerDesc soldier_{"guner", true};
    WalkerDesc emplacement_{"machine", false};
    std::array<Player, PLAYER_COUNT> savedPlayers_{};
    std::array<uint8_t, PLAYER_COUNT> savedSideBits_{};
};

// Placement from a record.

struct SnapCase {
    int32_t recordX, recordY;
    int32_t pixelX, pixelY;
    int32_t cellX, cellY;
    int32_t quarter;
};

TEST_F(CellUnitTest, RecordPositionSnapsToHalfCellCentreAndGivesTheQuarter) {
    // Half cells are 16 pixels wide with their centre at offset 7. Pixel 100 lies in half cell 6,
    // giving 6 * 16 + 7 = 103 in cell 3; pixel 127 is the last of that cell and gives 119, while
    // 128 starts cell 4 and gives 135.
    const SnapCase cases[] = {
        {100, 70, 103, 71, 3, 2, 0}, {112, 70, 119, 71, 3, 2, 1}, {96, 95, 103, 87, 3, 2, 2},
        {127, 80, 119, 87, 3, 2, 3}, {128, 64, 135, 71, 4, 2, 0},
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "record (" << c.recordX << ", " << c.recordY << ")");
        // The test rounds the point itself before it fills the record; the initialisation takes
        // the pixels as they come.
        Walker& unit = make(soldier_, OWNER_SIDE_0, halfCellCentre(c.recordX), halfCellCentre(c.recordY));
        EXPECT_EQ(unit.pixelX(), c.pixelX);
        EXPECT_EQ(unit.pixelY(), c.pixelY);
        EXPECT_EQ(unit.cellX, c.cellX);
        EXPECT_EQ(unit.cellY, c.cellY);
        EXPECT_EQ(unit.quarter, c.quarter);
        // Initialised, but not yet on the map.
        EXPECT_FALSE(unit.footprint.isOnMap());
    }
}

// Initialising a unit a second time must not leave it heading for its old goal. The unit gets a
// goal and a planned route first, so that there is something to drop.
TEST_F(CellUnitTest, InitialisationDropsTheGoalAndTheRoute) {
    Walker& unit = make(soldier_, OWNER_SIDE_0, 100, 70);
    unit.setGoalPoint(GOAL_KIND_POINT, 9, 9);
    unit.plannedRoute.append(0);
    unit.plannedRoute.state = ROUTE_PLANNED;
    UnitInitRecord record;
    record.x = 40;
    record.y = 40;
    unit.initMotionFromRecord(record);
    EXPECT_EQ(unit.goal.kind, GOAL_KIND_NONE);
    EXPECT_TRUE(unit.plannedRoute.isEmpty());
    // An empty route is not enough: the state must also leave ROUTE_PLANNED, or the unit would
    // seem to have a finished plan.
    EXPECT_EQ(unit.plannedRoute.state, ROUTE_RESET);
    int32_t x = 0, y = 0;
    EXPECT_EQ(unit.goalPoint(x, y), GOAL_NONE);
}

// Sides in the occupancy grid.

struct MaskCase {
    const char* name;
    bool crushable;
    uint32_t owner;
    uint8_t maskKind;
};

// The kind is a mask with one bit per side: side 0 gives 1, side 2 gives 4, and 15 has the bits of
// four sides. A side without a bit of its own, or an owner beyond the player table, blocks
// everyone, as does a unit that cannot be crushed.
TEST_F(CellUnitTest, MaskKindIsTheOwnersSideUnlessTheUnitCannotBeCrushed) {
    const MaskCase cases[] = {
        {"crushable, side 0", true, OWNER_SIDE_0, 1},
        {"crushable, side 2", true, OWNER_SIDE_2, 4},
        {"crushable, side 4", true, OWNER_NEUTRAL_SIDE, 15},
        {"crushable, nobody", true, UNIT_OWNER_NOBODY, 15},
        {"crushable, owner outside the table", true, 200, 15},
        {"not crushable, side 2", false, OWNER_SIDE_2, 15},
        {"not crushable, side 0", false, OWNER_SIDE_0, 15},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WalkerDesc desc("guner", c.crushable);
        EXPECT_EQ(cellUnitMaskKind(desc, c.owner), c.maskKind);
    }
}

TEST_F(CellUnitTest, CrushableSoldierCountsForItsOwnersSideAndFollowsAnOwnerChange) {
    const TextMap map{".."};
    const MapCell cell = TextMap::at(0, 0);
    for (int32_t q = 0; q < QUARTER_COUNT; ++q) {
        SCOPED_TRACE(testing::Message() << "quarter " << q);
        Walker& unit = makeAt(soldier_, OWNER_SIDE_2, cell, q);
        unit.putOnMap();
        // The low 16 bits hold four bits for each quarter and the high 16 bits four for each side.
        // Quarter q counts at bit 4 * q, and side 2 at bit 16 + 4 * 2 = 24.
        EXPECT_EQ(occupancyAt(cell.x, cell.y), (1u << 4 * q) + (1u << 24));
        ASSERT_TRUE(changeUnitOwner(unit, OWNER_SIDE_0_B));
        // The count moves from side 2 to side 0, that is from bit 24 to bit 16, while the quarter
        // stays as it was.
        EXPECT_EQ(occupancyAt(cell.x, cell.y), (1u << 4 * q) + (1u << 16));
        // Deleting the unit frees the cell for the next quarter's round and must itself leave the
        // grid empty.
        deleteUnit(unit, true);
        EXPECT_EQ(nonZeroOccupancy(), (std::map<Cell, uint32_t>{}));
    }
}

TEST_F(CellUnitTest, UnitThatCannotBeCrushedBlocksEverySideUntilItChangesHands) {
    const TextMap map{".."};
    const MapCell cell = TextMap::at(1, 0);
    Walker& unit = makeAt(emplacement_, OWNER_SIDE_2, cell, 3);
    unit.putOnMap();
    // Quarter 3 counts at bit 12, and 0x11110000 is a count of one for each of the four sides.
    EXPECT_EQ(occupancyAt(cell.x, cell.y), (1u << 12) + 0x11110000u);
    // The new owner's side alone, whatever the description says.
    ASSERT_TRUE(changeUnitOwner(unit, OWNER_SIDE_0_B));
    EXPECT_EQ(occupancyAt(cell.x, cell.y), (1u << 12) + (1u << 16));
    ASSERT_TRUE(changeUnitOwner(unit, OWNER_NEUTRAL_SIDE));
    // An owner of no side brings back the count for four sides, so the result depends on the
    // latest owner and not on the one before.
    EXPECT_EQ(occupancyAt(cell.x, cell.y), (1u << 12) + 0x11110000u);
}

// Two units share one cell in different quarters and with different side counts. Taking one off
// must subtract exactly what it added, or the other's marks would be damaged or a remainder left.
TEST_F(CellUnitTest, UnitTakenOffTheMapLeavesNoTrace) {
    const TextMap map{"..."};
    const MapCell cell = TextMap::at(1, 0);
    Walker& leaving = makeAt(soldier_, OWNER_SIDE_2, cell, 1);
    Walker& staying = makeAt(emplacement_, OWNER_SIDE_0, cell, 2);
    leaving.putOnMap();
    staying.putOnMap();
    leaving.takeOffMap(true);
    EXPECT_EQ(leaving.footprint.quarter, QUARTER_OFF_MAP);
    // What remains is the other unit's share alone: quarter 2 at bit 8 and one for each side.
    EXPECT_EQ(nonZeroOccupancy(), (std::map<Cell, uint32_t>{{{cell.x, cell.y}, (1u << 8) + 0x11110000u}}));
    // A unit off the map that changes hands stays off it.
    ASSERT_TRUE(changeUnitOwner(leaving, OWNER_SIDE_0_B));
    EXPECT_FALSE(leaving.footprint.isOnMap());
    staying.takeOffMap(true);
    EXPECT_EQ(nonZeroOccupancy(), (std::map<Cell, uint32_t>{}));
    // Back on the map where it stood.
    leaving.putOnMap();
    // The owner change made off the map takes effect now: quarter 1 at bit 4, and side 0 at bit 16
    // instead of side 2 at bit 24.
    EXPECT_EQ(occupancyAt(cell.x, cell.y), (1u << 4) + (1u << 16));
}

TEST_F(CellUnitTest, ReservationMarksTheQuarterAndTheSidesAndReleaseFreesTheCell) {
    const TextMap map{".."};
    const MapCell cell = TextMap::at(0, 0);
    Walker& unit = makeAt(soldier_, OWNER_SIDE_2, cell, 2);
    unit.putOnMap();
    unit.reserveCells();
    // A reservation word has the quarters as single bits at the bottom and the side mask above
    // them: quarter 2 gives 4 and side 2 gives 4 * 16 = 64, together 68.
    EXPECT_EQ(mapGrid.cellReservations[cellIndex(cell.x, cell.y)], (1u << 2) + 4u * 16u);
    unit.releaseCells();
    EXPECT_EQ(mapGrid.cellReservations[cellIndex(cell.x, cell.y)], RESERVATION_FREE);
}

TEST_F(CellUnitTest, OneCellUnitIsASmallTargetAtItsPosition) {
    Walker& unit = make(soldier_, OWNER_SIDE_0, 150, 77);
    int32_t x = 0, y = 0, sizeClass = 0;
    unit.hitPoint(0, 0, x, y, sizeClass);
    // The position is the record's own, not the centre of a half cell, which would be 151 and 71.
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 77);
    EXPECT_EQ(sizeClass, 1);
}

TEST_F(CellUnitTest, BaseTickCountsTheRouteWaitDownToZero) {
    Walker& unit = make(soldier_, OWNER_SIDE_0, 100, 70);
    unit.plannedRoute.waitTicks = 2;
    unit.baseTick();
    EXPECT_EQ(unit.plannedRoute.waitTicks, 1);
    unit.baseTick();
    // The third tick finds the wait at zero already and must leave it there rather than count
    // below it.
    unit.baseTick();
    EXPECT_EQ(unit.plannedRoute.waitTicks, 0);
}

// Goals.

// What a goal change left: the route, the path status and the step flag.
struct GoalAfter {
    bool routeReset;
    int32_t pathStatus;
    uint8_t stepFlags;
};

// Both units stand still, so no route step touches the route or the status, and whatever differs
// afterwards comes from the goal change. The starting goal is the point (5, 6).
class CellUnitGoalTest : public CellUnitTest {
  protected:
    CellUnitGoalTest()
        : unit_(make(soldier_, OWNER_SIDE_0, 200, 200)), target_(make(soldier_, OWNER_SIDE_0, 300, 300)) {
        unit_.walks = false;
        target_.walks = false;
        unit_.setGoalPoint(GOAL_KIND_POINT, 5, 6);
    }
    // Gives the unit a planned route, a moving status and a pending step with another flag bit, then
    // runs the change, inside the unit's own tick or outside the walk; what it left.
    GoalAfter change(const std::function<void(Walker&)>& what, bool insideTick) {
        unit_.plannedRoute.append(3);
        unit_.plannedRoute.state = ROUTE_PLANNED;
        // The extra bit 0x80 shows that a goal change takes away the pending step alone and does
        // not clear the whole field.
        unit_.stepFlags = SOLDIER_STEP_PENDING | 0x80;
        GoalAfter after{};
        auto run = [&](Walker& u) {
            // Set inside the hook, right before the change, so that nothing earlier in the tick
            // can have altered the status.
            g_pathStatus = PATH_MOVING;
            what(u);
            // Recorded at once, before the unit's orders run later in the same tick and can change
            // these values.
            after = {u.plannedRoute.isEmpty() && u.plannedRoute.state == ROUTE_RESET, g_pathStatus,
                     u.stepFlags};
        };
        if (insideTick) {
            unit_.onTick = run;
            updateUnits(1);
            // The stored function refers to locals of this method and must not stay on the unit
            // after the return.
            unit_.onTick = nullptr;
        } else {
            run(unit_);
        }
        return after;
    }

    Walker& unit_;
    Walker& target_;
};

struct UnchangedCase {
    const char* name;
    std::function<void(Walker&, Walker&)> setup; // the goal the unit has
    std::function<void(Walker&, Walker&)> again; // the same goal once more
    uint8_t kindAfter;
};

// Giving the same goal again must keep the planned route; an order that repeats its goal each tick
// would otherwise never get past planning.
TEST_F(CellUnitGoalTest, UnchangedGoalChangesNothing) {
    const UnchangedCase cases[] = {
        {"same point", [](Walker& u, Walker&) { u.setGoalPoint(GOAL_KIND_POINT, 5, 6); },
         [](Walker& u, Walker&) { u.setGoalPoint(GOAL_KIND_POINT, 5, 6); }, GOAL_KIND_POINT},
        // The goal is the unit, whatever the approach asked for.
        {"same unit", [](Walker& u, Walker& t) { u.setGoalUnit(GOAL_KIND_FOLLOW, &t); },
         [](Walker& u, Walker& t) { u.setGoalUnit(GOAL_KIND_ENTRY, &t); }, GOAL_KIND_FOLLOW},
        {"no goal cleared", [](Walker& u, Walker&) { u.clearGoal(); },
         [](Walker& u, Walker&) { u.clearGoal(); }, GOAL_KIND_NONE},
    };
    for (const UnchangedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The goal is set before change() lays down the route and the step, so only the repetition
        // is measured.
        c.setup(unit_, target_);
        const GoalAfter after = change([&](Walker& u) { c.again(u, target_); }, true);
        EXPECT_FALSE(after.routeReset);
        EXPECT_EQ(after.pathStatus, PATH_MOVING);
        EXPECT_EQ(after.stepFlags, SOLDIER_STEP_PENDING | 0x80);
        EXPECT_EQ(unit_.goal.kind, c.kindAfter);
    }
}

struct GoalChangeCase {
    const char* name;
    bool insideTick;
    bool clears; // clearGoal rather than a new goal
    GoalAfter after;
};

// A changed goal empties the route in each case, but the global status and the pending step belong
// to the unit being ticked. Changed from outside the walk, both stay as they were, or the status
// of some other unit would be overwritten. Clearing the goal while ticked drops the step but asks
// for no wait, as there is no route to wait for.
TEST_F(CellUnitGoalTest, ChangedGoalResetsTheRouteAndTellsOnlyTheTickedUnitToWait) {
    constexpr uint8_t PENDING = SOLDIER_STEP_PENDING | 0x80;
    const GoalChangeCase cases[] = {
        {"new point, ticked", true, false, {true, PATH_WAITING, 0x80}},
        {"new point, outside the walk", false, false, {true, PATH_MOVING, PENDING}},
        {"cleared, ticked", true, true, {true, PATH_MOVING, 0x80}},
        {"cleared, outside the walk", false, true, {true, PATH_MOVING, PENDING}},
    };
    for (const GoalChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same goal again, because the one before left another point or
        // none.
        unit_.setGoalPoint(GOAL_KIND_POINT, 5, 6);
        const GoalAfter after = change(
            [&c](Walker& u) {
                if (c.clears)
                    u.clearGoal();
                else
                    u.setGoalPoint(GOAL_KIND_POINT, 7, 6);
            },
            c.insideTick);
        EXPECT_EQ(after.routeReset, c.after.routeReset);
        EXPECT_EQ(after.pathStatus, c.after.pathStatus);
        EXPECT_EQ(after.stepFlags, c.after.stepFlags);
        int32_t x = 0, y = 0;
        if (c.clears) {
            EXPECT_EQ(unit_.goalPoint(x, y), GOAL_NONE);
        } else {
            EXPECT_EQ(unit_.goalPoint(x, y), GOAL_IS_POINT);
            EXPECT_EQ(std::make_pair(x, y), std::make_pair(7, 6));
        }
    }
}

TEST_F(CellUnitGoalTest, NewUnitGoalWaitsForARouteToThatUnit) {
    const GoalAfter after = change([this](Walker& u) { u.setGoalUnit(GOAL_KIND_FOLLOW, &target_); }, true);
    EXPECT_TRUE(after.routeReset);
    EXPECT_EQ(after.pathStatus, PATH_WAITING);
    EXPECT_EQ(after.stepFlags, 0x80);
    // The owner's side bit and the target's seenBy must share a bit for the goal unit to count as
    // seen. The fixture puts the side bits back afterwards.
    playerSideBit[OWNER_SIDE_0] = 1;
    target_.seenBy = 1;
    int32_t x = 0, y = 0;
    EXPECT_EQ(unit_.goalPoint(x, y), GOAL_IS_UNIT);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(int32_t{target_.cellX}, int32_t{target_.cellY}));
    // Unseen, the goal unit gives no point.
    target_.seenBy = 0;
    EXPECT_EQ(unit_.goalPoint(x, y), GOAL_NONE);
}

TEST_F(CellUnitGoalTest, UnitGoalIsDroppedWhenItsUnitGoesAndAPointGoalIsNot) {
    // A third unit with a point goal shows that a deletion disturbs only the units heading for the
    // deleted one.
    Walker& other = make(soldier_, OWNER_SIDE_0, 400, 400);
    other.setGoalPoint(GOAL_KIND_POINT, 8, 8);
    unit_.setGoalUnit(GOAL_KIND_FOLLOW, &target_);
    deleteUnit(target_, true);
    EXPECT_EQ(unit_.goal.kind, GOAL_KIND_NONE);
    EXPECT_TRUE(other.goal.isPoint(8, 8));
}

// A goal unit that changes hands stays the goal under its new id while it stays friend or foe to the
// walker's owner, and is dropped when it turns between the two.
TEST_F(CellUnitGoalTest, UnitGoalFollowsAnOwnerChangeUnlessTheUnitTurnsHostile) {
    constexpr uint32_t ENEMY = 5;
    // The fixture does not save this mask, so the test keeps the old value and puts it back at the
    // end.
    const uint16_t enemies = playerEnemyMask[OWNER_SIDE_0];
    // Only owner 5 is an enemy. The first change of hands, to owner 2, therefore keeps the goal,
    // and the second, to owner 5, drops it.
    playerEnemyMask[OWNER_SIDE_0] = 1u << ENEMY;
    unit_.setGoalUnit(GOAL_KIND_FOLLOW, &target_);
    ASSERT_TRUE(changeUnitOwner(target_, OWNER_SIDE_0_B));
    EXPECT_EQ(unit_.goal.kind, GOAL_KIND_FOLLOW);
    // The same object must be found again although its id has changed with the owner.
    EXPECT_EQ(unit_.goal.unit(), &target_);
    ASSERT_TRUE(changeUnitOwner(target_, ENEMY));
    EXPECT_EQ(unit_.goal.kind, GOAL_KIND_NONE);
    playerEnemyMask[OWNER_SIDE_0] = enemies;
}

TEST_F(CellUnitGoalTest, IdleDropsTheGoal) {
    unit_.idle();
    EXPECT_EQ(unit_.goal.kind, GOAL_KIND_NONE);
    EXPECT_EQ(unit_.order, ORDER_STOP);
}

// The walking orders.

TEST_F(CellUnitTest, MoveOrderTakesThePixelPointAsACellGoal) {
    Walker& unit = make(soldier_, OWNER_SIDE_0, 100, 70);
    unit.order = ORDER_MOVE;
    unit.orderPoint = packOrderPoint(333, 95);
    ASSERT_TRUE(unit.startCommonOrder());
    EXPECT_EQ(unit.orderPoint, packOrderPoint(10, 2));
    EXPECT_TRUE(unit.goal.isPoint(10, 2));
}

// The shared code reports false for an order it does not know, which leaves the starting of
// attacks, stops and formation moves to others.
TEST_F(CellUnitTest, OnlyTheWalkingOrdersStart) {
    Walker& unit = make(soldier_, OWNER_SIDE_0, 100, 70);
    const std::pair<UnitOrder, bool> cases[] = {{ORDER_MOVE, true},
                                                {ORDER_EXIT_MAP, true},
                                                {ORDER_ATTACK_UNIT, false},
                                                {ORDER_STOP, false},
                                                {ORDER_MOVE_FORMATION, false}};
    for (const auto& [order, starts] : cases) {
        SCOPED_TRACE(testing::Message() << "order " << order);
        unit.order = order;
        unit.orderPoint = packOrderPoint(64, 64);
        EXPECT_EQ(unit.startCommonOrder(), starts);
    }
}

// Turning and waiting are part of a walk and must not end it. When the order does finish, on
// arrival or on failure, it takes the goal with it.
TEST_F(CellUnitTest, MoveOrderFinishesOnArrivalOrFailureOnly) {
    const std::pair<int32_t, bool> cases[] = {{PATH_MOVING, false},
                                              {PATH_TURNING, false},
                                              {PATH_ARRIVED, true},
                                              {PATH_FAILED, true},
                                              {PATH_WAITING, false}};
    Walker& unit = make(soldier_, OWNER_SIDE_0, 100, 70);
    for (const auto& [status, finishes] : cases) {
        SCOPED_TRACE(testing::Message() << "path status " << status);
        unit.order = ORDER_MOVE;
        // The point is set anew for each status, because starting the order has already replaced
        // it with cells.
        unit.orderPoint = packOrderPoint(320, 320);
        ASSERT_TRUE(unit.startCommonOrder());
        g_pathStatus = status;
        EXPECT_EQ(unit.runCommonOrder(ORDER_MOVE), finishes);
        EXPECT_EQ(unit.goal.kind, finishes ? GOAL_KIND_NONE : GOAL_KIND_POINT);
    }
}

// An order the shared code does not run counts as finished, but its goal is left alone, unlike
// that of a finished move.
TEST_F(CellUnitTest, OtherOrdersFinishAtOnce) {
    Walker& unit = make(soldier_, OWNER_SIDE_0, 100, 70);
    unit.setGoalPoint(GOAL_KIND_POINT, 9, 9);
    EXPECT_TRUE(unit.runCommonOrder(ORDER_ATTACK_UNIT));
    EXPECT_TRUE(unit.goal.isPoint(9, 9));
}

// The wall between the two rows forces a way round, so the unit must follow a planned route and
// not a straight line.
TEST_F(CellUnitTest, SoldierWalksToTheOrderedCellAndGoesIdle) {
    const TextMap map{
        "A....",
        ".###.",
        "....B",
    };
    const MapCell from = map.find('A');
    const MapCell to = map.find('B');
    Walker& unit = makeAt(soldier_, OWNER_SIDE_0, from, 3);
    unit.putOnMap();
    unit.queueOrderAt(ORDER_MOVE, static_cast<uint16_t>(to.x * CELL_PIXELS + 5),
                      static_cast<uint16_t>(to.y * CELL_PIXELS + 5), nullptr);
    // The tick count is part of the condition because a unit that has not yet taken up its queued
    // order could already look idle.
    ASSERT_TRUE(runUntil([&] { return unit.order == ORDER_STOP && unit.ticks > 0; }));
    EXPECT_EQ(std::make_pair(int32_t{unit.cellX}, int32_t{unit.cellY}), std::make_pair(to.x, to.y));
    EXPECT_EQ(unit.goal.kind, GOAL_KIND_NONE);
    // The footprint went with it: in the same quarter, and nowhere else.
    EXPECT_EQ(nonZeroOccupancy(), (std::map<Cell, uint32_t>{{{to.x, to.y}, (1u << 12) + (1u << 16)}}));
}

// The target is enclosed, so no route can reach it. The order must still end and drop its goal,
// instead of keeping the unit trying for good.
TEST_F(CellUnitTest, MoveOrderToAWalledInCellEndsWithoutReachingIt) {
    const TextMap map{
        "A...###",
        "....#B#",
        "....###",
    };
    const MapCell from = map.find('A');
    const MapCell to = map.find('B');
    Walker& unit = makeAt(soldier_, OWNER_SIDE_0, from);
    unit.putOnMap();
    unit.queueOrderAt(ORDER_MOVE, static_cast<uint16_t>(to.x * CELL_PIXELS),
                      static_cast<uint16_t>(to.y * CELL_PIXELS), nullptr);
    ASSERT_TRUE(runUntil([&] { return unit.order == ORDER_STOP && unit.ticks > 0; }));
    EXPECT_NE(std::make_pair(int32_t{unit.cellX}, int32_t{unit.cellY}), std::make_pair(to.x, to.y));
    EXPECT_EQ(unit.goal.kind, GOAL_KIND_NONE);
}

// An exit order names the leaving unit itself as its target. That mark tells a unit that may leave
// the map from one that merely has the order.
class CellUnitExitTest : public CellUnitTest {
  protected:
    CellUnitExitTest() : map_{"A...E"} {}
    // Gives the unit the order to leave through the cell, marked by itself.
    void orderExit(Walker& unit, MapCell exit) {
        // Earlier orders are cleared so that the exit order is the first one taken up at the next
        // tick.
        unit.clearOrders();
        unit.queueOrderAt(ORDER_EXIT_MAP, static_cast<uint16_t>(exit.x * CELL_PIXELS),
                          static_cast<uint16_t>(exit.y * CELL_PIXELS), &unit);
    }

    TextMap map_;
};

// Either obstacle ends the order: the move action is impossible, or the target is no longer the
// unit itself. Giving up drops the goal but must not remove the unit from the registry.
TEST_F(CellUnitExitTest, UnitThatCannotMoveThereOrLostItsMarkGivesUp) {
    Walker& unit = makeAt(soldier_, OWNER_SIDE_0, map_.find('A'));
    unit.walks = false;
    unit.putOnMap();
    unit.order = ORDER_EXIT_MAP;
    unit.orderPoint = packOrderPoint(static_cast<uint16_t>(map_.find('E').x * CELL_PIXELS),
                                     static_cast<uint16_t>(map_.find('E').y * CELL_PIXELS));
    unit.orderTarget = unitHandle(&unit);
    unit.setGoalPoint(GOAL_KIND_POINT, 1, 1);

    unit.mayMove = false;
    EXPECT_TRUE(unit.runCommonOrder(ORDER_EXIT_MAP));
    // Movement is allowed again, so that the missing mark alone decides the second call.
    unit.mayMove = true;
    unit.orderTarget = UNIT_HANDLE_NONE;
    EXPECT_TRUE(unit.runCommonOrder(ORDER_EXIT_MAP));
    EXPECT_EQ(unit.goal.kind, GOAL_KIND_NONE);
    EXPECT_EQ(unitById(unit.id), &unit);
}

TEST_F(CellUnitExitTest, UnitHeadsForTheExitCellAndGivesUpWhenItIsUnreachable) {
    Walker& unit = makeAt(soldier_, OWNER_SIDE_0, map_.find('A'));
    const MapCell exit = map_.find('E');
    unit.order = ORDER_EXIT_MAP;
    // The last pixel of the cell still divides down to the exit cell; rounding up would give the
    // next one.
    unit.orderPoint = packOrderPoint(static_cast<uint16_t>(exit.x * CELL_PIXELS + 31),
                                     static_cast<uint16_t>(exit.y * CELL_PIXELS + 31));
    unit.orderTarget = unitHandle(&unit);
    g_pathStatus = PATH_MOVING;
    // While the walk goes on the order stays open, and it has set the exit cell as the goal by
    // itself.
    EXPECT_FALSE(unit.runCommonOrder(ORDER_EXIT_MAP));
    EXPECT_TRUE(unit.goal.isPoint(exit.x, exit.y));
    g_pathStatus = PATH_FAILED;
    EXPECT_TRUE(unit.runCommonOrder(ORDER_EXIT_MAP));
}

// Standing on the exit cell is not enough: a unit still marked as moving has to finish its step
// first. Until then it stays registered and keeps the exit as its goal.
TEST_F(CellUnitExitTest, UnitStillMovingOnTheExitCellDoesNotLeaveYet) {
    const MapCell exit = map_.find('E');
    Walker& unit = makeAt(soldier_, OWNER_SIDE_0, exit);
    unit.order = ORDER_EXIT_MAP;
    unit.orderPoint = packOrderPoint(static_cast<uint16_t>(exit.x * CELL_PIXELS),
                                     static_cast<uint16_t>(exit.y * CELL_PIXELS));
    unit.orderTarget = unitHandle(&unit);
    unit.state |= UNIT_MOVING;
    EXPECT_FALSE(unit.runCommonOrder(ORDER_EXIT_MAP));
    EXPECT_EQ(unitById(unit.id), &unit);
    EXPECT_TRUE(unit.goal.isPoint(exit.x, exit.y));
}

// The unit is deleted inside its own tick, while updateUnits is still walking the list. Neighbours
// on both sides check that the walk neither stops at the removed unit nor skips or repeats
// another.
TEST_F(CellUnitExitTest, UnitOnTheExitCellRemovesItselfDuringItsOwnTick) {
    const MapCell exit = map_.find('E');
    Walker& before = makeAt(soldier_, OWNER_SIDE_0, map_.find('A'));
    Walker& unit = makeAt(soldier_, OWNER_SIDE_0, exit, 1);
    Walker& after = makeAt(soldier_, OWNER_SIDE_0, map_.find('A'), 2);
    for (Walker* w : {&before, &unit, &after})
        w->putOnMap();
    bool destroyed = false;
    unit.destroyed = &destroyed;
    // The id is copied now because the unit must not be touched once the update has deleted it.
    const uint16_t id = unit.id;
    orderExit(unit, exit);

    updateUnits(0);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(unitById(id), nullptr);
    // The units before and after it in the list were ticked as usual.
    EXPECT_EQ(before.ticks, 1);
    EXPECT_EQ(after.ticks, 1);
    EXPECT_EQ(occupancyAt(exit.x, exit.y), 0u);
    // Both records of the cell must be free: the occupancy counts and the id of the unit standing
    // there.
    EXPECT_EQ(mapGrid.cellUnits[cellIndex(exit.x, exit.y)], UNIT_ID_NONE);
}

TEST_F(CellUnitExitTest, UnitWalksToTheExitAndLeaves) {
    const MapCell exit = map_.find('E');
    Walker& unit = makeAt(soldier_, OWNER_SIDE_0, map_.find('A'));
    unit.putOnMap();
    bool destroyed = false;
    unit.destroyed = &destroyed;
    orderExit(unit, exit);
    // Only the test's own flag is read here, since the unit no longer exists once it is set.
    ASSERT_TRUE(runUntil([&] { return destroyed; }));
    EXPECT_EQ(nonZeroOccupancy(), (std::map<Cell, uint32_t>{}));
    // It was the only unit, so its removal must leave the list empty.
    EXPECT_EQ(unitList, nullptr);
}

} // namespace
