// The train consist: engines and speed limits, reversing and braking, coupling and splitting, and the
// consist list.
#include "tests/game/kinds/train_world.h"

#include "game/flow/arrival.h"
#include "game/units/order_pool.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {
namespace tw = train_world;

constexpr int32_t ROW = 5;

// A depot arrival the consist belongs to while it enters; the consist only asks it what is to come.
DepotArrival* enteringArrival() {
    // Static, so every call gives the same address and tests can compare a consist's arrival
    // pointer with it.
    static DepotArrival entering;
    return &entering;
}

// The tests place trains by pixel, set fields directly and call the consist's methods without
// running a tick, so each result is the immediate effect of the call. trainConsists is the shared
// list that creating, coupling, splitting and removing work on.
class TrainConsistTest : public TrainWorld {};

// One train and the limits it should get. wagons and crews run in parallel and must be equally
// long; the first entry is the head.
struct EngineCase {
    const char* name;
    std::vector<const char*> wagons;
    std::vector<int32_t> crews; // per wagon
    int32_t maxSpeed;
    int32_t acceleration;
};

TEST_F(TrainConsistTest, TheStrongestWorkingEngineAndTheSlowestWagonSetTheLimits) {
    const EngineCase cases[] = {
        {"no engine key", {"fx_wagon", "fx_wagon"}, {1, 1}, 0, TRAIN_MIN_ACCELERATION},
        {"engine without its move crew", {"fx_engine", "fx_wagon"}, {0, 1}, 0, TRAIN_MIN_ACCELERATION},
        {"one engine", {"fx_engine", "fx_wagon"}, {1, 1}, tw::ENGINE_SPEED, tw::ENGINE_ACCELERATION},
        // The stronger engine pulls, its own factor of 0.5 slows the whole train.
        {"strongest engine, slowest factor",
         {"fx_engine", "fx_slowengine"},
         {1, 1},
         tw::SLOW_ENGINE_SPEED / 2,
         tw::SLOW_ENGINE_ACCELERATION / 2},
        {"stronger engine without crew",
         {"fx_engine", "fx_slowengine"},
         {1, 0},
         tw::ENGINE_SPEED,
         tw::ENGINE_ACCELERATION},
    };
    for (const EngineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh map for each case keeps the wagons of the case before off the track.
        restartMap(std::vector<std::string>(12, std::string(40, '.')));
        // Starts as null: the first makeWagon call has to fill it in, and the later calls add
        // their wagons to the same consist.
        TrainConsist* consist = nullptr;
        int32_t x = cellMiddle(20);
        for (size_t i = 0; i < c.wagons.size(); ++i) {
            (void)makeWagon(c.wagons[i], tw::US, x, cellMiddle(ROW), consist, TRAIN_TOWARD_INCREASING_X,
                            c.crews[i]);
            // The train runs toward increasing x, so each following wagon lies at a lower x.
            // Centres are two WAGON_LENGTHs apart because WAGON_LENGTH reaches from a wagon's
            // centre to its end.
            x -= 2 * tw::WAGON_LENGTH;
        }
        EXPECT_EQ(consist->maxSpeed, c.maxSpeed);
        EXPECT_EQ(consist->acceleration, c.acceleration);
    }
}

TEST_F(TrainConsistTest, CrewLeavingTheEngineStopsTheTrainAtTheNextRecompute) {
    TrainConsist& train = makeTrain({"fx_engine", "fx_wagon"}, tw::US, cellMiddle(20), cellMiddle(ROW),
                                    TRAIN_TOWARD_INCREASING_X);
    ASSERT_EQ(train.maxSpeed, tw::ENGINE_SPEED);
    train.head->container.crewCount = 0;
    // The limits are stored in the consist, so a changed crew count has no effect on them until
    // recompute() runs.
    train.recompute();
    EXPECT_EQ(train.maxSpeed, 0);
    // Without a working engine the top speed drops to 0, but the acceleration only drops to its
    // minimum.
    EXPECT_EQ(train.acceleration, TRAIN_MIN_ACCELERATION);
}

TEST_F(TrainConsistTest, AnEnteringTrainNeverReversesAndOnlyAStandingTrainTurnsRound) {
    TrainConsist& train = makeTrain({"fx_engine", "fx_wagon"}, tw::US, cellMiddle(20), cellMiddle(ROW),
                                    TRAIN_TOWARD_INCREASING_X);
    HugeUnit* const engine = train.head;
    HugeUnit* const wagon = train.tail;

    // The arrival has to win over the other rules: neither direction nor head may change while it
    // is set.
    train.arrival = enteringArrival();
    EXPECT_EQ(train.reverseOrBrake(), TRAIN_ENTERING);
    EXPECT_EQ(train.direction, TRAIN_TOWARD_INCREASING_X);
    EXPECT_EQ(train.head, engine);
    // Cleared again, or the calls below would still answer TRAIN_ENTERING.
    train.arrival = nullptr;

    // Moving: it brakes to the nearest point it can stop at and keeps its direction.
    train.speed = 128;
    EXPECT_EQ(train.reverseOrBrake(), TRAIN_BRAKING);
    EXPECT_EQ(train.direction, TRAIN_TOWARD_INCREASING_X);
    EXPECT_EQ(train.head, engine);
    // The braking distance is speed * speed * 3 / acceleration, divided by 1024 to get pixels,
    // each division dropping its remainder. Here 128 * 128 * 3 = 49152; an acceleration of 4, for
    // example, would give 12288 / 1024 = 12 pixels. It is added because the train runs toward
    // increasing x.
    EXPECT_EQ(train.stopX, engine->centreX() + (128 * 128 * 3 / tw::ENGINE_ACCELERATION) / 1024);

    // Standing: it turns round, the last wagon leading.
    train.speed = 0;
    EXPECT_EQ(train.reverseOrBrake(), TRAIN_REVERSED);
    EXPECT_EQ(train.direction, TRAIN_TOWARD_DECREASING_X);
    // Turning round swaps head and tail and also the ahead and behind link of every wagon; a link
    // left as it was would break a walk along the train from its new head.
    EXPECT_EQ(train.head, wagon);
    EXPECT_EQ(train.tail, engine);
    EXPECT_EQ(wagon->ahead, nullptr);
    EXPECT_EQ(wagon->behind, engine);
    EXPECT_EQ(engine->ahead, wagon);
    EXPECT_EQ(engine->behind, nullptr);
}

struct PartnerCase {
    const char* name;
    const char* other;
    uint32_t direction;
    int32_t gap; // pixels between this train's front end and the other's nearest end
    bool couples;
};

TEST_F(TrainConsistTest, EndsUnderFivePixelsApartOnOneAxisFindEachOther) {
    // The limit is tested on both sides: 4 pixels couple and 5 do not, whichever way the other
    // train faces. Trains on crossing axes do not couple even at a gap of 0.
    const PartnerCase cases[] = {
        {"same direction, 4 pixels", "fx_wagon", TRAIN_TOWARD_INCREASING_X, 4, true},
        {"same direction, 5 pixels", "fx_wagon", TRAIN_TOWARD_INCREASING_X, 5, false},
        {"head to head, 4 pixels", "fx_wagon", TRAIN_TOWARD_DECREASING_X, 4, true},
        {"head to head, 5 pixels", "fx_wagon", TRAIN_TOWARD_DECREASING_X, 5, false},
        {"crossing axis, touching", "fx_ywagon", TRAIN_TOWARD_INCREASING_Y, 0, false},
        {"crossing axis, against", "fx_ywagon", TRAIN_TOWARD_DECREASING_Y, 0, false},
    };
    for (const PartnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        restartMap(std::vector<std::string>(12, std::string(40, '.')));
        TrainConsist& train =
            makeTrain({"fx_engine"}, tw::US, cellMiddle(10), cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X);
        const int32_t front = train.head->centreX() + tw::WAGON_LENGTH;
        // The other wagon's end that faces this train lies `gap` pixels ahead of the front end.
        const bool crossing = (c.direction & 1) != 0;
        // The low bit of a direction tells the y axis from the x axis. On the same axis the other
        // wagon's centre lies another WAGON_LENGTH beyond its near end; across the track, its
        // centre line already stands at the gap.
        const int32_t otherX = crossing ? front + c.gap : front + c.gap + tw::WAGON_LENGTH;
        // A crossing wagon is shifted by WAGON_LENGTH along its own direction, so its rear end
        // comes to lie on this train's row.
        const int32_t otherY =
            crossing ? train.head->centreY() +
                           (c.direction == TRAIN_TOWARD_INCREASING_Y ? tw::WAGON_LENGTH : -tw::WAGON_LENGTH)
                     : train.head->centreY();
        TrainConsist& other = makeTrain({c.other}, tw::US, otherX, otherY, c.direction);
        // The list also holds the searching train, so a null answer shows as well that it does not
        // find itself.
        EXPECT_EQ(train.findCouplingPartner(trainConsists), c.couples ? &other : nullptr);
    }
}

TEST_F(TrainConsistTest, APartnerWithADeadHeadIsNoPartner) {
    TrainConsist& train =
        makeTrain({"fx_engine"}, tw::US, cellMiddle(10), cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X);
    // Centres 2 * WAGON_LENGTH + 2 apart leave 2 pixels between the ends, which is within coupling
    // reach.
    TrainConsist& other = makeTrain({"fx_wagon"}, tw::US, train.head->centreX() + 2 * tw::WAGON_LENGTH + 2,
                                    cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X);
    // Found first while alive, so the null answer below can only come from the dead flag.
    ASSERT_EQ(train.findCouplingPartner(trainConsists), &other);
    other.head->state |= UNIT_DEAD;
    EXPECT_EQ(train.findCouplingPartner(trainConsists), nullptr);
    // The flag is taken back so that the unit counts as alive again when the fixture is torn down.
    other.head->state &= ~UNIT_DEAD;
}

TEST_F(TrainConsistTest, CouplingAMovingTrainToAStandingOneKeepsTheMoveOnTheMergedHead) {
    // The moving train runs up behind the standing wagon; the standing wagon leads the merged train.
    for (const bool movingFirst : {true, false}) {
        SCOPED_TRACE(movingFirst ? "moving train named first" : "standing train named first");
        restartMap(std::vector<std::string>(12, std::string(40, '.')));
        TrainConsist* moving = &makeTrain({"fx_engine", "fx_wagon"}, tw::US, cellMiddle(15), cellMiddle(ROW),
                                          TRAIN_TOWARD_INCREASING_X);
        // The standing wagon faces the other way, so the direction of the merged train shows which
        // of the two was kept.
        TrainConsist* standing = &makeTrain({"fx_wagon"}, tw::US, cellMiddle(15) + 2 * tw::WAGON_LENGTH + 2,
                                            cellMiddle(ROW), TRAIN_TOWARD_DECREASING_X);
        HugeUnit* const engine = moving->head;
        HugeUnit* const standingWagon = standing->head;
        const uint32_t goal =
            packOrderPoint(static_cast<uint16_t>(cellMiddle(33)), static_cast<uint16_t>(cellMiddle(ROW)));
        // Neither train's speed is set here: the move order on its head is what marks this train
        // as the moving one.
        engine->order = ORDER_MOVE;
        engine->orderPoint = goal;

        // Both argument orders must give the same train, so the result may not depend on which
        // consist is named first.
        if (movingFirst)
            TrainConsist::couple(trainConsists, moving, standing);
        else
            TrainConsist::couple(trainConsists, standing, moving);

        ASSERT_EQ(consists().size(), 1u);
        // Read from the list again, because only one of the two consists is left and the test does
        // not assume which.
        TrainConsist& merged = *trainConsists;
        EXPECT_EQ(merged.direction, TRAIN_TOWARD_INCREASING_X);
        ASSERT_EQ(wagonsOf(merged).size(), 3u);
        // In the direction that was kept the standing wagon lies in front, so the order is
        // standing wagon, engine, wagon.
        EXPECT_EQ(merged.head, standingWagon);
        EXPECT_EQ(wagonsOf(merged)[1], engine);
        EXPECT_EQ(merged.tail->consist, &merged);
        // The move reaches the new head as a node in its order queue, not as its current order,
        // and carries the same packed goal point.
        const OrderQueueNode* queued = g_orderPool.node(standingWagon->orderQueue);
        ASSERT_NE(queued, nullptr);
        EXPECT_EQ(queued->order, ORDER_MOVE);
        EXPECT_EQ(queued->argument1, goal);
        // The former head of the moving train gave its order up.
        EXPECT_EQ(engine->order, ORDER_STOP);
        EXPECT_EQ(engine->orderQueue, ORDER_NODE_NONE);
        // The limits are worked out again for the merged train: the engine now runs second and
        // still sets the speed.
        EXPECT_EQ(merged.maxSpeed, tw::ENGINE_SPEED);
    }
}

TEST_F(TrainConsistTest, SplittingAndDetachingKeepEveryLinkAndTheArrivalWithTheRear) {
    TrainConsist& train = makeTrain({"fx_engine", "fx_wagon", "fx_wagon"}, tw::US, cellMiddle(25),
                                    cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X);
    const std::vector<HugeUnit*> wagons = wagonsOf(train);
    train.speed = 64;
    train.arrival = enteringArrival();
    // Splitting at the head would leave nothing in front, so it gives null and changes nothing.
    EXPECT_EQ(TrainConsist::splitAt(trainConsists, *wagons[0]), nullptr); // the head stays

    // The named wagon becomes the head of a new consist that takes everything behind it. The new
    // consist copies speed and direction, while the arrival moves over to it and is cleared on the
    // front part.
    TrainConsist* rear = TrainConsist::splitAt(trainConsists, *wagons[1]);
    ASSERT_NE(rear, nullptr);
    EXPECT_EQ(wagonsOf(train), std::vector<HugeUnit*>{wagons[0]});
    EXPECT_EQ(wagonsOf(*rear), (std::vector<HugeUnit*>{wagons[1], wagons[2]}));
    EXPECT_EQ(rear->speed, 64);
    EXPECT_EQ(rear->direction, train.direction);
    EXPECT_EQ(rear->arrival, enteringArrival());
    EXPECT_EQ(train.arrival, nullptr);
    EXPECT_EQ(wagons[0]->behind, nullptr);
    EXPECT_EQ(wagons[1]->ahead, nullptr);
    // The engine left with the front part: the rear cannot drive.
    EXPECT_EQ(rear->maxSpeed, 0);

    // A middle wagon taken out for good leaves a train on each side of it.
    TrainConsist* mended = TrainConsist::splitAt(trainConsists, *wagons[2]);
    ASSERT_NE(mended, nullptr);
    TrainConsist::removeWagon(trainConsists, *wagons[2]);
    for (HugeUnit* wagon : wagons) {
        // Each wagon still in a consist must be both its head and its tail, which holds only for a
        // train of one.
        if (wagon->consist != nullptr) {
            EXPECT_EQ(wagon->consist->head, wagon);
            EXPECT_EQ(wagon->consist->tail, wagon);
        }
    }
    EXPECT_EQ(wagons[2]->consist, nullptr);
    EXPECT_EQ(consists().size(), 2u);
}

TEST_F(TrainConsistTest, DetachingAMiddleWagonSplitsTheTrainAroundIt) {
    TrainConsist& train = makeTrain({"fx_engine", "fx_wagon", "fx_wagon"}, tw::US, cellMiddle(25),
                                    cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X);
    const std::vector<HugeUnit*> wagons = wagonsOf(train);
    train.arrival = enteringArrival();
    // One call does the whole work: the front wagon stays in the original consist, the wagon
    // behind goes into a new one together with the arrival, and the detached wagon loses its
    // consist and both links.
    TrainConsist::detachWagon(trainConsists, *wagons[1]);
    EXPECT_EQ(wagons[1]->consist, nullptr);
    EXPECT_EQ(wagons[1]->ahead, nullptr);
    EXPECT_EQ(wagons[1]->behind, nullptr);
    EXPECT_EQ(wagonsOf(train), std::vector<HugeUnit*>{wagons[0]});
    ASSERT_NE(wagons[2]->consist, nullptr);
    EXPECT_EQ(wagonsOf(*wagons[2]->consist), std::vector<HugeUnit*>{wagons[2]});
    EXPECT_EQ(wagons[2]->consist->arrival, enteringArrival());
    EXPECT_EQ(consists().size(), 2u);
}

TEST_F(TrainConsistTest, RemovingTheLastWagonFreesTheConsistAndTakesItOffTheList) {
    TrainConsist& kept =
        makeTrain({"fx_wagon"}, tw::US, cellMiddle(30), cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X);
    HugeUnit& loose = makeLooseWagon("fx_wagon", tw::US, cellMiddle(10), cellMiddle(ROW));
    TrainConsist* consist = TrainConsist::create(trainConsists, TRAIN_TOWARD_INCREASING_Y);
    ASSERT_NE(consist, nullptr);
    consist->addWagon(loose);
    // A new consist goes to the front of the list, ahead of the older one.
    ASSERT_EQ(consists(), (std::vector<TrainConsist*>{consist, &kept}));
    TrainConsist::removeWagon(trainConsists, loose);
    // consist points to a freed object from here on, so only the list and the wagon are checked.
    EXPECT_EQ(consists(), std::vector<TrainConsist*>{&kept});
    EXPECT_EQ(loose.consist, nullptr);
}

TEST_F(TrainConsistTest, BrakingByTheLowEdgeKeepsTheStopPointInTheMap) {
    // Near the low x edge, running toward it: the braking distance reaches past pixel 0.
    TrainConsist& train =
        makeTrain({"fx_engine"}, tw::US, cellMiddle(0), cellMiddle(ROW), TRAIN_TOWARD_DECREASING_X);
    train.speed = 4096;
    // Makes sure the case bites: the head's x less the braking distance is below 0. Stop points
    // are packed from 16-bit values, where -1 would turn into 65535, far beyond the other edge.
    ASSERT_GT(train.brakingDistance(), train.head->centreX());
    train.brake();
    EXPECT_EQ(train.stopX, 0);
    EXPECT_EQ(train.stopY, train.head->centreY());
    // Kept at pixel 0, the point still has to lie ahead of the train, or the train would have no
    // way left to brake.
    EXPECT_GT(train.distanceAhead(train.stopPoint()), 0);

    // The same toward the low y edge; the first wagon's stop point is set the same way.
    restartMap(std::vector<std::string>(12, std::string(40, '.')));
    TrainConsist* consist = TrainConsist::create(trainConsists, TRAIN_TOWARD_DECREASING_Y);
    ASSERT_NE(consist, nullptr);
    // The speed is set before the wagon joins, because adding the first wagon already sets the
    // stop point; no brake() call follows.
    consist->speed = 4096;
    HugeUnit& ship = makeLooseWagon("fx_yengine", tw::US, cellMiddle(10), cellMiddle(0));
    consist->addWagon(ship);
    EXPECT_EQ(consist->stopY, 0);
    EXPECT_EQ(consist->stopX, ship.centreX());
}

TEST_F(TrainConsistTest, AStopPointPastTheHighEdgeIsKeptOnTheLastPixel) {
    TrainConsist& train =
        makeTrain({"fx_engine"}, tw::US, cellMiddle(10), cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X);
    // Both values fit in 16 bits and so survive packing, but lie past the map. On a map 40 cells
    // wide, for example, the last pixel is 40 * 32 - 1 = 1279.
    train.setStopPoint(packTrainPoint(60000, 50000));
    EXPECT_EQ(train.stopX, mapInfo.width * 32 - 1);
    EXPECT_EQ(train.stopY, mapInfo.height * 32 - 1);
}
} // namespace
