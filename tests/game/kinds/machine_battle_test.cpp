// A battle on a fixture field: an emplacement with a supply crate beside it fires on an enemy squad that
// crosses its field of fire, until its own rounds are spent, while its gunner fetches more from the
// crate until the crate is gone. The squad, back out of sight, then storms the emplacement, which holds
// its last rounds, and kills the gunner at his post; one of them mans the ownerless emplacement and
// turns it on a rifleman of its old side. Every step is a plain order to the units. The battle is
// fought twice from the same start, the second time with the effects generator started elsewhere and
// stepped before every tick; both agree on the world digest after every tick.
#include "tests/game/kinds/fixture_battle.h"
#include "tests/game/kinds/machine_world.h"

#include "engine/random/random.h"
#include "game/units/unit_registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {
namespace mw = machine_world;

constexpr uint32_t FIRST_LOCAL_SEED = 1;
constexpr uint32_t SECOND_LOCAL_SEED = 0x9E3779B9u;
constexpr uint32_t LAND_OBJECTS = 64;

// The emplacement in the north facing south, its crate beside it.
constexpr int32_t NEST_COLUMN = 14;
constexpr int32_t NEST_ROW = 2;
constexpr int32_t NEST_DIRECTION = 8;
constexpr int32_t CRATE_COLUMN = 16;
constexpr int32_t CRATE_ROW = 1;
constexpr uint16_t CRATE_STOCK = 4;
// The old side's rifleman, west of the emplacement and within its reach, keeping his fire.
constexpr int32_t RIFLEMAN_COLUMN = 8;
constexpr int32_t RIFLEMAN_ROW = 4;
// The squad comes up from the south-west, crosses the field of fire along one row and waits in the
// east, out of sight.
constexpr int32_t SQUAD_CELLS[][2] = {{3, 17}, {4, 18}, {5, 17}, {3, 19}};
constexpr int32_t CROSSING_ROW = 8;
constexpr int32_t CROSSING_FROM = 3;
constexpr int32_t CROSSING_TO = 27;
// Long enough to cross the field and for the gunner to empty the crate.
constexpr int32_t CROSSING_TICKS = 2400;
// Long enough for the squad to reach the emplacement and kill its gunner.
constexpr int32_t STORM_TICKS = 1500;
// Long enough to man the emplacement and fire on the rifleman.
constexpr int32_t CAPTURE_TICKS = 600;

const std::vector<std::string> FIELD(21, std::string(30, '.'));

struct BattleLog {
    std::vector<uint64_t> digests;
    int32_t roundsFired = 0;       // the emplacement's shots while the squad crossed
    bool ranDry = false;           // its own rounds were spent once
    int32_t roundsFetched = 0;     // rounds the gunner carried from the crate
    bool crateGone = false;        // the crate was removed
    int32_t roundsKept = 0;        // the rounds the emplacement held when the squad stormed it
    int32_t gunnerKilledTick = -1; // the gunner died at his post, the emplacement ownerless from then
    bool gunnerLeftDead = false;   // a dead soldier of his kind lies where he served
    int32_t mannedTick = -1;       // the squad had the emplacement
    bool firedOnOldSide = false;   // it fired with the rifleman as its target
    bool turned = false;           // its gun pointed elsewhere than when it was taken
};

uint16_t pixelOf(int32_t cell) {
    return static_cast<uint16_t>(cell * 32 + 15);
}

class MachineBattle : public FixtureBattle<MachineWorld> {
  protected:
    BattleLog fight(uint32_t localSeed, bool disturb) {
        BattleLog log;
        restartBattle(FIELD, LAND_OBJECTS);
        localRandom = localSeed;

        MachineUnit& nest =
            makeNest(mw::US, TextMap::at(NEST_COLUMN, NEST_ROW), true, NEST_DIRECTION, "fx_slownest");
        CrateUnit& crate = makeCrate(mw::US, TextMap::at(CRATE_COLUMN, CRATE_ROW));
        crate.ammo1 = CRATE_STOCK;
        const UnitHandle crateHandle = unitHandle(&crate);
        Unit& rifleman = makeSoldier(mw::US, TextMap::at(RIFLEMAN_COLUMN, RIFLEMAN_ROW));
        (void)rifleman.setHoldFire(true);
        std::vector<UnitHandle> squad;
        for (const auto& cell : SQUAD_CELLS) {
            Unit& soldier = makeSoldier(mw::THEM, TextMap::at(cell[0], cell[1]));
            (void)soldier.setHoldFire(true);
            (void)soldier.queueOrderAt(ORDER_MOVE, pixelOf(CROSSING_FROM), pixelOf(CROSSING_ROW), nullptr);
            (void)soldier.queueOrderAt(ORDER_MOVE, pixelOf(CROSSING_TO), pixelOf(CROSSING_ROW), nullptr);
            squad.push_back(unitHandle(&soldier));
        }

        // The crossing: every round the emplacement has, and every one its gunner fetches.
        for (int32_t t = 0; t < CROSSING_TICKS; ++t) {
            const int32_t before = nest.ammo1;
            const int32_t stock = unitByHandle(crateHandle) != nullptr ? crate.ammo1 : 0;
            stepBattle(log.digests, disturb);
            log.roundsFired += before > nest.ammo1 ? before - nest.ammo1 : 0;
            log.ranDry = log.ranDry || nest.ammo1 == 0;
            const int32_t after = unitByHandle(crateHandle) != nullptr ? crate.ammo1 : 0;
            log.roundsFetched += stock - after;
        }
        log.crateGone = unitByHandle(crateHandle) == nullptr;
        log.roundsKept = nest.ammo1;

        // The storm: the emplacement keeps its last rounds, the squad kills its gunner.
        (void)nest.setHoldFire(true);
        for (const UnitHandle handle : squad)
            if (Unit* soldier = unitByHandle(handle)) {
                (void)soldier->setHoldFire(false);
                (void)soldier->queueOrderAt(ORDER_ATTACK_UNIT, 0, 0, &nest);
            }
        for (int32_t t = 0; t < STORM_TICKS && log.gunnerKilledTick < 0; ++t) {
            stepBattle(log.digests, disturb);
            if (!nest.hasGunner() && nest.owner == mw::NOBODY)
                log.gunnerKilledTick = static_cast<int32_t>(log.digests.size());
        }
        if (log.gunnerKilledTick < 0)
            return log;
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            log.gunnerLeftDead = log.gunnerLeftDead ||
                                 (unit->desc == &unitDesc("fx_mgunner") && unit->owner == mw::US &&
                                  !unit->isAlive() && unit->cellX == nest.cellX && unit->cellY == nest.cellY);

        // The capture: the squad goes in; the first one mans it and turns it on the rifleman.
        for (const UnitHandle handle : squad)
            if (Unit* soldier = unitByHandle(handle))
                (void)soldier->queueOrderAt(ORDER_GOIN, 0, 0, &nest);
        uint8_t takenDirection = nest.direction;
        for (int32_t t = 0; t < CAPTURE_TICKS; ++t) {
            const int32_t before = nest.ammo1;
            stepBattle(log.digests, disturb);
            if (log.mannedTick < 0 && nest.owner == mw::THEM && nest.hasGunner()) {
                log.mannedTick = static_cast<int32_t>(log.digests.size());
                takenDirection = nest.direction;
            }
            if (nest.ammo1 < before && nest.target == &rifleman)
                log.firedOnOldSide = true;
            log.turned = log.turned || (log.mannedTick >= 0 && nest.direction != takenDirection);
        }
        return log;
    }
};

TEST_F(MachineBattle,
       AnEmplacementFiresFetchesFromItsCrateLosesItsGunnerAndIsTurnedOnItsOldSideTheSameWayTwice) {
    const BattleLog first = fight(FIRST_LOCAL_SEED, false);
    const BattleLog second = fight(SECOND_LOCAL_SEED, true);
    ASSERT_EQ(first.digests.size(), second.digests.size());
    for (size_t t = 0; t < first.digests.size(); ++t)
        ASSERT_EQ(first.digests[t], second.digests[t]) << "the battles part after tick " << t + 1;

    EXPECT_TRUE(first.ranDry) << "the emplacement fires until its own rounds are spent";
    EXPECT_GT(first.roundsFired, mw::NEST.ammo1);
    EXPECT_EQ(first.roundsFetched, CRATE_STOCK);
    EXPECT_TRUE(first.crateGone);
    EXPECT_GT(first.roundsKept, 0);

    EXPECT_GE(first.gunnerKilledTick, 0) << "the squad kills the gunner";
    EXPECT_TRUE(first.gunnerLeftDead);
    EXPECT_GT(first.mannedTick, first.gunnerKilledTick) << "the squad mans the ownerless emplacement";
    EXPECT_TRUE(first.turned);
    EXPECT_TRUE(first.firedOnOldSide) << "the emplacement fires on its old side";
}

} // namespace
