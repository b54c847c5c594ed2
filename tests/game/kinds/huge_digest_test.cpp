// The world digest sees every shared field of a huge unit and of the consist it runs in, and nothing
// that only the local machine decides.
#include "tests/game/kinds/train_world.h"

#include "game/flow/arrival.h"
#include "tools/digest/world_digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

namespace {
namespace tw = train_world;

// References to the pieces of the world the test builds. They bind to the units themselves, so a
// change that cuts a link or swaps the consist's head leaves the test able to reach both units
// afterwards.
struct Train {
    HugeUnit& head;
    HugeUnit& tail;
    Unit& soldier;
};

// A change of one field, and whether every peer shares it.
struct Change {
    // Also becomes the test's name, so two rows may not turn into the same text once their spaces
    // are replaced.
    const char* name;
    bool shared;
    // A plain function pointer takes only lambdas without captures, so whatever a change touches
    // has to be reached through the Train.
    void (*apply)(Train& train);
};

// The static object outlives the call, so the consist can hold a non-null arrival while the digest
// is taken.
DepotArrival* enteringArrival() {
    static DepotArrival entering;
    return &entering;
}

// A shared row passes only if it really alters its field: a fixed value has to differ from what
// makeTrain and the descriptions leave there, while the += and ++ rows differ from any start.
const Change CHANGES[] = {
    {"worker 1 offset", true, [](Train& t) { t.head.worker1X = 5; }},
    {"worker 2 offset", true, [](Train& t) { t.head.worker2Y = -3; }},
    {"worker sector", true, [](Train& t) { t.head.worker2Sector = 4; }},
    {"worker animation", true, [](Train& t) { t.head.worker1Anim = 1; }},
    {"worker frame", true, [](Train& t) { t.head.worker2Frame = 7; }},
    {"computer player wait", true, [](Train& t) { ++t.head.aiWaitTicks; }},
    {"position", true, [](Train& t) { t.head.posX += 1; }},
    {"cell rectangle", true, [](Train& t) { t.tail.cellRect.x1 += 1; }},
    {"cell entry", true, [](Train& t) { t.tail.cellList[0].below = 77; }},
    {"cell count", true, [](Train& t) { t.tail.cellList.pop_back(); }},
    {"gun reload", true, [](Train& t) { t.head.gunStates[1].timer.timer = 9; }},
    {"gun burst", true, [](Train& t) { t.head.gunStates[0].timer.burst = 2; }},
    {"gun target", true, [](Train& t) { t.head.gunStates[0].target = &t.soldier; }},
    {"gun flash", true, [](Train& t) { t.head.gunStates[0].flash = 3; }},
    {"gun last direction", true, [](Train& t) { t.head.gunStates[1].lastDirection = 12; }},
    {"scan countdown", true, [](Train& t) { t.head.scanCountdown += 1; }},
    {"wagon ahead", true, [](Train& t) { t.tail.ahead = nullptr; }},
    {"wagon behind", true, [](Train& t) { t.head.behind = nullptr; }},
    {"turret", true, [](Train& t) { t.head.turrets[0] = nullptr; }},
    {"repair countdown", true, [](Train& t) { t.head.repairCountdown = 40; }},
    {"saved point", true, [](Train& t) { t.head.savedX = 100; }},
    {"saved order", true, [](Train& t) { t.head.savedOrder = ORDER_MOVE; }},
    {"saved target", true, [](Train& t) { t.head.savedTarget = 3; }},
    {"consist arrival", true, [](Train& t) { t.head.consist->arrival = enteringArrival(); }},
    {"consist direction", true, [](Train& t) { t.head.consist->direction = TRAIN_TOWARD_DECREASING_X; }},
    {"consist stop point", true, [](Train& t) { t.head.consist->stopY += 1; }},
    {"consist speed", true, [](Train& t) { t.head.consist->speed = 10; }},
    {"consist speed limit", true, [](Train& t) { t.head.consist->maxSpeed = 10; }},
    {"consist acceleration", true, [](Train& t) { t.head.consist->acceleration = 10; }},
    {"consist head", true, [](Train& t) { t.head.consist->head = &t.tail; }},
    // What only the local machine decides.
    {"passenger marks", false, [](Train& t) { t.head.passengerMarks.set(5); }},
};

class HugeDigestTest : public TrainWorld, public ::testing::WithParamInterface<Change> {};

TEST_P(HugeDigestTest, ChangesTheDigestExactlyWhenShared) {
    const Change& change = GetParam();
    // Two wagons are the least that give both a link ahead and a link behind to cut.
    TrainConsist& consist = makeTrain({"fx_engine", "fx_wagon"}, tw::US, cellMiddle(20), cellMiddle(5),
                                      TRAIN_TOWARD_INCREASING_X);
    Train train{*consist.head, *consist.tail,
                makeSoldier("fx_walker", tw::THEM, cellMiddle(5), cellMiddle(9))};
    // The digest is taken twice with nothing changed in between. If it varied by itself, every
    // shared row would pass without its field being read.
    const uint64_t before = worldDigest();
    EXPECT_EQ(worldDigest(), before);
    change.apply(train);
    if (change.shared)
        EXPECT_NE(worldDigest(), before);
    else
        EXPECT_EQ(worldDigest(), before);
    // The consist's links are put back before the world is torn down.
    consist.head = &train.head;
    // The links are restored for each row, whichever field it changed. The arrival goes back to
    // null because the static object does not belong to the consist.
    consist.arrival = nullptr;
    train.head.behind = &train.tail;
    train.tail.ahead = &train.head;
}

INSTANTIATE_TEST_SUITE_P(Fields, HugeDigestTest, ::testing::ValuesIn(CHANGES),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, so "worker 1 offset" becomes "worker_1_offset".
                             std::string name = info.param.name;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });
} // namespace
