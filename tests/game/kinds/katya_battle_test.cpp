// A rocket lorry on a fixture field: ordered to fire at a point beyond its reach, it drives closer,
// raises its launcher, fires a salvo until its rockets are spent, folds up and drives on to another
// cell. The run is made twice from the same start, the second time with the effects generator started
// elsewhere and stepped before every tick; both agree on the world digest after every tick.
#include "tests/game/kinds/fixture_battle.h"
#include "tests/game/kinds/katya_world.h"

#include "engine/random/random.h"
#include "game/units/unit_registry.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

namespace gw = gun_world;
namespace kw = katya_world;

constexpr uint32_t FIRST_LOCAL_SEED = 1;
constexpr uint32_t SECOND_LOCAL_SEED = 0x9E3779B9u;
constexpr uint32_t LAND_OBJECTS = 64;
constexpr int32_t ROCKETS = 6;
constexpr int32_t SALVO_TICKS = 500;
constexpr int32_t DRIVE_TICKS = 400;

const std::vector<std::string> FIELD(14, std::string(30, '.'));

struct RunLog {
    std::vector<uint64_t> digests;
    int32_t rocketsFired = 0;
    bool firedFromInRange = true; // every rocket left from within reach of the point
    bool droveWhileRaised = false;
    bool raised = false; // the launcher stood raised at some time
    bool foldedAfter = false;
    bool arrived = false;
};

uint16_t px(MapCell c) {
    return static_cast<uint16_t>(c.x * 32 + 15);
}
uint16_t py(MapCell c) {
    return static_cast<uint16_t>(c.y * 32 + 15);
}

} // namespace

class KatyaBattle : public FixtureBattle<KatyaWorld> {
  protected:
    RunLog run(uint32_t localSeed, bool disturb) {
        RunLog log;
        restartBattle(FIELD, LAND_OBJECTS);
        localRandom = localSeed;
        KatyaUnit& lorry = makeKatya(gw::US, TextMap::at(2, 6));
        lorry.ammo1 = ROCKETS;
        const UnitHandle handle = unitHandle(&lorry);
        const MapCell point = TextMap::at(2 + kw::RANGE / 32 + 4, 6);
        (void)lorry.queueOrderAt(ORDER_SALVO, px(point), py(point), nullptr);
        for (int32_t t = 0; t < SALVO_TICKS; ++t) {
            const int32_t rockets = lorry.ammo1;
            const int32_t x = lorry.pixelX();
            const bool wasRaised = lorry.deployed != 0;
            stepBattle(log.digests, disturb);
            if (unitByHandle(handle) != &lorry)
                return log;
            log.raised = log.raised || lorry.deployed != 0;
            log.droveWhileRaised = log.droveWhileRaised || (wasRaised && lorry.pixelX() != x);
            if (lorry.ammo1 < rockets) {
                ++log.rocketsFired;
                if (octagonalDistance(px(point) - lorry.pixelX(), py(point) - lorry.pixelY()) > kw::RANGE)
                    log.firedFromInRange = false;
            }
        }
        log.foldedAfter = lorry.deployed == 0 && lorry.order == ORDER_STOP;
        const MapCell away = TextMap::at(4, 11);
        (void)lorry.queueOrderAt(ORDER_MOVE, px(away), py(away), nullptr);
        for (int32_t t = 0; t < DRIVE_TICKS; ++t)
            stepBattle(log.digests, disturb);
        log.arrived = lorry.cellX == away.x && lorry.cellY == away.y;
        return log;
    }
};

TEST_F(KatyaBattle, TheLorryClosesInFiresItsSalvoFoldsAndDrivesOnTheSameWayTwice) {
    const RunLog first = run(FIRST_LOCAL_SEED, false);
    const RunLog second = run(SECOND_LOCAL_SEED, true);
    ASSERT_EQ(first.digests.size(), second.digests.size());
    for (size_t t = 0; t < first.digests.size(); ++t)
        ASSERT_EQ(first.digests[t], second.digests[t]) << "the runs part after tick " << t + 1;

    EXPECT_EQ(first.rocketsFired, ROCKETS);
    EXPECT_TRUE(first.firedFromInRange);
    EXPECT_TRUE(first.raised);
    EXPECT_FALSE(first.droveWhileRaised);
    EXPECT_TRUE(first.foldedAfter);
    EXPECT_TRUE(first.arrived);
}
