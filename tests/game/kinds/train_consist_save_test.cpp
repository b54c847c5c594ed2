// The train consists in a savegame: written in list order, made anew in the same order with their
// values, and their wagons mapped back once the wagons' own records have put them in their consists.
#include "engine/bytes/little_endian.h"
#include "engine/file/memory_stream.h"
#include "game/flow/savegame.h"
#include "game/kinds/kinds_save.h"
#include "game/units/unit_registry.h"
#include "tests/engine/file/file_fixture.h"
#include "tests/game/kinds/train_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
namespace tw = train_world;

constexpr int32_t ROW = 5;
// A save is a 4-byte count followed by one record of this size per consist, so two trains take 4 +
// 2 * 36 = 76 bytes.
constexpr size_t CONSIST_BYTES = 36;

// A train's values copied out before saving, because loading makes the consists anew. The wagon
// pointers stay usable for comparison, since the units themselves are not reloaded here.
struct ConsistSnapshot {
    std::vector<HugeUnit*> wagons;
    uint32_t direction;
    uint32_t stopPoint;
    int32_t speed, maxSpeed, acceleration;
};

// The steps depend on each other: buildTrains enters the units in the relocators, save writes the
// consists by key, load makes new ones, relinkWagons puts the wagons in them, and only then can
// relocateTrainConsists match head and tail keys to wagons.
class TrainConsistSaveTest : public TrainWorld {
  protected:
    // The relocator tables are reached through a global function and hold pointers to this test's
    // units, so they are emptied before the base fixture is torn down.
    ~TrainConsistSaveTest() override { saveRelocators().freeAll(); }

    // Two trains and a soldier; the list holds the newer train first.
    void buildTrains() {
        makeTrain({"fx_engine", "fx_wagon"}, tw::US, cellMiddle(10), cellMiddle(ROW),
                  TRAIN_TOWARD_INCREASING_X);
        TrainConsist& ship =
            makeTrain({"fx_engine"}, tw::US, cellMiddle(30), cellMiddle(ROW), TRAIN_TOWARD_DECREASING_X);
        // Speed and stop point are set on this train only, so records swapped or fields left out
        // on loading would show in the comparison.
        ship.speed = 300;
        ship.setStopPoint(packTrainPoint(100, 200));
        soldier_ = &makeSoldier("fx_post", tw::US, cellMiddle(20), cellMiddle(ROW + 3));
        // Snapshots follow the list order, so snapshots_[0] is the lone engine and snapshots_[1]
        // the engine with its wagon. relinkWagons relies on this order for its keys.
        for (TrainConsist* consist : consists())
            snapshots_.push_back({wagonsOf(*consist), consist->direction, consist->stopPoint(),
                                  consist->speed, consist->maxSpeed, consist->acceleration});
        // The units as the units section enters them.
        std::vector<Unit*> units = {soldier_};
        for (const ConsistSnapshot& snapshot : snapshots_)
            units.insert(units.end(), snapshot.wagons.begin(), snapshot.wagons.end());
        // The soldier, one wagon and then two wagons make four entries; the count of 5 written by
        // the CountOverTheUnits case is one more than that.
        ASSERT_TRUE(saveRelocators().units.init(static_cast<int32_t>(units.size())));
        for (size_t i = 0; i < units.size(); ++i)
            saveRelocators().units.set(static_cast<int32_t>(i), unitSaveKey(units[i]), units[i]);
    }

    static std::vector<uint8_t> save() {
        MemoryStream stream;
        SaveOut out(stream);
        // EXPECT and not ASSERT, because a gtest ASSERT cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(saveTrainConsists(out));
        return stream.take();
    }
    // The bytes come by value and are moved into the stream, so the caller keeps its own copy to
    // compare with a later save.
    static bool load(std::vector<uint8_t> bytes) {
        MemoryStream stream(std::move(bytes));
        SaveIn in(stream, 0x208);
        in.section("units");
        return loadTrainConsists(in);
    }

    // What the wagons' own records restore: each wagon's consist (through the consist relocator) and
    // its neighbours.
    void relinkWagons() const {
        // Consists are keyed by their place in the saved list, counted from 1: snapshots_[0] is
        // found under key 1, snapshots_[1] under key 2.
        for (size_t i = 0; i < snapshots_.size(); ++i) {
            auto* consist =
                static_cast<TrainConsist*>(saveRelocators().consists.map(static_cast<uint32_t>(i + 1)));
            const std::vector<HugeUnit*>& wagons = snapshots_[i].wagons;
            for (size_t w = 0; w < wagons.size(); ++w) {
                wagons[w]->consist = consist;
                wagons[w]->ahead = w > 0 ? wagons[w - 1] : nullptr;
                wagons[w]->behind = w + 1 < wagons.size() ? wagons[w + 1] : nullptr;
            }
        }
    }

    Unit* soldier_ = nullptr;
    std::vector<ConsistSnapshot> snapshots_;
    MemoryLog log_;
};

TEST_F(TrainConsistSaveTest, ConsistsComeBackInTheSavedOrderWithTheirWagonsAndValues) {
    buildTrains();
    const std::vector<uint8_t> bytes = save();
    ASSERT_EQ(bytes.size(), 4 + 2 * CONSIST_BYTES);
    ASSERT_TRUE(load(bytes));
    relinkWagons();
    ASSERT_TRUE(relocateTrainConsists());
    const std::vector<TrainConsist*> loaded = consists();
    ASSERT_EQ(loaded.size(), snapshots_.size());
    for (size_t i = 0; i < loaded.size(); ++i) {
        SCOPED_TRACE(i);
        const TrainConsist& consist = *loaded[i];
        EXPECT_EQ(wagonsOf(consist), snapshots_[i].wagons);
        EXPECT_EQ(consist.tail, snapshots_[i].wagons.back());
        EXPECT_EQ(consist.direction, snapshots_[i].direction);
        EXPECT_EQ(consist.stopPoint(), snapshots_[i].stopPoint);
        EXPECT_EQ(consist.speed, snapshots_[i].speed);
        EXPECT_EQ(consist.maxSpeed, snapshots_[i].maxSpeed);
        EXPECT_EQ(consist.acceleration, snapshots_[i].acceleration);
        EXPECT_EQ(consist.arrival, nullptr);
    }
    // Saving the loaded list again must give the same bytes, which also covers the keys and the
    // list order.
    EXPECT_EQ(save(), bytes);
}

// The stage that must turn the save down: LOAD for damage the record itself shows, RELOCATION for
// head or tail keys that are only resolved once the wagons are back.
enum class RefusedBy { LOAD, RELOCATION };

struct ConsistDamage {
    const char* name;
    // The soldier's key is passed in because it is known only once the units exist; it names a
    // real unit that is not a wagon.
    std::function<void(std::vector<uint8_t>&, uint32_t soldierKey)> damage;
    RefusedBy refusedBy;
};

class TrainConsistSaveDamageTest : public TrainConsistSaveTest,
                                   public ::testing::WithParamInterface<ConsistDamage> {};

TEST_P(TrainConsistSaveDamageTest, IsRefusedWithTheSaverLine) {
    buildTrains();
    std::vector<uint8_t> bytes = save();
    GetParam().damage(bytes, unitSaveKey(soldier_));
    // Clearing the log here means that only lines written by loading and relocating are counted
    // below.
    log_.clear();
    const bool loaded = load(bytes);
    EXPECT_EQ(loaded, GetParam().refusedBy != RefusedBy::LOAD);
    if (loaded) {
        relinkWagons();
        EXPECT_FALSE(relocateTrainConsists());
    }
    // Exactly one line is expected whichever stage refuses, so neither a silent refusal nor a
    // second report passes.
    EXPECT_EQ(log_.linesStartingWith("SAVER: savegame refused").size(), 1u) << "logged once";
}

// The first consist's fields: key at 4, arrival 8, head 12, tail 16, direction 20.
INSTANTIATE_TEST_SUITE_P(
    Damages, TrainConsistSaveDamageTest,
    ::testing::Values(
        ConsistDamage{"Truncated", [](std::vector<uint8_t>& b, uint32_t) { b.resize(b.size() - 3); },
                      RefusedBy::LOAD},
        ConsistDamage{"CountOverTheUnits", [](std::vector<uint8_t>& b, uint32_t) { storeU32LE(&b[0], 5); },
                      RefusedBy::LOAD},
        ConsistDamage{"DirectionOffTheAxes", [](std::vector<uint8_t>& b, uint32_t) { storeU32LE(&b[20], 4); },
                      RefusedBy::LOAD},
        ConsistDamage{"HeadNamesNothing",
                      [](std::vector<uint8_t>& b, uint32_t) { storeU32LE(&b[12], 0x7777); },
                      RefusedBy::RELOCATION},
        ConsistDamage{"HeadIsNoWagon",
                      [](std::vector<uint8_t>& b, uint32_t soldier) { storeU32LE(&b[12], soldier); },
                      RefusedBy::RELOCATION},
        ConsistDamage{"TailOfTheOtherConsist",
                      [](std::vector<uint8_t>& b, uint32_t) {
                          // Offset 4 + 36 + 12 = 52 is the second consist's head key. It names a
                          // real wagon, so the key resolves and only the wagon's membership in
                          // another train is wrong.
                          storeU32LE(&b[16], loadU32LE(&b[4 + CONSIST_BYTES + 12]));
                      },
                      RefusedBy::RELOCATION}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
