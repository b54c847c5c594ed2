// The huge unit's orders and the actions it offers: which wagon may drive a train and where, reversing,
// coupling and uncoupling, unloading and letting occupants out, taking units in, track repair beside
// the track and on the way, the cost of a repair, the crush check of a running train and leaving the
// map.
#include "tests/game/kinds/train_world.h"

#include "game/units/order_pool.h"
#include "game/units/unit_action.h"
#include "game/units/unit_group.h"
#include "game/units/unit_registry.h"
#include "game/world/map/map_grid.h"
#include "game/world/map/map_queries.h"
#include "game/world/mission/players.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {
namespace tw = train_world;

// The row of the track. Rows next to it hold the craters beside the track, the soldiers and the
// unloading goal.
constexpr int32_t ROW = 5;

// An empty field of 12 rows and 40 columns. Tests that need a crater put an 'o' into a copy and
// pass it to restartMap before they build trains.
std::vector<std::string> field() {
    return std::vector<std::string>(12, std::string(40, '.'));
}

// The map pixel of a crater's first quarter in a text cell.
struct Pixel {
    int32_t x, y;
};
// The text cell is first turned into a map cell, which craterPixel then converts in place to the
// pixel that repair orders are given.
Pixel craterAt(int32_t column, int32_t row) {
    int32_t x = TextMap::at(column, row).x, y = TextMap::at(column, row).y;
    craterPixel(x, y);
    return {x, y};
}

// Orders are queued by order() and picked up by the next tick, so a test runs at least one tick
// before it looks at a unit's current order.
class HugeOrdersTest : public TrainWorld {
  protected:
    // The engine comes first and is the head, so wagonsOf gives engine, middle and tail as
    // elements 0, 1 and 2.
    TrainConsist& threeWagons(int32_t x = cellMiddle(20)) {
        return makeTrain({"fx_engine", "fx_wagon", "fx_wagon"}, tw::US, x, cellMiddle(ROW),
                         TRAIN_TOWARD_INCREASING_X);
    }
    // Queues an order and drops the result. Coordinates are narrowed to uint16_t, so 60000 still
    // passes through unchanged. Some orders use x for something other than a place, such as the
    // side to uncouple.
    static void order(Unit& unit, UnitOrder code, int32_t x, int32_t y, Unit* target = nullptr) {
        (void)unit.queueOrderAt(code, static_cast<uint16_t>(x), static_cast<uint16_t>(y), target);
    }
    // Runs ticks until the condition holds; false when it never did.
    template <class Condition> bool runUntil(int32_t limit, Condition done) {
        // The condition is tested before each tick and once more after the last, so at most limit
        // ticks run. A condition that already holds costs none: waiting for ORDER_STOP straight
        // after queuing an order would return at once, hence the single tick that callers run
        // first.
        for (int32_t t = 0; t < limit; ++t) {
            if (done())
                return true;
            runTicks(1);
        }
        return done();
    }
};

// Puts the same question in three ways, through canDoAction, classifyTarget and the offered
// commands, and then checks that an order given in spite of the refusal does no harm.
TEST_F(HugeOrdersTest, OnlyTheHeadDrivesAheadAndOnlyTheTailBehind) {
    TrainConsist& train = threeWagons();
    const std::vector<HugeUnit*> w = wagonsOf(train);
    const int32_t y = cellMiddle(ROW);
    const int32_t ahead = cellMiddle(30), behind = cellMiddle(8);
    struct Case {
        const char* name;
        HugeUnit* wagon;
        int32_t x;
        int32_t answer;
    };
    // Ahead and behind are meant along the train's run toward increasing x. The middle wagon has a
    // neighbour on both sides and can drive neither way.
    const Case cases[] = {
        {"head, ahead", w[0], ahead, ACTION_POSSIBLE},
        {"head, behind", w[0], behind, ACTION_IMPOSSIBLE},
        {"middle, ahead", w[1], ahead, ACTION_IMPOSSIBLE},
        {"middle, behind", w[1], behind, ACTION_IMPOSSIBLE},
        {"tail, ahead", w[2], ahead, ACTION_IMPOSSIBLE},
        {"tail, behind", w[2], behind, ACTION_POSSIBLE},
        // Still ahead of the tail, but behind the head: the tail may drive there.
        {"tail, between", w[2], w[0]->centreX() - 10, ACTION_POSSIBLE},
        // The border rings of the map are no goal.
        {"head, into the border", w[0], 46 * 32 + 16, ACTION_IMPOSSIBLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.wagon->canDoAction(HUGE_ACTION_DRIVE, c.x, y, nullptr), c.answer);
        const TargetQuery query{
            .x = static_cast<int16_t>(c.x), .y = static_cast<int16_t>(y), .target = nullptr};
        // classifyTarget names the action a click on the point would mean, so a refused drive has
        // to come back as 0, no action.
        EXPECT_EQ(c.wagon->classifyTarget(query), c.answer == ACTION_POSSIBLE ? HUGE_ACTION_DRIVE : 0);
    }
    // The drive command is offered to the ends only.
    EXPECT_TRUE(offered(*w[0]).contains(HUGE_COMMAND_DRIVE));
    EXPECT_FALSE(offered(*w[1]).contains(HUGE_COMMAND_DRIVE));
    EXPECT_TRUE(offered(*w[2]).contains(HUGE_COMMAND_DRIVE));

    // A middle wagon's move order is refused and leaves the train standing.
    order(*w[1], ORDER_MOVE, ahead, y);
    runTicks(3);
    EXPECT_EQ(w[1]->order, ORDER_STOP);
    EXPECT_EQ(train.speed, 0);
}

// Both ends of this train are free, so only the lack of an engine can account for the refusals.
TEST_F(HugeOrdersTest, ATrainWithoutAWorkingEngineIsNoDriver) {
    TrainConsist& train = makeTrain({"fx_wagon", "fx_wagon"}, tw::US, cellMiddle(20), cellMiddle(ROW),
                                    TRAIN_TOWARD_INCREASING_X);
    EXPECT_EQ(train.head->canDoAction(HUGE_ACTION_DRIVE, cellMiddle(30), cellMiddle(ROW), nullptr),
              ACTION_IMPOSSIBLE);
    EXPECT_FALSE(offered(*train.head).contains(HUGE_COMMAND_DRIVE));
    order(*train.head, ORDER_MOVE, cellMiddle(30), cellMiddle(ROW));
    runTicks(1);
    EXPECT_EQ(train.head->order, ORDER_STOP);
}

TEST_F(HugeOrdersTest, TheHeadDrivesToItsPointAndTheOrderEnds) {
    TrainConsist& train = threeWagons(cellMiddle(10));
    HugeUnit& head = *train.head;
    const int32_t goal = cellMiddle(28);
    order(head, ORDER_MOVE, goal, cellMiddle(ROW));
    // Lets the move become the current order; otherwise the wait below would see the old
    // ORDER_STOP and end at once.
    runTicks(1);
    EXPECT_EQ(head.order, ORDER_MOVE);
    EXPECT_EQ(train.stopX, goal);
    ASSERT_TRUE(runUntil(3000, [&] { return head.order == ORDER_STOP; }));
    // The order may end a little before the train has come to rest, so some ticks pass before
    // speed and place are judged.
    runTicks(20);
    EXPECT_EQ(train.speed, 0);
    EXPECT_LE(std::abs(head.centreX() - goal), 2);
}

// A point behind can be reached only with the tail in front. As the train stands still, the turn
// happens within the tick that starts the order: direction, head and tail change, while the wagons
// keep their places.
TEST_F(HugeOrdersTest, AStandingTrainOrderedBehindReversesAtOnce) {
    TrainConsist& train = threeWagons();
    // A copy taken before the turn, so w[0] remains the engine and w[2] the former tail, whichever
    // of them is the head.
    const std::vector<HugeUnit*> w = wagonsOf(train);
    const int32_t goal = cellMiddle(6);
    order(*w[2], ORDER_MOVE, goal, cellMiddle(ROW));
    runTicks(1);
    EXPECT_EQ(train.direction, TRAIN_TOWARD_DECREASING_X);
    EXPECT_EQ(train.head, w[2]);
    EXPECT_EQ(train.tail, w[0]);
    EXPECT_EQ(train.stopX, goal);
    EXPECT_EQ(w[2]->order, ORDER_MOVE);
    ASSERT_TRUE(runUntil(3000, [&] { return w[2]->order == ORDER_STOP; }));
    runTicks(20);
    EXPECT_LE(std::abs(w[2]->centreX() - goal), 2);
    // Three wagons put two gaps of 2 x WAGON_LENGTH between the outer centres. The engine still
    // stands at the larger x, now pushing from behind.
    EXPECT_EQ(w[0]->centreX(), w[2]->centreX() + 4 * tw::WAGON_LENGTH);
}

// A running train can't turn at once. The tail's order ends the head's move and makes the train
// brake; direction, head and stop point change only after that.
TEST_F(HugeOrdersTest, AMovingTrainOrderedBehindBrakesFirstAndReversesLater) {
    TrainConsist& train = threeWagons(cellMiddle(10));
    const std::vector<HugeUnit*> w = wagonsOf(train);
    order(*w[0], ORDER_MOVE, cellMiddle(32), cellMiddle(ROW));
    // At least three steps of acceleration, so that the train can't brake to a stand within the
    // one tick that follows the new order.
    ASSERT_TRUE(runUntil(200, [&] { return train.speed >= 3 * tw::ENGINE_ACCELERATION; }));
    const int32_t goal = cellMiddle(2);
    order(*w[2], ORDER_MOVE, goal, cellMiddle(ROW));
    runTicks(1);
    // The head's own move is over; the train still runs on, braking.
    EXPECT_EQ(w[0]->order, ORDER_STOP);
    EXPECT_EQ(train.direction, TRAIN_TOWARD_INCREASING_X);
    EXPECT_GT(train.speed, 0);
    EXPECT_EQ(w[2]->order, ORDER_MOVE);
    // The turn has to come by itself out of the tail's waiting order, with no further command.
    ASSERT_TRUE(runUntil(100, [&] { return train.direction == TRAIN_TOWARD_DECREASING_X; }));
    EXPECT_EQ(train.head, w[2]);
    EXPECT_EQ(train.stopX, goal);
    const bool ended = runUntil(3000, [&] { return w[2]->order == ORDER_STOP; });
    std::fprintf(stderr, "DBG head %d x %d stop %d speed %d dir %u order %u max %d\n", train.head == w[2],
                 w[2]->centreX(), train.stopX, train.speed, train.direction, w[2]->order, train.maxSpeed);
    ASSERT_TRUE(ended);
    runTicks(20);
    EXPECT_LE(std::abs(w[2]->centreX() - goal), 2);
}

// Once the tail leads toward smaller x, the ordered point lies behind it. The order then has to
// end there, because answering with another turn would make the train swing to and fro for good.
TEST_F(HugeOrdersTest, ATailOrderedBetweenTheEndsTurnsTheTrainRoundOnce) {
    TrainConsist& train = threeWagons();
    const std::vector<HugeUnit*> w = wagonsOf(train);
    // Behind the head, ahead of the tail.
    order(*w[2], ORDER_MOVE, w[1]->centreX(), cellMiddle(ROW));
    runTicks(1);
    EXPECT_EQ(train.direction, TRAIN_TOWARD_DECREASING_X);
    // A few more ticks would reveal a second turn.
    runTicks(5);
    EXPECT_EQ(train.direction, TRAIN_TOWARD_DECREASING_X);
    EXPECT_EQ(train.head, w[2]);
    EXPECT_EQ(w[2]->order, ORDER_STOP);
    EXPECT_EQ(train.speed, 0);
}

TEST_F(HugeOrdersTest, AStopPointOrderedPastTheMapEdgeIsKeptInTheMap) {
    // Mission scripts may order any point; the consist keeps it on the map's last pixel.
    TrainConsist& train =
        makeTrain({"fx_engine"}, tw::US, cellMiddle(20), cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X);
    // 60000 lies far beyond the right edge, and since it doesn't fit a signed 16-bit value it also
    // checks that the point isn't taken for a negative one.
    order(*train.head, ORDER_MOVE, 60000, cellMiddle(ROW));
    runTicks(1);
    EXPECT_EQ(train.head->order, ORDER_MOVE);
    // A cell is 32 pixels wide, so this is the last pixel of the last column.
    EXPECT_EQ(train.stopX, mapInfo.width * 32 - 1);
    EXPECT_EQ(train.stopY, cellMiddle(ROW));
}

// Both units get the same surroundings: a wagon behind to uncouple, another ahead to couple and a
// crater in reach. The different answers can therefore come only from the kind of unit.
TEST_F(HugeOrdersTest, AShipOffersNoCouplingUncouplingNorRepair) {
    std::vector<std::string> rows = field();
    rows[ROW + 1][20] = 'o';
    struct Case {
        const char* name;
        int32_t offers;
    };
    for (const Case& c : {Case{"fx_gunengine", ACTION_POSSIBLE}, Case{"fx_ship", ACTION_IMPOSSIBLE}}) {
        SCOPED_TRACE(c.name);
        restartMap(rows);
        TrainConsist& front = makeTrain({c.name, "fx_wagon"}, tw::US, cellMiddle(20), cellMiddle(ROW),
                                        TRAIN_TOWARD_INCREASING_X);
        // A wagon standing 2 pixels before the front: a coupling partner.
        (void)makeTrain({"fx_wagon"}, tw::US, front.head->centreX() + 2 * tw::WAGON_LENGTH + 2,
                        cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X);
        HugeUnit& unit = *front.head;
        const Pixel crater = craterAt(20, ROW + 1);
        EXPECT_EQ(unit.canDoAction(HUGE_ACTION_FIX_TRACK, crater.x, crater.y, nullptr), c.offers);
        EXPECT_EQ(unit.canDoAction(HUGE_ACTION_COUPLE, 0, 0, nullptr), c.offers);
        EXPECT_EQ(unit.canDoAction(HUGE_ACTION_UNCOUPLE, 0, 0, nullptr), c.offers);
        const std::set<int32_t> codes = offered(unit);
        // The offered commands have to agree with what canDoAction says about the actions behind
        // them.
        for (const int32_t code : {HUGE_COMMAND_FIX_TRACK, HUGE_COMMAND_COUPLE, HUGE_COMMAND_UNCOUPLE_0})
            EXPECT_EQ(codes.contains(code), c.offers == ACTION_POSSIBLE) << code;
        EXPECT_TRUE(codes.contains(COMMAND_CODE_STOP));
    }
}

// The side is a fixed direction on the map and not relative to the run, so the same side means the
// wagon behind for one direction and the wagon ahead for the other.
TEST_F(HugeOrdersTest, UncouplingSplitsOnTheSideAsked) {
    struct Case {
        const char* name;
        uint32_t direction;
        int32_t side;
        // With the middle wagon uncoupled from the one behind, two wagons stay with the head;
        // uncoupled from the one ahead, the head is left alone.
        size_t frontWagons; // wagons left with the head
    };
    // Side 0 is the wagon behind while the train runs toward increasing x or decreasing y.
    const Case cases[] = {{"toward +x, side 0", TRAIN_TOWARD_INCREASING_X, 0, 2},
                          {"toward +x, side 1", TRAIN_TOWARD_INCREASING_X, 1, 1},
                          {"toward -x, side 0", TRAIN_TOWARD_DECREASING_X, 0, 1},
                          {"toward -x, side 1", TRAIN_TOWARD_DECREASING_X, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartMap(field());
        TrainConsist& train = makeTrain({"fx_engine", "fx_wagon", "fx_wagon"}, tw::US, cellMiddle(20),
                                        cellMiddle(ROW), c.direction);
        const std::vector<HugeUnit*> w = wagonsOf(train);
        EXPECT_TRUE(offered(*w[1]).contains(c.side == 0 ? HUGE_COMMAND_UNCOUPLE_0 : HUGE_COMMAND_UNCOUPLE_1));
        // The order carries the side in its x value; y isn't a place here either.
        order(*w[1], HUGE_ORDER_UNCOUPLE, c.side, 0);
        runTicks(1);
        EXPECT_EQ(w[1]->order, ORDER_STOP);
        ASSERT_NE(w[0]->consist, nullptr);
        EXPECT_EQ(wagonsOf(*w[0]->consist).size(), c.frontWagons);
        EXPECT_EQ(consists().size(), 2u);
    }
    // The head has nothing ahead of it to uncouple from.
    restartMap(field());
    TrainConsist& train = threeWagons();
    // For a train running toward larger x, side 1 is the one ahead, where the head has no
    // neighbour. Side 2 doesn't exist and is refused as well.
    EXPECT_EQ(train.head->canDoAction(HUGE_ACTION_UNCOUPLE, 1, 0, nullptr), ACTION_IMPOSSIBLE);
    EXPECT_EQ(train.head->canDoAction(HUGE_ACTION_UNCOUPLE, 2, 0, nullptr), ACTION_IMPOSSIBLE);
}

// The engine couples to a wagon 3 pixels ahead of it. The order is finished within the tick and
// one of the two consists is gone.
TEST_F(HugeOrdersTest, TheCoupleOrderJoinsAStandingTrainAndEnds) {
    TrainConsist& rear =
        makeTrain({"fx_gunengine"}, tw::US, cellMiddle(14), cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X);
    HugeUnit& engine = *rear.head;
    // No partner yet.
    EXPECT_EQ(engine.canDoAction(HUGE_ACTION_COUPLE, 0, 0, nullptr), ACTION_IMPOSSIBLE);
    HugeUnit& wagon = *makeTrain({"fx_wagon"}, tw::US, engine.centreX() + 2 * tw::WAGON_LENGTH + 3,
                                 cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X)
                           .head;
    EXPECT_EQ(engine.canDoAction(HUGE_ACTION_COUPLE, 0, 0, nullptr), ACTION_POSSIBLE);
    order(engine, ORDER_PRICEP, 0, 0);
    runTicks(1);
    EXPECT_EQ(engine.order, ORDER_STOP);
    ASSERT_EQ(consists().size(), 1u);
    EXPECT_EQ(engine.consist, wagon.consist);
    // The standing wagon is in front, so it becomes the head of the joined train and the engine
    // ends up as the tail.
    EXPECT_EQ(engine.consist->head, &wagon);
    EXPECT_EQ(engine.consist->tail, &engine);
}

// Goes through a repair beside the track tick by tick. It needs two crew members, leaves the train
// where it is and shows the two workers only while it runs.
TEST_F(HugeOrdersTest, OneCrewCannotRepairTwoRepairACraterBesideTheTrackWithoutMoving) {
    std::vector<std::string> rows = field();
    rows[ROW + 1][20] = 'o';
    restartMap(rows);
    TrainConsist* consist = nullptr;
    HugeUnit& train = makeWagon("fx_gunengine", tw::US, cellMiddle(20), cellMiddle(ROW), consist,
                                TRAIN_TOWARD_INCREASING_X, 1);
    const Pixel crater = craterAt(20, ROW + 1);
    EXPECT_EQ(train.canDoAction(HUGE_ACTION_FIX_TRACK, crater.x, crater.y, nullptr), ACTION_IMPOSSIBLE);
    EXPECT_FALSE(offered(train).contains(HUGE_COMMAND_FIX_TRACK));
    // Ordering the repair anyway shows that the crew is checked again when the order runs, and not
    // only when the command is offered.
    order(train, HUGE_ORDER_FIXCRATER, crater.x, crater.y);
    runTicks(1);
    EXPECT_EQ(train.order, ORDER_STOP);
    EXPECT_TRUE(hasCrater(TextMap::at(20, ROW + 1).x, TextMap::at(20, ROW + 1).y));

    // The last argument makes the new record a crew member; false would make it a passenger. This
    // is the second crew member the repair needs.
    train.container.addRecord(nullptr, &unitDesc("rifleman"), kinds_world::fullCrewEntry(), true);
    EXPECT_TRUE(offered(train).contains(HUGE_COMMAND_FIX_TRACK));
    EXPECT_EQ(
        train.classifyTarget(
            {.x = static_cast<int16_t>(crater.x), .y = static_cast<int16_t>(crater.y), .target = nullptr}),
        HUGE_ACTION_FIX_TRACK);
    // Three cells across the track is beyond the radius of 2.
    const Pixel far{crater.x, crater.y + 2 * 32};
    EXPECT_EQ(train.canDoAction(HUGE_ACTION_FIX_TRACK, far.x, far.y, nullptr), ACTION_IMPOSSIBLE);

    // Kept to show at the end that the train didn't move, since the crater was within reach from
    // the start.
    const int32_t x = train.posX;
    order(train, HUGE_ORDER_FIXCRATER, crater.x, crater.y);
    runTicks(1);
    EXPECT_EQ(train.order, HUGE_ORDER_FIXCRATER);
    // The tick that starts the repair already counts, so one is gone from the full time.
    EXPECT_EQ(train.repairCountdown, tw::FIX_RAIL_TIME - 1);
    // The workers stand by the crater, at their animations, while the repair runs.
    EXPECT_EQ(train.worker1Anim, 3);
    EXPECT_EQ(train.worker2Anim, 4);
    EXPECT_EQ(train.worker1Frame, 2);
    EXPECT_EQ(train.worker2Frame, 5);
    // Worker positions are offsets from the wagon's centre, so the centre is added before they are
    // compared with the crater's pixel.
    EXPECT_LE(std::abs(train.centreX() + train.worker1X - crater.x), 13);
    EXPECT_LE(std::abs(train.centreY() + train.worker1Y - crater.y), 13);
    EXPECT_LE(std::abs(train.centreX() + train.worker2X - crater.x), 13);
    EXPECT_LE(std::abs(train.centreY() + train.worker2Y - crater.y), 13);
    // Together with the first tick this makes FIX_RAIL_TIME - 1 ticks, and the crater must still
    // be there. The next tick is the last of the repair and removes it.
    runTicks(tw::FIX_RAIL_TIME - 2);
    EXPECT_TRUE(hasCrater(TextMap::at(20, ROW + 1).x, TextMap::at(20, ROW + 1).y));
    runTicks(1);
    EXPECT_FALSE(hasCrater(TextMap::at(20, ROW + 1).x, TextMap::at(20, ROW + 1).y));
    EXPECT_EQ(train.order, ORDER_STOP);
    EXPECT_EQ(train.posX, x);
    // Without a repair step the workers are hidden again.
    runTicks(1);
    EXPECT_EQ(train.worker1Anim, HUGE_WORKER_HIDDEN);
    EXPECT_EQ(train.worker2Anim, HUGE_WORKER_HIDDEN);
}

// A crater on the rails interrupts the move: the head changes to the repair order by itself,
// remembers its goal and takes the move up again afterwards.
TEST_F(HugeOrdersTest, ACraterOnTheWayIsRepairedAndTheMoveGoesOn) {
    std::vector<std::string> rows = field();
    rows[ROW][24] = 'o';
    restartMap(rows);
    TrainConsist& train = makeTrain({"fx_gunengine", "fx_wagon"}, tw::US, cellMiddle(12), cellMiddle(ROW),
                                    TRAIN_TOWARD_INCREASING_X);
    HugeUnit& head = *train.head;
    const int32_t goal = cellMiddle(32);
    order(head, ORDER_MOVE, goal, cellMiddle(ROW));
    ASSERT_TRUE(runUntil(3000, [&] { return head.order == HUGE_ORDER_FIXCRATER; }));
    // Stopped before the crater, with the move saved to go on with.
    EXPECT_EQ(head.cellRect.x1, TextMap::at(23, ROW).x);
    EXPECT_EQ(head.savedOrder, ORDER_MOVE);
    EXPECT_EQ(head.savedX, goal);
    EXPECT_EQ(head.savedY, cellMiddle(ROW));
    ASSERT_TRUE(runUntil(100, [&] { return !hasCrater(TextMap::at(24, ROW).x, TextMap::at(24, ROW).y); }));
    // The remembered point is cleared once the crater is gone, so a later repair can't bring back
    // an old goal.
    EXPECT_EQ(head.savedX, 0);
    EXPECT_EQ(head.savedY, 0);
    // Seeing the move resume first matters, because the wait for ORDER_STOP that follows could
    // otherwise end in the gap between the two orders.
    ASSERT_TRUE(runUntil(10, [&] { return head.order == ORDER_MOVE; }));
    ASSERT_TRUE(runUntil(3000, [&] { return head.order == ORDER_STOP; }));
    runTicks(20);
    EXPECT_LE(std::abs(head.centreX() - goal), 2);
}

// A single repair order covers both the drive and the work; no move has to be queued before it.
TEST_F(HugeOrdersTest, ARepairOutOfReachDrivesThereFirst) {
    std::vector<std::string> rows = field();
    rows[ROW + 1][26] = 'o';
    restartMap(rows);
    TrainConsist& train =
        makeTrain({"fx_gunengine"}, tw::US, cellMiddle(12), cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X);
    HugeUnit& head = *train.head;
    const Pixel crater = craterAt(26, ROW + 1);
    order(head, HUGE_ORDER_FIXCRATER, crater.x, crater.y);
    ASSERT_TRUE(
        runUntil(3000, [&] { return !hasCrater(TextMap::at(26, ROW + 1).x, TextMap::at(26, ROW + 1).y); }));
    // The workers reach it from within the radius, wherever along the track that is.
    EXPECT_LE(
        octagonalDistance(head.cellX - TextMap::at(26, ROW + 1).x, head.cellY - TextMap::at(26, ROW + 1).y),
        tw::FIX_RAIL_RADIUS);
    EXPECT_GT(head.centreX(), cellMiddle(20));
    runTicks(1);
    EXPECT_EQ(head.order, ORDER_STOP);
}

// The cost is the way in cells x 256 / the train's speed. If the queue is to be counted, a running
// order adds 1000 and each waiting one 500.
TEST_F(HugeOrdersTest, ARepairCostsTheWayAtTheTrainsSpeedAndOnlyTheQueueWithoutAnEngine) {
    std::vector<std::string> rows = field();
    rows[ROW + 1][20] = 'o';
    rows[ROW + 1][30] = 'o';
    restartMap(rows);
    TrainConsist* consist = nullptr;
    HugeUnit& train = makeWagon("fx_gunengine", tw::US, cellMiddle(20), cellMiddle(ROW), consist,
                                TRAIN_TOWARD_INCREASING_X, 2);
    const Pixel near = craterAt(20, ROW + 1), far = craterAt(30, ROW + 1);
    // Ten cells along, one across: 10 + 1 / 2 = 10 cells at 256 / 256.
    EXPECT_EQ(train.actionCost(HUGE_ACTION_FIX_TRACK, far.x, far.y, nullptr, false), 10);
    // No cells along and one across: 1 + 0 / 2 = 1, so even a crater beside the train isn't free
    // while the train can drive.
    EXPECT_EQ(train.actionCost(HUGE_ACTION_FIX_TRACK, near.x, near.y, nullptr, false), 1);
    // A drive has no cost of its own here, so even a point the train could reach gives the
    // no-commands value.
    EXPECT_EQ(train.actionCost(HUGE_ACTION_DRIVE, far.x, far.y, nullptr, false), ACTION_COST_NO_COMMANDS);
    // Queued behind a running order and two waiting ones.
    order(train, ORDER_MOVE, cellMiddle(34), cellMiddle(ROW));
    // One tick makes this move the running order. The two queued after it stay waiting, which
    // gives 1000 + 2 x 500 = 2000 on top of the way.
    runTicks(1);
    ASSERT_EQ(train.order, ORDER_MOVE);
    order(train, ORDER_MOVE, cellMiddle(35), cellMiddle(ROW));
    order(train, ORDER_MOVE, cellMiddle(35), cellMiddle(ROW));
    EXPECT_EQ(train.actionCost(HUGE_ACTION_FIX_TRACK, far.x, far.y, nullptr, true),
              (octagonalDistance(TextMap::at(30, ROW + 1).x - train.cellX, 1) * 256) / tw::ENGINE_SPEED +
                  1000 + 2 * 500);

    // Without a working engine: a crater within the workers' reach costs the queue alone, one beyond
    // it cannot be reached.
    restartMap(rows);
    consist = nullptr;
    HugeUnit& stuck = makeWagon("fx_narrowgun", tw::US, cellMiddle(20), cellMiddle(ROW), consist,
                                TRAIN_TOWARD_INCREASING_X, 0);
    stuck.container.addRecord(nullptr, &unitDesc("rifleman"), kinds_world::fullCrewEntry(), true);
    stuck.container.addRecord(nullptr, &unitDesc("rifleman"), kinds_world::fullCrewEntry(), true);
    // Set by hand so that the train counts as unable to drive, while its crew of two is still
    // enough for a repair.
    stuck.consist->maxSpeed = 0;
    EXPECT_EQ(stuck.actionCost(HUGE_ACTION_FIX_TRACK, near.x, near.y, nullptr, false), 0);
    // No tick follows, so this order is still waiting and adds 500; there is no running order to
    // add 1000.
    order(stuck, ORDER_STOP, 0, 0);
    EXPECT_EQ(stuck.actionCost(HUGE_ACTION_FIX_TRACK, near.x, near.y, nullptr, true), 500);
    EXPECT_EQ(stuck.actionCost(HUGE_ACTION_FIX_TRACK, far.x, far.y, nullptr, false), ACTION_COST_NO_COMMANDS);
}

// Unloading puts out passengers only, one per tick, and each soldier gets an order to go on toward
// the goal.
TEST_F(HugeOrdersTest, PassengersUnloadOnePerTickAtTheEntryPoints) {
    TrainConsist* consist = nullptr;
    HugeUnit& train = makeWagon("fx_gunengine", tw::US, cellMiddle(20), cellMiddle(ROW), consist,
                                TRAIN_TOWARD_INCREASING_X, 2);
    for (int32_t i = 0; i < 2; ++i)
        train.container.addRecord(nullptr, &unitDesc("rifleman"), kinds_world::fullCrewEntry(), false);
    EXPECT_TRUE(offered(train).contains(COMMAND_CODE_UNLOAD));
    // The wagon can't be its own unloading target.
    EXPECT_EQ(train.canDoAction(ACTION_UNLOAD, 0, 0, &train), ACTION_IMPOSSIBLE);
    const int32_t goalX = cellMiddle(30), goalY = cellMiddle(ROW + 3);
    order(train, ORDER_UNLOAD, goalX, goalY);
    runTicks(1);
    EXPECT_EQ(train.container.passengerCount, 1);
    runTicks(1);
    EXPECT_EQ(train.container.passengerCount, 0);
    EXPECT_EQ(train.container.crewCount, 2);
    int32_t soldiers = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit) {
        // The unit list holds the train as well, so everything that isn't a soldier is passed
        // over.
        if (!unit->desc->hasFlag(UDF_SOLDIER))
            continue;
        ++soldiers;
        EXPECT_EQ(unit->owner, tw::US);
        // Out on the side of the entry point nearer the goal, walking to the goal's cell.
        EXPECT_LE(std::abs(unit->pixelX() - (train.centreX() + tw::WAGON_LENGTH)), 16);
        // A soldier may have taken up its order already or still have it queued, depending on the
        // tick it got out.
        EXPECT_TRUE(unit->order == ORDER_MOVE_FORMATION || unit->orderQueue != ORDER_NODE_NONE);
    }
    EXPECT_EQ(soldiers, 2);
    // The two passengers took two ticks; a third finds nobody left to put out and ends the order.
    runTicks(1);
    EXPECT_EQ(train.order, ORDER_STOP);
}

// The same outcome as losing the last crew member to a hit, but the soldier lives on outside and
// stays with the old owner.
TEST_F(HugeOrdersTest, TheLastCrewLetOutOfAnEmptyTrainLeavesItNeutral) {
    TrainConsist* consist = nullptr;
    HugeUnit& wagon = makeWagon("fx_slowengine", tw::US, cellMiddle(20), cellMiddle(ROW), consist,
                                TRAIN_TOWARD_INCREASING_X, 1);
    wagon.experience = 5000;
    EXPECT_GT(consist->maxSpeed, 0);
    const uint32_t recordId = wagon.container.crew[0].id;
    // The target is the id of a crew record instead of a unit. An id that no one aboard has, such
    // as the next one, is refused.
    EXPECT_EQ(wagon.canDoAction(ACTION_LET_OUT, 0, 0, ActionTarget::ofValue(recordId)), ACTION_POSSIBLE);
    EXPECT_EQ(wagon.canDoAction(ACTION_LET_OUT, 0, 0, ActionTarget::ofValue(recordId + 1)),
              ACTION_IMPOSSIBLE);
    (void)wagon.queueOrder(ORDER_LET_ONE_OUT, 0, recordId);
    runTicks(1);
    EXPECT_EQ(wagon.container.crewCount, 0);
    EXPECT_EQ(wagon.owner, tw::NOBODY);
    EXPECT_EQ(wagon.experience, 0);
    EXPECT_NE(wagon.state & UNIT_HOLD_FIRE, 0);
    EXPECT_EQ(wagon.order, ORDER_STOP);
    // The wagon was the train's only engine, so without crew the train can't drive.
    EXPECT_EQ(consist->maxSpeed, 0);
    int32_t soldiers = 0;
    for (Unit* unit = unitList; unit != nullptr; unit = unit->nextUnit)
        if (unit->desc->hasFlag(UDF_SOLDIER)) {
            ++soldiers;
            EXPECT_EQ(unit->owner, tw::US);
        }
    EXPECT_EQ(soldiers, 1);
}

// A passenger is enough to keep the wagon in its owner's hands, even though the crew count has
// dropped to 0.
TEST_F(HugeOrdersTest, LettingOneOutWithPassengersAboardKeepsTheOwner) {
    TrainConsist* consist = nullptr;
    HugeUnit& wagon = makeWagon("fx_gunengine", tw::US, cellMiddle(20), cellMiddle(ROW), consist,
                                TRAIN_TOWARD_INCREASING_X, 1);
    wagon.container.addRecord(nullptr, &unitDesc("rifleman"), kinds_world::fullCrewEntry(), false);
    (void)wagon.queueOrder(ORDER_LET_ONE_OUT, 0, wagon.container.crew[0].id);
    runTicks(1);
    EXPECT_EQ(wagon.container.crewCount, 0);
    EXPECT_EQ(wagon.owner, tw::US);
}

// Boarding turns an ownerless wagon over to the soldier's side and, by giving the engine a crew,
// brings back the train's top speed.
TEST_F(HugeOrdersTest, ANeutralTrainTakesTheOwnerOfWhoComesAboard) {
    TrainConsist* consist = nullptr;
    HugeUnit& wagon = makeWagon("fx_gunengine", tw::NOBODY, cellMiddle(20), cellMiddle(ROW), consist,
                                TRAIN_TOWARD_INCREASING_X, 0);
    EXPECT_EQ(consist->maxSpeed, 0);
    // Ten pixels past the wagon's front end and a little to the side, close enough to an entry
    // point to get in.
    Unit& soldier =
        makeSoldier("rifleman", tw::US, wagon.centreX() + tw::WAGON_LENGTH + 10, wagon.centreY() + 20);
    // Set on the soldier to see that the wagon is holding fire after it has come aboard.
    soldier.state |= UNIT_HOLD_FIRE;
    EXPECT_EQ(wagon.canDoAction(ACTION_PICK_UP, 0, 0, &soldier), ACTION_POSSIBLE);
    EXPECT_TRUE(wagon.isReadyToTakeIn(&soldier));
    // Two cells beside the wagon's centre. The soldier belongs to the right side, but it stands
    // too far off to be taken in yet.
    Unit& far = makeSoldier("rifleman", tw::US, wagon.centreX(), wagon.centreY() + 64);
    EXPECT_FALSE(wagon.isReadyToTakeIn(&far));
    wagon.takeIn(&soldier);
    EXPECT_EQ(wagon.owner, tw::US);
    EXPECT_EQ(wagon.container.crewCount, 1);
    EXPECT_NE(wagon.state & UNIT_HOLD_FIRE, 0);
    EXPECT_EQ(consist->maxSpeed, tw::ENGINE_SPEED);
    // An enemy's train is not boarded.
    Unit& enemy =
        makeSoldier("rifleman", tw::THEM, wagon.centreX() + tw::WAGON_LENGTH + 10, wagon.centreY() + 20);
    EXPECT_EQ(wagon.canDoAction(ACTION_PICK_UP, 0, 0, &enemy), ACTION_IMPOSSIBLE);
}

// The soldier stands on the track between the train and its goal. One kind ends the move early;
// the other is run over and the train carries on to its point.
TEST_F(HugeOrdersTest, ARunningTrainStopsForWhatItCannotCrushAndCrushesTheRest) {
    struct Case {
        const char* soldier;
        bool stops;
    };
    for (const Case& c : {Case{"fx_post", true}, Case{"fx_walker", false}}) {
        SCOPED_TRACE(c.soldier);
        restartMap(field());
        TrainConsist& train =
            makeTrain({"fx_gunengine"}, tw::US, cellMiddle(8), cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X);
        Unit& soldier = makeSoldier(c.soldier, tw::US, cellMiddle(20), cellMiddle(ROW));
        // Read now, because the soldier may no longer exist when the train has stopped.
        const int32_t soldierX = soldier.pixelX();
        // A handle gives null once its unit is gone, where a plain pointer would be left dangling.
        const UnitHandle handle = unitHandle(&soldier); // a crushed soldier's body goes
        const int32_t goal = cellMiddle(30);
        order(*train.head, ORDER_MOVE, goal, cellMiddle(ROW));
        runTicks(1);
        ASSERT_EQ(train.head->order, ORDER_MOVE);
        ASSERT_TRUE(runUntil(3000, [&] { return train.head->order == ORDER_STOP; }));
        runTicks(30);
        EXPECT_EQ(train.speed, 0);
        if (c.stops) {
            ASSERT_NE(unitByHandle(handle), nullptr);
            EXPECT_TRUE(unitByHandle(handle)->isAlive());
            // The front end, WAGON_LENGTH ahead of the centre, has to stop short of the soldier.
            EXPECT_LT(train.head->centreX() + tw::WAGON_LENGTH, soldierX);
            EXPECT_GT(std::abs(train.head->centreX() - goal), 100);
        } else {
            Unit* body = unitByHandle(handle);
            // The body may still lie there or may have been removed already; either way the
            // soldier must not be alive.
            EXPECT_TRUE(body == nullptr || !body->isAlive());
            EXPECT_LE(std::abs(train.head->centreX() - goal), 2);
        }
    }
}

TEST_F(HugeOrdersTest, LeavingTheMapDrivesToThePointAndTakesTheTrainAway) {
    TrainConsist& train =
        makeTrain({"fx_gunengine"}, tw::US, cellMiddle(10), cellMiddle(ROW), TRAIN_TOWARD_INCREASING_X);
    HugeUnit& head = *train.head;
    // Copied before the drive, as the head itself is destroyed when the train leaves. The wait
    // looks the unit up by id for the same reason.
    const uint16_t id = head.id;
    order(head, ORDER_EXIT_MAP, cellMiddle(26), cellMiddle(ROW), &head);
    ASSERT_TRUE(runUntil(3000, [&] { return unitById(id) == nullptr; }));
    EXPECT_TRUE(consists().empty());
    // Nothing of the train is left on the map.
    for (int32_t y = 0; y < mapInfo.height; ++y)
        for (int32_t x = 0; x < mapInfo.width; ++x)
            EXPECT_EQ(mapGrid.cellHugeCover[cellIndex(x, y)], 0);
}

// The wagon waits only as long as the other unit is coming to it. Waiting for itself would have no
// end, so that order is over within a tick.
TEST_F(HugeOrdersTest, WaitingForEntryLastsWhileTheUnitIsOnItsWay) {
    TrainConsist* consist = nullptr;
    HugeUnit& wagon = makeWagon("fx_gunengine", tw::US, cellMiddle(20), cellMiddle(ROW), consist,
                                TRAIN_TOWARD_INCREASING_X, 2);
    Unit& soldier = makeSoldier("rifleman", tw::US, cellMiddle(20), cellMiddle(ROW + 4));
    order(wagon, ORDER_WAIT_ENTRY, 0, 0, &wagon);
    runTicks(1);
    EXPECT_EQ(wagon.order, ORDER_STOP) << "waiting for itself";
    // The soldier's own order names the wagon: the wagon waits.
    soldier.order = ORDER_GOIN;
    soldier.orderTarget = unitHandle(&wagon);
    // The order is set and run by hand, without ticks, so that the soldier's own order stays just
    // as the test wrote it.
    wagon.order = ORDER_WAIT_ENTRY;
    wagon.orderTarget = unitHandle(&soldier);
    // runOrder returns false while the order goes on and true when it is finished, here as soon as
    // the soldier no longer names the wagon.
    EXPECT_FALSE(wagon.runOrder(ORDER_WAIT_ENTRY));
    soldier.order = ORDER_STOP;
    soldier.orderTarget = UNIT_HANDLE_NONE;
    EXPECT_TRUE(wagon.runOrder(ORDER_WAIT_ENTRY));
}
} // namespace
