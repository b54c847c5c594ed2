// What suppliers get from a crate: a need only for a stock they lack, one unit of each such kind a
// hand-over with its time, and the crate's end when its last unit is handed over.
#include "tests/game/kinds/machine_world.h"

#include "game/units/unit_registry.h"

#include <gtest/gtest.h>

namespace {
namespace mw = machine_world;

// Each test puts a crate beside a supplier and calls the crate directly, so no orders or ticks are
// involved except in the lorry test and where an empty crate is removed.
class CrateSupplyTest : public MachineWorld {
  protected:
    // supplyNeed's answers and the crate's priority.
    static constexpr int32_t NEED_NOTHING = 1;
    static constexpr int32_t NEED_NOW = 3;
    static constexpr int32_t CRATE_PRIORITY = 10000;

    // A supplier: a soldier whose counts the crate fills (maxima 30 and 4).
    Unit& supplier(uint16_t ammo1, uint16_t ammo2) {
        Unit& unit = makeSoldier(mw::US, TextMap::at(8, 5));
        unit.ammo1 = ammo1;
        unit.ammo2 = ammo2;
        return unit;
    }
};

TEST_F(CrateSupplyTest, ASupplierWithFullAmmunitionGetsNoPriorityAndIsNotServed) {
    CrateUnit& crate = makeCrate(mw::US, TextMap::at(6, 5));
    // The crate has stock of both kinds, so the refusal can only come from the supplier being
    // full.
    crate.ammo2 = 3;
    Unit& full = supplier(mw::GUNNER.ammo1, mw::GUNNER.ammo2);
    // A starting value that is no valid answer, so the 0 below shows that the call wrote it.
    int32_t priority = -5;
    EXPECT_EQ(crate.supplyNeed(&full, priority), NEED_NOTHING);
    EXPECT_EQ(priority, 0);
    EXPECT_EQ(crate.takeSupply(&full), -1);
    EXPECT_EQ(crate.ammo1, mw::CRATE.ammo1);
    EXPECT_EQ(crate.ammo2, 3);
    EXPECT_EQ(full.ammo1, mw::GUNNER.ammo1);
}

TEST_F(CrateSupplyTest, ADeadCrateHasNoNeedToAnswer) {
    CrateUnit& crate = makeCrate(mw::US, TextMap::at(6, 5));
    Unit& empty = supplier(0, 0);
    killUnit(crate, 0, mw::THEM);
    int32_t priority = 7;
    // A dead crate answers 0, which is not the 1 a living crate gives to a full supplier; the
    // priority is cleared in both cases.
    EXPECT_EQ(crate.supplyNeed(&empty, priority), 0);
    EXPECT_EQ(priority, 0);
}

TEST_F(CrateSupplyTest, ACrateOfTheSecondKindOnlyServesASupplierLackingItAndGoesWithItsLastUnit) {
    CrateUnit& crate = makeCrate(mw::US, TextMap::at(6, 5));
    // The handle is taken while the crate exists. Once it is removed, the reference must not be
    // used, but the handle can still be looked up.
    const UnitHandle handle = unitHandle(&crate);
    crate.ammo1 = 0;
    crate.ammo2 = 1;
    // Full in the first kind and holding 1 of 4 in the second, the only kind this crate still has.
    Unit& lacking = supplier(mw::GUNNER.ammo1, 1);
    int32_t priority = 0;
    EXPECT_EQ(crate.supplyNeed(&lacking, priority), NEED_NOW);
    EXPECT_EQ(priority, CRATE_PRIORITY);
    EXPECT_EQ(crate.takeSupply(&lacking), mw::CRATE.reload2Time);
    EXPECT_EQ(lacking.ammo2, 2);
    EXPECT_EQ(lacking.ammo1, mw::GUNNER.ammo1);
    // The crate is dead as soon as its last unit is handed over, but leaves the registry only in
    // the next tick.
    EXPECT_FALSE(crate.isAlive()) << "the last unit is handed over";
    runTicks(1);
    EXPECT_EQ(unitByHandle(handle), nullptr) << "an empty crate is removed";
}

TEST_F(CrateSupplyTest, ALorryServingACrateRefillsItselfUntilTheCrateIsGone) {
    const UnitDesc& lorryDesc = unitDesc("lorry");
    Unit& lorry = makeUnit(lorryDesc, mw::US, TextMap::at(6, 5), 0, lorryDesc.health);
    lorry.container.addRecord(nullptr, &unitDesc("rifleman"), kinds_world::fullCrewEntry(), true);
    // Ten short of full, more than the crate's three, so the crate runs out before the lorry is
    // full: the lorry ends 10 - 3 = 7 short.
    lorry.ammo1 = static_cast<uint16_t>(lorryDesc.ammo1 - 10);
    CrateUnit& crate = makeCrate(mw::US, TextMap::at(6, 6));
    const UnitHandle handle = unitHandle(&crate);
    crate.ammo1 = 3;
    crate.seenBy = 0xFF;
    (void)lorry.queueOrderAt(ORDER_RELOAD, 0, 0, &crate);
    // Ends as soon as the crate is gone; 2000 is only the limit at which the wait fails.
    EXPECT_TRUE(runUntil(2000, [&] { return unitByHandle(handle) == nullptr; }));
    EXPECT_EQ(lorry.ammo1, lorryDesc.ammo1 - 7);
}

// Stocks on both sides before a single takeSupply call, the time it answers, and what is left in
// the crate.
struct HandOverCase {
    const char* name;
    uint16_t crateAmmo1, crateAmmo2;
    uint16_t supplierAmmo1, supplierAmmo2;
    int32_t answer;
    uint16_t crateAfter1, crateAfter2;
};

class CrateHandOverTest : public CrateSupplyTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(CrateHandOverTest, AnswersTheLongerTimePlusHalfTheShorterOneAloneOrNothing) {
    const HandOverCase& c = GetParam();
    CrateUnit& crate = makeCrate(mw::US, TextMap::at(6, 5));
    crate.ammo1 = c.crateAmmo1;
    crate.ammo2 = c.crateAmmo2;
    Unit& unit = supplier(c.supplierAmmo1, c.supplierAmmo2);
    EXPECT_EQ(crate.takeSupply(&unit), c.answer);
    EXPECT_EQ(crate.ammo1, c.crateAfter1);
    EXPECT_EQ(crate.ammo2, c.crateAfter2);
    // What left the crate must have reached the supplier. With a crate going from 5 to 4, the
    // supplier gains 5 - 4 = 1; where nothing moved, it gains 0.
    EXPECT_EQ(unit.ammo1, c.supplierAmmo1 + (c.crateAmmo1 - c.crateAfter1));
    EXPECT_EQ(unit.ammo2, c.supplierAmmo2 + (c.crateAmmo2 - c.crateAfter2));
}

// When both kinds are handed over, the longer time counts in full and the shorter by half: times
// of 40 and 20 would give 50. In "first_stock_empty" the supplier lacks both, but a kind the crate
// does not have adds no time.
const HandOverCase HAND_OVERS[] = {
    {"both", 5, 5, 0, 0, mw::CRATE.reload2Time + mw::CRATE.reload1Time / 2, 4, 4},
    {"first_only", 5, 5, 0, mw::GUNNER.ammo2, mw::CRATE.reload1Time, 4, 5},
    {"second_only", 5, 5, mw::GUNNER.ammo1, 0, mw::CRATE.reload2Time, 5, 4},
    {"first_stock_empty", 0, 5, 0, 0, mw::CRATE.reload2Time, 0, 4},
    {"nothing_lacked", 5, 5, mw::GUNNER.ammo1, mw::GUNNER.ammo2, -1, 5, 5},
};

// The case names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CrateHandOverTest, ::testing::ValuesIn(HAND_OVERS),
                         [](const ::testing::TestParamInfo<HandOverCase>& info) { return info.param.name; });

} // namespace
