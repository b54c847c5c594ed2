// A battle in the air over a fixture field: each side sends a sortie of its plane group, ours from
// the west and theirs from the east, to points over the field and on to a second point; a third plane
// of ours is shot at as it crosses and falls. The sorties fly back out beyond their owners' edges and
// rejoin their groups. The battle is fought twice from the same start, the second time with the
// effects generator started elsewhere and stepped before every tick; both agree on the world digest
// after every tick.
#include "tests/game/kinds/fixture_battle.h"
#include "tests/game/kinds/plane_world.h"

#include "engine/random/random.h"
#include "game/kinds/kinds.h"
#include "game/units/avia_list.h"
#include "game/units/shot.h"
#include "game/world/map/map.h"
#include "game/world/mission/players.h"
#include "tests/support/recorded_trail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {
namespace pw = plane_world;

constexpr uint32_t FIRST_LOCAL_SEED = 1;
constexpr uint32_t SECOND_LOCAL_SEED = 0x9E3779B9u;
constexpr int32_t BATTLE_TICKS = 2500;
constexpr uint32_t WEST = 4, EAST = 0;

struct AirLog {
    std::vector<uint64_t> digests;
    bool oursEnteredWest = false;
    bool theirsEnteredEast = false;
    bool shotDown = false;
    int32_t oursHome = 0; // planes back at our base when the battle ends
    int32_t theirsHome = 0;
    bool skyEmpty = false;
};

class PlaneBattle : public PlaneWorld {
  protected:
    // The kills and losses of the previous run are the game mode's, not the units'.
    void clearGameStats() {
        std::fill(&game_.kills[0][0], &game_.kills[0][0] + sizeof game_.kills / sizeof game_.kills[0][0], 0u);
        std::fill(&game_.losses[0][0], &game_.losses[0][0] + sizeof game_.losses / sizeof game_.losses[0][0],
                  0u);
        std::fill(std::begin(game_.score), std::end(game_.score), 0);
    }

    AirLog fight(uint32_t localSeed, bool disturb) {
        AirLog log;
        restartUnits();
        clearGameStats();
        AviaList::clear();
        AviaList::nextId = 0;
        resetAirfield();
        localRandom = localSeed;
        players[pw::US].entryDirection = WEST;
        players[pw::THEM].entryDirection = EAST;
        stockGroup(pw::US, 3);
        stockGroup(pw::THEM, 2);

        const PlaneOrder ours[] = {{0, AVIA_ORDER_FLY, 500, 400, nullptr},
                                   {0, AVIA_ORDER_FLY, 900, 900, nullptr}};
        const PlaneOrder crossing[] = {{0, AVIA_ORDER_FLY, 600, 1100, nullptr},
                                       {0, AVIA_ORDER_FLY, 1000, 200, nullptr}};
        const PlaneOrder theirs[] = {{0, AVIA_ORDER_FLY, 700, 700, nullptr},
                                     {0, AVIA_ORDER_ACT, 300, 300, nullptr}};
        AviaList::launchGroup(pw::US, 0, 2, ours, 2);
        AviaList::launchGroup(pw::US, 0, 1, crossing, 2);
        AviaList::launchGroup(pw::THEM, 0, 2, theirs, 2);
        const uint32_t crosser = 2; // the third plane launched
        for (Avia* plane : planes()) {
            if (plane->owner == pw::US && plane->x < 0.0f)
                log.oursEnteredWest = true;
            if (plane->owner == pw::THEM && plane->x > static_cast<float>(mapInfo.width * 32))
                log.theirsEnteredEast = true;
        }
        for (int32_t t = 0; t < BATTLE_TICKS; ++t) {
            if (disturb)
                static_cast<void>(nextRandom(localRandom));
            runWorldTicks(1);
            // A burst of flak at the crossing plane once it is over the field.
            if (tick() == 400)
                for (Avia* plane : planes())
                    if (plane->planeId == crosser && plane->health > 0) {
                        Shot flak;
                        flak.targetX = static_cast<int16_t>(plane->x);
                        flak.targetY = static_cast<int16_t>(plane->y);
                        flak.targetZ = static_cast<int16_t>(plane->height);
                        flak.damage = 500;
                        flak.owner = pw::THEM;
                        flak.hitType = pw::FLAK_HIT;
                        AviaList::checkShotHit(flak, 0);
                        log.shotDown = plane->health == 0;
                    }
            log.digests.push_back(worldDigest());
        }
        log.oursHome = players[pw::US].planeGroups[0].planeCount();
        log.theirsHome = players[pw::THEM].planeGroups[0].planeCount();
        log.skyEmpty = planes().empty();
        return log;
    }
};

TEST_F(PlaneBattle, SortiesComeFromTheirSidesFlyHomeAndTwoRunsAgreeEveryTick) {
    const AirLog first = fight(FIRST_LOCAL_SEED, false);
    EXPECT_TRUE(first.oursEnteredWest);
    EXPECT_TRUE(first.theirsEnteredEast);
    EXPECT_TRUE(first.shotDown);
    EXPECT_TRUE(first.skyEmpty);
    EXPECT_EQ(first.oursHome, 2) << "one of three was shot down";
    EXPECT_EQ(first.theirsHome, 2);
    const AirLog second = fight(SECOND_LOCAL_SEED, true);
    expectSameDigests(first.digests, second.digests);
    expectRecordedTrail(first.digests, 0x022CD717257A9B24ull);
    EXPECT_EQ(second.oursHome, first.oursHome);
}

} // namespace
