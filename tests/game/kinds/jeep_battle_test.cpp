// A jeep on a fixture field: three riflemen ride it on an attack move along a road past enemy
// soldiers posted beside it and fire from their seats while the jeep drives on, striking them; the
// enemies withdraw (leave the field) and the jeep arrives at the road's end. Then the jeep breaks down on
// the way back and puts its riders out. The run is made twice from the same start, the second time
// with the effects generator started elsewhere and stepped before every tick; both agree on the world
// digest after every tick.
#include "tests/game/kinds/fixture_battle.h"
#include "tests/game/kinds/jeep_world.h"

#include "engine/random/random.h"
#include "game/units/order_pool.h"
#include "game/units/shot_pool.h"
#include "game/units/soldier_record.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/land/land_unit.h"
#include "game/world/map/map_grid.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gw = gun_world;
namespace jw = jeep_world;

constexpr uint32_t FIRST_LOCAL_SEED = 1;
constexpr uint32_t SECOND_LOCAL_SEED = 0x9E3779B9u;
constexpr uint32_t LAND_OBJECTS = 64;
constexpr int32_t RIDERS = 3;

// The road runs along row 6 from column 1 to column 26; the enemies stand two rows off it.
constexpr int32_t ROAD_ROW = 6;
constexpr int32_t ROAD_START = 1;
constexpr int32_t ROAD_END = 26;
constexpr int32_t ENEMY_CELLS[][2] = {{9, 4}, {15, 8}, {21, 4}};
// The enemies stand this long; then the drive goes on long enough to reach the road's end.
constexpr int32_t FIGHT_TICKS = 500;
constexpr int32_t DRIVE_TICKS = 1000;
// Long enough for the riders of the broken-down jeep to get out.
constexpr int32_t BREAKDOWN_TICKS = 400;

// Open ground, covered in fog.
const std::vector<std::string> FIELD(13, std::string(28, '.'));

// What was seen of the run.
struct RunLog {
    std::vector<uint64_t> digests;
    int32_t roundsFired = 0;       // the riders' rounds spent on the drive
    int32_t firedWhileDriving = 0; // ticks in which a rider fired and the jeep moved on its way
    int32_t enemiesFiredAt = 0;    // enemies some rider had as its target
    int32_t enemiesStruck = 0;     // enemies wounded or killed by the riders' fire before they left
    bool arrived = false;          // the jeep stood at the road's end, idle, after the drive
    int32_t ridersOut = 0;         // riders standing on the field after the breakdown
};

uint16_t px(MapCell c) {
    return static_cast<uint16_t>(c.x * 32 + 15);
}
uint16_t py(MapCell c) {
    return static_cast<uint16_t>(c.y * 32 + 15);
}

int32_t roundsAboard(const Unit& jeep) {
    int32_t rounds = 0;
    for (int32_t i = 0; i < jeep.container.passengerCount; ++i)
        rounds += jeep.container.passengers[i].ammo1;
    return rounds;
}

} // namespace

class JeepBattle : public FixtureBattle<JeepWorld> {
  protected:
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

        JeepUnit& jeep = makeJeep(gw::US, TextMap::at(ROAD_START, ROAD_ROW));
        EXPECT_TRUE(addRiders(jeep, RIDERS));
        const UnitHandle jeepHandle = unitHandle(&jeep);
        std::vector<UnitHandle> enemies;
        for (const auto& cell : ENEMY_CELLS) {
            Unit& enemy = makeSoldier(gw::THEM, TextMap::at(cell[0], cell[1]), "fx_gunner");
            (void)enemy.setHoldPosition(true);
            enemies.push_back(unitHandle(&enemy));
        }

        const MapCell end = TextMap::at(ROAD_END, ROAD_ROW);
        (void)jeep.queueOrderAt(ORDER_ATTACK_MOVE, px(end), py(end), nullptr);
        const int32_t roundsAtStart = roundsAboard(jeep);
        std::vector<bool> firedAt(enemies.size(), false);
        for (int32_t t = 0; t < FIGHT_TICKS + DRIVE_TICKS; ++t) {
            if (t == FIGHT_TICKS)
                for (const UnitHandle handle : enemies) {
                    Unit* enemy = unitByHandle(handle);
                    if (enemy == nullptr || !enemy->isAlive()) {
                        ++log.enemiesStruck;
                        continue;
                    }
                    log.enemiesStruck += enemy->health < enemy->desc->health ? 1 : 0;
                    deleteUnit(*enemy, true);
                }
            const int32_t rounds = roundsAboard(jeep);
            const int32_t x = jeep.pixelX();
            step(log, disturb);
            if (unitByHandle(jeepHandle) != &jeep)
                return log;
            if (roundsAboard(jeep) < rounds && jeep.pixelX() > x)
                ++log.firedWhileDriving;
            for (size_t e = 0; e < enemies.size(); ++e)
                for (int32_t i = 0; i < jeep.container.passengerCount; ++i)
                    if (Unit* enemy = unitByHandle(enemies[e]);
                        enemy != nullptr && jeep.container.targets[i] == enemy)
                        firedAt[e] = true;
        }
        log.roundsFired = roundsAtStart - roundsAboard(jeep);
        for (const bool fired : firedAt)
            log.enemiesFiredAt += fired ? 1 : 0;
        log.arrived = jeep.cellX == end.x && jeep.cellY == end.y && jeep.order == ORDER_STOP;

        // On the way back a hit leaves the jeep unable to drive: the riders get out by themselves.
        const MapCell home = TextMap::at(ROAD_START, ROAD_ROW);
        (void)jeep.queueOrderAt(ORDER_MOVE, px(home), py(home), nullptr);
        for (int32_t t = 0; t < 60; ++t)
            step(log, disturb);
        damageUnit(jeep, -(static_cast<int16_t>(jeep.health) - (jw::MOVE_DAMAGE_HP - 1)), 0, gw::THEM);
        for (int32_t t = 0; t < BREAKDOWN_TICKS; ++t)
            step(log, disturb);
        for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
            if (unit->owner == gw::US && unit->desc->hasFlag(UDF_SOLDIER) && unit->isAlive())
                ++log.ridersOut;
        return log;
    }

};

TEST_F(JeepBattle, RidersFireFromTheDrivingJeepAndGetOutWhenItBreaksDownTheSameWayTwice) {
    const RunLog first = run(FIRST_LOCAL_SEED, false);
    const RunLog second = run(SECOND_LOCAL_SEED, true);
    ASSERT_EQ(first.digests.size(), second.digests.size());
    for (size_t t = 0; t < first.digests.size(); ++t)
        ASSERT_EQ(first.digests[t], second.digests[t]) << "the runs part after tick " << t + 1;

    EXPECT_GT(first.roundsFired, 0);
    EXPECT_GT(first.firedWhileDriving, 0) << "the riders fire on the move";
    EXPECT_EQ(first.enemiesFiredAt, static_cast<int32_t>(std::size(ENEMY_CELLS)));
    EXPECT_GT(first.enemiesStruck, 0) << "the riders' shots fly on and strike";
    EXPECT_TRUE(first.arrived);
    EXPECT_EQ(first.ridersOut, RIDERS);
}
