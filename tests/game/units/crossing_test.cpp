// A vehicle and a soldier ordered across one map at once: both take their orders, plan through the
// movement pass, drive and walk round the walls past each other, and stand at their goals with no
// footprint left behind.
#include "engine/file/file.h"
#include "engine/random/random.h"
#include "game/flow/flow.h"
#include "game/units/cell_unit.h"
#include "game/units/movement_curves.h"
#include "game/units/unit_registry.h"
#include "game/units/vehicle.h"
#include "game/world/map/map_grid.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/units/route_walk.h"
#include "tests/game/units/text_map.h"
#include "tools/desc/curve_file_writer.h"

#include <gtest/gtest.h>

namespace {

// A vehicle kind as the kinds build theirs: the family's tick, the drive, then the orders.
class CrossingVehicle : public Vehicle {
  public:
    void tick() override {
        Vehicle::tick();
        stepMovement();
        processOrders();
    }
};

class CrossingVehicleDesc : public VehicleDesc {
  public:
    CrossingVehicleDesc() : VehicleDesc("lorry") {
        moveSpeed = {300, 0};
        engine = 1; // wheels
        health = 100;
    }
    Unit* createUnit() const override { return new CrossingVehicle(); }
};

// Soldiers walk by their own kind's steps, which come later; this one takes one step of its route every
// fourth tick, from quarter to the same quarter of the next cell.
class CrossingSoldier : public CellUnit {
  public:
    void tick() override {
        baseTick();
        if (++pace % 4 == 0)
            g_pathStatus = walkRouteStep(*this, true);
        processOrders();
    }
    bool startOrder() override { return startCommonOrder(); }
    bool runOrder(UnitOrder current) override { return runCommonOrder(current); }
    int32_t canDoAction(int32_t, int32_t, int32_t, ActionTarget) override { return ACTION_POSSIBLE; }

    uint32_t pace = 0;
};

class CrossingSoldierDesc : public UnitDesc {
  public:
    CrossingSoldierDesc() : UnitDesc("rifleman") {
        classFlags |= uint64_t{1} << UDF_WALKER | uint64_t{1} << UDF_SOLDIER;
        canBeCrushed = 1;
        health = 20;
    }
    Unit* createUnit() const override { return new CrossingSoldier(); }
};

class CrossingTest : public FileTest {
  protected:
    CrossingTest() {
        resetUnitRegistry();
        EXPECT_TRUE(g_orderPool.init());
        syncRandom = START_SEED;
        Net::localPlayer = 0;
        writeFile(CURVE_FILE, encodeCurveFile(straightCurves()));
        EXPECT_NE(mountDirectory(path("").c_str(), ""), 0u);
        EXPECT_TRUE(loadCurves());
    }
    ~CrossingTest() override {
        resetUnitRegistry();
        g_orderPool.free();
        freeCurves();
        unmountAll();
    }
    template <class U> U& place(const UnitDesc& desc, MapCell c, int32_t pixelX, int32_t pixelY) {
        Unit* unit = createUnit(&desc, 0);
        EXPECT_NE(unit, nullptr);
        unit->initFromRecord({.health = 20,
                              .x = static_cast<uint32_t>(c.x * CELL_PIXELS + pixelX),
                              .y = static_cast<uint32_t>(c.y * CELL_PIXELS + pixelY),
                              .direction = 0});
        unit->putOnMap();
        return *static_cast<U*>(unit);
    }

    CrossingVehicleDesc vehicleDesc_;
    CrossingSoldierDesc soldierDesc_;
};

TEST_F(CrossingTest, AVehicleAndASoldierOrderedAcrossTheMapArriveAtTheirGoals) {
    TextMap map({
        "..........",
        ".V...#..s.",
        ".....#....",
        "..........",
        ".....#....",
        ".S...#..v.",
        "..........",
    });
    // The vehicle goes from V to v, the soldier from S to s: their ways cross at the gap in the wall.
    auto& vehicle = place<CrossingVehicle>(vehicleDesc_, map.find('V'), 15, 15);
    auto& soldier = place<CrossingSoldier>(soldierDesc_, map.find('S'), 7, 7);
    const MapCell vehicleGoal = map.find('v');
    const MapCell soldierGoal = map.find('s');
    vehicle.queueOrderAt(ORDER_MOVE, static_cast<uint16_t>(vehicleGoal.x * CELL_PIXELS),
                         static_cast<uint16_t>(vehicleGoal.y * CELL_PIXELS), nullptr);
    soldier.queueOrderAt(ORDER_MOVE, static_cast<uint16_t>(soldierGoal.x * CELL_PIXELS),
                         static_cast<uint16_t>(soldierGoal.y * CELL_PIXELS), nullptr);
    uint32_t tick = 0;
    for (; tick < 3000 && (vehicle.order != ORDER_STOP || soldier.order != ORDER_STOP || tick < 2); ++tick)
        updateUnits(tick);
    ASSERT_LT(tick, 3000u) << "vehicle at " << vehicle.cellX << "," << vehicle.cellY << " soldier at "
                           << soldier.cellX << "," << soldier.cellY;
    EXPECT_EQ(vehicle.cellX, vehicleGoal.x);
    EXPECT_EQ(vehicle.cellY, vehicleGoal.y);
    EXPECT_EQ(vehicle.subX, CELL_CENTRE_SUB);
    EXPECT_EQ(vehicle.subY, CELL_CENTRE_SUB);
    EXPECT_EQ(soldier.cellX, soldierGoal.x);
    EXPECT_EQ(soldier.cellY, soldierGoal.y);
    EXPECT_EQ(vehicle.goal.kind, GOAL_KIND_NONE);
    EXPECT_EQ(soldier.goal.kind, GOAL_KIND_NONE);
    // Only the two footprints are left on the grid, and no reservation.
    for (int32_t y = 0; y < mapInfo.height; ++y) {
        for (int32_t x = 0; x < mapInfo.width; ++x) {
            uint32_t expected = 0;
            if (x == vehicleGoal.x && y == vehicleGoal.y)
                expected = OCCUPANCY_WHOLE;
            if (x == soldierGoal.x && y == soldierGoal.y)
                expected = soldier.footprint.occupancyMask();
            EXPECT_EQ(mapGrid.cellOccupancy[cellIndex(x, y)], expected) << x << "," << y;
            EXPECT_EQ(mapGrid.cellReservations[cellIndex(x, y)], 0) << x << "," << y;
        }
    }
    // Each stands registered on its cell.
    EXPECT_EQ(unitById(mapGrid.cellUnits[cellIndex(vehicleGoal.x, vehicleGoal.y)]), &vehicle);
    EXPECT_EQ(unitById(mapGrid.cellUnits[cellIndex(soldierGoal.x, soldierGoal.y)]), &soldier);
    EXPECT_TRUE(soldier.health > 0);
}

} // namespace
