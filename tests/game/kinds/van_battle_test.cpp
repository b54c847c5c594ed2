// A van on a fixture field: it drives up to an anti-tank gun, hitches it with its crew aboard, tows it
// across the field and puts it down in front of an enemy tank (its ammunition spent), and the gun's
// crew open fire. Every step is a plain order to the van. The day is run twice from the same start, the
// second time with the effects generator started elsewhere and stepped before every tick; both agree
// on the world digest after every tick.
#include "tests/game/kinds/fixture_battle.h"
#include "tests/game/kinds/van_world.h"

#include "engine/random/random.h"
#include "game/kinds/guns/gun_unit.h"
#include "game/units/order_pool.h"
#include "game/units/shot_pool.h"
#include "game/units/soldier_record.h"
#include "game/units/unit_registry.h"
#include "game/units/units.h"
#include "game/world/land/land_unit.h"
#include "game/world/map/map_grid.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
namespace gw = gun_world;

constexpr uint32_t FIRST_LOCAL_SEED = 1;
constexpr uint32_t SECOND_LOCAL_SEED = 0x9E3779B9u;
constexpr uint32_t LAND_OBJECTS = 64;
constexpr int32_t EAST = 0;

constexpr int32_t HITCH_TICKS = 800;
constexpr int32_t TOW_TICKS = 2000;
constexpr int32_t FIRE_TICKS = 600;

constexpr int32_t ROW = 8;
constexpr int32_t GUN_COLUMN = 3;
constexpr int32_t VAN_COLUMN = 6;
constexpr int32_t PUT_DOWN_COLUMN = 16;
constexpr int32_t TANK_COLUMN = 21; // within the crew's sight of the put-down point

const std::vector<std::string> FIELD(16, std::string(26, '.'));

struct DayLog {
    std::vector<uint64_t> digests;
    int32_t hitchTick = -1;
    int32_t putDownTick = -1;
    int32_t gunColumn = -1; // where the gun stood once put down
    int32_t crewAfter = -1;
    int32_t roundsFired = 0;
};

uint16_t pixelOf(int32_t cell) {
    return static_cast<uint16_t>(cell * 32 + 15);
}
} // namespace

class VanBattle : public FixtureBattle<VanWorld> {
  protected:
    void restart() {
        restartBattle(FIELD, LAND_OBJECTS);
    }

    void step(DayLog& log, bool disturb) {
        stepBattle(log.digests, disturb);
    }

    DayLog run(uint32_t localSeed, bool disturb) {
        DayLog log;
        restart();
        localRandom = localSeed;
        FurgUnit& van = makeVan(VanType::PLAIN, gw::US, TextMap::at(VAN_COLUMN, ROW), EAST);
        GunUnit& gun = makeGun(GunType::ATG, gw::US, TextMap::at(GUN_COLUMN, ROW), EAST);
        Unit& tank = makeTank(gw::THEM, TextMap::at(TANK_COLUMN, ROW), 16);
        tank.ammo1 = 0;
        tank.ammo2 = 0;

        van.queueOrderAt(ORDER_PRICEP, 0, 0, &gun);
        for (int32_t t = 0; t < HITCH_TICKS && log.hitchTick < 0; ++t) {
            step(log, disturb);
            if (van.towed == &gun)
                log.hitchTick = static_cast<int32_t>(log.digests.size());
        }
        if (log.hitchTick < 0)
            return log;
        const MapCell point = TextMap::at(PUT_DOWN_COLUMN, ROW);
        van.queueOrderAt(ORDER_UNLOAD, pixelOf(point.x), pixelOf(point.y), nullptr);
        for (int32_t t = 0; t < TOW_TICKS && log.putDownTick < 0; ++t) {
            step(log, disturb);
            if (van.towed == nullptr && gun.tower == nullptr)
                log.putDownTick = static_cast<int32_t>(log.digests.size());
        }
        if (log.putDownTick < 0)
            return log;
        log.gunColumn = gun.cellX;
        log.crewAfter = gun.crewCount();
        const int32_t ammo = gun.ammo1;
        for (int32_t t = 0; t < FIRE_TICKS; ++t)
            step(log, disturb);
        log.roundsFired = ammo - gun.ammo1;
        return log;
    }

};

TEST_F(VanBattle, AVanTowsAGunIntoPositionAndItsCrewOpenFireTheSameWayTwice) {
    ASSERT_FALSE(HasFatalFailure());
    const DayLog first = run(FIRST_LOCAL_SEED, false);
    const DayLog second = run(SECOND_LOCAL_SEED, true);
    ASSERT_EQ(first.digests.size(), second.digests.size());
    for (size_t t = 0; t < first.digests.size(); ++t)
        ASSERT_EQ(first.digests[t], second.digests[t]) << "the days part after tick " << t + 1;

    ASSERT_GE(first.hitchTick, 0) << "the van hitches the gun";
    ASSERT_GE(first.putDownTick, 0) << "the van puts the gun down";
    EXPECT_EQ(first.gunColumn, TextMap::at(PUT_DOWN_COLUMN, ROW).x);
    EXPECT_EQ(first.crewAfter, 2);
    EXPECT_GT(first.roundsFired, 0);
}
