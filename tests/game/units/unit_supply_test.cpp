// What a unit asks of a supplier and what one supply step gives it.
#include "game/units/unit_registry.h"
#include "game/units/vehicle.h"
#include "tests/game/units/test_units.h"

#include <gtest/gtest.h>

namespace {

// A unit that keeps the root supply and health rules.
class SuppliedUnit : public Unit {};

class SuppliedDesc : public UnitDesc {
  public:
    SuppliedDesc() : UnitDesc("lorry") {}
    Unit* createUnit() const override { return new SuppliedUnit(); }
};

class UnitSupplyTest : public UnitCoreTest {
  protected:
    // The three costs and the three times all differ, so a wrong pick shows in the stock or the
    // duration. Supplier and receiver share this one description.
    UnitSupplyTest() {
        desc_.health = 200;
        desc_.mech = 1;
        desc_.repairCost = 2;
        desc_.repairTime = 512;
        desc_.ammo1 = 40;
        desc_.reload1Cost = 1;
        desc_.reload1Time = 256;
        desc_.ammo2 = 10;
        desc_.reload2Cost = 3;
        desc_.reload2Time = 128;
    }
    // The supplier's stock is its ammo1, which is why the tests pass the stock as the third
    // argument when they make a supplier.
    Unit& unit(uint32_t owner, uint16_t health, uint16_t ammo1, uint16_t ammo2) {
        Unit* u = createUnit(&desc_, owner);
        EXPECT_NE(u, nullptr);
        u->health = health;
        u->ammo1 = ammo1;
        u->ammo2 = ammo2;
        return *u;
    }

    SuppliedDesc desc_;
};

TEST_F(UnitSupplyTest, NeedRanksRepairThenAmmunition) {
    // Priority is the missing share scaled to 65536: health 150 of 200 lacks a quarter, so 16384.
    // Ammunition counts half: 10 of 40 lacks 49152, so 24576. With 30 of 40 and 5 of 10 the halves
    // are 8192 and 16384, and the larger is expected. Repair goes first even where ammunition
    // would score higher, as in the second row. A need the stock cannot pay for is dropped.
    const struct {
        const char* name;
        uint16_t health, ammo1, ammo2, stock;
        int32_t mech;
        bool moving;
        int32_t need, priority;
    } cases[] = {
        {"full: nothing", 200, 40, 10, 100, 1, false, 1, 0},
        {"damaged: repair first", 150, 10, 10, 100, 1, false, 3, 16384},
        {"damaged while moving", 150, 40, 10, 100, 1, true, 2, 16384},
        {"damaged but not repairable: ammunition", 150, 10, 10, 100, 0, false, 3, 24576},
        {"the larger ammunition need wins", 200, 30, 5, 100, 1, false, 3, 16384},
        {"a stock too small for the reload of weapon 2", 200, 40, 5, 2, 1, false, 1, 0},
        {"a stock too small for the repair", 150, 40, 10, 1, 1, false, 1, 0},
    };
    for (const auto& c : cases) {
        resetUnitRegistry();
        desc_.mech = c.mech;
        Unit& supplier = unit(1, 200, c.stock, 0);
        Unit& u = unit(0, c.health, c.ammo1, c.ammo2);
        if (c.moving)
            u.state |= UNIT_MOVING;
        // Starting at -1 exposes a call that leaves priority unwritten, since 0 is itself an
        // expected result.
        int32_t priority = -1;
        EXPECT_EQ(u.supplyNeed(&supplier, priority), c.need) << c.name;
        EXPECT_EQ(priority, c.priority) << c.name;
    }
}

TEST_F(UnitSupplyTest, DeadUnitsNeedNothing) {
    Unit& supplier = unit(1, 200, 100, 0);
    Unit& u = unit(0, 10, 0, 0);
    // The unit lacks health and all ammunition, so only the dead flag can bring the need to 0; a
    // living unit with nothing to ask for gets 1.
    u.state |= UNIT_DEAD;
    int32_t priority = -1;
    EXPECT_EQ(u.supplyNeed(&supplier, priority), 0);
    EXPECT_EQ(priority, 0);
}

TEST_F(UnitSupplyTest, AUnitWithoutHealthOrAmmunitionMaximaDividesByNothing) {
    desc_.health = 0;
    desc_.ammo1 = 0;
    desc_.ammo2 = 0;
    Unit& supplier = unit(1, 200, 100, 0);
    // The cast gives 65531, far above the maximum of 0. With all three maxima at 0 no share can be
    // computed, and the answer must be that of a full unit.
    Unit& u = unit(0, static_cast<uint16_t>(-5), 0, 0);
    int32_t priority = -1;
    EXPECT_EQ(u.supplyNeed(&supplier, priority), 1);
    EXPECT_EQ(priority, 0);
}

TEST_F(UnitSupplyTest, OneStepTakesAPointOfEachAndPaysFromTheStock) {
    // In the first row repair takes 512 whole, the weapons add 256 / 2 and 128 / 2, and the cost
    // is 2 + 1 + 3, so 100 becomes 94. With a stock of 3, repair takes 2 and weapon 1 the last
    // point, so weapon 2 adds neither a round nor time. A duration of -1 means no step was made.
    const struct {
        const char* name;
        uint16_t health, ammo1, ammo2, stock;
        int32_t duration;
        uint16_t healthAfter, ammo1After, ammo2After, stockAfter;
    } cases[] = {
        {"repair and both weapons: the longest whole, the others half", 150, 10, 5, 100, 512 + 128 + 64, 151,
         11, 6, 94},
        {"one weapon only", 200, 10, 10, 100, 256, 200, 11, 10, 99},
        {"everything full: nothing", 200, 40, 10, 100, -1, 200, 40, 10, 100},
        {"the stock runs out on the way", 150, 10, 5, 3, 512 + 128, 151, 11, 5, 0},
        {"an empty stock: nothing", 150, 10, 5, 0, -1, 150, 10, 5, 0},
    };
    for (const auto& c : cases) {
        resetUnitRegistry();
        Unit& supplier = unit(1, 200, c.stock, 0);
        Unit& u = unit(0, c.health, c.ammo1, c.ammo2);
        EXPECT_EQ(u.takeSupply(&supplier), c.duration) << c.name;
        EXPECT_EQ(u.health, c.healthAfter) << c.name;
        EXPECT_EQ(u.ammo1, c.ammo1After) << c.name;
        EXPECT_EQ(u.ammo2, c.ammo2After) << c.name;
        EXPECT_EQ(supplier.ammo1, c.stockAfter) << c.name;
        // The flag follows the step made, not the need: a damaged unit at an empty stock stays
        // unmarked.
        EXPECT_EQ((u.state & UNIT_BEING_SUPPLIED) != 0, c.duration >= 0) << c.name;
    }
}

} // namespace

namespace {

class ServicedVehicle : public Vehicle {};

class ServicedVehicleDesc : public UnitDesc {
  public:
    ServicedVehicleDesc() : UnitDesc("vehicle") {}
    Unit* createUnit() const override { return new ServicedVehicle(); }
};

// A supplier serves a unit on a cell where it stands, and a vehicle beside it: both answer their own
// pixel position, telling the two apart by the kind.
TEST_F(UnitSupplyTest, ServicePointIsTheUnitsOwnPixelWithItsKind) {
    ServicedVehicleDesc vehicleDesc;
    Unit& onCell = unit(0, 200, 40, 10);
    Unit* vehicle = createUnit(&vehicleDesc, 0);
    ASSERT_NE(vehicle, nullptr);
    // Sub-positions count 256 steps per pixel and a cell is 32 pixels wide, so the first row
    // expects pixel 239, 291 and the vehicle 414, 160.
    const struct {
        Unit* unit;
        int16_t cellX, cellY, subX, subY;
        int32_t kind;
    } cases[] = {
        {&onCell, 7, 9, 15 << 8, 3 << 8, SERVICE_POINT_CELL_UNIT},
        {vehicle, 12, 5, 30 << 8, 0, SERVICE_POINT_VEHICLE},
    };
    for (const auto& c : cases) {
        c.unit->cellX = c.cellX;
        c.unit->cellY = c.cellY;
        c.unit->subX = c.subX;
        c.unit->subY = c.subY;
        int32_t px = -1;
        int32_t py = -1;
        int32_t kind = -1;
        c.unit->servicePoint(0, 0, px, py, kind);
        EXPECT_EQ(px, c.cellX * 32 + (c.subX >> 8));
        EXPECT_EQ(py, c.cellY * 32 + (c.subY >> 8));
        EXPECT_EQ(kind, c.kind);
    }
}

} // namespace
