// A lorry's day on a fixture field, fought twice: it builds an obstacle on order, makes its home there,
// fills a crater near it by itself and serves a gun that has fired its rounds; both runs agree on the
// world digest after every tick, though the effects generator is stepped differently.
#include "game/kinds/transport/gruz_actions.h"
#include "game/world/map/map_queries.h"
#include "game/world/map/visibility.h"
#include "tests/game/kinds/fixture_battle.h"
#include "tests/game/kinds/gruz_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace gw = gruz_world;

constexpr uint32_t LAND_OBJECTS = 64;
constexpr int32_t TICKS = 1000;
const std::vector<std::string> FIELD(16, std::string(24, '.'));

struct DayLog {
    std::vector<uint64_t> digests;
    bool craterFilled = false;
    bool obstacleBuilt = false;
    int32_t gunRounds = 0;
    int32_t supplyLeft = 0;
};

class GruzBattle : public FixtureBattle<GruzWorld> {
  protected:
    DayLog run(uint32_t localSeed, bool disturb) {
        DayLog log;
        restartBattle(FIELD, LAND_OBJECTS);
        revealWholeMap();
        localRandom = localSeed;
        GruzUnit& lorry = makeLorry(gun_world::US, TextMap::at(6, 6), 0);
        lorry.idle();
        lorry.setAltMode(false); // looks for craters by itself
        GunUnit& gun = makeBareGun(GunType::ATG, gun_world::US, TextMap::at(8, 7));
        gun.ammo1 = 0;
        gun.fireTimer.timer = 0;
        const MapCell crater = TextMap::at(12, 7); // beside the new home by the obstacle
        mapGrid.cellMarks[cellIndex(crater.x, crater.y)] = 1;
        const MapCell spot = TextMap::at(12, 6);
        static_cast<void>(lorry.queueOrderAt(ORDER_BUILD2, static_cast<uint16_t>(spot.x * 32 + 8),
                                             static_cast<uint16_t>(spot.y * 32 + 8), nullptr));
        for (int32_t t = 0; t < TICKS; ++t)
            stepBattle(log.digests, disturb && t % 3 == 0);
        log.craterFilled = !hasCrater(crater.x, crater.y);
        log.obstacleBuilt = (mapGrid.cellFlags[cellIndex(spot.x, spot.y)] & CELL_BLOCKED_QUARTERS) != 0;
        log.gunRounds = gun.ammo1;
        log.supplyLeft = lorry.ammo1;
        return log;
    }
};

TEST_F(GruzBattle, TwoRunsAgreeOnTheDigestEveryTick) {
    const DayLog first = run(1, false);
    EXPECT_TRUE(first.obstacleBuilt);
    EXPECT_TRUE(first.craterFilled);
    EXPECT_GT(first.gunRounds, 0);
    const DayLog second = run(99, true);
    ASSERT_EQ(first.digests.size(), second.digests.size());
    for (size_t t = 0; t < first.digests.size(); ++t)
        ASSERT_EQ(first.digests[t], second.digests[t]) << "the runs part after tick " << t + 1;
    EXPECT_EQ(first.gunRounds, second.gunRounds);
    EXPECT_EQ(first.supplyLeft, second.supplyLeft);
}

} // namespace
