// A plane unit on the fixture airfield is sent to fly: it waits for the runway, taxis from its parking
// place to the runway end, rolls towards the touchdown point and, at lift-off, hands itself over to a
// flying plane of its side. A crushable enemy soldier has strayed onto the runway and is run over. The run is
// made twice from the same start, the second time with the effects generator started elsewhere and
// stepped before every tick; both agree on the world digest after every tick.
#include "tests/game/kinds/fixture_battle.h"
#include "tests/game/kinds/plane_unit_world.h"

#include "engine/random/random.h"
#include "game/kinds/avia.h"
#include "game/kinds/kinds.h"
#include "game/units/avia_list.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/world/map/airfields.h"
#include "game/world/map/visibility.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace pw = plane_unit_world;

constexpr uint32_t FIRST_LOCAL_SEED = 1;
constexpr uint32_t SECOND_LOCAL_SEED = 0x9E3779B9u;
constexpr uint32_t LAND_OBJECTS = 64;
constexpr int32_t BATTLE_TICKS = 1200;
constexpr MapCell STRAY{18, 12}; // on the runway, between its end and the touchdown point

const std::vector<std::string> FIELD(24, std::string(40, '.'));

struct RunLog {
    std::vector<uint64_t> digests;
    bool rolled = false;
    bool strayRunOver = false;
    bool liftedOff = false; // the unit gave way to a flying plane of its side
};

class PlaneBattle : public FixtureBattle<PlaneUnitWorld> {
  protected:
    RunLog fight(uint32_t localSeed, bool disturb) {
        RunLog log;
        // A plane of the run before flies on in the plane list, which no battle restart empties.
        EXPECT_TRUE(AviaList::init());
        restartBattle(FIELD, LAND_OBJECTS);
        revealWholeMap();
        g_airfields.records[pw::AIRFIELD].runwayUsers = 0;
        g_airfields.records[pw::AIRFIELD].parking[0].occupant = 0;
        localRandom = localSeed;
        PlaneUnit& plane = makePlane(0, pw::PARKING);
        const UnitHandle planeHandle = unitHandle(&plane);
        const UnitHandle stray = unitHandle(&makeSoldier(1, STRAY, pw::CRUSHABLE));
        plane.queueOrderAt(ORDER_MOVE, 1200, 300, nullptr);
        for (int32_t t = 0; t < BATTLE_TICKS; ++t) {
            stepBattle(log.digests, disturb);
            if (unitByHandle(planeHandle) == nullptr) {
                const Avia* flying = AviaList::first();
                log.liftedOff = flying != nullptr && flying->owner == 0;
                break;
            }
            log.rolled = log.rolled || plane.taxiPhase == PLANE_TAXI_ROLL;
        }
        const Unit* soldier = unitByHandle(stray);
        log.strayRunOver = soldier == nullptr || (soldier->state & UNIT_DEAD) != 0;
        return log;
    }
};

TEST_F(PlaneBattle, TaxisRollsAndLiftsOffAlikeInBothRuns) {
    const RunLog first = fight(FIRST_LOCAL_SEED, false);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(first.rolled);
    EXPECT_TRUE(first.strayRunOver);
    EXPECT_TRUE(first.liftedOff);
    const RunLog second = fight(SECOND_LOCAL_SEED, true);
    ASSERT_FALSE(HasFatalFailure());
    expectSameDigests(first.digests, second.digests);
}

} // namespace
