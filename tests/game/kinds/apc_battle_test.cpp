// The armoured carrier on a fixture field: one carrier brings a rifle squad forward, is immobilised by
// a hit and unloads the squad behind itself; another hitches an anti-tank gun, tows it forward and puts
// it down, and the gun's crew open fire on an enemy tank. Every step is a plain order. The run is made
// twice from the same start, the second time with the effects generator started elsewhere and stepped
// before every tick; both agree on the world digest after every tick.
#include "tests/game/kinds/fixture_battle.h"
#include "tests/game/kinds/apc_world.h"

#include "engine/random/random.h"
#include "game/units/shot_pool.h"
#include "game/units/soldier_record.h"
#include "game/units/unit_order.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/land/land_unit.h"
#include "game/world/map/map_grid.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace aw = apc_world;
namespace gw = gun_world;

constexpr uint32_t FIRST_LOCAL_SEED = 1;
constexpr uint32_t SECOND_LOCAL_SEED = 0x9E3779B9u;
constexpr uint32_t LAND_OBJECTS = 64;
constexpr int32_t EAST = 0;
constexpr int32_t WEST = 16;
constexpr int32_t SQUAD = 4;
constexpr int32_t SQUAD_SPREAD = 2; // cells around the unload point the squad stands in
// The squad's carrier drives east along row 4 and is hit short of its goal.
constexpr int32_t SQUAD_ROW = 4;
constexpr int32_t SQUAD_START = 2;
constexpr int32_t SQUAD_GOAL = 12;
constexpr int32_t DRIVE_TICKS = 600;
// The tower starts west of the gun on row 14; the gun is put down on column 16, in sight of the tank.
constexpr int32_t TOW_ROW = 14;
constexpr int32_t TOWER_START = 2;
constexpr int32_t GUN_START = 6;
constexpr int32_t PUT_DOWN_COLUMN = 16;
constexpr int32_t ENEMY_COLUMN = 22;
constexpr int32_t TOW_TICKS = 3000;
constexpr int32_t FIRE_TICKS = 600;
constexpr int32_t WALK_TICKS = 600;

const std::vector<std::string> FIELD(20, std::string(28, '.'));

uint16_t pixelAt(int32_t cell) {
    return static_cast<uint16_t>(cell * 32 + 15);
}

struct RunLog {
    std::vector<uint64_t> digests;
    bool disabled = false;        // the squad's carrier was immobilised
    int32_t unloadDistance = 0;   // cells from the immobilised carrier to where it unloaded
    int32_t unloaded = 0;         // riflemen standing on the map at the end
    int32_t atUnloadPoint = 0;    // of them, those standing around that point
    bool hitched = false;         // the tower had the gun on its hitch
    bool putDown = false;         // the gun stood free again on the put-down column, manned
    int32_t gunColumnOffset = 99; // how far from the put-down column the gun stands
    int32_t roundsFired = 0;      // the gun's ammunition spent on the tank
};

class ApcBattle : public FixtureBattle<ApcWorld> {
  protected:
    ApcBattle() : FixtureBattle<ApcWorld>() {}
    void restart() {
        restartBattle(FIELD, LAND_OBJECTS);
    }

    void step(RunLog& log, bool disturb) {
        stepBattle(log.digests, disturb);
    }

    RunLog run(uint32_t localSeed, bool disturb) {
        RunLog log;
        restart();
        localRandom = localSeed;

        ApcUnit& squadCarrier = makeCarrier(gw::US, TextMap::at(SQUAD_START, SQUAD_ROW), EAST);
        addPassengers(squadCarrier, unitDesc("fx_rifleman"), SQUAD);
        ApcUnit& tower = makeCarrier(gw::US, TextMap::at(TOWER_START, TOW_ROW), EAST);
        GunUnit& gun = makeGun(GunType::ATG, gw::US, TextMap::at(GUN_START, TOW_ROW), WEST);
        Unit& tank = makeTank(gw::THEM, TextMap::at(ENEMY_COLUMN, TOW_ROW), WEST);
        // The tank has fired its last round: it stands as a target.
        tank.ammo1 = 0;
        tank.ammo2 = 0;

        const MapCell squadGoal = TextMap::at(SQUAD_GOAL, SQUAD_ROW);
        squadCarrier.queueOrderAt(ORDER_MOVE, pixelAt(squadGoal.x), pixelAt(squadGoal.y), nullptr);
        tower.queueOrderAt(ORDER_PRICEP, 0, 0, &gun);
        const MapCell putDown = TextMap::at(PUT_DOWN_COLUMN, TOW_ROW);
        tower.queueOrderAt(ORDER_UNLOAD, pixelAt(putDown.x), pixelAt(putDown.y), nullptr);

        // Both carriers set out; the squad's is hit on its way, the tower fetches the gun and tows it.
        int32_t unloadX = -1;
        int32_t unloadY = -1;
        auto watch = [&] {
            log.hitched = log.hitched || gun.tower == &tower;
            if (squadCarrier.order == ORDER_UNLOAD) {
                unloadX = orderPointX(squadCarrier.orderPoint);
                unloadY = orderPointY(squadCarrier.orderPoint);
            }
        };
        for (int32_t t = 0; t < DRIVE_TICKS; ++t) {
            step(log, disturb);
            watch();
        }
        // A hit immobilises the squad's carrier where it is.
        (void)damageUnit(squadCarrier, -(aw::HEALTH - aw::MOVE_DAMAGE_HP / 2), 0, gw::THEM);
        log.disabled = squadCarrier.disabled != 0;
        for (int32_t t = 0; t < TOW_TICKS; ++t) {
            if (squadCarrier.container.passengerCount == 0 && log.hitched && gun.tower == nullptr)
                break;
            step(log, disturb);
            watch();
        }
        log.putDown = gun.tower == nullptr && gun.crewCount() == 2 && gun.owner == gw::US;
        log.gunColumnOffset = std::abs(gun.cellX - putDown.x);
        for (int32_t t = 0; t < FIRE_TICKS && gun.ammo1 == gw::AMMO1; ++t)
            step(log, disturb);
        log.roundsFired = gw::AMMO1 - gun.ammo1;
        // The squad walks on to where its carrier sent it.
        auto walking = [&] {
            for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
                if (unit->desc == &unitDesc("fx_rifleman") && unit->order == ORDER_MOVE_FORMATION)
                    return true;
            return false;
        };
        for (int32_t t = 0; t < WALK_TICKS && walking(); ++t)
            step(log, disturb);
        log.unloadDistance =
            std::max(std::abs(unloadX - squadCarrier.cellX), std::abs(unloadY - squadCarrier.cellY));
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
            if (unit->desc != &unitDesc("fx_rifleman") || !unit->isAlive())
                continue;
            ++log.unloaded;
            if (std::max(std::abs(unit->cellX - unloadX), std::abs(unit->cellY - unloadY)) <= SQUAD_SPREAD)
                ++log.atUnloadPoint;
        }
        return log;
    }

};

TEST_F(ApcBattle, CarriersBringASquadAndAGunForwardTheSameWayTwice) {
    ASSERT_FALSE(HasFatalFailure());
    const RunLog first = run(FIRST_LOCAL_SEED, false);
    ASSERT_FALSE(HasFatalFailure());
    const RunLog second = run(SECOND_LOCAL_SEED, true);
    ASSERT_EQ(first.digests.size(), second.digests.size());
    for (size_t t = 0; t < first.digests.size(); ++t)
        ASSERT_EQ(first.digests[t], second.digests[t]) << "the runs part after tick " << t + 1;
    EXPECT_TRUE(first.disabled);
    EXPECT_EQ(first.unloaded, SQUAD) << "the whole squad got out";
    EXPECT_EQ(first.unloadDistance, 2) << "two cells behind itself";
    EXPECT_EQ(first.atUnloadPoint, SQUAD);
    EXPECT_TRUE(first.hitched);
    EXPECT_TRUE(first.putDown) << "set up with its crew";
    EXPECT_LE(first.gunColumnOffset, 1) << "where it was sent";
    EXPECT_GT(first.roundsFired, 0) << "its crew open fire";
}

} // namespace
