// A train on a fixture field: an engine with a wagon drives along its line to a stop point and stands,
// then drives on into a standing wagon, couples to it and stands again as one train of three. The run is
// made twice from the same start, the second time with the effects generator started elsewhere and
// stepped before every tick; both agree on the world digest after every tick.
#include "tests/game/kinds/fixture_battle.h"
#include "tests/game/kinds/train_world.h"
#include "tests/support/recorded_trail.h"

#include "engine/random/random.h"
#include "game/kinds/kinds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {
namespace tw = train_world;

constexpr uint32_t FIRST_LOCAL_SEED = 1;
constexpr uint32_t SECOND_LOCAL_SEED = 0x9E3779B9u;
constexpr uint32_t LAND_OBJECTS = 16;
constexpr int32_t LINE_ROW = 5;
constexpr int32_t START_COLUMN = 6;
constexpr int32_t FIRST_STOP_COLUMN = 16;
constexpr int32_t STANDING_COLUMN = 27;
constexpr int32_t FINAL_STOP_COLUMN = 38;
constexpr int32_t LEG_TICKS = 900;

const std::vector<std::string> FIELD(12, std::string(42, '.'));

struct RunLog {
    std::vector<uint64_t> digests;
    int32_t firstStopX = 0; // where the head stood after the first leg
    int32_t firstStopSpeed = -1;
    int32_t wagonsAfter = 0; // wagons of the one consist left
    int32_t consistsAfter = 0;
    int32_t finalSpeed = -1;
    bool noseToTail = false;
};

uint32_t stopAt(int32_t column) {
    return packTrainPoint(static_cast<uint16_t>(tw::cellMiddle(column)),
                          static_cast<uint16_t>(tw::cellMiddle(LINE_ROW)));
}

class TrainBattle : public FixtureBattle<TrainWorld> {
  protected:
    RunLog run(uint32_t localSeed, bool disturb) {
        RunLog log;
        restartBattle(FIELD, LAND_OBJECTS);
        freeTrainConsists();
        localRandom = localSeed;
        TrainConsist& train = makeTrain({"fx_engine", "fx_wagon"}, tw::US, cellMiddle(START_COLUMN),
                                        cellMiddle(LINE_ROW), TRAIN_TOWARD_INCREASING_X);
        HugeUnit* const engine = train.head;
        (void)makeTrain({"fx_wagon"}, tw::US, cellMiddle(STANDING_COLUMN), cellMiddle(LINE_ROW),
                        TRAIN_TOWARD_INCREASING_X);
        train.setStopPoint(stopAt(FIRST_STOP_COLUMN));
        for (int32_t t = 0; t < LEG_TICKS; ++t)
            stepBattle(log.digests, disturb);
        log.firstStopX = engine->centreX();
        log.firstStopSpeed = train.speed;

        engine->consist->setStopPoint(stopAt(FINAL_STOP_COLUMN));
        for (int32_t t = 0; t < LEG_TICKS; ++t)
            stepBattle(log.digests, disturb);
        log.consistsAfter = static_cast<int32_t>(consists().size());
        if (trainConsists != nullptr) {
            const std::vector<HugeUnit*> wagons = wagonsOf(*trainConsists);
            log.wagonsAfter = static_cast<int32_t>(wagons.size());
            log.finalSpeed = trainConsists->speed;
            log.noseToTail = true;
            for (size_t i = 1; i < wagons.size(); ++i)
                log.noseToTail =
                    log.noseToTail && wagons[i]->centreX() == wagons[i - 1]->centreX() - 2 * tw::WAGON_LENGTH;
        }
        return log;
    }
};

TEST_F(TrainBattle, TheTrainStopsCouplesAndStopsAgainAlikeInEveryRun) {
    const RunLog first = run(FIRST_LOCAL_SEED, false);
    EXPECT_LE(std::abs(first.firstStopX - cellMiddle(FIRST_STOP_COLUMN)), 1);
    EXPECT_EQ(first.firstStopSpeed, 0);
    EXPECT_EQ(first.consistsAfter, 1);
    EXPECT_EQ(first.wagonsAfter, 3);
    EXPECT_EQ(first.finalSpeed, 0);
    EXPECT_TRUE(first.noseToTail);

    const RunLog second = run(SECOND_LOCAL_SEED, true);
    expectSameDigests(first.digests, second.digests);
    expectRecordedTrail(first.digests, 0x2E546506D5664AB0ull);
}
} // namespace
