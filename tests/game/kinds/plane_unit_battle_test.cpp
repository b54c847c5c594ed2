// A plane unit on the fixture airfield is sent to fly to a point: it waits for the runway, taxis from its
// parking place to the runway end, rolls towards the touchdown point and, at lift-off, hands itself over
// to a flying plane of its side with its crew and its order. A crushable enemy soldier has strayed onto
// the runway and is run over. The plane flies to the point, comes back, lands, becomes a plane unit again
// and taxis to its parking place. The run is made twice from the same start, the second time with the
// effects generator started elsewhere and stepped before every tick; both agree on the world digest
// after every tick.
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
#include "tests/support/recorded_trail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace pw = plane_unit_world;

constexpr uint32_t FIRST_LOCAL_SEED = 1;
constexpr uint32_t SECOND_LOCAL_SEED = 0x9E3779B9u;
constexpr uint32_t LAND_OBJECTS = 64;
constexpr int32_t TAKE_OFF_TICKS = 1200;
constexpr int32_t BATTLE_TICKS = 2000; // lift-off, the flight, the landing and the taxi to the parking place
constexpr int32_t FLY_TO_X = 1200, FLY_TO_Y = 300;
constexpr int32_t FLY_TO_REACH =
    96;                          // the plane counts a point as reached within its "maxdistance" and a turn
constexpr MapCell STRAY{18, 12}; // on the runway, between its end and the touchdown point

const std::vector<std::string> FIELD(24, std::string(40, '.'));

struct RunLog {
    std::vector<uint64_t> digests;
    bool rolled = false;
    bool strayRunOver = false;
    bool liftedOff = false;  // the unit gave way to a flying plane of its side
    int32_t crewAboard = -1; // records the flying plane carries
    int32_t nearestToPoint = 1 << 30;
    bool skyEmpty = false;
    const PlaneUnit* parked = nullptr; // the unit on the parking place at the end
};

// Octagonal distance in whole pixels from the flying plane to the point it was sent to.
int32_t octagonalDistance(float x, float y) {
    const int32_t dx = std::abs(static_cast<int32_t>(x) - FLY_TO_X);
    const int32_t dy = std::abs(static_cast<int32_t>(y) - FLY_TO_Y);
    return dx > dy ? dx + dy / 2 : dy + dx / 2;
}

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
        plane.queueOrderAt(ORDER_MOVE, FLY_TO_X, FLY_TO_Y, nullptr);
        int32_t t = 0;
        for (; t < TAKE_OFF_TICKS; ++t) {
            stepBattle(log.digests, disturb);
            if (unitByHandle(planeHandle) == nullptr) {
                const Avia* flying = AviaList::first();
                log.liftedOff = flying != nullptr && flying->owner == 0;
                log.crewAboard = flying != nullptr ? flying->cargo.crewCount : -1;
                break;
            }
            log.rolled = log.rolled || plane.taxiPhase == PLANE_TAXI_ROLL;
        }
        // The flight, the landing and the taxi home: the session frame moves the planes after the units.
        for (++t; t < BATTLE_TICKS; ++t) {
            if (const Avia* flying = AviaList::first(); flying != nullptr)
                log.nearestToPoint = std::min(log.nearestToPoint, octagonalDistance(flying->x, flying->y));
            AviaList::update();
            stepBattle(log.digests, disturb);
        }
        log.skyEmpty = AviaList::first() == nullptr;
        const Airfield& field = g_airfields.records[pw::AIRFIELD];
        log.parked = dynamic_cast<PlaneUnit*>(unitById(static_cast<uint16_t>(field.parking[0].occupant)));
        const Unit* soldier = unitByHandle(stray);
        log.strayRunOver = soldier == nullptr || (soldier->state & UNIT_DEAD) != 0;
        return log;
    }
};

TEST_F(PlaneBattle, TaxisTakesOffFliesLandsAndParksAlikeInBothRuns) {
    const RunLog first = fight(FIRST_LOCAL_SEED, false);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(first.rolled);
    EXPECT_TRUE(first.strayRunOver);
    EXPECT_TRUE(first.liftedOff);
    EXPECT_EQ(first.crewAboard, 1) << "the crew goes up with the plane";
    EXPECT_LE(first.nearestToPoint, FLY_TO_REACH);
    EXPECT_TRUE(first.skyEmpty) << "the plane came back and landed";
    ASSERT_NE(first.parked, nullptr) << "a plane unit stands on the parking place";
    EXPECT_EQ(first.parked->owner, 0u);
    EXPECT_EQ(first.parked->cellX, pw::PARKING.x);
    EXPECT_EQ(first.parked->cellY, pw::PARKING.y);
    EXPECT_EQ(first.parked->body, 0) << "turned to the parking place's direction";
    EXPECT_EQ(first.parked->container.crewCount, 1);
    const RunLog second = fight(SECOND_LOCAL_SEED, true);
    ASSERT_FALSE(HasFatalFailure());
    expectSameDigests(first.digests, second.digests);
    expectRecordedTrail(first.digests, 0x96323FE7B272D05Bull);
}

} // namespace
