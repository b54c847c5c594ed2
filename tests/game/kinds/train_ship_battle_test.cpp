// A train and a ship fight on a field with a railway line and a river. A three-wagon train (an engine
// carrying a turret, a wagon and a gun engine with a squad aboard) drives along the line into a standing
// gun engine and couples to it, stops in front of a crater, repairs it, goes on, stops and lets its squad
// out, then drives on past a ship lying in the river. The ship's guns and the train's guns and turret
// exchange fire; once both sides fire, the train's crews lose heart, and the ship's next hits capture its
// wagons. The battle is fought twice, the second time with the effects generator started elsewhere and
// stepped before every tick; both runs agree on the world digest after every tick.
#include "tests/game/kinds/fixture_battle.h"
#include "tests/game/kinds/train_world.h"

#include "engine/random/random.h"
#include "game/kinds/kinds.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_queries.h"
#include "game/world/map/visibility.h"
#include "tests/support/recorded_trail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {
namespace tw = train_world;

constexpr uint32_t FIRST_LOCAL_SEED = 1;
constexpr uint32_t SECOND_LOCAL_SEED = 0x9E3779B9u;
constexpr uint32_t LAND_OBJECTS = 16;
constexpr int16_t MORALE_BROKEN = -32767;
constexpr uint16_t WATER_QUARTERS = 0x00F0; // of a cell's obstacle word: water in all four quarters

constexpr int32_t COLUMNS = 48;
constexpr int32_t ROWS = 10;
constexpr int32_t LINE_ROW = 2;
constexpr int32_t RIVER_FIRST_ROW = 4, RIVER_LAST_ROW = 6;
constexpr int32_t SHIP_ROW = 5, SHIP_COLUMN = 40;
constexpr int32_t START_COLUMN = 10;    // the moving train's head
constexpr int32_t STANDING_COLUMN = 17; // the standing gun engine
constexpr int32_t CRATER_COLUMN = 24;
constexpr int32_t UNLOAD_COLUMN = 30; // where the head stands while the squad gets out
constexpr int32_t FINAL_COLUMN = 44;  // past the ship
constexpr int32_t SQUAD_GOAL_ROW = 0;
constexpr int32_t SQUAD_GOAL_BEHIND = 96; // pixels behind the squad's wagon
constexpr int32_t SQUAD = 2;
constexpr int32_t SQUAD_WALK_TICKS = 60; // the squad walks off the line before the train goes on
constexpr int32_t BATTLE_TICKS = 1600;

std::vector<std::string> field() {
    std::vector<std::string> rows(ROWS, std::string(COLUMNS, '.'));
    for (int32_t row = RIVER_FIRST_ROW; row <= RIVER_LAST_ROW; ++row)
        rows[row] = std::string(COLUMNS, '~');
    rows[LINE_ROW][CRATER_COLUMN] = 'o';
    return rows;
}

enum class Stage { DRIVING, COUPLED, AT_CRATER, REPAIRED, UNLOADING, SQUAD_OUT, FIGHTING, SHAKEN };

struct RunLog {
    std::vector<uint64_t> digests;
    bool drove = false;
    bool coupled = false;         // one consist of the four wagons, the standing engine at its head
    bool stoppedAtCrater = false; // standing in front of the crater with the repair under way
    bool repaired = false;
    bool wentOn = false;      // driving again past the repaired crater with the move it had
    bool squadOut = false;    // the squad on the ground, the wagon empty of passengers
    bool shipOnWater = false; // every cell under the ship is water
    bool mountsFired = false; // the train's guns fired at the ship while the train was ours
    bool turretFired = false; // and so did its turret
    bool shipFired = false;   // the ship's guns fired at the train
    bool shaken = false;      // both sides had opened fire before the crews lost heart
    bool captured = false;    // every wagon of the train went to the ship's owner
    int32_t soldiersOut = 0;
};

class TrainShipBattle : public FixtureBattle<TrainWorld> {
  protected:
    static void order(Unit& unit, UnitOrder code, int32_t x, int32_t y) {
        (void)unit.queueOrderAt(code, static_cast<uint16_t>(x), static_cast<uint16_t>(y), nullptr);
    }
    static void shake(HugeUnit& wagon) {
        for (int32_t i = 0; i < wagon.container.crewCount; ++i)
            wagon.container.crew[i].morale = MORALE_BROKEN;
        wagon.morale = MORALE_BROKEN;
    }
    static bool onWater(const HugeUnit& ship) {
        const HugeCellRect& r = ship.cellRect;
        for (int32_t y = r.y0; y <= r.y1; ++y)
            for (int32_t x = r.x0; x <= r.x1; ++x)
                if ((mapGrid.cellObstacles[cellIndex(x, y)] & WATER_QUARTERS) != WATER_QUARTERS)
                    return false;
        return !r.isEmpty();
    }
    static int32_t soldiersOf(uint32_t owner) {
        int32_t count = 0;
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            count += unit->desc->hasFlag(UDF_SOLDIER) && unit->owner == owner && unit->isAlive() ? 1 : 0;
        return count;
    }

    RunLog run(uint32_t localSeed, bool disturb) {
        RunLog log;
        restartBattle(field(), LAND_OBJECTS);
        freeTrainConsists();
        std::fill(std::begin(mapGrid.cellVisibility), std::end(mapGrid.cellVisibility), uint8_t{0xFF});
        localRandom = localSeed;

        TrainConsist& moving =
            makeTrain({"fx_engine", "fx_wagon", "fx_gunengine"}, tw::US, cellMiddle(START_COLUMN),
                      cellMiddle(LINE_ROW), TRAIN_TOWARD_INCREASING_X);
        const std::vector<HugeUnit*> train = wagonsOf(moving);
        HugeUnit& squadWagon = *train[2];
        for (int32_t i = 0; i < SQUAD; ++i)
            squadWagon.container.addRecord(nullptr, &unitDesc("rifleman"), kinds_world::fullCrewEntry(),
                                           false);
        HugeUnit& standing = *makeTrain({"fx_gunengine"}, tw::US, cellMiddle(STANDING_COLUMN),
                                        cellMiddle(LINE_ROW), TRAIN_TOWARD_INCREASING_X)
                                  .head;
        HugeUnit& ship = *makeTrain({"fx_ship"}, tw::THEM, cellMiddle(SHIP_COLUMN), cellMiddle(SHIP_ROW),
                                    TRAIN_TOWARD_INCREASING_X)
                              .head;
        log.shipOnWater = onWater(ship);
        std::vector<HugeUnit*> all = train;
        all.push_back(&standing);
        Unit* const turret = train[0]->turrets.empty() ? nullptr : train[0]->turrets[0];
        const uint16_t turretAmmo1 = turret != nullptr ? turret->ammo1 : 0;
        const uint16_t turretAmmo2 = turret != nullptr ? turret->ammo2 : 0;
        const MapCell crater = TextMap::at(CRATER_COLUMN, LINE_ROW);
        const int32_t startX = train[0]->centreX();

        order(*train[0], ORDER_MOVE, cellMiddle(UNLOAD_COLUMN), cellMiddle(LINE_ROW));
        Stage stage = Stage::DRIVING;
        int32_t walkTicks = 0;
        for (int32_t t = 0; t < BATTLE_TICKS && !log.captured; ++t) {
            stepBattle(log.digests, disturb);
            log.drove = log.drove || train[0]->centreX() > startX;
            for (const HugeUnit* wagon : all)
                for (const HugeGunState& mount : wagon->gunStates)
                    log.mountsFired = log.mountsFired || (wagon->owner == tw::US && mount.target == &ship &&
                                                          mount.flash == HUGE_FLASH_TICKS);
            log.turretFired =
                log.turretFired || (turret != nullptr && turret->owner == tw::US &&
                                    (turret->ammo1 < turretAmmo1 || turret->ammo2 < turretAmmo2));
            for (const HugeGunState& mount : ship.gunStates)
                log.shipFired = log.shipFired ||
                                (mount.flash == HUGE_FLASH_TICKS && mount.target != nullptr &&
                                 mount.target->owner == tw::US && !mount.target->desc->hasFlag(UDF_SOLDIER));
            HugeUnit* const head = standing.consist != nullptr ? standing.consist->head : nullptr;
            switch (stage) {
            case Stage::DRIVING:
                if (head == &standing && standing.consist == squadWagon.consist &&
                    wagonsOf(*standing.consist).size() == 4) {
                    log.coupled = true;
                    stage = Stage::COUPLED;
                }
                break;
            case Stage::COUPLED:
                if (standing.order == HUGE_ORDER_FIXCRATER) {
                    log.stoppedAtCrater = standing.cellRect.x1 == crater.x - 1 &&
                                          standing.consist->speed == 0 && standing.savedOrder == ORDER_MOVE;
                    stage = Stage::AT_CRATER;
                }
                break;
            case Stage::AT_CRATER:
                if (!hasCrater(crater.x, crater.y)) {
                    log.repaired = true;
                    stage = Stage::REPAIRED;
                }
                break;
            case Stage::REPAIRED:
                if (standing.cellRect.x1 >= crater.x && (standing.state & UNIT_MOVING) != 0)
                    log.wentOn = standing.order == ORDER_MOVE;
                if (log.wentOn && standing.order == ORDER_STOP && standing.consist->speed == 0) {
                    order(squadWagon, ORDER_UNLOAD, squadWagon.centreX() - SQUAD_GOAL_BEHIND,
                          cellMiddle(SQUAD_GOAL_ROW));
                    stage = Stage::UNLOADING;
                }
                break;
            case Stage::UNLOADING:
                if (squadWagon.container.passengerCount == 0 && squadWagon.order == ORDER_STOP) {
                    log.soldiersOut = soldiersOf(tw::US);
                    log.squadOut = log.soldiersOut == SQUAD;
                    stage = Stage::SQUAD_OUT;
                }
                break;
            case Stage::SQUAD_OUT:
                if (++walkTicks == SQUAD_WALK_TICKS) {
                    order(standing, ORDER_MOVE, cellMiddle(FINAL_COLUMN), cellMiddle(LINE_ROW));
                    stage = Stage::FIGHTING;
                }
                break;
            case Stage::FIGHTING:
                // Once both sides fire, the crews lose heart: the ship's next hits capture the wagons.
                if (log.mountsFired && log.turretFired && log.shipFired) {
                    for (HugeUnit* wagon : all)
                        shake(*wagon);
                    log.shaken = true;
                    stage = Stage::SHAKEN;
                }
                break;
            case Stage::SHAKEN:
                log.captured = std::all_of(all.begin(), all.end(),
                                           [](const HugeUnit* wagon) { return wagon->owner == tw::THEM; });
                break;
            }
        }
        return log;
    }
};

TEST_F(TrainShipBattle, TheTrainDrivesRepairsUnloadsAndFallsToTheShipAlikeInEveryRun) {
    const RunLog first = run(FIRST_LOCAL_SEED, false);
    EXPECT_TRUE(first.shipOnWater);
    EXPECT_TRUE(first.drove);
    EXPECT_TRUE(first.coupled);
    EXPECT_TRUE(first.stoppedAtCrater);
    EXPECT_TRUE(first.repaired);
    EXPECT_TRUE(first.wentOn);
    EXPECT_TRUE(first.squadOut) << first.soldiersOut << " soldiers out";
    EXPECT_TRUE(first.mountsFired);
    EXPECT_TRUE(first.turretFired);
    EXPECT_TRUE(first.shaken);
    EXPECT_TRUE(first.shipFired);
    EXPECT_TRUE(first.captured);

    const RunLog second = run(SECOND_LOCAL_SEED, true);
    expectSameDigests(first.digests, second.digests);
    expectRecordedTrail(first.digests, 0x8207B88063A24B6Aull);
}
} // namespace
